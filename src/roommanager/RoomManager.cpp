/*
 * Holds the whole configuration together: it creates, resets, copies, marks and archives the
 * element arrays and the single settings objects. Arrays are emptied, created and filled up
 * through one shared list, so these three operations cover the same arrays with the same counts.
 * Loading reads the blocks that the record's schema number promises, derives the version numbers
 * from the version text and then tops up short arrays with defaults. The queries at the end search
 * the references between objects to tell whether a channel is in use or a reference can be used.
 */
#include "roommanager/RoomManager.h"

#include <type_traits>
#include <utility>

#include "platform/Archive.h"
#include "platform/SettingsReadOnce.h"
#include "platform/TextCodec.h"

ZK_IMPLEMENT_SERIAL(CRoomManager, CObject)

namespace {

constexpr std::int32_t kFactoryOperatorCode = 9157;
const char* const kOperatorCodeSetting = "RM-Bedienercode";

// A new element for position `index`; the alarms are all alike and take no index.
template <class T>
std::unique_ptr<T> NewElement(int index) {
    // The test is made at compile time and the other branch is discarded, so a class without an
    // int constructor still compiles.
    if constexpr (std::is_constructible_v<T, int>) {
        return std::make_unique<T>(index);
    } else {
        return std::make_unique<T>();
    }
}

template <class T>
void AppendDefaults(RMArray<T>& items, int count) {
    // Numbering starts at 0 whatever the array already holds, so the array has to be empty
    // beforehand.
    for (int i = 0; i < count; ++i) items.push_back(NewElement<T>(i));
}

template <class T>
void FillUp(RMArray<T>& items, int count) {
    // The current size is the index of the next element. With 4 elements and a count of 6, those
    // with index 4 and 5 are added; an array that is already long enough stays as it is.
    while (items.size() < static_cast<std::size_t>(count)) {
        items.push_back(NewElement<T>(static_cast<int>(items.size())));
    }
}

// Calls f(array, default count) for every element array, in the order of the default elements.
template <class Config, class F>
void ForEachArray(Config& c, F&& f) {
    // An array left out of this list would be skipped by deletion, by creation of the defaults and
    // by filling up after loading.
    f(c.outputs, CRoomManager::kOutputs);
    f(c.inputs, CRoomManager::kInputs);
    f(c.rooms, CRoomManager::kRooms);
    f(c.shadingGroups, CRoomManager::kShadingGroups);
    f(c.timeSwitches, CRoomManager::kTimeSwitches);
    f(c.ventilations, CRoomManager::kVentilations);
    f(c.logicLinks, CRoomManager::kLogicLinks);
    f(c.scenes, CRoomManager::kScenes);
    f(c.securityInputs, CRoomManager::kSecurityInputs);
    f(c.windowContacts, CRoomManager::kWindowContacts);
    f(c.smokeInputs, CRoomManager::kSmokeInputs);
    f(c.energyInputs, CRoomManager::kEnergyInputs);
    f(c.alarms, CRoomManager::kAlarms);
    f(c.textTemplates, CRoomManager::kTextTemplates);
}

// Calls f(element) for every element of the array.
template <class T, class F>
void ForEachElement(const RMArray<T>& items, F&& f) {
    for (const auto& element : items) {
        // Empty slots are skipped, so f can use the element without a test of its own.
        if (element) f(*element);
    }
}

// Calls f(element) for the first `count` elements: the ones the device has.
template <class T, class F>
void ForFirstElements(const RMArray<T>& items, int count, F&& f) {
    for (int i = 0; i < count; ++i) {
        if (T* element = RMElement(items, i)) f(*element);
    }
}

// An element array of the record: count, then each element with its class tag. Every element
// read must be there and of the array's class.
template <class T>
void ExchangeArray(CArchive& ar, RMArray<T>& items) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(items);
    } else {
        items = ar.ReadObjectArray<T>(false);
    }
}

// Reserved header words that the record writes as 1 and drops on reading.
void ReservedOnes(CArchive& ar, int n) {
    for (int i = 0; i < n; ++i) {
        if (ar.IsStoring()) {
            ar.WriteLong(1);
        } else {
            ar.ReadLong();
        }
    }
}

