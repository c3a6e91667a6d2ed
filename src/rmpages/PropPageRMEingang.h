#pragma once
// "Eingänge": the ten inputs of the Divo-Zovavez (data points 100..109): the name and the two
// texts the device shows for each (a value input shows its unit instead of an on text and no off
// text), SMS reporting, and, read only, the sensor that sends to each input. Inputs nothing is
// connected to are hidden and written back as they were.

#include <array>

#include <QString>

#include "rmpages/RmPage.h"

class CPropPageRMEingang : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 252;
    static constexpr int kInputs = 10;
    struct Row {
        int name, onText, offText, sms, sensor;
    };
    static constexpr std::array<Row, kInputs> kRows = {{
        {2030, 1831, 1840, 2542, 1868},
        {1846, 1851, 1855, 2543, 1874},
        {1860, 1886, 1890, 2546, 1881},
        {1896, 1903, 1906, 2548, 1900},
        {1910, 1916, 1920, 2550, 1913},
        {1924, 1930, 1934, 2552, 1926},
        {1938, 1943, 1946, 2554, 1941},
        {1949, 1955, 1958, 2556, 1952},
        {1959, 1963, 1966, 2558, 1976},
        {2003, 2013, 2022, 2560, 2037},
    }};
    static constexpr int kSmsHeader = 2541;
    static constexpr int kShowPageBit = 3;
    // The device keeps three characters of a unit and eight of a state text.
    static constexpr int kUnitChars = 3;
    static constexpr int kStateTextChars = 8;

    explicit CPropPageRMEingang(const DevicePageRequest& request);

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    bool IsValueInput(int i) const;

    std::array<QString, kInputs> names_;
    std::array<QString, kInputs> onTexts_;
    std::array<QString, kInputs> offTexts_;
    std::array<QString, kInputs> sensors_;
    std::array<int, kInputs> sms_{};
    // Rows of unconnected inputs are hidden; they are left as they are.
    std::array<bool, kInputs> inUse_{};
};
