#pragma once
// One radio device of the project. There is no subclass per device kind: every component embeds
// one data object of every device-type class, and its type code decides which one is live.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/AnalogIn.h"
#include "model/Analogaktor.h"
#include "model/BasicController.h"
#include "model/Binareingang.h"
#include "model/BosCos.h"
#include "model/CelvanaRouter.h"
#include "model/CelvanaSensor.h"
#include "model/DeviceTypeLayout.h"
#include "model/DeviceTypes.h"
#include "model/Dimmer.h"
#include "model/EnergieMS.h"
#include "model/EthernetCI.h"
#include "model/FBAlarm.h"
#include "model/FBDisplay.h"
#include "model/HeizVentil.h"
#include "model/Heizungsaktor.h"
#include "model/ImpulsIn.h"
#include "model/Jalousie.h"
#include "model/LoadBlocks.h"
#include "model/NeighbourIndex.h"
#include "model/MCH.h"
#include "model/MepDevice.h"
#include "model/RCFeuchte.h"
#include "model/Raumcontroller.h"
#include "model/RoutingRecords.h"
#include "model/Schaltaktor.h"
#include "model/Taster.h"
#include "model/TempSensor.h"
#include "model/Testgerat.h"
#include "platform/Object.h"
#include "platform/OwningVector.h"
#include "platform/SettingsReadOnce.h"
#include "roommanager/RoomManager.h"

class CMsg;
struct ProgramServices;
class Ui;
struct ProgramState;

class CComp : public CObject {
    ZK_DECLARE_SERIAL(CComp)
public:
    static constexpr std::size_t kImageSize = 30000;
    static constexpr std::size_t kThirdImageSize = 20;
    static constexpr std::uint32_t kReadMaskPlaced = loadblocks::kAll;
    static constexpr std::uint32_t kReadMaskFound =
        loadblocks::kReceptionTable | loadblocks::kLockTimes | loadblocks::kStatusRequest |
        loadblocks::kFlashLock;
    static constexpr std::uint32_t kBlocksAlwaysRead =
        loadblocks::kTableConfirmation | loadblocks::kReceptionTable | loadblocks::kReachability;
    static constexpr int kAllTargets = 65535;

    // The archive's constructor: every member at its creation value, no image, no tables; its
    // parts are made bare (see DefaultCodes).
    CComp();
    // A new component of the program `services` run, at the next plan place of its state (which
    // moves on), with the codes of its settings. placedByUser: placed on the plan by the user
    // (else created for a device that announced itself). version: low byte major, high byte
    // minor, 0 unknown. areas: the area numbers of depths 1 to 3 (zeros: unassigned).
    // nameNumber: -1 adds the version suffix, a positive number "_n", 0 nothing.
    CComp(const ProgramServices& services, int type, std::uint32_t id, bool placedByUser,
          std::uint16_t version, std::array<std::int32_t, 3> areas = {0, 0, 0}, int nameNumber = 0);
    // A copy with identity: every member, the tables and the device-type data deeply.
    CComp(const CComp& other) = default;
    ~CComp() override;

    // Takes every member of `source`, so that a member added to the component comes along
    // without a change here. Without identity this component stays who it is: it keeps its id,
    // its planned flag, its description and its tables (the neighbour, sensor, target and
    // routing entries and the sensor table it is known to hold). Either way it keeps its edit
    // counts and counts the copy as an edit of its tables, and a running energy-archive exchange
    // keeps its buffer.
    void CopyFrom(const CComp& source, bool withIdentity);
    // Record-wide: every member, the tables and the device-type data compared by value.
    bool operator==(const CComp&) const = default;
    void Serialize(CArchive& ar) override;

    // --- plan place counters shared by all new components ---
    static void SetPlanPlaceCounters(ProgramState& state, std::int32_t x, std::int32_t y);
    static std::int32_t NextPlanX(ProgramState& state);
    static std::int32_t NextPlanY(ProgramState& state);