// Reads one comma-ended number of the version text from `pos` on and skips the comma. Any
// character counts as a digit of value (code - '0'); the arithmetic wraps, as the device's own
// texts never come near the limit.
std::int32_t ParseVersionNumber(const std::string& text, std::size_t& pos) {
    // Unsigned, because its wrap-around is defined, while overflow of a signed number would be
    // undefined behaviour.
    std::uint32_t value = 0;
    while (pos < text.size() && text[pos] != ',') {
        const auto code = static_cast<unsigned char>(text[pos]);
        // For "12," the value goes from 0 to 1 and then to 1 * 10 + 2 = 12. A space has code 32
        // and so counts as 32 - 48 = -16.
        value = value * 10u + (static_cast<std::uint32_t>(code) - static_cast<std::uint32_t>('0'));
        ++pos;
    }
    // The last number may lack its comma. Once the text is used up, further calls return 0 and
    // leave the position alone.
    if (pos < text.size()) ++pos;  // the comma
    return static_cast<std::int32_t>(value);
}

}  // namespace

CRoomManager::CRoomManager() : CRoomManager(DefaultCodes::Bare()) {}

CRoomManager::CRoomManager(const DefaultCodes& codes)
    : securityGeneral(codes), modemSettings(codes) {
    // Sets the plain values only; no array elements are created here. They come from
    // CreateDefaultObjects, Reset or loading.
    SetDefaults(codes);
}

CRoomManager::~CRoomManager() {
    DeleteAllObjects();
}

std::int32_t CRoomManager::DefaultOperatorCode(const DefaultCodes& codes) {
    return codes.Int(kOperatorCodeSetting, kFactoryOperatorCode);
}

void CRoomManager::DeleteAllObjects() {
    // The default count is not needed for clearing. The single settings objects are no arrays and
    // stay as they are.
    ForEachArray(*this, [](auto& items, int) { items.clear(); });
}

void CRoomManager::SetDefaults(const DefaultCodes& codes) {
    // Covers the configuration's own values. Reset restores the presence simulation and the
    // general security and smoke settings by separate calls.
    SetDefaultsWithCode(DefaultOperatorCode(codes));
}

void CRoomManager::SetDefaultsWithCode(std::int32_t code) {
    switchOffMode = 0;
    switchOffModes = 0;
    switchOnMode = 0;
    switchOnModes = 0;
    smsControl = 0;
    summerWinterTime = 0;
    takeTime = 0;
    sendTime = 0;
    operatorCode = code;
    backlightSeconds = kDefaultBacklightSeconds;
    trendReset = 0;
    trendResetMinute = 0;
    trendResetHour = 0;
    askCode = 0;
    switchOverSource = 0;
    batteryWarning = 0;
    batteryWarningTarget = 0;
    displayPageMask = kAllDisplayPages;
    furtherFunctions = 0;
    // The version text and both sets of numbers are cleared together, as the numbers are derived
    // from the text.
    versionText.clear();
    softwareVersion = {};
    characterSet = kNoCharacterSet;
    hardwareVersion = {};
    archiveState = 0;
    archiveExportRequest = 0;
    archiveChannel = 1;
    archiveValueC = 0;
    archiveValueD = 0;
    archiveFileName.clear();
    // A fixed value needs no element, so IsValidReference accepts this default; it would reject
    // kNone.
    additionalDisplay1 = CRMVar(CRMVar::kFixedValue, 0, 0);
    additionalDisplay2 = CRMVar(CRMVar::kFixedValue, 0, 0);
}

void CRoomManager::CreateDefaultObjects() {
    // Appends without looking at what is there: called on filled arrays, it would double them.
    ForEachArray(*this, [](auto& items, int count) { AppendDefaults(items, count); });
}

void CRoomManager::FillUpDefaultObjects() {
    // Existing elements are kept; only the missing positions at the end get defaults.
    ForEachArray(*this, [](auto& items, int count) { FillUp(items, count); });
}

void CRoomManager::Reset(const DefaultCodes& codes) {
    // Has to come before the creation of the defaults, which appends to the arrays.
    DeleteAllObjects();
    CreateDefaultObjects();
    SetDefaults(codes);
    presenceSimulation.Reset();
    securityGeneral.SetDefaults(codes);
    smokeGeneral.Reset();
}

