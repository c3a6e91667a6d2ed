/*
 * Fits the pulse page to an input fed by a meter interface. The feeder's channel decides the line
 * items: total channels offer the values the interface reports as active, other channels the
 * values of one tariff. The chosen code then determines the line's periods, and the same channel
 * test switches the money controls. Codes, items and periods must therefore be changed together.
 */
#include "rmpages/PropPageRMEnergieMEP.h"

#include "model/Comp.h"
#include "model/DeviceDataTextIds.h"
#include "model/DeviceTypes.h"
#include "rmpages/RmEnergyTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "ui/Controls.h"

namespace {

namespace et = rm_energy_text;
namespace dt = device_text;

// Line data codes of the meter interface's values.
constexpr std::int32_t kTotalPower = 13;
constexpr std::int32_t kTotalEnergy = 18;
constexpr std::int32_t kCurrentTariff = 20;
// Shares its value with the inherited kActivePowerPeriod, so the number alone does not tell the
// two apart.
constexpr std::int32_t kTariffEnergy = 11;
constexpr std::int32_t kTariffCost = 12;

CPropPageRMEnergieImp::Features MeterFeatures() {
    CPropPageRMEnergieImp::Features f;
    f.counting = false;
    f.volumeLeavesGeneral = false;
    f.mode = CPropPageRMEnergieImp::ModeShown::Always;
    f.allFlags = true;
    f.incomeEdits = true;
    return f;
}

}  // namespace

CPropPageRMEnergieMEP::CPropPageRMEnergieMEP(const DevicePageRequest& request)
    : CPropPageRMEnergieImp(kResource, MeterFeatures(), request) {}

bool CPropPageRMEnergieMEP::OnTotalChannel() const {
    // Both ends of the range count as total channels. Without a feeder the result is false, so the
    // money controls stay enabled.
    return Feeder() && FeederChannel() >= rm_page::kFirstTotalChannel &&
           FeederChannel() <= rm_page::kLastTotalChannel;
}

// Without the interface in the project the lines stay empty (their stored codes are kept).
void CPropPageRMEnergieMEP::AddLineItems(QComboBox* combo, bool producer) {
    const CComp* meter = Feeder();
    // This check must come first, because both helpers below dereference Feeder() without testing
    // it.
    if (!meter || meter->type != devicetypes::kMeterInterface) return;
    AddDashes(combo, kNoLine);
    if (OnTotalChannel()) {
        AddTotalItems(combo, producer);
    } else {
        AddTariffItems(combo, producer);
    }
}

void CPropPageRMEnergieMEP::AddTotalItems(QComboBox* combo, bool producer) {
    const CMepDevice& mep = Feeder()->mepDevice;
    if (mep.IsPowerValueActive() != 0) {
        AddItem(combo, producer ? dt::kPowerProducedTotal : dt::kPowerConsumedTotal, kTotalPower);
    }
    if (mep.IsEnergyValueActive() != 0) {
        AddItem(combo, producer ? dt::kEnergyProducedTotal : dt::kEnergyConsumedTotal,
                kTotalEnergy);
    }
    if (mep.IsTariffInfoActive() != 0) AddItem(combo, dt::kCurrentTariff, kCurrentTariff);
}

void CPropPageRMEnergieMEP::AddTariffItems(QComboBox* combo, bool producer) {
    // Two neighbouring channels share a tariff: offsets 0 and 1 from the first tariff channel give
    // index 0, offsets 2 and 3 give index 1.
    const int tariff = (static_cast<int>(FeederChannel()) - rm_page::kFirstTariffChannel) / 2;
    if (Feeder()->mepDevice.IsTariffEnergyActive(tariff) != 0) {
        AddItem(combo, producer ? et::kEnergyMade : et::kEnergyUse, kTariffEnergy);
        AddItem(combo, producer ? et::kIncome : et::kCost, kTariffCost);
    }
    // From here on the items do not depend on what the interface sends; the CO2 items are left out
    // for a producer.
    if (!producer) AddItem(combo, et::kCo2Use, kCo2Line);
    AddItem(combo, producer ? et::kMadeForecast : et::kUseForecast, kForecastUse);
    AddItem(combo, producer ? et::kIncomeForecast : et::kCostForecast, kForecastCost);
    if (!producer) AddItem(combo, et::kCo2Forecast, kForecastCo2);
}

// Current values (power 13 and 14, the tariff) have no period; a line without a selection
// neither.
CPropPageRMEnergieImp::LinePeriods CPropPageRMEnergieMEP::PeriodsOf(std::int32_t data) const {
    switch (data) {
        case kTotalPower:
        case kTotalPower + 1:
        case kCurrentTariff:
        case kNoLine:
        case -1:
            return LinePeriods::None;
        case kForecastUse:
        case kForecastCost:
            return LinePeriods::Forecast;
        // Total energy (18), tariff energy (11) and tariff cost (12) arrive here.
        default:
            return LinePeriods::Full;
    }
}

QString CPropPageRMEnergieMEP::LimitUnitText() const {
    // Fixed text, since this page switches the counting controls off and so has no unit to choose.
    return Text(et::kKWhPer);
}

// The totals are the meter's own values: their money is none of the Divo-Zovavez's business.
void CPropPageRMEnergieMEP::UpdateExtraEnabling() {
    const bool money = !OnTotalChannel();
    // Runs after the common enable rules, so the channel has the last word on these three
    // controls.
    for (int id : {kCurrency, kTariff, kBasicCost}) EnableControl(this, id, money);
}
