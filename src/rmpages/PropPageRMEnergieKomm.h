#pragma once
// "Energieeingang Gateway": an energy input whose value arrives through a communication device.
// Unit and count constant as on the pulse page, but the base value is a whole number as stored;
// no consumer/producer mode; the limit sets a flag only; the energy manager can be told to
// receive and show text messages.

#include "rmpages/PropPageRMEnergieImp.h"

class CPropPageRMEnergieKomm : public CPropPageRMEnergieImp {
    Q_OBJECT
public:
    static constexpr int kResource = 1951;

    explicit CPropPageRMEnergieKomm(const DevicePageRequest& request);

protected:
    void AddLineItems(QComboBox* combo, bool producer) override;
    LinePeriods PeriodsOf(std::int32_t data) const override;
};
