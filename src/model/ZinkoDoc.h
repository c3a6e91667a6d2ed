#pragma once
// The project: the one document of the program. It owns the components, the received telegrams,
// the area tree and area maps, the plan decorations and the Ethernet-interface list.
//
// There are two kinds of document. The live document is the one the user sees: it opens the
// gateway, registers itself program-wide and keeps the program-wide project state (password,
// plan place counters, reception thresholds) in step with itself. Secondary documents (undo
// copies, import sources, a file being read) never touch the gateway or any program-wide state.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Comp.h"
#include "model/CompPtrList.h"
#include "model/EciList.h"
#include "model/GatewayPort.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "model/Msg.h"
#include "model/PlanDecorations.h"
#include "model/RoutingRecords.h"
#include "model/TransferProgress.h"
#include "platform/ProgramServices.h"
#include "platform/SettingsReadOnce.h"

class CArchive;
class CDeviceLoader;

// The device loader belongs to the gateway layer, above this one; the document only holds it
// while a read-in or load runs. The gateway layer makes it, and the deleter it makes it with
// carries how to delete it, so the document never calls into that layer.
struct DeviceLoaderDeleter {
    DeviceLoaderDeleter() = default;
    // Takes over from std::make_unique, where the loader's class is complete.
    template <class Loader>
    DeviceLoaderDeleter(std::default_delete<Loader>)
        : destroy([](CDeviceLoader* loader) { delete static_cast<Loader*>(loader); }) {}
    void operator()(CDeviceLoader* loader) const {
        if (destroy) destroy(loader);
    }
    void (*destroy)(CDeviceLoader*) = nullptr;
};

// What a project was read from: the file's bytes and the settings codes its components started
// with, so that it can be read again exactly as it was.
struct ProjectAsRead {
    std::vector<std::uint8_t> bytes;
    std::map<std::string, std::string> codes;
};

// What the document asks of the program's windows (the Qt plan view and main frame implement it).
class DocumentView {
public:
    virtual ~DocumentView() = default;
    // The document's set of components was replaced (reset, open, undo, redo, import): the plan
    // drops its items and everything it held of the components (selection, drags, the manual
    // route, a highlight).
    virtual void ClearIconList() = 0;
    virtual void SetPlanScrollSizes(std::int32_t width, std::int32_t height) = 0;
    // The plan control that parents the note windows.
    virtual NoteWindowParent* NoteParent() = 0;
    virtual PlanPoint ScrollOffset() const = 0;
    // Rebuilds the area tree shown in the topology bar.
    virtual void RefreshAreaBar() = 0;
    // The document's title changed: the window shows it before any notice about the project.
    virtual void TitleChanged() {}
};

// A font of the plan: face, height in tenths of a point, weight.
struct DocumentFont {
    std::string face;
    int tenthPoints = 0;
    int weight = 0;
};

class CZinkoDoc : public CObject, public AreaTreeOwner {
public:
    static const CRuntimeClass kRuntimeClass;  // not creatable from a file
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    static constexpr std::int32_t kFileVersion = 163;
    static constexpr int kAreaDepths = 3;

    // secondary: an undo copy or import source, which empties its lists and stays away from the
    // gateway and the program-wide state. Otherwise the live document: initialised, connected to
    // the gateway unless this is the program's first start, and registered program-wide.
    // `services`: what the document runs under; they must outlive the document.
    explicit CZinkoDoc(bool secondary, ProgramServices& services);
    ~CZinkoDoc() override;
    CZinkoDoc(const CZinkoDoc&) = delete;
    CZinkoDoc& operator=(const CZinkoDoc&) = delete;

    bool IsSecondary() const { return secondary; }
    bool IsLive() const;
    ProgramServices& Services() const { return *services_; }
    // The state of the program the document runs in.
    ProgramState& State() const { return services_->State(); }
    // The codes a new component or a reset to the factory settings starts with: the settings
    // of the program this document runs under.
    DefaultCodes Codes() const;

    // --- life cycle ---
    // A new project: contents reset, initialisation, the undo history restarted.
    bool OnNewDocument();
    void ResetContents();
    void Initialise();
    // Deep copy for undo copies and the undo/redo exchange: components, area tree and maps,
    // picture, frames, notes, Ethernet-interface list and password. Shares nothing with source.
    void CopyDocument(const CZinkoDoc& source);