void CRoomManager::CopyFrom(const CRoomManager& source) {
    // When copying onto itself, the move below would take the archive out of the source as well.
    if (&source == this) return;
    auto ownArchive = std::move(energyArchive);
    *this = source;
    // The energy archive belongs to this object and not to the copied settings. It is moved aside
    // before the assignment overwrites it, and put back here.
    energyArchive = std::move(ownArchive);
}

void CRoomManager::SetAllChanged() {
    // Arrays of a fixed device capacity are marked as far as the device has elements; the
    // others element by element.
    ForFirstElements(outputs, kOutputs, [](CRMAusgang& e) { e.changed = 1; });
    ForFirstElements(inputs, kInputs, [](CRMEingang& e) { e.changed = 1; });

    // Elements with a week programme: the programme's first value is its changed flag.
    auto markWithProgramme = [](auto& e) {
        // Both flags are set, as the element and its week programme each carry their own.
        e.changed = 1;
        e.programme.firstValue = 1;
    };
    ForFirstElements(timeSwitches, kTimeSwitches, markWithProgramme);
    ForEachElement(shadingGroups, markWithProgramme);
    ForFirstElements(ventilations, kVentilations, markWithProgramme);
    ForEachElement(rooms, markWithProgramme);
    ForEachElement(logicLinks, [](CRMLogik& e) { e.changed = 1; });
    ForEachElement(scenes, [](CRMSzene& e) { e.changed = 1; });
    // Marked by hand because its programme member is called timeProgramme, which the lambda above
    // does not access.
    presenceSimulation.changed = 1;
    presenceSimulation.timeProgramme.firstValue = 1;

    ForFirstElements(securityInputs, kSecurityInputs, [](CRMSicherheit& e) { e.changed = 1; });
    ForFirstElements(windowContacts, kWindowContacts, [](CRMSiFenster& e) { e.changed = 1; });
    ForFirstElements(smokeInputs, kSmokeInputs, [](CRMRauchEingang& e) { e.changed = 1; });
    securityGeneral.changed = 1;
    smokeGeneral.changed = 1;

    energyGeneral.changed = 1;
    ForEachElement(energyInputs, [](CRMEnergie& e) { e.changed = 1; });

    ForFirstElements(alarms, kAlarms, [](CRMBluetoothAlarm& e) { e.changed = 1; });
    ForFirstElements(textTemplates, kTextTemplates,
                     [](CRMBluetoothTextvorlagen& e) { e.changed = 1; });
    modemSettings.changed = 1;
    callSettings.changed = 1;
    phoneData.changed = 1;
}

std::vector<std::int32_t*> CRoomManager::ChangeFlags() {
    // The pointers lead into the elements themselves. They must not be used after an element has
    // been deleted or replaced, for instance by Reset or by loading. Empty slots add nothing, so a
    // position in the list does not identify an element by itself.
    std::vector<std::int32_t*> flags;
    auto own = [&flags](auto& e) { flags.push_back(&e.changed); };
    auto withProgramme = [&flags](auto& e) {
        flags.push_back(&e.changed);
        flags.push_back(&e.programme.firstValue);
    };
    // The arrays are walked to their end here, so elements beyond the device's capacity are listed
    // too, which SetAllChanged leaves out for the arrays it marks by count.
    ForEachElement(outputs, own);
    ForEachElement(inputs, own);
    ForEachElement(timeSwitches, withProgramme);
    ForEachElement(shadingGroups, withProgramme);
    ForEachElement(ventilations, withProgramme);
    ForEachElement(rooms, withProgramme);
    ForEachElement(logicLinks, own);
    ForEachElement(scenes, own);
    flags.push_back(&presenceSimulation.changed);
    flags.push_back(&presenceSimulation.timeProgramme.firstValue);
    ForEachElement(securityInputs, own);
    ForEachElement(windowContacts, own);
    ForEachElement(smokeInputs, own);
    flags.push_back(&securityGeneral.changed);
    flags.push_back(&smokeGeneral.changed);
    flags.push_back(&energyGeneral.changed);
    ForEachElement(energyInputs, own);
    ForEachElement(alarms, own);
    ForEachElement(textTemplates, own);
    flags.push_back(&modemSettings.changed);
    flags.push_back(&callSettings.changed);
    flags.push_back(&phoneData.changed);
    return flags;
}