    // --- set-up ---
    void ResetSetupDefaults();
    void SetImageMarker() { SetImageByte(205, 92); }
    void SetImageByte(std::uint8_t value, std::size_t offset);
    void SetAux27(std::int32_t flag) {
        aux27 = flag != 0 ? 1 : 0;
        RoutesEdited();
    }
    void SetDelayClass(std::int32_t n) { delayClassCode = n == 0 ? 0 : 20 * n + 700; }
    std::int32_t GetDelayClass() const;

    // --- tables ---
    void DeleteSensorEntries() { sensorEntries.clear(); }
    void DeleteTargetEntries() { targetEntries.clear(); }
    void DeleteRoutingEntries() {
        routingEntries.clear();
        RoutesEdited();
    }
    void DeleteNeighbourEntries() {
        neighbourEntries.clear();
        NeighboursEdited();
    }
    // Every edit of the neighbour table, and of the routing table or the router switch, counts
    // here, so that a way search that took them knows to take them again. The methods count
    // their own edits; code that edits an entry or a table in place calls these.
    void NeighboursEdited() { ++neighbourEdits; }
    void RoutesEdited() { ++routingEdits; }
    void ClearTargets();
    // Marks target slot n changed; every slot when n is out of range (kAllTargets).
    void MarkTargetsChanged(int n);
    bool HasTarget(int n) const;
    bool HasRoutedTarget(int n) const;
    bool HasAnyLink() const;
    // The sensor entries in the order a load writes them: the first entry flagged 4 without
    // 0x4000 goes before the first one flagged 4 with 0x4000. The load puts the record in that
    // order before it builds (ApplyLoadRules); the builder only reads it.
    void MoveSensorEntryForward();
    std::vector<const CSensorEntry*> SensorEntriesInLoadOrder() const;

    // --- block masks ---
    bool IsBlockRead(std::uint32_t mask, bool all) const;
    // Whether a block of `mask` waits for its load. While the loading mode of `state` is 1 (a
    // read-in that keeps the application data back), those blocks do not count.
    bool IsBlockPending(ProgramState& state, std::uint32_t mask) const;
    void SetBlocksPending(std::uint32_t mask, int targetSlot);
    static void SetLoadingMode(ProgramState& state, int mode);
    static int LoadingMode(ProgramState& state);

    // --- names, versions and kinds (the device-type table) ---
    std::string GetName() const { return name; }
    std::string GetRemark() const { return description; }
    void SetRemark(const std::string& text) { description = text; }
    static std::string GetTypeNameById(int code) { return devicetypes::GetTypeNameById(code); }
    std::string GetTypeName() const { return devicetypes::GetTypeNameById(type); }
    std::string GetDefaultTypeName() const { return devicetypes::GetDefaultTypeName(type); }
    std::string GetFixedTypeName(bool variant) const {
        return devicetypes::GetFixedTypeName(type, variant);
    }
    std::string GetVersionText(bool withSecond) const;
    std::string GetVersionTextWithHardware() const;
    int GetHwVariant() const { return devicetypes::GetHwVariant(hwWord1); }
    int GetHwVersion1() const { return devicetypes::GetHwVersion1(hwWord1, hwWord2); }
    int GetHwVersion2() const { return devicetypes::GetHwVersion2(hwWord2); }
    bool IsHardwareFlagClear() const { return devicetypes::IsHardwareFlagClear(hwWord2); }