    // --- project file (ProjectFile.cpp) ---
    void Serialize(CArchive& ar) override;
    // Reads a project into a fresh document and takes it over only when the whole file was read;
    // any fault leaves this project as it was and is reported. True on success. `readBytes`, when
    // given, sees the file's bytes as they are read, in pieces in their order (every piece but
    // the last a whole number of MiB), before the project is taken over.
    // `asRead`, when given, receives what the project was read from after a successful read.
    bool ReadProjectFile(const std::filesystem::path& path,
                         const std::function<void(std::span<const std::uint8_t>)>& readBytes = {},
                         ProjectAsRead* asRead = nullptr);
    bool ReadProjectBytes(std::vector<std::uint8_t> bytes, const std::string& fileName);
    bool ReadProjectArchive(CArchive& ar, const std::string& fileName,
                            ProjectAsRead* asRead = nullptr);
    // Names the devices of a project just read whose names the file held with characters its
    // code page cannot hold (read with "?" in their place), with those characters, in one
    // message (once: the names as filed are dropped then); nothing when there are none.
    // The message goes to this document's Ui, whichever project the devices came from.
    void TellNamesNotKept(const std::vector<std::unique_ptr<CComp>>& devices) const;
    // The same for the devices' remarks and for notes' texts and titles.
    void TellRemarksNotKept(const std::vector<std::unique_ptr<CComp>>& devices) const;
    void TellNoteTextsNotKept(const std::vector<std::unique_ptr<CNotiz>>& notes) const;
    // Every text of the project just opened that the file held with such characters: the
    // devices' names and remarks, the area names, the notes and the project password (which is
    // never shown: only that it was changed and must be set again). One message for each kind.
    void TellTextsNotKept();
    // Writes the project (atomically: the old file stays unless all was written). True on success.
    bool WriteProjectFile(const std::filesystem::path& path);
    std::vector<std::uint8_t> WriteProjectBytes();
    // Removes from the area maps the areas that no tree node names.
    void PurgeUnusedAreas();
    // The route search's reception limits follow the live document's good-connections option.
    void ApplyQualityThresholds() const;

    // The project password as this document holds it: the program-wide one for the live
    // document, the document's own copy for any other.
    std::string CurrentPassword() const;

    // --- delete-all routines ---
    void DeleteReceivedTelegrams() { answers.clear(); }
    void DeleteMessageLog() { messageLog.clear(); }
    void DeleteAllComps() { comps.clear(); }
    void DeleteAllAreas();
    void DeleteAllGroupFrames() { frames.clear(); }
    void DeleteAllNotes();
    void DeleteAreaFrames() { areaFrames.clear(); }

    // --- components ---
    CComp* FindCompById(std::uint32_t id) const;
    // "alle", "Gateway", a component's name, or the number.
    std::string GetAddressName(std::uint32_t address) const;
    // False for placeholders and unconfirmed found devices; strict: also for planned ones.
    static bool IsRadioDevice(const CComp* comp, bool strict);
    // Gives every component without a place a free place on the plan.
    void PlaceNewComp();
    void ClampCompPlace(CComp& comp) const;
    bool IsPlaceFree(const CComp& comp, std::int32_t x, std::int32_t y) const;
    // One line per device kind with its count, senders or receivers, for the read-in window.
    std::vector<std::string> DeviceCountLines(bool receivers) const;
    // What those lines are made of: the text number of each kind counted, and its count.
    std::vector<std::pair<int, int>> DeviceCounts(bool receivers) const;

    // --- Divo-Zovavez questions of its image (ZinkoDocRoomManager.cpp) ---
    // Which of the five connections of room n (from 0) brings the room temperature from a
    // radiator thermostat: 1..5, or 0 when the room has its own temperature sensor, none is
    // assigned or the component is no Divo-Zovavez.
    int FindRmOutputSensorSlot(const CComp& roomManager, int n) const;
    // Whether any used energy input is fed by an energy sensor or meter interface that sends
    // the power value.
    bool HasRmEnergyFeed(const CComp& roomManager) const;
    // The component that feeds energy input k (from 0) through the first sensor entry of its
    // data point, with the channel it is entered on; null when there is none in the project.
    const CComp* FindRmEnergyFeeder(const CComp& roomManager, int k, std::uint32_t& channel) const;
    // Whether the feeder sends its power value there: an energy sensor with power sending on, or
    // a meter interface entered on a total-power channel with that output on.
    static bool SendsPowerValue(const CComp& feeder, std::uint32_t channel);

