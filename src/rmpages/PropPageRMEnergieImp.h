#pragma once
// "Energieeingang Impuls": one energy input of the Divo-Zovavez fed by a pulse input: its name,
// costs, unit and count constant, the supervision of a limit and the three lines the device
// shows for the input. Money is edited in currency units and stored in hundredths; the base
// value is shown scaled by the count constant. A change between consumer and producer clears
// the input's energy archive on the device, which the page warns of and marks on OK.

#include <array>
#include <cstdint>

#include <QString>

#include "rmpages/RmPage.h"

class CRMEnergie;
class QComboBox;
class QLabel;

class CPropPageRMEnergieImp : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 1945;
    // Controls.
    static constexpr int kName = 3001;
    static constexpr int kDevice = 3002;
    static constexpr int kCurrency = 3003;
    static constexpr int kBasicCost = 3004;
    static constexpr int kTariff = 3005;
    static constexpr int kCo2 = 3006;
    static constexpr int kLimit = 3007;
    static constexpr int kLimitPeriod = 3008;
    static constexpr int kLimitUnitLabel = 3009;
    static constexpr int kKind = 3010;
    static constexpr int kTarget = 3011;
    static constexpr int kValue = 3012;
    static constexpr int kAlarm = 3013;
    static constexpr int kBaseValue = 3014;
    static constexpr int kFormat = 3015;
    static constexpr int kCountConstant = 3016;
    static constexpr int kCountText = 3017;
    static constexpr int kUnit = 3018;
    static constexpr int kMode = 3019;
    static constexpr int kTextPage = 3020;
    static constexpr int kGraphPage = 3021;
    static constexpr std::array<int, 3> kLineData = {3022, 3023, 3024};
    static constexpr std::array<int, 3> kLinePeriod = {3025, 3026, 3027};

    static constexpr std::int32_t kConsumer = 0;
    static constexpr std::int32_t kProducer = 9;
    // Written into both archive words when the mode changed: the device clears the archive.
    static constexpr std::int32_t kClearArchive = 165;
    static constexpr int kNameChars = 13;

    explicit CPropPageRMEnergieImp(const DevicePageRequest& request);

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    CRMEnergie* Input() const;
    std::int32_t SelectedMode() const;
    std::int32_t SelectedUnit() const;

    void FillKinds();
    void FillTargets();
    void FillValues();
    void FillLineData(int line);
    void FillLinePeriod(int line, std::int32_t period);
    void UpdateEnabling();
    void UpdateCountText();
    void UpdateLimitUnit();
    void OnModeChanged();
    void StoreLines(CRMEnergie& input) const;

    QComboBox* unit_ = nullptr;
    QComboBox* format_ = nullptr;
    QComboBox* mode_ = nullptr;
    QComboBox* limitPeriod_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* target_ = nullptr;
    QComboBox* value_ = nullptr;
    std::array<QComboBox*, 3> lineData_{};
    std::array<QComboBox*, 3> linePeriod_{};
    std::array<QLabel*, 2> currencyLabels_{};

    QString name_;
    QString device_;
    QString currency_;
    QString countText_;
    double basicCost_ = 0;
    double tariff_ = 0;
    double baseValue_ = 0;
    int co2_ = 0;
    int limit_ = 0;
    int countConstant_ = 0;
    int alarm_ = 0;
    int textPage_ = 0;
    int graphPage_ = 0;
    bool modeChanged_ = false;
};
