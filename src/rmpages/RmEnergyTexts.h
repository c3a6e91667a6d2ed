#pragma once
// String-table numbers of the Divo-Zovavez's energy pages (res/strings/rmenergy.txt).

namespace rm_energy_text {

inline constexpr int kConnectedDevice = 49400;
inline constexpr int kCurrency = 49401;
inline constexpr int kBasicCost = 49402;
inline constexpr int kTariff = 49403;
inline constexpr int kCo2 = 49404;
inline constexpr int kLimitSupervision = 49405;
inline constexpr int kLimit = 49406;
inline constexpr int kOnExceeding = 49407;
inline constexpr int kTo = 49408;
inline constexpr int kShowAlarm = 49409;
inline constexpr int kBaseValue = 49410;
inline constexpr int kCountFormat = 49411;
inline constexpr int kCountValue = 49412;
inline constexpr int kCountConstant = 49413;
inline constexpr int kUnit = 49414;
inline constexpr int kPulsesPerUnit = 49415;
inline constexpr int kUnitsPerPulse = 49416;
inline constexpr int kPulsesPerUnitText = 49417;  // "%d Impulse / %s"
inline constexpr int kUnitsPerPulseText = 49418;  // "%d %s / Impuls"
inline constexpr int kLimitUnit = 49419;          // "%s / "
inline constexpr int kConsumer = 49420;
inline constexpr int kProducer = 49421;
inline constexpr int kModeChanged = 49422;
inline constexpr int kDisplay = 49423;
inline constexpr int kLine1 = 49424;  // lines 2 and 3 follow
inline constexpr int kEnergyUse = 49427;
inline constexpr int kEnergyMade = 49428;
inline constexpr int kCost = 49429;
inline constexpr int kIncome = 49430;
inline constexpr int kCo2Use = 49431;
inline constexpr int kUseForecast = 49432;
inline constexpr int kMadeForecast = 49433;
inline constexpr int kCostForecast = 49434;
inline constexpr int kIncomeForecast = 49435;
inline constexpr int kCo2Forecast = 49436;
inline constexpr int kHour = 49437;
inline constexpr int k24Hours = 49438;
inline constexpr int kSinceMidnight = 49439;
inline constexpr int k7Days = 49440;
inline constexpr int kSinceWeekStart = 49441;
inline constexpr int k30Days = 49442;
inline constexpr int kSinceMonthStart = 49443;
inline constexpr int kSinceYearStart = 49444;
inline constexpr int kTotalEnergy = 49445;
inline constexpr int kAllTime = 49446;
inline constexpr int k1Year = 49447;
inline constexpr int kShowTextPage = 49448;
inline constexpr int kShowGraphPage = 49449;

}  // namespace rm_energy_text

// Texts of the pages of inputs fed by an energy sensor, a gateway or a meter interface.
namespace rm_energy_text {

inline constexpr int kActivePower = 49650;
inline constexpr int kKWhPer = 49651;  // "kWh/"
inline constexpr int kWatt = 49652;
inline constexpr int kCurrentPower = 49653;
inline constexpr int kCurrentCurrent = 49654;
inline constexpr int kCurrentVoltage = 49655;
inline constexpr int kTextMessages = 49656;
inline constexpr int kIncomeTariff = 49657;
inline constexpr int kIncomeBasic = 49658;
// "%s\nGeben Sie bitte eine Zahl zwischen %s und %s ein.": a money field's caption and range.
inline constexpr int kMoneyRange = 49659;

}  // namespace rm_energy_text