    // --- areas ---
    // The key of the depth's area of that name, added when missing and asked (the document is
    // then modified); -1 for a bad depth, an empty name, or no room.
    std::int32_t FindOrAddArea(int depth, const std::string& name, bool add);
    // Makes sure the tree has the component's area path; refreshes the area bar when it grew.
    void EnsureAreaPath(const CComp& comp);
    CAreaMap* AreaMap(int depth);

    // --- Ethernet-interface list (EciListUpkeep.cpp; the devices' lists: comm/DocEciList.h) ---
    // Rebuilds the list from the project's interfaces; its time stamp changes only with its
    // checksum. Then, unless a read-in runs, checks which interfaces must get the list.
    void UpdateEciList();
    void CheckEciComps();
    // The address type the project's list and its interfaces carry (CECIList::AddressTypeFlag).
    std::uint8_t EciAddressType() const;
    // The diagnostic text of the project's list (no component) or of an interface's copy.
    std::string EciListText(const CComp* comp) const;
    void ShowEciList(const CComp* comp);
    std::function<bool(CComp&, std::uint32_t address, std::size_t count,
                       std::vector<std::uint8_t>& bytes)>
        readDeviceMemory;

    // --- notes ---
    void ShowNotes(bool show);

    // --- gateway ---
    void OnConnectGateway();
    void OnDisconnectGateway();
    bool IsGatewayConnected() const { return gateway && gateway->IsConnected(); }
    // Appends the program's own event to the message log as a gateway notice frame
    // 5A 06 02 code value A5; values above 255 are logged as 255.
    void LogGatewayEvent(std::uint8_t code, std::int32_t value);
    // Arms the wait for an answer from `serial` (0: any) of a message type (0: any) at a memory
    // address (-1: any) in a match mode; clears the answered flag.
    void ExpectAnswer(std::uint32_t serial, std::int32_t messageType,
                      std::int32_t memoryAddress, std::int32_t matchMode);
    // Sends one switching telegram to the component and waits for its answer, repeating it up
    // to `resends` times.
    void SendSwitchCommand(CComp& comp, std::int32_t event, std::int32_t value,
                           std::int32_t resends, std::int32_t answerWait);
    // One idle step of the test operation. A gateway that went away ends every device's test
    // operation, with the message of the lost gateway.
    void TestOperationStep();

    // --- modified flag and title ---
    void SetModifiedFlag(bool modified = true) { isModified = modified; }
    bool IsModified() const { return isModified; }
    void SetTitle(const std::string& newTitle);

    // --- AreaTreeOwner ---
    const CAreaMap* AreaMapOfDepth(int depth) const override;
    std::string AreaTreeTitle() const override { return title; }
    std::vector<CComp*> AreaTreeComps() const override;
    CComp* CompWithId(std::uint32_t id) const override { return FindCompById(id); }

    // --- members ---
    std::uint8_t dirtyMark = 0;
    const bool secondary;
    DocumentFont smallFont{"Arial Narrow", 70, 100};
    DocumentFont mainFont{"Tahoma", 85, 400};
    std::vector<std::unique_ptr<CMsg>> messageLog;  // every received frame and logged event
    std::vector<std::unique_ptr<CMsg>> answers;     // answers to the current request
    std::vector<std::unique_ptr<CComp>> comps;
    std::unique_ptr<CLevel> rootLevel;
    std::array<CAreaMap, kAreaDepths> areaMaps;  // depth 1, 2, 3
    DocumentView* view = nullptr;                // not owned
    CPlanPicture planPicture;
    std::vector<std::unique_ptr<CGroupFrame>> frames;
    std::vector<std::unique_ptr<CNotiz>> notes;
    std::vector<std::unique_ptr<CGroupFrame>> areaFrames;  // around the area chosen in the area bar
    std::vector<std::unique_ptr<CObject>> extraList;
    std::uint8_t showNotes = 1;
    std::uint8_t showPicture = 1;
    std::uint8_t showFrames = 1;
    std::int32_t loadedVersion = -1;  // version of the file read; -1 when none was taken
    std::uint8_t loaderFinishing = 0;
    std::uint8_t deviceReplaced = 0;
    std::unique_ptr<GatewayPort> gateway;  // the live document's only
    std::vector<std::uint8_t> transferBuffer;
    std::vector<std::uint8_t> emptySensorEntry;  // 15 bytes '*' with bytes 1..4 zero
    std::vector<std::uint8_t> zeroByte;          // one byte 0
    std::vector<std::uint8_t> emptyTargetEntry;  // 5 bytes '*' with bytes 0..3 zero
    CMsg request;
    std::uint32_t expectedSerial = 0;
    std::int32_t expectedMsgType = 0;
    std::int32_t expectedAddress = -1;
    std::int32_t expectedMatchMode = 0;
    std::uint8_t answered = 0;  // set by the receive poll when the expected answer came
    std::uint32_t framesHandled = 0;  // every gateway frame handed to the project counts here
    CComp* singleTarget = nullptr;
    CCompPtrList selection;
    CCompPtrList pendingRemovals;
    std::string text;
    std::string routeFailureText;
    std::vector<std::uint32_t> routeFailureDevices;  // sender and receiver of each failed route
    std::int32_t recording = 1;
    // The project's routing options, kept in the project file.
    std::int32_t autoPathSearch = 0;
    std::int32_t remotePathSearch = 0;
    std::int32_t goodConnectionsOnly = 1;
    std::uint8_t unknownTypeNoticeShown = 0;
    std::uint8_t secondNoticeShown = 0;
    std::uint32_t lastTestTelegramMs = 0;
    std::int32_t monitorFormat = 0;  // the message monitor's display format, kept for its next run
    CECIList eciList;
    std::string password;  // the project password as this document last read or wrote it
    // Not empty when the file held the project password with characters its code page cannot
    // hold (read with "?" in their place); not archived.
    std::string passwordAsFiled;
    std::string title;
    bool isModified = false;

