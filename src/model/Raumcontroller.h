#pragma once
// Settings of a room controller: what it sends (switch commands or temperature values), its
// switch or set points, and two sets of send parameters chosen by a send-step index. The second
// set, with its own set points, goes into the extra block of devices from software version 11.

#include <cstdint>

#include "model/RoomTemperatureSettings.h"
#include "model/SendSteps.h"
#include "platform/Object.h"

class CRaumcontroller : public CObject, public RoomTemperatureSettings {
    ZK_DECLARE_SERIAL(CRaumcontroller)
public:
    // Columns: temperature change in tenths of a degree, minimum interval in seconds,
    // accumulated change in degree-minutes, scan interval in seconds. The humidity room
    // controller uses it for its temperature channel.
    static const SendStepTable kSendSteps;

    CRaumcontroller();

    void CopyFrom(const CRaumcontroller& other);
    bool operator==(const CRaumcontroller&) const = default;
    // Each set's index falls back to 4 when out of range; its four parameters take the row.
    void ApplySendSteps();
    // Each set's index becomes the row whose column 1 matches its parameter 1 (else 4).
    void FindSendSteps();
    void Serialize(CArchive& ar) override;

    // Member numbers (the image layout counts by them); 1-5, 8-23 are the temperature channel's.
    std::int32_t furtherSetting6 = 0;  // 6, kept and stored only
    std::int32_t furtherSetting7 = 0;  // 7, kept and stored only
};
