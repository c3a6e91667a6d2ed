#pragma once
// "Energieeingang MEP": an energy input fed by an energy meter interface. On the interface's
// total channels (11..14) the lines offer its total power, energy and current tariff and the
// meter's own money values are not the Divo-Zovavez's to set; on a tariff channel they offer the
// tariff's energy and costs when the interface sends them.

#include "rmpages/PropPageRMEnergieImp.h"

class CPropPageRMEnergieMEP : public CPropPageRMEnergieImp {
    Q_OBJECT
public:
    static constexpr int kResource = 2096;

    explicit CPropPageRMEnergieMEP(const DevicePageRequest& request);

protected:
    void AddLineItems(QComboBox* combo, bool producer) override;
    LinePeriods PeriodsOf(std::int32_t data) const override;
    QString LimitUnitText() const override;
    void UpdateExtraEnabling() override;

private:
    bool OnTotalChannel() const;
    void AddTotalItems(QComboBox* combo, bool producer);
    void AddTariffItems(QComboBox* combo, bool producer);
};