    bool IsMainsPowered() const { return devicetypes::IsMainsPowered(batteryState); }
    bool TakesDelayClass() const;
    bool IsKnownType() const { return devicetypes::IsKnownType(type); }
    bool IsOldActuatorFirmware() const { return devicetypes::IsOldActuatorFirmware(type, swMajor); }
    bool IsOldSensorFirmware() const { return devicetypes::IsOldSensorFirmware(type, swMajor); }
    bool IsOldInputFirmware(bool flag) const {
        return devicetypes::IsOldInputFirmware(type, swMajor, flag);
    }
    bool IsSpecialKind32To40() const { return devicetypes::IsSpecialKind32To40(type); }
    bool HasSensorTable() const { return devicetypes::HasSensorTable(type); }
    bool IsMultiRoleKind() const { return devicetypes::IsMultiRoleKind(type); }
    bool IsOutputActuator() const { return devicetypes::IsOutputActuator(type); }
    bool HasRoutingTable() const { return devicetypes::HasRoutingTable(type, swMajor); }
    bool HasTargetTable() const { return devicetypes::HasTargetTable(type); }
    bool IsBinarySender() const { return devicetypes::IsBinarySender(type); }
    bool HasBlockAt84() const { return devicetypes::HasBlockAt84(type, swMajor); }
    bool IsNewRadioGeneration() const { return devicetypes::IsNewRadioGeneration(type, swMajor); }
    bool SendsDataPoints() const { return devicetypes::SendsDataPoints(type); }
    bool IsCyclicSendOn(int channel) const;
    bool HasIconIndex41To43() const { return devicetypes::HasIconIndex41To43(iconIndex); }
    bool HasRoutingEntries(int mode) const;
    int GetUsedChannelCount() const;
    // The icon follows the masks; a device whose icon shows the question mark is still to be
    // handled by a running read-in or load.
    void UpdateIconIndex();
    // The question mark: the running operation has still to handle the device.
    void MarkUnhandled() {
        iconIndex = 0;
        handledMark = 0;
    }
    int ComputeIconIndex() const;

    // --- device memory layout by kind ---
    devicetypes::DeviceKind Kind() const;
    int GetParameterBlockLength() const { return devicetypes::GetParameterBlockLength(Kind()); }
    int GetParameterBlockAddress() const { return devicetypes::GetParameterBlockAddress(Kind()); }
    static int GetTargetEntrySize() { return devicetypes::GetTargetEntrySize(); }
    int GetTargetCount() const { return devicetypes::GetTargetCount(Kind()); }
    int GetTargetTableSize() const { return devicetypes::GetTargetTableSize(Kind()); }
    int GetTargetTableAddress() const { return devicetypes::GetTargetTableAddress(Kind()); }
    int GetSensorEntrySize() const { return devicetypes::GetSensorEntrySize(Kind()); }
    int GetSensorCount() const { return devicetypes::GetSensorCount(Kind()); }
    int GetSensorTableSize() const { return devicetypes::GetSensorTableSize(Kind()); }
    int GetSensorTableAddress() const { return devicetypes::GetSensorTableAddress(Kind()); }
    int GetBlockAt280Length() const { return devicetypes::GetBlockAt280Length(Kind()); }
    int GetExtraBlockLength() const { return devicetypes::GetExtraBlockLength(Kind()); }
    int GetExtraBlockAddress() const { return devicetypes::GetExtraBlockAddress(Kind()); }
    int GetRoutingTableAddress() const { return devicetypes::GetRoutingTableAddress(Kind()); }
    int GetMaxRoutingEntries(bool shortForm) const {
        return devicetypes::GetMaxRoutingEntries(Kind(), shortForm);
    }
    int GetFreeRoutingEntries(int mode, int reserve) const;

    // ==== component operations ===================================================================
    // (CompOperations.cpp: received telegrams, masks, sample case, areas, versions;
    //  CompTables.cpp: neighbour, sensor, target and routing tables;
    //  CompRequests.cpp: the requests to the own device; CompRoomManager.cpp: Divo-Zovavez blocks)

    // Flags of IsDataPointInUse: look at the sensor table, at the target slots.
    static constexpr int kUseSensorEntries = 0x1000;
    static constexpr int kUseTargetSlots = 0x2000;

