/*
 * Adapts the pulse page to a gateway-fed input through a feature set passed to the base
 * constructor and two overridden hooks, one supplying the items of a line's data combo and the
 * other the periods that fit the chosen item.
 */
#include "rmpages/PropPageRMEnergieKomm.h"

#include "rmpages/RmEnergyTexts.h"

namespace {

namespace et = rm_energy_text;

CPropPageRMEnergieImp::Features GatewayFeatures() {
    CPropPageRMEnergieImp::Features f;
    f.scaledBaseValue = false;
    f.volumeLeavesGeneral = false;
    f.mode = CPropPageRMEnergieImp::ModeShown::Never;
    f.flagsOnly = true;
    f.textMessages = true;
    return f;
}

}  // namespace

CPropPageRMEnergieKomm::CPropPageRMEnergieKomm(const DevicePageRequest& request)
    : CPropPageRMEnergieImp(kResource, GatewayFeatures(), request) {}

// The gateway's input knows no versions or modes: always the consumer's list with the old codes.
void CPropPageRMEnergieKomm::AddLineItems(QComboBox* combo, bool /*producer*/) {
    AddDashes(combo, kNoLine);
    AddItem(combo, et::kEnergyUse, 0);
    AddItem(combo, et::kCost, 1);
    AddItem(combo, et::kUseForecast, kForecastUse);
    AddItem(combo, et::kCostForecast, kForecastCost);
}

CPropPageRMEnergieImp::LinePeriods CPropPageRMEnergieKomm::PeriodsOf(std::int32_t data) const {
    // Codes 2 and 3 are the forecasts offered above; energy use (0) and cost (1) fall to the full
    // set of periods.
    return data == kForecastUse || data == kForecastCost ? LinePeriods::Forecast
                                                         : LinePeriods::Full;
}
