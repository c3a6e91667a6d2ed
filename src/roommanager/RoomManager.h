#pragma once
// The whole configuration of one Divo-Zovavez: general settings, the arrays of its function
// objects, the single-instance parts, the device's version and the transient energy-archive
// exchange. Every component embeds one; it is live only for the Divo-Zovavez device types.
// The object-number operations are implemented in RoomManagerObjects.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/OwningVector.h"
#include "platform/SettingsReadOnce.h"
#include "roommanager/EnergyArchiveExport.h"
#include "roommanager/RMAnwesenheit.h"
#include "roommanager/RMAusgang.h"
#include "roommanager/RMBluetoothAlarm.h"
#include "roommanager/RMBluetoothAllg.h"
#include "roommanager/RMBluetoothAnruf.h"
#include "roommanager/RMBluetoothHandyInfo.h"
#include "roommanager/RMBluetoothTextvorlagen.h"
#include "roommanager/RMEingang.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RMEnergieAllg.h"
#include "roommanager/RMJalo.h"
#include "roommanager/RMLogik.h"
#include "roommanager/RMLuftung.h"
#include "roommanager/RMRauchAllg.h"
#include "roommanager/RMRauchEingang.h"
#include "roommanager/RMRaum.h"
#include "roommanager/RMSchaltuhr.h"
#include "roommanager/RMSiFenster.h"
#include "roommanager/RMSicherheit.h"
#include "roommanager/RMSicherheitAllg.h"
#include "roommanager/RMSzene.h"
#include "roommanager/RMVar.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerVersions.h"

template <class T>
using RMArray = OwningVector<T>;

class CRoomManager : public CObject {
    ZK_DECLARE_SERIAL(CRoomManager)
public:
    // Version word of the record written by Serialize.
    static constexpr std::int32_t kSchema = 8;

    // Default element counts; outside a clear-and-refill every array holds at least these.
    static constexpr int kOutputs = 10;
    static constexpr int kInputs = 10;
    static constexpr int kRooms = 6;  // also for devices below version 37, which use three
    static constexpr int kShadingGroups = 6;
    static constexpr int kTimeSwitches = 3;
    static constexpr int kVentilations = 1;
    static constexpr int kLogicLinks = 5;
    static constexpr int kScenes = 5;
    static constexpr int kSecurityInputs = 10;
    static constexpr int kWindowContacts = 3;
    static constexpr int kSmokeInputs = 5;
    static constexpr int kEnergyInputs = 5;
    static constexpr int kAlarms = 3;
    static constexpr int kTextTemplates = 3;

    static constexpr std::int32_t kDefaultBacklightSeconds = 30;
    static constexpr std::int32_t kAllDisplayPages = 2047;  // bits 0..10
    static constexpr std::int32_t kNoCharacterSet = 255;

    // Whether a data point of the owning component is in use (connected); the component answers.
    using DataPointInUse = std::function<bool(int objectNumber)>;

    // Empty arrays, default scalars; the component adds the default elements for its type.
    // Made bare (see DefaultCodes).
    CRoomManager();
    explicit CRoomManager(const DefaultCodes& codes);
    ~CRoomManager() override;
    // Copies are deep: every member, the elements and parts by value.
    CRoomManager(const CRoomManager&) = default;
    CRoomManager& operator=(const CRoomManager&) = default;

    // The operator code of a new configuration: a program setting with the device's factory
    // value as default. Never log it.
    static std::int32_t DefaultOperatorCode(const DefaultCodes& codes);

    // --- lifecycle ---
    void DeleteAllObjects();
    // The scalars and the two display references to their defaults; arrays and parts stay.
    void SetDefaults(const DefaultCodes& codes);
    // Appends the default elements (indexes from 0) to whatever the arrays hold.
    void CreateDefaultObjects();
    // Tops every array up to its default count, each new element built for its position.
    void FillUpDefaultObjects();
    // The configuration of a device after a factory reset. The energy general settings, the
    // modem settings, the phone data and the call settings keep their values.
    void Reset(const DefaultCodes& codes);
    // Takes every member of `source`, deeply; the buffer of a running energy-archive exchange
    // stays this configuration's own.
    void CopyFrom(const CRoomManager& source);
    bool operator==(const CRoomManager&) const = default;
    // Marks everything for loading into the device.
    void SetAllChanged();
    // The change flags of every element and part (a week programme's first value among them):
    // what the next load writes.
    std::vector<std::int32_t*> ChangeFlags();
    // A logic link or scene is enabled, or the presence simulation has a release.
    bool UsesFurtherFunctions() const;

    // --- record ---
    void Serialize(CArchive& ar) override;
    // Sets the hardware and software version numbers from the version text.
    void ParseVersionText();
    std::int32_t SoftwareVersion() const { return softwareVersion[0]; }

    // Writes the energy archive buffer into the archive file name and tells the user.
    bool ExportEnergyArchive(Ui& ui) const;

