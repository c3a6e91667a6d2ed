// Checks over the project's components that warn the user, the empty sensor-entry pattern, the
// PRC numbers of the Celvana sensors and routers, and what kinds of device the project holds.

#include <algorithm>
#include <set>

#include "model/DeviceTypes.h"
#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

namespace {

using namespace docsvc_text;

// --- old device software that cannot send cyclically as set ---

bool IsOldBinaryInputSendingCyclically(const CComp& c) {
    if (c.type != 19 || c.swMajor >= version_gate::kBinaryInputCyclicSending) return false;
    const CBinareingang& b = c.binareingang;
    if (b.operatingMode == 1) return b.cyclicSendA != 0 || b.cyclicSendB != 0;
    return b.operatingMode == 2 && b.cyclicSendB != 0;
}

bool IsOldTempSensorSendingBothCyclically(const CComp& c) {
    return c.type == 23 && c.swMajor < version_gate::kTempSensorBothChannelsCyclic &&
           c.tempSensor.cyclicSendingA != 0 && c.tempSensor.cyclicSendingB != 0;
}

bool IsOldAnalogInSendingBothCyclically(const CComp& c) {
    // Fields 3 and 4 are the two channels' cyclic-send switches.
    return c.type == 24 && c.swMajor < version_gate::kAnalogInputBothChannelsCyclic &&
           c.analogIn.field3 != 0 && c.analogIn.field4 != 0;
}

struct CyclicCheck {
    bool (*applies)(const CComp&);
    int oneComponentText;
    int projectText;
};

constexpr CyclicCheck kBinaryInputCheck{IsOldBinaryInputSendingCyclically, kBinaryInputCyclicOne,
                                        kBinaryInputCyclicList};
constexpr CyclicCheck kTempSensorCheck{IsOldTempSensorSendingBothCyclically, kTempSensorCyclicOne,
                                       kTempSensorCyclicList};
constexpr CyclicCheck kAnalogInCheck{IsOldAnalogInSendingBothCyclically, kAnalogInCyclicOne,
                                     kAnalogInCyclicList};

// The given component alone, or every component of the project when none is given.
bool ReportCyclicCheck(Ui& ui, const std::vector<std::unique_ptr<CComp>>& comps, const CComp* comp,
                       const CyclicCheck& check) {
    if (comp) {
        if (!check.applies(*comp)) return false;
        ShowMessage(ui, check.oneComponentText, MB_OK | MB_ICONWARNING);
        return true;
    }
    std::string names;
    for (const auto& c : comps) {
        // Each name on a line of its own.
        if (c && check.applies(*c)) names += c->GetName() + "\n";
    }
    if (names.empty()) return false;
    // The names go after the formatted text, never through the formatter.
    ui.MessageBox(check.projectText, LoadString(check.projectText) + names, MB_OK | MB_ICONWARNING);
    return true;
}

// --- PRC numbers ---

constexpr int kCelvanaRouter = 69;
constexpr std::int32_t kMaxPrcNumber = 255;
// A router carries the numbers of the sensors at its first fifteen entries of data point 0.
constexpr int kRouterSensorPositions = 15;

// A sensor's number is its PRC-ID; a router's is its delay factor, kept unique among the routers
// that serve sensors.
std::int32_t OwnPrcNumber(const CComp& c) {
    return c.type == devicetypes::kCelvanaSensor ? c.celvanaSensor.prcNumber
                                                 : c.celvanaRouter.delayFactor;
}

// The Celvana sensor whose channel 0 feeds the router's data point 0 through this entry, or null.
const CComp* ServedSensor(const CZinkoDoc& doc, const CSensorEntry& entry) {
    if (entry.ChannelAktor != 0 || entry.ChannelSensor != 0) return nullptr;
    const CComp* sensor = doc.FindCompById(entry.Adress);
    return sensor && sensor->type == devicetypes::kCelvanaSensor ? sensor : nullptr;
}

bool ServesSensor(const CZinkoDoc& doc, const CComp& router) {
    return std::any_of(router.sensorEntries.begin(), router.sensorEntries.end(),
                       [&doc](const auto& e) { return ServedSensor(doc, *e) != nullptr; });
}

// The router's copy of a served sensor's number travels in the first function slot of the
// sensor's entry, which the router's sensor table carries to the device.
std::int32_t& RouterEntryPrcNumber(CSensorEntry& entry) {
    return entry.Funktion[0];
}

// The k-th entry of data point 0, or null.
CSensorEntry* DataPointZeroEntry(const CComp& router, int k) {
    int seen = 0;
    for (const auto& e : router.sensorEntries) {
        if (e->ChannelAktor != 0) continue;
        if (seen++ == k) return e.get();
    }
    return nullptr;
}

}  // namespace

void CZinkoDoc::CheckUnknownDeviceTypes() {
    if (unknownTypeNoticeShown) return;
    const bool anyUnknown = std::any_of(comps.begin(), comps.end(),
                                        [](const auto& c) { return c && !c->IsKnownType(); });
    if (!anyUnknown) return;
    ShowMessage(UiOf(Services()), kUnknownDeviceTypes, MB_OK | MB_ICONINFORMATION);
    unknownTypeNoticeShown = 1;
}