    // --- received telegram ---
    // Takes over what a telegram of this device carries: battery state, neighbour reports,
    // memory read answers (into the open read window or the parameter image) and the memory
    // checksum. The receive poll hands over only valid telegrams whose sender is this device.
    // Every address, count and index the telegram gives is checked; a memory answer that does
    // not fit changes nothing.
    void ProcessReceivedMsg(const CMsg& msg);

    // --- neighbours (serials are device ids; a neighbour's value is its effective value) ---
    void SetNeighbour(std::uint32_t serial, std::int32_t rssi);
    // False when the serial is no neighbour.
    bool UpdateNeighbourRssi(std::uint32_t serial, std::int32_t rssi);
    bool ChangeNeighbourSerial(std::uint32_t oldSerial, std::uint32_t newSerial);
    bool IsNeighbour(std::uint32_t serial) const { return FindNeighbour(serial) >= 0; }
    int FindNeighbour(std::uint32_t serial) const;
    // kRssiUnreachable when the serial is no neighbour.
    std::int32_t GetNeighbourRssi(std::uint32_t serial) const;
    bool IsNeighbourWithin(std::uint32_t serial, std::int32_t limit) const;
    // Whether a reception read measured any neighbour of this device: an entry below
    // kRssiUnreachable. The entries a read-in only assumed (all at that value) do not count.
    bool HasMeasuredReception() const;
    bool DeleteNeighbourEntry(int i);
    // Ascending by value; neighbours of equal value keep their order.
    void SortNeighbourEntries();

    // --- sensor table ---
    // 255 as a channel matches any channel; -1 when none matches or no sensor is given.
    int FindSensorEntry(const CComp* sensor, std::uint32_t sensorChannel,
                        std::uint32_t actuatorChannel) const;
    bool HasRoomForSensorEntries(int n) const;
    // Function and flags 0; null when the table is full.
    CSensorEntry* AppendSensorEntry(std::uint32_t serial, std::uint32_t sensorChannel,
                                    std::uint32_t actuatorChannel);
    // An existing entry only takes the flags. A new one gets the default function of the two
    // device kinds when `kind` is 10; false when it does not fit (or no sensor is given). A new
    // entry beeps through `ui`.
    bool AddSensorEntry(Ui& ui, const CComp* sensor, std::uint32_t sensorChannel,
                        std::uint32_t actuatorChannel, std::int32_t kind, std::uint32_t flags);
    // A copy of the entry takes the place of every entry of the same sensor and sensor channel.
    void ReplaceSensorEntry(const CSensorEntry& entry);
    bool MarkSensorEntryForDeletion(const CComp* sensor, std::uint32_t sensorChannel,
                                    std::uint32_t actuatorChannel);
    // Whether the deleted entry was "In Group"; false also when i is out of range.
    bool DeleteSensorEntry(int i);
    bool HasSensorFunction38Or39() const;
    // The entries and the image's sensor-table bytes become what the device is known to hold:
    // after a read-in of the table, after a load of it, and when a project is opened with the
    // table not waiting for a load.
    void HoldSensorTable();
    // What the device's sensor table holds is not known (any more).
    void ForgetHeldSensorTable() { heldSensorTable = {}; }
    // how: kUseSensorEntries and/or kUseTargetSlots. The Divo-Zovavez's room temperature 80 is
    // always in use unless `extra` is set.
    bool IsDataPointInUse(int dataPoint, int how, bool extra) const;
    // The sensor address of the k-th (from 0) sensor entry for the data point and its sensor
    // channel; 0 when there is none.
    std::uint32_t FindSensorOfDataPoint(int dataPoint, int k, std::uint32_t& channelOut) const;
    // For the gateway-like and multi-channel kinds: "{name, name}" of the components linked with
    // this one at the data point, cut with "..." once 50 characters are reached; else empty.
    std::string GetLinkedDeviceNamesText(int dataPoint,
                                         std::span<const std::unique_ptr<CComp>> comps) const;

