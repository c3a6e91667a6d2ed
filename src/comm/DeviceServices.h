#pragma once
// Single exchanges with one device that the plan's device commands make outside a read-in or a
// load: the software version check before a settings sheet opens, reading device memory, and
// writing the key of an energy meter interface. Each makes a device loader of its own for the
// one transfer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CComp;
class CZinkoDoc;
struct ProgramServices;

// Runs one exchange with a device in the small wait window showing the text (string number):
// the window offers "Abbrechen", the windows are served while the exchange waits for the
// device, and "Abbrechen" ends the wait it is in without a further try. The exchange's result.
// The window and the waits are those of the given services.
bool ExchangeInWaitWindow(const ProgramServices& services, int textId,
                          const std::function<bool()>& exchange);

// Reads the device's software version and compares it with the project's: a result of
// VersionCheckResult (model/DeviceInfoTexts.h). For result 2 `versionText` gets the version
// read ("V37b" for a Divo-Zovavez, "V5.2" for other kinds). The project keeps its version.
int CheckDeviceVersion(CZinkoDoc& doc, CComp& comp, std::string& versionText);

// The 16-byte key of an energy meter interface, from the 32 hexadecimal digits typed: four
// groups of 8 characters, each read as a number up to its first character that is no
// hexadecimal digit, each stored most significant byte first. Nothing when a group is 0 (a
// short text leaves its last groups empty).
using MepKey = std::array<std::uint8_t, 16>;
std::optional<MepKey> ParseMepKey(const std::string& text);

// Addresses of the two keys in the interface's memory.
inline constexpr std::uint32_t kMepKeyMbkAddress = 222;
inline constexpr std::uint32_t kMepKeyMakAddress = 246;

// Writes the key into the device (MAK or MBK) and tells the user whether it went through.
bool WriteMepKey(CZinkoDoc& doc, CComp& comp, const MepKey& key, bool mak);

// Reads `count` bytes of the component's device memory from `address` into `bytes`; false
// when the device did not deliver them. A device loader made for the read does it, unless
// the hook below is set.
bool ReadDeviceMemory(CZinkoDoc& doc, CComp& comp, std::uint32_t address, std::size_t count,
                      std::vector<std::uint8_t>& bytes);
