#pragma once
// The temperature channel that the room controller and the room controller with humidity sensor
// keep alike: what it sends (switch commands or temperature values), its switch or set points,
// hysteresis, cyclic sending, dial offset, the send parameters chosen by a send-step index, and a
// second set of send parameters and set points for the extra block. Each record lists these
// fields in an order of its own in its file and image; the member numbers in the comments are
// the room controller's / the humidity controller's.

#include <cstdint>

#include "model/EncodedTemperature.h"
#include "model/SendSteps.h"
#include "platform/Archive.h"

struct RoomTemperatureSettings {
    bool operator==(const RoomTemperatureSettings&) const = default;

    std::int32_t sendMode = 0;                       // 1 / 1: 0 switch commands, 1 temperatures
    std::int32_t cyclicSending = 0;                  // 2 / 2
    std::int32_t cyclicInterval = 120;               // 3 / 3, seconds
    std::int32_t oemHeatingVariant = 0;              // 4 / 10
    std::int32_t heatingActuatorMode = 0;            // 5 / 11: set points are Comfort/ECO
    std::int32_t hysteresis = 10;                    // 8 / 4, tenths of a degree
    std::int32_t setPoint1 = kComfortSetPoint;       // 9 / 5, encoded
    std::int32_t sendParameter1 = 0;                 // 10 / 6
    std::int32_t sendParameter2 = 0;                 // 11 / 7
    std::int32_t sendParameter3 = 0;                 // 12 / 8
    std::int32_t sendStep = kDefaultSendStep;        // 13 / 9
    std::int32_t sendParameter4 = 0;                 // 14 / 14
    std::int32_t setPoint2 = kEcoSetPoint;           // 15 / 15, encoded
    std::int32_t wheelOffset = 0;                    // 16 / 20, tenths of a degree
    std::int32_t secondSendParameter1 = 0;           // 17 / 28
    std::int32_t secondSendParameter2 = 0;           // 18 / 29
    std::int32_t secondSendParameter3 = 0;           // 19 / 30
    std::int32_t secondSendParameter4 = 0;           // 20 / 31
    std::int32_t secondSendStep = kDefaultSendStep;  // 21 / 32
    std::int32_t secondComfort = kComfortSetPoint;   // 22 / 33, encoded
    std::int32_t secondEco = kEcoSetPoint;           // 23 / 34, encoded

protected:
    // Both records open with the version word (2 now), two reserved words and the OEM heating
    // variant; returns the version written or read.
    std::int32_t ExchangeRecordHead(CArchive& ar);
    // The second set, in the order both records store it.
    void ExchangeSecondSet(CArchive& ar);
    // The reserved time, words and strings both records carry.
    static void SkipReservedTail(CArchive& ar);
    // A record of an older version held no meaningful values in some fields: they take their
    // defaults. True when the record's send steps are to be applied again.
    bool ResetOldRecordFields(std::int32_t version);
};