    // --- target table ---
    // True when anything changed; false also for a slot that does not exist. While the
    // manual-routing mode of `state` is on, the target set carries flag 16.
    bool SetTarget(ProgramState& state, int i, std::uint32_t next, std::uint32_t target,
                   std::uint32_t channel, std::uint32_t flags);
    static void SetManualRoutingMode(ProgramState& state, bool on);
    static bool ManualRoutingMode(ProgramState& state);

    // --- routing table ---
    // Entry with that first address and channel (and next address when not 0; and last address
    // and channel when the last address is not 0); -1 when none.
    int FindRoutingEntry(std::uint32_t first, std::uint32_t firstChannel, std::uint32_t next,
                         std::uint32_t last, std::uint32_t lastChannel) const;
    // An entry for (first, channel, next) takes the flags; else a new one is appended when the
    // table has room. Whether the entry is stored.
    bool AddRoutingEntry(std::uint32_t first, std::uint32_t firstChannel, std::uint32_t next,
                         std::uint32_t last, std::uint32_t lastChannel, std::uint32_t flags);
    bool DeleteRoutingEntry(int i);

    // --- transfer retries ---
    void SetRetries(std::int32_t n);
    // Counts one retry off; true while any remain.
    bool DecrementRetries();
    bool HasRetries() const { return retriesLeft > 0; }

    // --- masks and resets ---
    // The blocks the device holds must be read again (after a reset, or a device taken over).
    void ClearReadBlocks();
    void MarkAllForLoad();
    // The project's view of a factory reset of the device.
    void ResetDeviceData();

    // --- sample case, areas ---
    // n 0 takes the component out of its slot; n from 1 puts it into slot n with `serial`.
    void SetSampleCaseSlot(int n, std::int32_t serial);
    // 1 when any area number differs, 0 when all are equal, -1 without a component.
    int IsInDifferentArea(const CComp* other) const;
    // -1 and -2 match any area number.
    bool IsInArea(std::int32_t a1, std::int32_t a2, std::int32_t a3) const;

    // --- requests to the own device (sent once through the services' component sender; false
    // when no sender is installed or the telegram could not be sent) ---
    bool SendFactoryReset(const ProgramServices& services) const;
    bool SendKill(const ProgramServices& services) const;
    bool SendCommand102(const ProgramServices& services, std::uint16_t value) const;
    bool SendCommand103(const ProgramServices& services) const;
    bool SendCommand18(const ProgramServices& services) const;
    bool SendStatusRequest(const ProgramServices& services) const;
    // The time value (seconds since 1970) goes as four little-endian bytes.
    bool SendTime(const ProgramServices& services, std::int32_t timeValue) const;
    bool SendDate(const ProgramServices& services, std::int32_t timeValue) const;
    // With repeat set the telegram keeps the sequence number of the previous send.
    bool SendCommand19(const ProgramServices& services, bool repeat) const;

    // --- version and password ---
    bool IsVersionSupported() const;
    bool MayHavePassword(ProgramState& state) const;
    void SetPassword(const std::string& text) { password = text; }
    bool HasPassword(const std::string& text) const { return password == text; }
    // A found device whose password is `text` joins the project: it takes the project password
    // (its password block then waits to be loaded), is no longer an unconfirmed find and gets
    // its icon back. False, changing nothing, when its password is another.
    bool ConfirmPassword(const std::string& text, const std::string& projectPassword);
    int GetMaxBytesPerTelegram() const;

    // --- Divo-Zovavez blocks ---
    // Whether any data point of the block of that kind is in use. With bit 8 of `option` an
    // output or input (kinds 10, 20) counts only while it is not analog; for kind 100 `option`
    // picks one of the six numbers of every energy input.
    bool IsRoomManagerBlockUsed(int kind, int option) const;

