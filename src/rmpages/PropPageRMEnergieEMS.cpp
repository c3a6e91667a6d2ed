/*
 * Extends the pulse input's display-line choices by the current values an energy sensor sends, and
 * sets up the shared base page for such a sensor through the feature flags given to its
 * constructor.
 */
#include "rmpages/PropPageRMEnergieEMS.h"

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "rmpages/RmEnergyTexts.h"

namespace {

namespace et = rm_energy_text;

CPropPageRMEnergieImp::Features EnergySensorFeatures() {
    CPropPageRMEnergieImp::Features f;
    f.counting = false;
    f.volumeLeavesGeneral = false;
    f.activePower = true;
    return f;
}

}  // namespace

CPropPageRMEnergieEMS::CPropPageRMEnergieEMS(const DevicePageRequest& request)
    : CPropPageRMEnergieImp(kResource, EnergySensorFeatures(), request) {}

void CPropPageRMEnergieEMS::AddLineItems(QComboBox* combo, bool producer) {
    AddPulseLineItems(combo, producer);
    const CComp* sensor = Feeder();
    // The pulse items above stay even when no energy sensor feeds the input; the rest needs its
    // transmit settings.
    if (!sensor || sensor->type != devicetypes::kEnergySensor) return;
    const CEnergieMS& ms = sensor->energieMS;
    if (ms.transmitPower != 0) AddItem(combo, et::kCurrentPower, 4);
    if (ms.transmitCurrent != 0) AddItem(combo, et::kCurrentCurrent, 5);
    if (ms.transmitVoltage != 0) AddItem(combo, et::kCurrentVoltage, 6);
}

QString CPropPageRMEnergieEMS::LimitUnitText() const {
    return Text(SelectedLimitPeriod() == kActivePowerPeriod ? et::kWatt : et::kKWhPer);
}
