#pragma once
// "Ausgänge": the ten outputs of the Divo-Zovavez (data points 120..129): the name the device
// shows, the state after power-up and the value sent in "Wert senden", SMS switching, and, read
// only, the actuators that receive each output. Outputs nothing is connected to are hidden and
// written back as they were.

#include <array>

#include <QString>

#include "rmpages/RmPage.h"

class QComboBox;
class QLineEdit;

class CPropPageRMAusgang : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 248;
    static constexpr int kOutputs = 10;
    struct Row {
        int name, state, value, sms, actuators;
    };
    static constexpr std::array<Row, kOutputs> kRows = {{
        {1825, 2021, 1978, 2542, 1829},
        {1839, 2029, 2004, 2543, 1845},
        {1850, 2035, 2014, 2546, 1853},
        {1862, 2043, 2081, 2548, 1869},
        {1875, 2049, 2086, 2550, 1882},
        {1887, 2055, 2091, 2552, 1892},
        {1897, 2062, 2094, 2554, 1901},
        {1904, 2067, 2097, 2556, 1907},
        {1911, 2071, 2101, 2558, 1914},
        {1917, 2076, 2106, 2560, 1921},
    }};
    static constexpr int kSmsHeader = 2541;
    static constexpr int kShowPageBit = 4;
    static constexpr int kMaxValue = 100;

    explicit CPropPageRMAusgang(const DevicePageRequest& request);

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void FillStates(int i);
    void OnStateChosen(int i);
    bool ValueShown(int i) const;
    std::int32_t* Changed(int i) const;

    std::array<QComboBox*, kOutputs> states_{};
    std::array<QLineEdit*, kOutputs> valueEdits_{};
    std::array<QString, kOutputs> names_;
    std::array<QString, kOutputs> actuators_;
    std::array<int, kOutputs> values_{};
    std::array<int, kOutputs> sms_{};
    // Rows of unconnected outputs are hidden; they are left as they are.
    std::array<bool, kOutputs> inUse_{};
};
