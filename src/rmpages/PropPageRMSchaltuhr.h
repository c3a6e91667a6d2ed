#pragma once
// "Schaltuhren" and "Lüftung": the Divo-Zovavez's three time switches and its ventilation, each
// a name, a week programme and the devices that receive it. Programmes are working copies
// stored in OnOK.

#include <array>

#include "rmpages/RmPage.h"
#include "roommanager/Zeitprogramm.h"

class CPropPageRMSchaltuhr : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 254;
    static constexpr int kRows = 3;
    static constexpr int kShowPageBit = 6;
    enum Part { kName, kTimeProgramme, kReceivers, kCyclic };
    static constexpr int RowId(int t, Part part) { return 1300 + 10 * t + part; }
    static constexpr int kCyclicHeader = 1350;

    explicit CPropPageRMSchaltuhr(const DevicePageRequest& request);

    bool OnCommand(int id) override;
    bool OnSetActive() override;
    void OnOK() override;

    const CZeitprogramm& Programme(int t) const { return programmes_[static_cast<size_t>(t)]; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    // Something receives the time switch or the configuration refers to it.
    bool Used(int t) const;
    void UpdateControls();
    void OnTimeProgram(int t);

    std::array<QString, kRows> names_;
    std::array<int, kRows> cyclic_{};
    std::array<CZeitprogramm, kRows> programmes_;
};

class CPropPageRMLuftung : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 246;
    static constexpr int kShowPageBit = 9;
    static constexpr int kName = 1360;
    static constexpr int kTimeProgramme = 1361;
    static constexpr int kReceivers = 1362;

    explicit CPropPageRMLuftung(const DevicePageRequest& request);

    bool OnCommand(int id) override;
    void OnOK() override;

    const CZeitprogramm& Programme() const { return programme_; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    QString name_;
    CZeitprogramm programme_;
};
