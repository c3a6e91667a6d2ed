#pragma once
// The device loader: every transfer of configuration between the project and a device goes
// through it. A read-in or a load creates one for its run (the firmware download its own).
//
// Its layers, one file each:
//  - DeviceLoader.cpp: one request with retries; a range of device memory read or written in
//    pieces of one telegram, with the early stop at a table's first empty record; a checksum.
//  - DeviceBlockPlan.cpp: what each block bit of the two masks moves, and the two walks over the
//    bits of one component (load and read).
//  - MultiBlockDevices.cpp: the Divo-Zovavez's and the display remote's many small blocks.
//  - DeviceLoaderStep.cpp: one device per idle turn of a read-in or load (mains-powered devices
//    addressed directly, battery devices after they announced themselves).
// All of it runs on the user-interface thread; the waits poll the gateway (and pump window
// messages during a long operation), so the abort flag is looked at between blocks only.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/LoadBlocks.h"
#include "platform/Object.h"

// The highest address that the plain memory commands reach; above it the wide commands are needed.
inline constexpr std::uint32_t kMax16BitAddress = 0xFFFF;

class CComp;
class CMsg;
class CZinkoDoc;
class ProgressBar;
struct ProgramState;

// The document's check of an Ethernet-interface list read from a device: -1 unusable, 0 the bare
// header, 1 or 2 merged into the project list, 3 differs. Without one installed the project's
// own merge (`MergeDeviceEciList`) decides; tests put their own in the services.
using DeviceEciListCheck = std::function<int(CZinkoDoc& doc, const std::vector<std::uint8_t>&)>;

// While set, a request that got no answer is not repeated (and no resend is counted). Only the
// reception-table read sets it, for its own length.
bool IsSingleTryOn(ProgramState& state);
class SingleTryScope {
public:
    explicit SingleTryScope(ProgramState& state);
    ~SingleTryScope();
    SingleTryScope(const SingleTryScope&) = delete;
    SingleTryScope& operator=(const SingleTryScope&) = delete;

private:
    ProgramState& state_;
    bool outer_;
};

// The options of a password-selective read-in that the read walk acts on.
struct SelectiveReadIn {
    std::string password;              // the read-in password
    bool alsoWithoutPassword = false;  // devices without a password belong to the read-in too
};

class CDeviceLoader : public CObject {
public:
    explicit CDeviceLoader(CZinkoDoc& document);

    // --- memory access (DeviceLoader.cpp) ---
    // Sends the prepared request and waits for the answer, at most `tries` times; a repetition
    // keeps the sequence number and counts as a resend. True when the answer came.
    bool SendWithRetries(CMsg& telegram, std::uint32_t timeoutMs, int tries, int expectedType,
                         std::uint32_t expectedSerial, std::int32_t expectedValue);
    // Reads [address, address + length) into the image, or into the open read window. With a
    // pattern the transfer stops after the telegram that carried the first matching record.
    bool TransferBlock(CComp* comp, std::uint32_t address, std::uint32_t length,
                       const std::vector<std::uint8_t>* pattern, ProgressBar* progressBar,
                       bool wide);
    // Writes [address, address + length) of the image (or of the open window) into the device.
    // serialChange: the range is the serial number itself; answers then come from the new one.
    bool WriteBlock(CComp* comp, std::uint32_t address, std::uint32_t length,
                    const std::vector<std::uint8_t>* pattern, bool serialChange,
                    ProgressBar* progressBar, bool wide);
    // Reads a range into `out` (appended) through the read window.
    bool ReadMemory(CComp* comp, std::vector<std::uint8_t>* out, std::uint32_t address,
                    std::uint32_t length, ProgressBar* progressBar, bool wide);
    // Writes the first `length` of `bytes` to a range through the read window.
    bool WriteMemory(CComp* comp, const std::vector<std::uint8_t>* bytes, std::uint32_t address,
                     std::uint32_t length, ProgressBar* progressBar, bool wide);
    // Asks the device for the CRC-16 of a range, seeded with *checksum; the answer replaces it.
    bool ReadMemoryCrc(CComp* comp, std::uint32_t address, std::uint32_t length,
                       std::uint16_t* checksum, bool wide);