    // --- object numbers 0..255 (RoomManagerObjects.cpp) ---
    // The kind of the number (0 for none); for a kind other than 0 also writes kind and index.
    static int GetKindAndIndex(int number, int& kind, int& index);
    // Whether the device receives the data point; `exists`, when given, receives whether the
    // number exists for this configuration's software version.
    bool IsReceivingNumber(int number, bool* exists = nullptr) const;
    // Whether the number exists for this configuration's software version.
    bool ObjectNumberExists(int number) const;
    static bool ObjectNumberExists(int number, std::int32_t softwareVersion);
    // Marks the object behind the number changed; for an energy input its references in the
    // energy general settings are dropped. Returns whether the number names an object.
    bool SetObjectChanged(int number);
    // Gives the object behind the number its default name (and state texts).
    void SetDefaultName(int number);
    // Names the object after a connected device: the name cut to 13 characters, the state text
    // to 3.
    void SetObjectName(int number, const std::string& name, const std::string& stateText);

    // --- references ---
    // Whether any part of the configuration refers to the object (kind, index); index -1
    // matches any index. The energy parts count only where `inUse` reports their data points
    // as used; without it they never count.
    bool IsDeviceChannelUsed(std::int32_t kind, std::int32_t index,
                             const DataPointInUse& inUse = {}) const;
    // Whether a reference can be used with this configuration: an output or input that carries
    // a value, or a fixed value, room temperature, room humidity or outside temperature.
    bool IsValidReference(const CRMVar& var) const;

    // --- general settings ---
    std::int32_t switchOffMode = 0;   // operating mode when the switch-over input reports 'AUS'
    std::int32_t switchOffModes = 0;  // second choice for 'AUS'
    std::int32_t switchOnMode = 0;
    std::int32_t switchOnModes = 0;
    std::int32_t smsControl = 0;
    std::int32_t summerWinterTime = 0;  // automatic daylight-saving switch
    std::int32_t takeTime = 0;          // take time and date from other devices
    std::int32_t sendTime = 0;          // send time and date to other devices
    std::int32_t operatorCode = 0;      // four decimal digits
    std::int32_t backlightSeconds = 0;  // 0..255
    std::int32_t trendReset = 0;        // reset the outside temperature trend daily
    std::int32_t trendResetMinute = 0;
    std::int32_t trendResetHour = 0;
    std::int32_t askCode = 0;  // always ask for the operator code
    std::int32_t switchOverSource = 0;
    std::int32_t batteryWarning = 0;        // SMS warning on weak batteries
    std::int32_t batteryWarningTarget = 0;  // phone-book entry it goes to
    std::int32_t displayPageMask = 0;       // pages the device shows

    // --- elements and parts ---
    RMArray<CRMAusgang> outputs;
    RMArray<CRMEingang> inputs;
    RMArray<CRMRaum> rooms;
    RMArray<CRMJalo> shadingGroups;
    RMArray<CRMSchaltuhr> timeSwitches;
    RMArray<CRMLuftung> ventilations;
    RMArray<CRMLogik> logicLinks;
    RMArray<CRMSzene> scenes;
    CRMAnwesenheit presenceSimulation;
    RMArray<CRMSicherheit> securityInputs;
    RMArray<CRMSiFenster> windowContacts;
    RMArray<CRMRauchEingang> smokeInputs;
    CRMSicherheitAllg securityGeneral;
    CRMRauchAllg smokeGeneral;
    CRMEnergieAllg energyGeneral;
    RMArray<CRMEnergie> energyInputs;
    CRMBluetoothAllg modemSettings;
    CRMBluetoothHandyInfo phoneData;
    RMArray<CRMBluetoothAlarm> alarms;
    RMArray<CRMBluetoothTextvorlagen> textTemplates;
    CRMBluetoothAnruf callSettings;

    std::int32_t furtherFunctions = 0;  // further functions released

    // --- version as read from the device ---
    // Five comma-separated hardware numbers, a comma, optional blanks, four software numbers.
    std::string versionText;
    std::array<std::int32_t, 4> softwareVersion{};  // [0] gates the capacities
    std::int32_t characterSet = 0;                  // character-set variant of device texts
    std::array<std::int32_t, 5> hardwareVersion{};

    // --- one energy-archive exchange with the device; never in the project file ---
    EnergyArchiveBuffer energyArchive;
    std::uint8_t archiveState = 0;
    std::uint8_t archiveExportRequest = 0;
    std::int32_t archiveChannel = 0;  // 1..5
    std::int32_t archiveValueC = 0;
    std::int32_t archiveValueD = 0;
    std::string archiveFileName;

    CRMVar additionalDisplay1;
    CRMVar additionalDisplay2;

private:
    void SetDefaultsWithCode(std::int32_t operatorCode);
    void RemoveEnergyInputReferences(int input);
    void RemoveEnergyInputReferencesByLine(int input);
};

// The element at `index`, or null when the array holds none there.
template <class T>
T* RMElement(const RMArray<T>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}