bool CZinkoDoc::CheckBinaryInputCyclicSend(const CComp* comp) {
    return ReportCyclicCheck(UiOf(Services()), comps, comp, kBinaryInputCheck);
}

bool CZinkoDoc::CheckTempSensorCyclicSend(const CComp* comp) {
    return ReportCyclicCheck(UiOf(Services()), comps, comp, kTempSensorCheck);
}

bool CZinkoDoc::CheckAnalogInCyclicSend(const CComp* comp) {
    return ReportCyclicCheck(UiOf(Services()), comps, comp, kAnalogInCheck);
}

const std::vector<std::uint8_t>& CZinkoDoc::BuildEmptyTableEntry(const CComp& comp) {
    constexpr std::uint8_t kAnyByte = '*';
    const auto size = static_cast<std::size_t>(std::max(comp.GetSensorEntrySize(), 0));
    transferBuffer.assign(size, kAnyByte);
    for (std::size_t i = 1; i <= 4 && i < size; ++i) transferBuffer[i] = 0;
    return transferBuffer;
}

std::int32_t CZinkoDoc::GetFreePrcNumber(const CComp& comp, int mode) const {
    if (comp.type != devicetypes::kCelvanaSensor && comp.type != kCelvanaRouter) return 0;
    if (mode < 0 || mode > 2) return 0;

    std::set<std::int32_t> used;
    std::int32_t highest = 0;
    for (const auto& other : comps) {
        if (!other || other->type != comp.type || (other.get() == &comp && mode != 1)) continue;
        const std::int32_t n = OwnPrcNumber(*other);
        // A router's number counts only while it serves a sensor.
        if (n < 1 || (other->type == kCelvanaRouter && !ServesSensor(*this, *other))) continue;
        used.insert(n);
        highest = std::max(highest, n);
    }
    if (mode == 1) return highest;
    const std::int32_t own = OwnPrcNumber(comp);
    if (mode == 2 && own >= 1 && !used.contains(own)) return own;
    // The first gap, or one above the highest when 1..highest are all taken.
    std::int32_t n = 1;
    while (used.contains(n)) ++n;
    return n;
}

void CZinkoDoc::UpdatePrcNumbers() {
    for (const auto& sensor : comps) {
        if (!sensor || sensor->type != devicetypes::kCelvanaSensor) continue;
        const std::int32_t n = GetFreePrcNumber(*sensor, 2);
        if (n == sensor->celvanaSensor.prcNumber) continue;
        if (n >= 1 && n <= kMaxPrcNumber) {
            sensor->celvanaSensor.prcNumber = n;
            sensor->pendingMask |= loadblocks::kParameters;
        } else {
            ShowMessage(UiOf(Services()), kPrcLimit, MB_OK | MB_ICONWARNING);
        }
    }
    for (const auto& router : comps) {
        if (!router || router->type != kCelvanaRouter) continue;
        bool servesSensor = false;
        for (int k = 0; k < kRouterSensorPositions; ++k) {
            CSensorEntry* entry = DataPointZeroEntry(*router, k);
            if (!entry) break;
            const CComp* sensor = ServedSensor(*this, *entry);
            if (!sensor) continue;
            servesSensor = true;
            if (RouterEntryPrcNumber(*entry) != sensor->celvanaSensor.prcNumber) {
                RouterEntryPrcNumber(*entry) = sensor->celvanaSensor.prcNumber;
                router->pendingMask |= loadblocks::kSensorTable;
            }
        }
        if (!servesSensor) continue;
        const std::int32_t n = GetFreePrcNumber(*router, 2);
        if (n != router->celvanaRouter.delayFactor) {
            router->celvanaRouter.delayFactor = n;
            router->pendingMask |= loadblocks::kParameters;
        }
    }
}

bool CZinkoDoc::IsSensorMissingInActuator(std::uint32_t actuatorId, std::uint32_t sensorId) const {
    const CComp* actuator = FindCompById(actuatorId);
    if (!actuator || !actuator->IsMainsPowered()) return false;
    return std::none_of(actuator->sensorEntries.begin(), actuator->sensorEntries.end(),
                        [sensorId](const auto& entry) { return entry->Adress == sensorId; });
}

// --- what kinds of device the project holds ---

bool CZinkoDoc::HasUnknownComps() const {
    return std::any_of(comps.begin(), comps.end(),
                       [](const auto& c) { return c->IsSpecialKind32To40(); });
}

bool CZinkoDoc::HasPasswordPendingComps() const {
    return std::any_of(comps.begin(), comps.end(),
                       [](const auto& c) { return c->foundOnRadio != 0; });
}

bool CZinkoDoc::HasVirtualComps() const {
    return std::any_of(comps.begin(), comps.end(), [](const auto& c) { return c->planned != 0; });
}

bool CZinkoDoc::HasCompsInTestOperation() const {
    return std::any_of(comps.begin(), comps.end(),
                       [](const auto& c) { return c->testActive != 0; });
}
