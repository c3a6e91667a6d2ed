#pragma once
// The energy meter interface's sheet (type 62): which meter values it sends and how often
// ("Gesamt-Energie", "Tarif Energie"), the states of its four tariff outputs per tariff ("Tarif
// Ausgänge"), the receivers of its ten general outputs ("Allgemeine Ausgänge") and its versions
// with the outcome of the version check ("Allgemein").
//
// The pages read the component's meter data when first shown and write it back in OnOK. A page
// the user changed marks the parameter block for loading and asks the sheet for its undo copy, so
// that one OK (or apply) is one undo step however many pages changed; an unchanged page marks
// nothing.

#include <array>

#include <QString>

#include "model/MepDevice.h"
#include "ui/PropertySheet.h"

class CComp;
class CZinkoDoc;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

// A group of the send settings: its "Aktiv" box and the controls that box switches: a caption,
// a slider and the slider's value text. Groups without a model field behind them are shown and
// switched all the same.
struct MeterSendGroup {
    QGroupBox* box = nullptr;
    QCheckBox* active = nullptr;
    QLabel* caption = nullptr;
    QSlider* slider = nullptr;
    QLabel* text = nullptr;
};

// What the five pages share: the component and document they edit.
class MeterPage : public PropertyPage {
    Q_OBJECT
public:
    // The data points of the interface the pages ask about.
    static constexpr int kCurrentTariff = 10;
    static constexpr int kTotalPowerGeneration = 14;
    static constexpr int kFirstTariffEnergy = 15;
    static constexpr int kFirstGeneralOutput = 35;
    // Interval sliders run from 10 minutes to their limit.
    static constexpr int kMinInterval = 10;
    static constexpr int kEnergyIntervalLimit = 60;
    static constexpr int kTariffInfoIntervalLimit = 1080;

protected:
    MeterPage(int resource, int ownCaption, const QString& caption, CComp& comp, CZinkoDoc& doc);

    // A changed page asks for the sheet's undo copy; the sheet's commit marks what a load would
    // write differently.
    void AskUndoCopyWhenModified();
    // A group box with an "Aktiv" box and a caption, slider and text, named `name` + "Active",
    // `name` + "Slider" and `name` + "Text". Clicking the box re-applies the enabling and marks
    // the page modified; moving the slider marks it modified.
    MeterSendGroup MakeSendGroup(const QString& title, const QString& name);
    // Whether the data points first .. last have no receiver, so that their sending may be
    // switched here.
    bool SendingFree(int first, int last) const;

    CComp& comp_;
    CZinkoDoc& doc_;
    CMepDevice& mep_;

private:
    // Enables the "Aktiv" boxes and what they switch.
    virtual void ApplyEnabling() {}
};

class CMepPropPageTotalEnergy : public MeterPage {
    Q_OBJECT
public:
    static constexpr int kResource = 323;

    CMepPropPageTotalEnergy(CComp& comp, CZinkoDoc& doc, const QString& caption = {});

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void ApplyEnabling() override;

    MeterSendGroup energy_;
    MeterSendGroup energyYield_;
    MeterSendGroup power_;  // its slider is the send step, its second slider has no field
    QSlider* powerStep_ = nullptr;
    QLabel* maxAccuracy_ = nullptr;
    QLabel* minSendRate_ = nullptr;
    MeterSendGroup powerYield_;
    MeterSendGroup tariffInfo_;

    int energyActive_ = 0;
    int powerActive_ = 0;
    int tariffInfoActive_ = 0;
    int energyYieldActive_ = 0;
    int powerYieldActive_ = 0;
};

class CMepPropPageTarifEnergy : public MeterPage {
    Q_OBJECT
public:
    static constexpr int kResource = 2085;
    static constexpr int kTariffs = CMepDevice::kTariffs;

    CMepPropPageTarifEnergy(CComp& comp, CZinkoDoc& doc, const QString& caption = {});

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void ApplyEnabling() override;

    std::array<MeterSendGroup, kTariffs> energy_;
    std::array<MeterSendGroup, kTariffs> yield_;
    std::array<int, kTariffs> energyActive_{};
    std::array<int, kTariffs> yieldActive_{};
};

class CMepPropPageTarifOutputs : public MeterPage {
    Q_OBJECT
public:
    static constexpr int kResource = 2090;
    static constexpr int kTariffs = CMepDevice::kTariffs;

    CMepPropPageTarifOutputs(CComp& comp, CZinkoDoc& doc, const QString& caption = {});

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    // [tariff][output]
    std::array<std::array<QComboBox*, kTariffs>, kTariffs> states_{};
    QCheckBox* hourly_ = nullptr;
    int hourlySending_ = 0;
};

// Shows only; the page changes nothing.
class CMepPropPageGeneralOutputs : public MeterPage {
    Q_OBJECT
public:
    static constexpr int kResource = 2117;
    static constexpr int kOutputs = 10;

    CMepPropPageGeneralOutputs(CComp& comp, CZinkoDoc& doc, const QString& caption = {});

protected:
    void CreateControls() override;
};

class CMepPropPageGeneral : public MeterPage {
    Q_OBJECT
public:
    static constexpr int kResource = 2093;

    // `versionCheck` is what the settings dispatch's version check found.
    CMepPropPageGeneral(CComp& comp, CZinkoDoc& doc, const QString& versionCheck,
                        const QString& caption = {});

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    QString versionCheck_;
    QCheckBox* configuredBox_ = nullptr;
    QLabel* deviceVersion_ = nullptr;
    QLabel* meterVersion_ = nullptr;
    int configured_ = 0;
};