    // ==== document services ======================================================================
    // (ZinkoDocTexts.cpp: descriptions; ZinkoDocChecks.cpp: checks and PRC numbers;
    //  ZinkoDocOpenSave.cpp: opening, saving and the project password; the end of a read-in is
    //  in comm/DocReadIn.h)

    // --- description texts ---
    // The suffix that names a channel (or data point) of the component; empty for no component
    // or one with fewer than two target slots.
    static std::string DescribeChannel(const CComp* comp, int channel);
    // What function slot k (0..3) of the sensor entry makes the actuator do; empty for nothing.
    static std::string DescribeFunction(const CComp& actuator, const CSensorEntry& entry, int k);

    // --- checks (each may show a message) ---
    // Once per document: the notice that some device types are unknown to this version.
    void CheckUnknownDeviceTypes();
    // Old devices whose cyclic sending the device software cannot do as set: the given component
    // only, or (null) the whole project. True when one was found and reported.
    bool CheckBinaryInputCyclicSend(const CComp* comp);
    bool CheckTempSensorCyclicSend(const CComp* comp);
    bool CheckAnalogInCyclicSend(const CComp* comp);
    // Whether the actuator is a mains-powered component of the project whose sensor table has no
    // entry of the sensor: a sensor's settings then stay locked until the actuator's basic
    // settings are loaded. False for an actuator that is not in the project.
    bool IsSensorMissingInActuator(std::uint32_t actuatorId, std::uint32_t sensorId) const;
    // One empty sensor-table entry of the component's entry size in the transfer buffer.
    const std::vector<std::uint8_t>& BuildEmptyTableEntry(const CComp& comp);

    // --- PRC numbers of the Celvana sensors (68) and routers (69) ---
    // mode 0: the smallest free number; 1: the highest in use; 2: the component's own number
    // while it is free, else as 0. Other modes and other device types give 0.
    std::int32_t GetFreePrcNumber(const CComp& comp, int mode) const;
    void UpdatePrcNumbers();

    // --- opening and saving ---
    // Reads the project; a file that cannot be read leaves the open project as it was.
    bool OnOpenDocument(const std::filesystem::path& path);
    // Whether the project may be closed: warns of devices still to load, then asks to save.
    bool SaveModified();
    // Saves under the project's path (asking for one when it has none), then the backup copy.
    bool OnFileSave();
    // Saves under `path` (atomically); the project takes that path. True on success. A file the
    // user protected against writing is not replaced: the user may name another one instead.
    bool OnSaveDocument(const std::filesystem::path& path);
    const std::filesystem::path& GetPathName() const { return pathName; }

    // --- project password and the end of a read-in ---
    void OnDefinePassword();
    void OnRemovePassword();
    // Whether removing the password has anything to remove: a project password, or a device
    // that holds or is to get one.
    bool HasPasswordToRemove() const;
    void OnResetAllDevices();
    // Points old sensors' targets at the device that the routing table ends at; comp null: all.
    bool RepairOldSensorTargets(CComp* comp, bool showMessage);
    // Update handlers: loading passwords is possible; the password status shown to the user
    // (whether one is set, never the password).
    bool CanLoadPasswords() const;
    std::string PasswordStatusText() const;

