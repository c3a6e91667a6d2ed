#pragma once
// "Diverses": the Divo-Zovavez's general settings (daylight saving, time exchange, operator code,
// display lighting, outside-temperature trend, switch-over source, the further functions), the
// device's outside-temperature, time and battery pages with two additional displays, and the
// version and option details. Always the sheet's last page; the sheet hands it the outcome of
// its version check.
//
// Unlike the other pages it writes only after a successful exchange, and it marks the
// configuration block and asks for the undo copy only when the user changed something on it
// (ticking the further functions alone does not count: they show as pages next time).

#include <string>

#include <QString>

#include "rmpages/RmPage.h"

class CRMVar;
class QBoxLayout;
class QComboBox;
class QGridLayout;
class QTimeEdit;

class CPropPageRMDiverses : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 257;
    // Controls.
    static constexpr int kSummerWinterTime = 2012;
    static constexpr int kTakeTime = 2020;
    static constexpr int kSendTime = 2028;
    static constexpr int kOperatorCode = 2051;
    static constexpr int kAskCode = 2045;
    static constexpr int kBacklight = 2002;
    static constexpr int kTrendReset = 2038;
    static constexpr int kResetTime = 2111;
    static constexpr int kSwitchOverSource = 2293;
    static constexpr int kFurtherFunctions = 2057;
    static constexpr int kShowOutside = 3019;
    static constexpr int kShowTime = 3021;
    static constexpr int kShowBattery = 3023;
    static constexpr int kDisplay1Kind = 2179;
    static constexpr int kDisplay1Object = 2185;
    static constexpr int kDisplay2Kind = 2194;
    static constexpr int kDisplay2Object = 2235;
    static constexpr int kVersionDetails = 2134;
    static constexpr int kTimeSentTo = 2138;
    static constexpr int kTimeTakenFrom = 2142;
    static constexpr int kOptionLine = 2151;
    static constexpr int kVersionStatus = 2798;

    static constexpr int kBacklightMax = 255;
    static constexpr int kOperatorCodeDigits = 4;

    explicit CPropPageRMDiverses(const DevicePageRequest& request);

    bool OnSetActive() override;
    void OnOK() override;

    // "Versionsdetails:" with the hardware and software versions.
    static std::string VersionDetails(const CComp& comp);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    // One additional display: its kind combo and its object combo.
    struct Display {
        QComboBox* kind = nullptr;
        QComboBox* object = nullptr;
    };

    void BuildSettings(QGridLayout* grid);
    void BuildDisplays(QGridLayout* grid);
    void BuildDetails(QBoxLayout* layout);
    void Changed();

    void FillDisplayKinds(const Display& display, int outsideTextId, const CRMVar& stored);
    // Lists the objects of the selected kind and selects `index` (the first when it is absent).
    void FillDisplayObjects(const Display& display, int index);
    void RefillDisplayObjects(const Display& display);
    void StoreDisplay(const Display& display, CRMVar& stored);
    void FillSwitchOverSources();
    bool SensorButtonsOffered() const;
    void UpdateEnabling();
    void FillTimeTexts();

    Display display1_;
    Display display2_;
    QComboBox* source_ = nullptr;
    QTimeEdit* resetTime_ = nullptr;

    int summerWinterTime_ = 0;
    int takeTime_ = 0;
    int sendTime_ = 0;
    QString operatorCode_;
    int askCode_ = 0;
    int backlight_ = 0;
    int trendReset_ = 0;
    int furtherFunctions_ = 0;
    int showOutside_ = 0;
    int showTime_ = 0;
    int showBattery_ = 0;
    QString versionDetails_;
    QString timeSentTo_;
    QString timeTakenFrom_;
    QString optionLine_;
    QString versionStatus_;
    // The page's own: set by every change but that of the further functions.
    bool changed_ = false;
};
