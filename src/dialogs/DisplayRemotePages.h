#pragma once
// The display remote's sheet (type 50): "Funktionen" (names and operability of its twelve outputs
// with their receivers), "Schaltuhren" (output, cyclic sending and week programme of its three
// time switches) and "Diverses" (device options and versions).
//
// Each page keeps what the user edits in its own members and writes it into the component's
// display data only in OnOK, marking the parameter block; cancelling the sheet leaves the
// component as it was. The undo copy is the sheet's, one for all pages.

#include <array>
#include <cstdint>

#include <QString>

#include "model/FBDisplay.h"
#include "roommanager/Zeitprogramm.h"
#include "ui/PropertySheet.h"

class CComp;
class CZinkoDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// What the three pages share: the component and document they show.
class DisplayRemotePage : public PropertyPage {
    Q_OBJECT
protected:
    DisplayRemotePage(int resource, int ownCaption, const QString& caption, CComp& comp,
                      CZinkoDoc& doc);
    CComp& comp_;
    CZinkoDoc& doc_;
};

class CPropPageFB_LCDAusgang : public DisplayRemotePage {
    Q_OBJECT
public:
    static constexpr int kResource = 1928;
    static constexpr int kOutputs = CFBDisplay::kOutputs;

    CPropPageFB_LCDAusgang(CComp& comp, CZinkoDoc& doc, const QString& caption = {});

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    // A name the display cannot show is cut to what it can.
    void OnNameChanged(int output);
    void OnRowChanged(int output);

    std::array<QLineEdit*, kOutputs> nameEdits_{};
    std::array<QCheckBox*, kOutputs> visibleBoxes_{};
    std::array<QLineEdit*, kOutputs> receivers_{};
    std::array<QString, kOutputs> names_;
    std::array<int, kOutputs> visible_{};
    std::array<bool, kOutputs> changed_{};
};

class CPropPageFB_LCDSchaltuhr : public DisplayRemotePage {
    Q_OBJECT
public:
    static constexpr int kResource = 1932;
    static constexpr int kTimeSwitches = CFBDisplay::kTimeSwitches;

    CPropPageFB_LCDSchaltuhr(CComp& comp, CZinkoDoc& doc, const QString& caption = {});

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void FillOutputList(int timeSwitch);
    void OnRowChanged(int timeSwitch);
    // The week programme of the time switch, on the page's copy; the other time switches that
    // are copy sources are offered under their names.
    void EditProgramme(int timeSwitch);

    std::array<QLineEdit*, kTimeSwitches> nameEdits_{};
    std::array<QComboBox*, kTimeSwitches> outputLists_{};
    std::array<QCheckBox*, kTimeSwitches> cyclicBoxes_{};
    std::array<QString, kTimeSwitches> names_;
    std::array<int, kTimeSwitches> cyclic_{};
    std::array<bool, kTimeSwitches> changed_{};
    std::array<CZeitprogramm, kTimeSwitches> programmes_;
};

class CPropPageFB_LCDDiverses : public DisplayRemotePage {
    Q_OBJECT
public:
    static constexpr int kResource = 1936;
    static constexpr int kMinBacklight = 10;
    static constexpr int kMaxBacklight = 60;
    static constexpr int kCodeDigits = 4;

    CPropPageFB_LCDDiverses(CComp& comp, CZinkoDoc& doc, const QString& caption = {});

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    QCheckBox* daylightBox_ = nullptr;
    QLineEdit* backlightEdit_ = nullptr;
    QLineEdit* codeEdit_ = nullptr;  // masked: the operator code is a secret
    QCheckBox* alwaysAskBox_ = nullptr;
    QLabel* versionLine_ = nullptr;

    int daylight_ = 0;
    int backlight_ = 0;
    QString code_;
    int alwaysAsk_ = 0;
};
