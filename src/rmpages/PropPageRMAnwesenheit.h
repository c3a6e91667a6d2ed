#pragma once
// "Anwesenheitssimulation": what releases the Divo-Zovavez's presence simulation (a kind of
// source, one of its objects and the object's state), its week time programme and the outputs
// that take part.
//
// The programme is edited on a working copy that OnOK stores with the rest, so "Abbrechen"
// leaves it as it was.

#include <array>

#include "rmpages/RmPage.h"
#include "roommanager/Zeitprogramm.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class CPropPageRMAnwesenheit : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 267;
    static constexpr int kReleaseKind = 2136;
    static constexpr int kReleaseObject = 2159;
    static constexpr int kReleaseState = 2140;
    static constexpr int kTimeProgramme = 1685;
    static constexpr std::array<int, 10> kOutputBoxes = {2144, 2148, 2150, 2152, 2153,
                                                         2154, 2155, 2156, 2157, 2158};
    static constexpr int kShowPageBit = 10;

    // Release kinds besides the object kinds: started from the device's menu only.
    static constexpr int kStartFromMenu = 5;

    explicit CPropPageRMAnwesenheit(const DevicePageRequest& request);

    bool OnCommand(int id) override;
    void OnOK() override;

    // The working copy of the programme ("Zeitprogramm..." edits it).
    const CZeitprogramm& Programme() const { return programme_; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    static constexpr int kOutputs = static_cast<int>(kOutputBoxes.size());

    int SelectedKind() const;
    void FillKinds();
    void FillObjects();
    void FillStates();
    void UpdateEnabling();
    void OnKindChanged();
    void EditProgramme();

    QComboBox* kind_ = nullptr;
    QComboBox* object_ = nullptr;
    QComboBox* state_ = nullptr;
    QPushButton* programmeButton_ = nullptr;
    std::array<QCheckBox*, kOutputs> outputBoxes_{};
    std::array<int, kOutputs> takesPart_{};
    CZeitprogramm programme_;
};
