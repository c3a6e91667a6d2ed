/*
 * Runs short one-off transfers with a single device: a version check, a memory read and the
 * writing of a 16-byte key. The version check and the key write run inside the wait window, which
 * hands back the result of the exchange passed to it. Reads go through one function that prefers
 * the document's hook over a loader. A key is parsed from its text first and written in a separate
 * call.
 */
#include "comm/DeviceServices.h"

#include <algorithm>
#include <vector>

#include "comm/DeviceLoader.h"
#include "comm/HexDigit.h"
#include "comm/ReceivePoll.h"
#include "comm/TransferStringIds.h"
#include "model/DeviceActionTextIds.h"
#include "model/DeviceInfoTexts.h"
#include "model/DeviceTypes.h"
#include "model/ProgressEciText.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Ui.h"

namespace {

// Where the version lies: the Divo-Zovavez keeps its software version numbers at 355, every
// other device its major and minor number in the information block at 10.
constexpr std::uint32_t kRoomManagerVersionAddress = 355;
// Four bytes are requested here, but only the first two are compared, and a reply of two already
// suffices.
constexpr std::size_t kRoomManagerVersionBytes = 4;
constexpr std::uint32_t kVersionAddress = 10;
constexpr std::size_t kVersionBytes = 2;

// The version the project holds, as the device would report it.
bool SameVersion(const CComp& c, std::uint8_t major, std::uint8_t minor) {
    if (devicetypes::IsRoomManagerType(c.type)) {
        const auto& v = c.roomManager.softwareVersion;
        // The device reports its minor number in one byte, so only the low byte of the stored one
        // is compared.
        return v[0] == major && (v[1] & 0xFF) == minor;
    }
    return c.swMajor == major && (c.swMinor & 0xFF) == minor;
}

std::string VersionRead(const CComp& c, std::uint8_t major, std::uint8_t minor) {
    // The minor number counts letters from 'a', which is 97: bytes 37 and 1 give "V37b".
    if (devicetypes::IsRoomManagerType(c.type)) return FormatV("V%d%c", major, minor + 97);
    return FormatV("V%d.%d", major, minor);
}

}  // namespace

bool ReadDeviceMemory(CZinkoDoc& doc, CComp& comp, std::uint32_t address, std::size_t count,
                      std::vector<std::uint8_t>& bytes) {
    // A set hook replaces the loader entirely, and its result is returned as it is.
    if (doc.readDeviceMemory) return doc.readDeviceMemory(comp, address, count, bytes);
    CDeviceLoader loader(doc);
    return loader.ReadMemory(&comp, &bytes, address, static_cast<std::uint32_t>(count), nullptr,
                             address > kMax16BitAddress);
}

bool ExchangeInWaitWindow(const ProgramServices& services, int textId,
                          const std::function<bool()>& exchange) {
    Ui& ui = UiOf(services);
    ui.ProgressOpen({});
    ui.ProgressSetText(LoadString(textId));
    ui.ProgressOfferCancel();
    bool done = false;
    {
        // The inner block ends the cancel test before the window it asks is closed.
        const StoppableWaits waits(services, [&ui] { return ui.ProgressCancelled(); });
        done = exchange();
    }
    ui.ProgressClose();
    return done;
}

int CheckDeviceVersion(CZinkoDoc& doc, CComp& comp, std::string& versionText) {
    // Both refusals come before the exchange, so no window opens for a check that cannot be made.
    if (!doc.IsGatewayConnected()) return kVersionNotCheckedNoGateway;
    if (comp.planned != 0) return kVersionNotCheckedVirtual;
    const bool roomManager = devicetypes::IsRoomManagerType(comp.type);
    std::vector<std::uint8_t> bytes;
    const bool read = ExchangeInWaitWindow(doc.Services(), eci_text::kChecking, [&] {
        return ReadDeviceMemory(doc, comp,
                                roomManager ? kRoomManagerVersionAddress : kVersionAddress,
                                roomManager ? kRoomManagerVersionBytes : kVersionBytes, bytes);
    });
    // The size test guards the two accesses below; a read that reports success with fewer bytes
    // counts as no answer.
    if (!read || bytes.size() < kVersionBytes) return kVersionNoAnswer;
    if (SameVersion(comp, bytes[0], bytes[1])) return kVersionUnchanged;
    versionText = VersionRead(comp, bytes[0], bytes[1]);
    return kVersionChanged;
}

// --- energy meter interface key -----------------------------------------------------------------

namespace {

constexpr std::size_t kKeyGroups = 4;
constexpr std::size_t kGroupChars = 8;

// Group 1 covers characters 8 to 15. Text that ends earlier gives the value so far, or 0 if the
// group never starts. Eight digits of four bits just fill the 32-bit value, so no shift loses a
// digit.
std::uint32_t GroupValue(const std::string& text, std::size_t group) {
    std::uint32_t value = 0;
    for (std::size_t i = group * kGroupChars; i < std::min(text.size(), (group + 1) * kGroupChars);
         ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) break;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace

std::optional<MepKey> ParseMepKey(const std::string& text) {
    MepKey key{};
    for (std::size_t g = 0; g < kKeyGroups; ++g) {
        const std::uint32_t value = GroupValue(text, g);
        // Eight typed zeros look the same as a missing group, so they refuse the key too.
        if (value == 0) return std::nullopt;
        for (std::size_t b = 0; b < 4; ++b) {
            // The shifts run 24, 16, 8, 0: the group "0A0B0C0D" is stored as 0A, 0B, 0C, 0D.
            key[g * 4 + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
        }
    }
    return key;
}

bool WriteMepKey(CZinkoDoc& doc, CComp& comp, const MepKey& key, bool mak) {
    Ui& ui = UiOf(doc.Services());
    // The loader takes a vector, so the key is copied; this copy is overwritten once the exchange
    // is over, whatever its result.
    std::vector<std::uint8_t> bytes(key.begin(), key.end());
    const bool written = ExchangeInWaitWindow(doc.Services(), transfer_text::kTransferHeading, [&] {
        CDeviceLoader loader(doc);
        return loader.WriteMemory(&comp, &bytes, mak ? kMepKeyMakAddress : kMepKeyMbkAddress,
                                  static_cast<std::uint32_t>(bytes.size()), nullptr, false);
    });
    // The key is the device's; the project keeps no copy.
    std::fill(bytes.begin(), bytes.end(), 0);
    if (written) {
        ShowMessage(ui, device_text::kLoadSucceeded, MB_OK | MB_ICONINFORMATION);
    } else {
        ShowMessage(ui, transfer_text::kNotAllLoaded, MB_OK | MB_ICONWARNING);
    }
    return written;
}