    // --- block plan (DeviceBlockPlan.cpp) ---
    // Writes block `bit` (column W of the plan).
    bool LoadDeviceConfig(CComp& comp, int bit);
    // Reads block `bit` (column R of the plan).
    bool ReadDeviceBlock(CComp& comp, int bit);
    // Loads every pending block of the component; stops at the first failure.
    bool LoadPendingBlocks(CComp& comp, bool quiet);
    // Reads every block not yet known, bit 18 right after bit 4.
    bool ReadUnreadBlocks(CComp& comp, bool quiet);
    // The same walk with another source of the blocks: `read` puts block `bit` into the
    // component's image and says whether it came (the memory decoder's fuzz target feeds it).
    using BlockSource = std::function<bool(CComp& comp, int bit)>;
    bool ReadUnreadBlocks(CComp& comp, bool quiet, const BlockSource& read);

    // --- Divo-Zovavez and display remote (MultiBlockDevices.cpp) ---
    bool ReadRoomManagerBlocks(CComp& comp);
    bool WriteRoomManagerBlocks(CComp& comp);
    bool ReadDisplayRemoteBlocks(CComp& comp);
    bool WriteDisplayRemoteBlocks(CComp& comp);

    // The acknowledged type-19 exchange: the device confirms its tables (bit 3 then counts as
    // read); up to `tries` times.
    bool ConfirmTablesOf(CComp& comp, int tries);

    // --- one device per idle turn (DeviceLoaderStep.cpp) ---
    // One step of a read-in or load: the number of devices served (0 or 1).
    int LoadNextDevice(bool firstTurn, bool mainsOnly, bool mainsLoadFirst, int value, int mode);
    bool LoadNextMainsDevice(bool firstTurn, bool loadFirst, bool quiet, int value,
                             bool showHints);
    // Reads and loads one component; true when something was read or loaded.
    bool LoadComponent(CComp& comp, bool quiet, bool loadFirst);
    // 2 nothing pending, 0 failure, 1 success.
    int LoadComponentBlocks(CComp& comp, bool quiet);
    // 2 everything read, 0 failure, 1 success.
    int ReadComponent(CComp& comp, bool quiet);
    void SendType19ToMainsDevices(bool markAnyway);

    CZinkoDoc& document;
    // A block was written whose content the device takes only after a restart.
    bool resetWanted = false;
    // Set by the read-in while it is in its reception-table phase.
    bool receptionTablePhase = false;
    // The devices of the current search pass that answered the reachability check, and how many.
    std::set<std::uint32_t> countedReachable;
    std::uint32_t reachableCount = 0;
    // Set for a password-selective read-in.
    std::optional<SelectiveReadIn> selectiveReadIn;

    // The pieces of the image written to the device (address, length) while a load of pending
    // blocks records them.
    std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> writtenPieces;

private:
    bool LoadNextBatteryDevice(int value, int mode);
    bool ServeBatteryDevice(CComp& comp, int value);
    bool RefreshEthernetInterface(CComp& comp, bool quiet, bool& loadOnly);
    void NoteFailure(CComp& comp, bool quiet);
    bool ReadWriteBlock(CComp* comp, std::uint32_t address, std::uint32_t length,
                        const std::vector<std::uint8_t>* pattern, bool serialChange,
                        ProgressBar* progressBar, bool wide, bool write);
    void ReportSerialChangeFailure(const CComp& comp);
};

// A device that no pass of a load can serve: one a read-in set aside (another password, a version
// not supported), or an Ethernet interface that waits for nothing but the project's interface
// list while that list is invalid. Its blocks stay pending; it must not keep a load running.
bool CannotBeLoaded(const CZinkoDoc& doc, const CComp& comp);
