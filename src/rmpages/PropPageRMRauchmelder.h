#pragma once
// "Rauchmelder": the Divo-Zovavez's five smoke-detector inputs (data points 180..184), each with
// its display text, the texts of its two states, the state that means alarm and the minutes
// within which a cyclic message must come; and the reaction to smoke common to all of them: an
// output switched on and the Divo-Zovavez's beeper, each off again after some minutes, and the
// beeper for unknown inputs or weak batteries. Rows of unconnected inputs are hidden.
//
// The box "Zeige diese Seite auf dem Divo-Zovavez" of this page lives in the general security
// settings (bit 1 of their flags word), not in the page-visibility word.

#include <array>
#include <string>

#include <QString>

#include "rmpages/RmPage.h"
#include "roommanager/RoomManager.h"

class QComboBox;
class QGridLayout;

class CPropPageRMRauchmelder : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 1923;
    static constexpr int kRows = CRoomManager::kSmokeInputs;
    static constexpr int kFirstSmokeInput = 180;
    // A row's controls: RowId(r, part).
    enum Part { kDisplayText, kOnText, kOffText, kAlarmState, kCyclic, kSource, kParts };
    static constexpr int RowId(int r, Part part) { return 1400 + 10 * r + part; }
    static constexpr int kCyclicHeader = 1451;
    static constexpr int kAction = 1460;
    static constexpr int kOutput = 1461;
    static constexpr int kActionMinutes = 1462;
    static constexpr int kBeeper = 1463;
    static constexpr int kBeeperMinutes = 1464;
    static constexpr int kBeeperOnFaults = 1465;
    static constexpr int kCyclicMax = 240;
    // The device keeps the switch-off times in a byte.
    static constexpr int kSwitchOffMax = 255;
    // The show box's bit in the general security settings' flags word.
    static constexpr std::int32_t kShowPageFlag = 2;

    explicit CPropPageRMRauchmelder(const DevicePageRequest& request);

    // "AUS" text (data 0) and "EIN" text (data 1); selects the state, else the first entry.
    static void FillStateCombo(QComboBox* combo, const QString& onText, const QString& offText,
                               int state);
    // The outputs, inputs, flags, time switches or shading groups of the kind as the release
    // conditions offer them; "-------------" (data 0) for any other kind.
    void FillObjectCombo(QComboBox* combo, int kind, int index, int flags) const;
    // The device and channel that feed the data point; empty when none does.
    std::string DescribeSource(int dataPoint) const;
    void UpdateControls();

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    struct Row {
        QString name;
        QString onText;
        QString offText;
        int cyclic = 0;
        bool inUse = false;
    };

    QComboBox* Combo(int id) const;
    void BuildRow(QGridLayout* grid, int r, int gridRow);
    void BuildGeneral(QGridLayout* grid, int gridRow);
    void InputChanged(int r);
    void GeneralChanged();
    void OnStateText(int r);
    void OnAction();
    void OnShowPage();

    std::array<Row, kRows> rows_{};
    int action_ = 0;
    int beeper_ = 0;
    int actionMinutes_ = 0;
    int beeperMinutes_ = 0;
    int beeperOnFaults_ = 0;
    int showPage_ = 0;
    bool outputChosen_ = false;  // the user picked an output from the list
};
