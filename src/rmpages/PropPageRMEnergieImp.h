#pragma once
// "Energieeingang Impuls": one energy input of the Divo-Zovavez fed by a pulse input: its name,
// costs, unit and count constant, the supervision of a limit and the three lines the device
// shows for the input. Money is edited in currency units and stored in hundredths; the base
// value is shown scaled by the count constant. A change between consumer and producer clears
// the input's energy archive on the device, which the page warns of and marks on OK.
//
// The pulse page is the most complete page of its family: the pages of inputs fed by an energy
// sensor, a gateway or an energy meter interface derive from it. What a member lacks or shows
// differently is said once in its `Features` (which controls exist) and in the few virtual hooks
// (line items, line periods, the limit-unit label, extra enabling).

#include <array>
#include <cstdint>

#include <QString>

#include "rmpages/RmPage.h"

class CComp;
class CRMEnergie;
class QComboBox;
class QGridLayout;
class QLabel;
class QVBoxLayout;
namespace memberrows {
struct HeldRange;
}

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
    static constexpr int kTextMessages = 3028;
    static constexpr int kIncomeTariff = 3029;
    static constexpr int kIncomeBasic = 3030;

    static constexpr std::int32_t kConsumer = 0;
    static constexpr std::int32_t kProducer = 9;
    // Written into both archive words when the mode changed: the device clears the archive.
    static constexpr std::int32_t kClearArchive = 165;

    // Line data codes shared by the family.
    static constexpr std::int32_t kNoLine = 153;
    static constexpr std::int32_t kCo2Line = 7;
    static constexpr std::int32_t kForecastUse = 2;
    static constexpr std::int32_t kForecastCost = 3;
    static constexpr std::int32_t kForecastCo2 = 8;
    static constexpr std::int32_t kActivePowerPeriod = 11;

    explicit CPropPageRMEnergieImp(const DevicePageRequest& request);

    // Where the consumer/producer combo, CO2 and the text and graph page boxes are shown.
    enum class ModeShown { Never, FromFullVersion, Always };
    struct Features {
        // Unit, base value, count constant and its format.
        bool counting = true;
        // The base value as a decimal scaled by the count constant (else a whole number as stored).
        bool scaledBaseValue = true;
        // A volume unit takes the input out of the energy general settings.
        bool volumeLeavesGeneral = true;
        ModeShown mode = ModeShown::FromFullVersion;
        // The limit target is a flag combo alone; the stored target kind is left as it is.
        bool flagsOnly = false;
        // Ten flags whatever the software version.
        bool allFlags = false;
        // The limit period "Wirkleistung".
        bool activePower = false;
        // "Empfang und Anzeige von Textnachrichten am Energiemanager aktivieren".
        bool textMessages = false;
        // The income edits, kept hidden.
        bool incomeEdits = false;
    };

    void OnOK() override;

protected:
    // Which periods a display line offers for its data code.
    enum class LinePeriods { None, Forecast, Full };

    CPropPageRMEnergieImp(int resource, const Features& features, const DevicePageRequest& request);

    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

    // The items of a line's data combo, in the mode's texts.
    virtual void AddLineItems(QComboBox* combo, bool producer);
    virtual LinePeriods PeriodsOf(std::int32_t data) const;
    virtual QString LimitUnitText() const;
    // Applied after the common enable rules.
    virtual void UpdateExtraEnabling() {}

    // The pulse page's line items, shared by the energy sensor page.
    void AddPulseLineItems(QComboBox* combo, bool producer);
    CRMEnergie* Input() const;
    std::int32_t SelectedLimitPeriod() const;
    // The device sending to the input and the channel it sends on; null when there is none.
    const CComp* Feeder() const { return feeder_; }
    std::uint32_t FeederChannel() const { return feederChannel_; }

private:
    std::int32_t SelectedMode() const;
    std::int32_t SelectedUnit() const;
    bool LimitSet() const;

    void CreateTopRows(QGridLayout* top);
    void CreateLimitBox(QVBoxLayout* layout);
    void CreateLinesBox(QVBoxLayout* layout);
    void ConnectHandlers();
    void ShowStoredCodes(CRMEnergie& input);
    void LoadCounting(const CRMEnergie& input);
    void CheckMoney(DataExchange& dx, double money, int captionId,
                    const memberrows::HeldRange& held) const;
    void CheckBaseValue(DataExchange& dx) const;
    // The power of ten the base value is shown divided by: as stored, and as the page now sets it.
    double StoredBaseValueDivisor() const;
    double NewBaseValueDivisor() const;
    void FillKinds();
    void FillTargets();
    void FillFlags(std::int32_t noneData);
    void FillValues();
    void FillLineData(int line);
    void FillLinePeriod(int line, std::int32_t period);
    void UpdateEnabling();
    void UpdateCountText();
    void UpdateLimitUnit();
    void OnModeChanged();
    void StoreCounting(CRMEnergie& input);
    void StoreLimitTarget(CRMEnergie& input) const;
    void StoreLines(CRMEnergie& input) const;

    Features features_;
    const CComp* feeder_ = nullptr;
    std::uint32_t feederChannel_ = 0;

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
    int wholeBaseValue_ = 0;
    int co2_ = 0;
    int limit_ = 0;
    int countConstant_ = 0;
    int alarm_ = 0;
    int textPage_ = 0;
    int graphPage_ = 0;
    int textMessages_ = 0;
    bool modeChanged_ = false;
};
