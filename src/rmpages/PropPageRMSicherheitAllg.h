#pragma once
// "Sicherheit Allgemein": the general settings of the Divo-Zovavez's security function: the code
// entered on the device (a masked field: it is never shown in clear), up to three sources that
// arm and disarm it for a zone, the presence simulation started on arming, the beeper on a weak
// battery of the security inputs, and what happens on an alarm or on arming: an output switched
// for some minutes or for good, and the device's beeper.
//
// The object and value lists of the sources and the output lists are those of the scenes page.
// Everything is stored in OnOK.

#include <array>

#include "rmpages/RmPage.h"

class QComboBox;
class QGridLayout;

class CPropPageRMSicherheitAllg : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 285;

    static constexpr int kCode = 1837;
    static constexpr int kCodeChangeable = 2335;
    static constexpr int kStartPresence = 2336;
    static constexpr int kPresenceDelay = 1848;
    static constexpr int kAlarm1 = 2340;
    static constexpr int kAlarm1Output = 2205;
    static constexpr int kAlarm1Minutes = 1858;
    static constexpr int kAlarm1ForGood = 2346;
    static constexpr int kAlarm2 = 2352;
    static constexpr int kAlarm2Output = 2212;
    static constexpr int kAlarm2Minutes = 1878;
    static constexpr int kAlarm2ForGood = 2353;
    static constexpr int kBeeper = 2338;
    static constexpr int kBeeperMinutes = 1866;
    static constexpr int kBeeperForGood = 2349;
    static constexpr int kArming = 2343;
    static constexpr int kArmingOutput = 2208;
    static constexpr int kLowBatteryBeeper = 2360;

    static constexpr int kSources = 3;
    // A source's controls: kSourceIds[part][source].
    enum SourcePart { kKind, kObject, kValue, kZone };
    static constexpr std::array<std::array<int, kSources>, 4> kSourceIds = {{
        {2179, 2194, 2329},
        {2185, 2235, 2331},
        {2188, 2243, 2333},
        {2327, 2170, 2172},
    }};
    static constexpr int SourceId(int source, SourcePart part) {
        return kSourceIds[static_cast<std::size_t>(part)][static_cast<std::size_t>(source)];
    }

    explicit CPropPageRMSicherheitAllg(const DevicePageRequest& request);

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    // One action that switches an output: its box, the output and the reference it stores in.
    struct OutputAction {
        int box;
        int output;
        int reference;
    };
    static constexpr std::array<OutputAction, 3> kOutputActions = {{
        {kAlarm1, kAlarm1Output, 0},
        {kAlarm2, kAlarm2Output, 1},
        {kArming, kArmingOutput, 2},
    }};

    QComboBox* Combo(int id) const;
    QComboBox* Combo(int source, SourcePart part) const { return Combo(SourceId(source, part)); }
    bool Checked(int id) const;
    void BuildSources(QGridLayout* grid);
    void BuildActions(QGridLayout* grid);
    void FillSourceKindCombo(QComboBox* combo, int kind);
    void FillSourceObjects(int source);
    void FillSourceValues(int source);
    void FillStoredSourceValues(int source);
    void FillOutputs(const OutputAction& action);
    void ShowStoredOutput(const OutputAction& action);
    void UpdateControls();

    void Changed();
    void OnSourceKindChanged(int source);
    void OnSourceObjectChanged(int source);
    void OnActionSwitched(const OutputAction& action);
    void OnForGoodOrBeeper();

    int code_ = 0;
    int codeChangeable_ = 0;
    int startPresence_ = 0;
    int presenceDelay_ = 0;
    int alarm1_ = 0;
    int alarm2_ = 0;
    int beeper_ = 0;
    int arming_ = 0;
    int alarm1Minutes_ = 0;
    int alarm2Minutes_ = 0;
    int beeperMinutes_ = 0;
    int alarm1ForGood_ = 0;
    int alarm2ForGood_ = 0;
    int beeperForGood_ = 0;
    int lowBatteryBeeper_ = 0;
};
