#pragma once
// Shared by the fuzz targets and the corpus generator: the project the receive path works on, and
// the forms in which telegrams and frames reach the program.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/Comp.h"
#include "model/Msg.h"
#include "model/RoutingRecords.h"
#include "model/ZinkoDoc.h"

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Serials of the project's components; received telegrams name them as sender.
constexpr std::uint32_t kSerials[] = {0x00010001, 0x00010002, 0x00010003, 0x00010004, 0x00010005};

// A switching actuator, a push button, a dimmer, a room controller and a router-like actuator,
// with sensor, target, routing and neighbour tables that refer to each other.
inline void AddComponentsWithTables(CZinkoDoc& doc) {
    const int types[] = {16, 1, 17, 5, 16};
    for (std::size_t i = 0; i < std::size(types); ++i) {
        auto comp = std::make_unique<CComp>(doc.Services(), types[i], kSerials[i], true, 0);
        comp->name = "Gerät " + std::to_string(i + 1);
        comp->x = 40 + 80 * static_cast<std::int32_t>(i);
        comp->y = 60;
        doc.comps.push_back(std::move(comp));
    }
    CComp& actuator = *doc.comps[0];
    CComp& button = *doc.comps[1];
    CComp& dimmer = *doc.comps[2];
    CComp& router = *doc.comps[4];
    actuator.sensorEntries.push_back(std::make_unique<CSensorEntry>(button.id, 1, 1, 10, 0));
    dimmer.sensorEntries.push_back(std::make_unique<CSensorEntry>(button.id, 2, 1, 36, 8));
    if (!button.targetEntries.empty()) {
        *button.targetEntries[0] = CTargetEntry(router.id, actuator.id, 1, 0);
    } else {
        button.targetEntries.push_back(
            std::make_unique<CTargetEntry>(router.id, actuator.id, 1, 0));
    }
    router.routingEntries.push_back(
        std::make_unique<CRoutingEntry>(button.id, 1, actuator.id, actuator.id, 1, 1));
    for (auto& comp : doc.comps) {
        for (const auto& other : doc.comps) {
            if (other != comp)
                comp->neighbourEntries.push_back(std::make_unique<CNeighbourEntry>(other->id, 60));
        }
    }
}

// The received-telegram frame (type 3) around an encoded telegram whose length byte and CRC are
// made to fit, so that mutated contents get past the checksum.
inline Bytes FrameAroundTelegram(Bytes telegram) {
    if (telegram.size() < 3 || telegram.size() + 10 > 255) return {};
    telegram[2] = static_cast<std::uint8_t>(telegram.size() + 2);
    const std::uint16_t crc = CMsg::ComputeCrc(telegram);
    telegram.push_back(static_cast<std::uint8_t>(crc));
    telegram.push_back(static_cast<std::uint8_t>(crc >> 8));
    Bytes frame = {0x5A, static_cast<std::uint8_t>(telegram.size() + 8), 0x03};
    frame.insert(frame.end(), telegram.begin(), telegram.end());
    frame.insert(frame.end(), {0x00, 0x00, 0x00, 0x00, 0xA5});
    return frame;
}

// The receive-path input: a header byte, then either raw bytes of the line or, with
// kFixChecksums, telegrams each preceded by its length, put into frames with fitting CRCs.
constexpr std::uint8_t kHid = 1;             // HID input reports instead of a serial stream
constexpr std::uint8_t kAnnouncements = 2;   // the device loader waits for announcements
constexpr std::uint8_t kMatchModeShift = 2;  // two bits: the expected answer's match mode
constexpr std::uint8_t kReadWindow = 16;     // the first component has an open read window
constexpr std::uint8_t kFixChecksums = 32;

inline Bytes LineBytes(std::uint8_t header, std::span<const std::uint8_t> rest) {
    if (!(header & kFixChecksums)) return Bytes(rest.begin(), rest.end());
    Bytes line;
    while (!rest.empty()) {
        const std::size_t n = std::min<std::size_t>(rest[0], rest.size() - 1);
        const Bytes frame = FrameAroundTelegram(Bytes(rest.begin() + 1, rest.begin() + 1 + n));
        line.insert(line.end(), frame.begin(), frame.end());
        rest = rest.subspan(1 + n);
    }
    return line;
}

// A HID report descriptor with one 64-byte input and one 64-byte output report, as the gateway
// has.
inline Bytes GatewayReportDescriptor() {
    return {0x06, 0x00, 0xFF,                          // usage page (vendor)
            0x09, 0x01,                                // usage
            0xA1, 0x01,                                // collection (application)
            0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,  // logical 0..255, 8 bits
            0x95, 0x40, 0x09, 0x01, 0x81, 0x02,        // 64 × input
            0x95, 0x40, 0x09, 0x01, 0x91, 0x02,        // 64 × output
            0xC0};
}

}  // namespace fuzz