    // --- fields (the record order is in Serialize) ---
    std::int32_t type = 0;
    std::uint32_t id = 0;
    std::string name;
    // The name as the project file held it, when the file's code page cannot hold some of its
    // characters: the name was read with "?" in their place. Empty otherwise; not archived.
    std::string nameAsFiled;
    std::string remarkAsFiled;  // the same for the remark
    std::string password;
    std::int32_t aux1 = 0, aux2 = 0, aux3 = 0;
    std::int32_t targetSlots = 0;
    std::int32_t foundOnRadio = 0;
    std::int32_t planned = 0;
    std::uint8_t wrongPassword = 0;  // not archived
    std::uint8_t badVersion = 0;     // not archived
    std::int32_t switchState = 0;    // not archived
    std::int32_t aux4 = 0;           // CRC-16 of the device password as last written
    std::int32_t batteryState = 0;
    std::vector<std::uint8_t> parameterImage;
    std::vector<std::uint8_t> secondImage;  // the read window's buffer; not archived
    std::int32_t windowBase = -1;           // not archived
    // The window's start is a 32-bit device address; only -1 (all bits set) means closed, so
    // windows above 0x7FFFFFFF work as well.
    bool IsReadWindowOpen() const { return windowBase != -1; }
    std::uint32_t ReadWindowStart() const { return static_cast<std::uint32_t>(windowBase); }
    std::int32_t area1 = 0, area2 = 0, area3 = 0;
    std::int32_t lastLoaded = 0;  // seconds
    std::uint32_t readMask = 0;
    std::uint32_t pendingMask = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t placed = 0;
    std::string description;
    std::int32_t iconIndex = 0;
    std::int32_t hwWord1 = 0;
    std::int32_t hwWord2 = -1;
    std::int32_t swMajor = 0;
    std::int32_t swMinor = -1;
    std::int32_t sampleSerial = 0;
    std::int32_t ownSerial = 0;  // not archived
    std::int32_t delayClassCode = 0;
    std::array<std::int32_t, 16> aux8to23{};  // aux8 .. aux23
    std::int32_t limit1 = 4000, limit2 = 4000, limit3 = 4000, limit4 = 4000;
    std::int32_t aux24 = 70;
    std::int32_t aux25 = 0, aux26 = 0;
    std::int32_t aux27 = 1;
    std::uint8_t resetMark = 0;  // not archived
    // The clock chosen for the next clock load (a display remote's or radiator thermostat's),
    // as seconds from the PC clock, so the chosen time runs on until the load; not archived.
    std::int32_t clockTimeOffset = 0;
    std::int32_t clockDateOffset = 0;
    std::int32_t retriesLeft = 0;  // not archived
    // Test operation: load the device only after it announced itself; not archived.
    std::uint8_t awaitingAnnouncement = 0;
    // 0 while the running read-in or load has still to handle the device; not archived.
    std::int32_t handledMark = 1;
    std::int32_t sampleSlot = 0;
    std::int32_t sampleFirst = 0, sampleLast = 0;
    std::vector<std::uint8_t> thirdImage = std::vector<std::uint8_t>(kThirdImageSize, 0);
    std::int32_t aux28 = 60, aux29 = 50, aux30 = 0;
    std::int32_t deviceCrc = 0;  // not archived
    // Test operation (not archived).
    std::uint8_t testActive = 0;
    std::int32_t testEvent1 = 80, testValue1 = 50;
    std::int32_t testEvent2 = 0, testValue2 = 100;
    std::int32_t testInterval = 1000;
    std::int32_t testStop = 0;
    std::int32_t testPhase = 0;
    std::int32_t testResends = 0, testAnswerWait = 200;

    std::int32_t& Aux(int n) { return aux8to23[static_cast<std::size_t>(n - 8)]; }
    std::int32_t Aux(int n) const { return aux8to23[static_cast<std::size_t>(n - 8)]; }