    std::filesystem::path pathName;               // the project file; empty for a new project
    // The project file as it was when it was opened or last saved: a save asks before it replaces
    // a file that another program has changed since. Size and modification time alone miss a copy
    // that keeps them (cp -p, rsync -t, a restore): the file's identity and its change time, which
    // no program sets, catch that. Where they differ, the content decides, so that a new mode,
    // time or name alone asks nothing.
    struct DiskStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        std::uint64_t contentHash = 0;
        bool operator==(const DiskStamp&) const = default;
    };
    std::optional<DiskStamp> diskStamp;
    std::uint8_t deferredLoadRequest = 0;         // the next idle pass starts a load of changes
    std::uint8_t removeMarkedCompsRequest = 0;    // the load's end removes unconfirmed finds
    std::uint8_t removeMarkedCompsCompanion = 0;  // set together with the request
    // ==== end of document services ===============================================================

    // ==== gateway link
    // ============================================================================ (what the
    // gateway layer keeps here; received frames, expected answers and the gateway
    //  menu are in comm/ZinkoDocGateway.h)

    std::int32_t answerSrcPrefix = 0;  // addresses of the last expected answer
    std::int32_t answerDstPrefix = 0;
    std::uint32_t answerDstSerial = 0;
    // Set by the device loader while it waits for devices to announce themselves: unknown
    // senders then become new components.
    std::uint8_t announcementWanted = 0;
    std::uint8_t tablesCleared = 0;  // set by "Alle Tabellen löschen"
    // ==== end of gateway link =====================================================================

    // ==== loading and read-in
    // =====================================================================
    // (DocLoadPreparation.cpp: what a load will touch; the read-in's task bits and counts and
    //  the commands and idle steps are in comm/DocReadIn.h and comm/DocLoad.h)

    // Task bits of the read-in in the read mask (set: done).
    static constexpr std::uint32_t kTaskDeleteTable = loadblocks::kTableConfirmation;
    static constexpr std::uint32_t kTaskReadTable = loadblocks::kReceptionTable;
    static constexpr std::uint32_t kTaskTestMessage = loadblocks::kReachability;
    // Device kinds by power supply: 0 all, 1 mains-powered, 2 battery-powered.
    enum PowerMode : int { kAllDevices = 0, kMainsDevices = 1, kBatteryDevices = 2 };
    // Whether the component is powered as the mode asks (any for kAllDevices).
    static bool FitsPowerMode(const CComp& c, int mode);

    // Components with a pending block that are real devices of that power mode; only those of
    // the load selection when it is not empty.
    // `excluded`, where given, leaves out the components it names (those no load can serve).
    int CountPendingComponents(int mode,
                               bool (*excluded)(const CZinkoDoc&, const CComp&) = nullptr) const;
    // Clears the handled mark of every component the coming load will touch.
    void PrepareLoadChanges();
    // A sensor entry whose connection is not computed yet ("Bad Conn"), among the load
    // selection when there is one; with onlyPending only where the sensor table is pending.
    bool HasUncomputedConnections(bool onlyPending) const;
    bool HasAnyConnections() const;

    // What kinds of device the project holds (ZinkoDocChecks.cpp).
    bool HasUnknownComps() const;
    bool HasPasswordPendingComps() const;
    bool HasVirtualComps() const;
    bool HasCompsInTestOperation() const;
    // The device the test operation sends to (the first one in test operation); null for none.
    CComp* FirstCompUnderTest() const;

    std::unique_ptr<CDeviceLoader, DeviceLoaderDeleter> loader;  // while a read-in or load runs
    int batchIndex = 0;        // next component from which a test-message batch is released
    bool batchWrapped = false;
    std::string readInPassword;  // of a password-selective read-in; never logged or shown
    std::uint8_t deferredReadInRequest = 0;  // the next idle pass starts a read-in
    // Test operation has devices to load (they are loaded after announcing themselves).
    std::uint8_t testOperationLoad = 0;
    // A one-device operation keeps running after its device was served.
    std::uint8_t keepRunningForTarget = 0;
    // ==== end of loading and read-in ==============================================================

    // ==== connections and routing ===============================================================
    // (model/DelayClasses.cpp; the route search and entering a connection are in
    //  routing/RouteCalculation.h, deletion and recalculation in routing/ConnectionUpkeep.h)

    // Result bits of a calculation.
    static constexpr int kRouteNoWay = 1;          // no way to the single receiver
    static constexpr int kRouteGroupFailed = 2;    // a group of receivers could not be served
    static constexpr int kRouteNoFirstRouter = 4;  // no common first router, or a router is full
    static constexpr int kRouteNoReceiver = 8;     // the sensor channel has no receiver

    // Result bits of RecalcConnectionsOf.
    static constexpr int kRecalcEndpoint = 1;  // sensor or receiver of some connection
    static constexpr int kRecalcRouter = 2;    // router or first hop of some connection
    static constexpr int kRecalcNeeded = 4;    // a connection through it was recalculated
    static constexpr int kRecalcSucceeded = 8;
    static constexpr int kRecalcFailed = 0x10;
    static constexpr int kRecalcManual = 0x20;  // a manually routed connection among them

    // Delay classes of the mains-powered devices (mode bits 1 KEEP, 2 SAFE, 4 QUICK).
    void AssignDelayClasses(int mode);

    // Set while a calculation runs: the components by id.
    const std::unordered_map<std::uint32_t, CComp*>* routeIndex = nullptr;
    // The links a running calculation gave another value, by device and neighbour serial: its
    // end takes back these, and no others hold one.
    std::vector<std::pair<CComp*, std::uint32_t>> linkOverrides;
    // ==== end of connections and routing ========================================================

    // ==== device transfer, copy, paste and import ===============================================
    // (the commands are in routing/DeviceTransfer.h)

    // What "Kopieren" took: the components' ids, the plan point they were copied from and the
    // size of the copied block. Ids, not pointers: the list outlives undo, redo and removals, and
    // the paste finds the devices again after the user picked the place. A component that leaves
    // the project leaves the list.
    struct CopyBuffer {
        std::vector<std::uint32_t> ids;
        PlanPoint reference;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    CopyBuffer copyBuffer;
    // ==== end of device transfer ==================================================================

    // ==== long operations (TransferProgress.h) ====================================================
    // Opens the progress window of a read-in or a load, shown 300 pixels right of and 200 below
    // where it appeared, and puts the one-item menu on the main frame.
    void StartProgressDialog();
    // The window's part of an operation's end: the full menu back, the window gone.
    void CloseProgressDialog();
    // The progress window's trees: with `pendingDevices` the devices still to handle (left alone
    // when they are the ones shown), else the counts of device kinds. Nothing without a window.
    void RefreshProgressTrees(bool pendingDevices);
    // The progress window's bar; null without a window.
    ProgressBar* ProgressWindowBar() const { return progress ? &progress->Bar() : nullptr; }

    std::unique_ptr<TransferProgress> progress;  // the window of the running read-in or load
    // ==== end of long operations ==================================================================

    // ==== diagnosis commands (routing/DocDiagnosisServices.h)
    // =====================================

    // Set once the radio test values were given to every device.
    bool radioTestValuesChanged = false;
    // ==== end of diagnosis commands ===============================================================

private:
    ProgramServices* services_;

    void MarkSecondary();
    void ApplyRoutingOptionDefaults();
    void BuildTransferPatterns();
    void ResetPlanPicture();
    void ForgetCompPicks();
    void CopyAreas(const CZinkoDoc& source);
    void CopyDecorations(const CZinkoDoc& source);
    void EndTestOperationOfLostGateway();
    // Project file parts.
    void WriteProject(CArchive& ar);
    void ReadProject(CArchive& ar);
    void ExchangeHeader(CArchive& ar, std::uint32_t& version, std::string& filePassword);
    bool ReadComps(CArchive& ar);
    void ExchangeAreaMaps(CArchive& ar);
    void ExchangeDecorations(CArchive& ar);
    void DropNullNotes();
    void AttachNotesToView();
    void TakeOverProject(CZinkoDoc& read);
};

// --- program-wide state of the project ---

// These live in a program state.
// The live document, or null.
CZinkoDoc* LiveDocument(const ProgramState& state);
// The project's device-access password (the live one). Never log it.
std::string GetProjectPassword(const ProgramState& state);
void SetProjectPassword(ProgramState& state, const std::string& password);
// The message monitor's choice to show unknown addresses in hexadecimal.
void SetAddressNamesInHex(ProgramState& state, bool hex);
bool AddressNamesInHex(ProgramState& state);
// The program setting that the project option "automatic path search" of a new project takes.
bool AutoPathSearchDefault(const ProgramServices& services);
