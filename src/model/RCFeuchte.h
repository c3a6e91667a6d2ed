#pragma once
// Settings of a room controller with humidity sensor: the temperature channel of the room
// controller, a humidity channel with its own send-step table, and a second set of temperature
// send parameters and set points for the extra block.

#include <cstdint>

#include "model/RoomTemperatureSettings.h"
#include "model/SendSteps.h"
#include "platform/Object.h"

class CRCFeuchte : public CObject, public RoomTemperatureSettings {
    ZK_DECLARE_SERIAL(CRCFeuchte)
public:
    // The temperature channel uses the room controller's table; only columns 1 to 3 of this
    // one are used.
    static const SendStepTable kHumiditySendSteps;

    CRCFeuchte();

    void CopyFrom(const CRCFeuchte& other);
    bool operator==(const CRCFeuchte&) const = default;
    void ApplySendSteps();
    void FindSendSteps();
    void Serialize(CArchive& ar) override;

    // Member numbers (the image layout counts by them); 1-11, 14, 15, 20 and 28-34 are the
    // temperature channel's. Humidity values are tenths of a percent.
    std::int32_t furtherSetting12 = 0;                 // 12, kept and stored only
    std::int32_t furtherSetting13 = 0;                 // 13, kept and stored only
    std::int32_t humiditySwitchPoint = 500;            // 16
    std::int32_t humidityHysteresis = 50;              // 17
    std::int32_t temperatureOffset = 0;                // 18, tenths of a degree
    std::int32_t humidityOffset = 0;                   // 19
    std::int32_t humiditySendMode = 0;                 // 21: 0 switch commands, 1 humidity values
    std::int32_t humiditySendParameter1 = 0;           // 22
    std::int32_t humiditySendParameter2 = 0;           // 23
    std::int32_t humiditySendParameter3 = 0;           // 24
    std::int32_t humiditySendStep = kDefaultSendStep;  // 25
    std::int32_t humidityCyclicSending = 0;            // 26
    std::int32_t humidityCyclicInterval = 120;         // 27, seconds
};
