#pragma once
// Every connect asks the gateway for its state; the answer comes later and is taken by the idle
// poll. A command sent before it was taken would take it for its own reply, so a test that starts
// a gateway command right after a connect waits for it first.

#include <algorithm>
#include <cstddef>

#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"

// How many answers with the gateway's state the document's message log holds.
inline std::size_t GatewayStatusesTaken(const CZinkoDoc& doc) {
    return static_cast<std::size_t>(
        std::count_if(doc.messageLog.begin(), doc.messageLog.end(), [](const auto& msg) {
            return msg->msgType == kGatewayNoticeMsgType && !msg->payload.empty() &&
                   msg->payload[0] == kFrameBatteryStatus;
        }));
}