bool CRoomManager::UsesFurtherFunctions() const {
    // One link in use is enough; the same goes for the scenes.
    for (const auto& link : logicLinks) {
        if (link && link->inUse != 0) return true;
    }
    for (const auto& scene : scenes) {
        if (scene && scene->inUse != 0) return true;
    }
    // The presence simulation is judged by its release: any kind other than kNone counts as use.
    return presenceSimulation.release.kind != CRMVar::kNone;
}

void CRoomManager::ParseVersionText() {
    // The device's text is single-byte; parse the bytes it sent.
    const std::string text = ToSingleByte(versionText);
    // The position runs on through both groups, so the software numbers start where the hardware
    // numbers ended. An empty text sets all numbers to 0.
    std::size_t pos = 0;
    for (auto& number : hardwareVersion) number = ParseVersionNumber(text, pos);
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // The spaces between the groups have to be gone by now, since they would count as digits: "
    // 3," would give -16 * 10 + 3 = -157.
    for (auto& number : softwareVersion) number = ParseVersionNumber(text, pos);
}

void CRoomManager::Serialize(CArchive& ar) {
    // Storing writes kSchema. Loading overwrites it with the record's own number, which the checks
    // further down use to decide which blocks to read.
    std::int32_t schema = kSchema;
    ar.Exchange(schema);
    ar.ReservedDwords(3);
    // The order of this list is the record format, with furtherFunctions before switchOverSource;
    // new values cannot simply be inserted.
    for (std::int32_t* value :
         {&switchOffMode, &switchOffModes, &switchOnMode, &switchOnModes, &summerWinterTime,
          &takeTime, &sendTime, &operatorCode, &backlightSeconds, &trendReset, &trendResetMinute,
          &trendResetHour, &askCode, &furtherFunctions, &switchOverSource}) {
        ar.Exchange(*value);
    }
    ReservedOnes(ar, 3);
    for (std::int32_t* value :
         {&smsControl, &batteryWarning, &batteryWarningTarget, &characterSet, &displayPageMask}) {
        ar.Exchange(*value);
    }
    ar.ReservedDwords(1);
    ar.ReservedStrings(1);
    ar.ReservedDwords(4);
    ar.Exchange(versionText);
    ar.ReservedStrings(1);

    // The version numbers are not exchanged themselves, so they are derived again as soon as the
    // text is known. This runs when storing as well.
    ParseVersionText();

    // The arrays are listed singly, as the record's order differs from that of ForEachArray and
    // has single objects in between.
    ExchangeArray(ar, outputs);
    ExchangeArray(ar, inputs);
    ExchangeArray(ar, rooms);
    ExchangeArray(ar, shadingGroups);
    ExchangeArray(ar, timeSwitches);
    ExchangeArray(ar, ventilations);
    presenceSimulation.Serialize(ar);
    ExchangeArray(ar, logicLinks);
    ExchangeArray(ar, scenes);
    // Each later schema adds a block at the end. A record of schema 5 passes this test and the
    // next one but ends before the modem settings; those, the call settings, the phone data and
    // the additional displays then keep the values they had before loading.
    if (schema >= 4) {
        ExchangeArray(ar, securityInputs);
        ExchangeArray(ar, windowContacts);
        securityGeneral.Serialize(ar);
        ExchangeArray(ar, smokeInputs);
        smokeGeneral.Serialize(ar);
    }
    if (schema >= 5) {
        energyGeneral.Serialize(ar);
        ExchangeArray(ar, energyInputs);
    }
    if (schema >= 6) {
        modemSettings.Serialize(ar);
        ExchangeArray(ar, alarms);
        ExchangeArray(ar, textTemplates);
        callSettings.Serialize(ar);
    }
    if (schema >= 7) phoneData.Serialize(ar);
    if (schema >= 8) {
        additionalDisplay1.Serialize(ar);
        additionalDisplay2.Serialize(ar);
    }

    // Arrays that an older record lacks or holds with fewer elements get defaults up to the usual
    // count. Storing must leave the configuration unchanged, hence the test.
    if (ar.IsLoading()) FillUpDefaultObjects();
}

