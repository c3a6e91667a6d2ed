#pragma once
// "Energieeingang EMS": an energy input fed by an energy sensor. No unit or count constant (the
// sensor sends kWh); the limit can also watch the active power, and the display lines offer the
// sensor's current values that it transmits.

#include "rmpages/PropPageRMEnergieImp.h"

class CPropPageRMEnergieEMS : public CPropPageRMEnergieImp {
    Q_OBJECT
public:
    static constexpr int kResource = 1948;

    explicit CPropPageRMEnergieEMS(const DevicePageRequest& request);

protected:
    void AddLineItems(QComboBox* combo, bool producer) override;
    QString LimitUnitText() const override;
};