    OwningVector<CSensorEntry> sensorEntries;
    // The sensor table as the device is known to hold it (not archived): the entries as they
    // were read in, last loaded or found in the project file, and the table's bytes from its
    // first slot. Empty while not known. A slot whose entry is still as held goes back to the
    // device with these bytes, which the entry alone cannot give back (a blind's run time 0
    // reads as 60 s).
    struct HeldSensorTable {
        std::vector<CSensorEntry> entries;
        std::vector<std::uint8_t> bytes;
        // The entries are still to be read from the bytes (a table saved waiting for its load:
        // the file's image holds the device's bytes, its entries the change).
        bool entriesFromBytes = false;
        bool operator==(const HeldSensorTable&) const = default;
    };
    HeldSensorTable heldSensorTable;
    OwningVector<CTargetEntry> targetEntries;
    OwningVector<CRoutingEntry> routingEntries;
    OwningVector<CNeighbourEntry> neighbourEntries;
    std::uint32_t neighbourEdits = 0;  // not archived
    std::uint32_t routingEdits = 0;    // not archived
    // FindNeighbour's index of the table above (made when needed, never archived or compared).
    mutable NeighbourIndex neighbourIndex;

    // The embedded device-type data, one of each.
    CSchaltaktor schaltaktor;
    CJalousie jalousie;
    CDimmer dimmer;
    CBinareingang binareingang;
    CTempSensor tempSensor;
    CRaumcontroller raumcontroller;
    CAnalogIn analogIn;
    CAnalogaktor analogaktor;
    CRoomManager roomManager;
    CRCFeuchte rcFeuchte;
    CFBDisplay fbDisplay;
    CImpulsIn impulsIn;
    CEnergieMS energieMS;
    CHeizungsaktor heizungsaktor;
    CTaster taster;
    CFBAlarm fbAlarm;
    CBosCos bosCos;
    CTestgerat testgerat;
    CMepDevice mepDevice;
    CBasicController basicController;
    CCelvanaSensor celvanaSensor;
    CCelvanaRouter celvanaRouter;
    CEthernetCI ethernetCI;
    CHeizVentil heizVentil;
    CMCH mch;

private:
    // Assignment takes everything, identity and edit counts included; CopyFrom says what stays.
    CComp& operator=(const CComp&) = default;

    // Parts of ProcessReceivedMsg.
    void TakeNeighbourReport(const CMsg& msg);
    void TakeMemoryAnswer(const CMsg& msg);
    void TakeChecksumAnswer(const CMsg& msg);
    // The function a new sensor entry gets when the connection asks for the standard one.
    std::int32_t DefaultSensorFunction(const CComp& sensor, std::uint32_t sensorChannel) const;
    std::uint32_t LanRoutingFlag(std::uint32_t next) const;

    void ApplyCreationValues();
    void ApplyLimitDefaults();
    void CreateTargetSlots(int slots);
    void SetUpPlacedKind(std::uint16_t version, const DefaultCodes& codes);
    void SetRoomManagerVersion(std::uint16_t version);
    void ApplyVersionAndName(std::uint16_t version, int nameNumber);
    devicetypes::VersionTextSources VersionSources() const;
    int IconTypeDetail() const;
    void SerializeFields(CArchive& ar);
    void UpgradeOldRecord(std::int32_t version);
    void SerializeTables(CArchive& ar, std::int32_t version);
    void HoldSensorTableAsFiled(std::size_t imageStored);
    void SerializeDeviceData(CArchive& ar);
};

// CRC-16 (reflected polynomial 0x8408, start 0, no final inversion) over the single-byte form of
// the text; 0 for an empty text.
std::uint16_t Crc16OfString(const std::string& text);

// Whether the Divo-Zovavez among `comps` that holds this energy input (at index i) has the input's
// object number 190 + 6 i for its software version; false when none holds it.
bool IsEnergyInputAvailable(const CRMEnergie& input, std::span<const std::unique_ptr<CComp>> comps);
// Whether the Divo-Zovavez among `comps` that holds these settings has any energy input number;
// false when none holds them.
bool IsEnergyGeneralAvailable(const CRMEnergieAllg& settings,
                              std::span<const std::unique_ptr<CComp>> comps);