bool CRoomManager::ExportEnergyArchive(Ui& ui) const {
    // The leading :: selects the free function; without it the lookup would find this member of
    // the same name and stop there.
    return ::ExportEnergyArchive(ui, energyArchive.View(), archiveFileName);
}

bool CRoomManager::IsDeviceChannelUsed(std::int32_t kind, std::int32_t index,
                                       const DataPointInUse& inUse) const {
    // Unset references have the kind kNone, so without this test they would match and report a
    // use.
    if (kind == CRMVar::kNone) return false;
    auto names = [&](const CRMVar& var) {
        // An index of -1 stands for any object of the kind: kOutput with -1 matches a reference to
        // any output, kOutput with 3 only one with index 3. The sub value plays no part.
        return var.kind == kind && (index == -1 || var.index == index);
    };
    // Without a callback, data points count as unused, so the references of the energy page and
    // its inputs are not reported.
    auto dataPointInUse = [&](int number) { return inUse && inUse(number); };

    if (names(presenceSimulation.release)) return true;
    for (const auto& link : logicLinks) {
        // References in a link that is not in use do not count; the scenes below are treated the
        // same way.
        if (link && link->inUse != 0 &&
            (names(link->operand1) || names(link->operand2) || names(link->target))) {
            return true;
        }
    }
    for (const auto& scene : scenes) {
        if (!scene || scene->inUse == 0) continue;
        if (names(scene->release)) return true;
        for (const CRMVar& action : scene->actions) {
            if (names(action)) return true;
        }
    }
    for (const CRMVar& reference : securityGeneral.references) {
        if (names(reference)) return true;
    }

    // The energy page's range outputs count while the page has a data source and its ranges
    // are active.
    bool energyInUse = false;
    for (int i = 0; i < kEnergyInputs; ++i) energyInUse |= dataPointInUse(RMEnergyInputNumber(i));
    // One energy input in use is enough for the page as a whole, but value56 must be set too.
    if (energyInUse && energyGeneral.value56 != 0) {
        for (const CRMVar& reference : energyGeneral.references) {
            if (names(reference)) return true;
        }
    }
    for (std::size_t i = 0; i < energyInputs.size(); ++i) {
        const CRMEnergie* input = energyInputs[i].get();
        // The position in the array gives the data point number. Here the input's own data point
        // must be in use; another input's does not help, and value56 is not asked.
        if (input && dataPointInUse(RMEnergyInputNumber(static_cast<int>(i))) &&
            names(input->reference)) {
            return true;
        }
    }

    // An alarm names its condition object by its first two selections (kind, object).
    for (std::size_t i = 0; i < alarms.size() && i < kAlarms; ++i) {
        const CRMBluetoothAlarm* alarm = alarms[i].get();
        // The two selections are wrapped in a temporary reference so that the same comparison
        // applies: selections 10 and 2 name the output with index 2. The sub value 0 is only a
        // filler.
        if (alarm && alarm->enabled != 0 &&
            names(CRMVar(alarm->selections[0], alarm->selections[1], 0))) {
            return true;
        }
    }
    for (const auto& group : shadingGroups) {
        // A shading group has no in-use test here; its release counts whenever the group exists.
        if (group && names(group->release)) return true;
    }
    return names(additionalDisplay1) || names(additionalDisplay2);
}

bool CRoomManager::IsValidReference(const CRMVar& var) const {
    // Only kinds listed here can be valid; kNone, kFlag or kTimeSwitch, for instance, end in the
    // default branch.
    switch (var.kind) {
        case CRMVar::kOutput: {
            // The element must exist and be analog. A reference to a missing or non-analog output
            // is refused, and inputs follow the same rule.
            const CRMAusgang* output = RMElement(outputs, var.index);
            return output && output->analog != 0;
        }
        case CRMVar::kInput: {
            const CRMEingang* input = RMElement(inputs, var.index);
            return input && input->analog != 0;
        }
        // These kinds are accepted by kind alone; the index is not checked.
        case CRMVar::kFixedValue:
        case CRMVar::kRoomTemperature:
        case CRMVar::kRoomHumidity:
        case CRMVar::kOutsideTemperature:
            return true;
        default:
            return false;
    }
}
