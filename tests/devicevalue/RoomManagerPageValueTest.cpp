// Every page of the Divo-Zovavez's sheet, as the sheet shows it for a device read in from the
// simulated gateway with a device on every data point that opens a page (every room, an energy
// input of each kind), at every version where its memory or its pages change: every number field
// reaches the device exactly as typed, or refuses by name with a range the device holds
// (DeviceValueSweep.h). The pages are walked in shares; the typed values of a share's pages in a
// round go to the device in one load.

#include <algorithm>
#include <set>
#include <tuple>

#include "DeviceValueFixture.h"
#include "model/LoadBlocks.h"
#include "model/RoomManagerDataPoints.h"
#include "roommanager/RMJalo.h"
#include "roommanager/RMLogik.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/PropertySheet.h"

namespace room_manager_page_value_test {

namespace {

using namespace devicevalue;

class RoomManagerPageValue : public DeviceValueFixture,
                             public ::testing::WithParamInterface<std::tuple<int, int, int>> {
protected:
    // Devices on every data point that opens a page: every room, ventilation, operating-mode
    // switch-over, shading, time switches, inputs, outputs, security and smoke detectors, and an
    // energy input of each kind; the tables go to the device, so that the read-in brings them
    // back.
    void ConnectEveryPage(CComp& rm) {
        for (int point : {11, 30, 40, 50, 100, 120, 170, 180}) Target(rm, point);
        for (int room = 1; room < CRoomManager::kRooms; ++room) {
            Target(rm, rmpoints::kFirstRoomTemperature + room);
        }
        const std::pair<int, std::uint32_t> feeds[] = {{53, 0}, {54, 0}, {63, 0}, {62, 17}};
        for (int input = 0; input < static_cast<int>(std::size(feeds)); ++input) {
            const auto [type, channel] = feeds[input];
            const std::uint32_t sender = Place(type, "Energie " + std::to_string(input)).id;
            rm.AppendSensorEntry(sender, channel,
                                 static_cast<std::uint32_t>(RMEnergyInputNumber(input)));
        }
        rm.pendingMask |= loadblocks::kSensorTable | loadblocks::kTargetTable;
        rm.roomManager.furtherFunctions = 1;  // the presence, logic and scene pages
        ReleaseByValues(rm);
    }
    // From the full version on, a threshold and a fixed value compared with are typed, where a
    // release or a link compares with a room's temperature: the first shading group is released
    // by the second room's temperature, the first logic link compares it with a fixed value. The
    // walk sets each combo box to its first or last entry, where neither field shows, so the
    // device holds these from the start.
    static void ReleaseByValues(CComp& rm) {
        CRoomManager& m = rm.roomManager;
        if (m.SoftwareVersion() < rm_version::kFullCapacity) return;
        const CRMVar secondRoom(CRMVar::kRoomTemperature, 1, 0);
        if (CRMJalo* group = RMElement(m.shadingGroups, 0)) group->release = secondRoom;
        if (CRMLogik* link = RMElement(m.logicLinks, 0)) {
            link->inUse = 1;
            link->logicOperator = CRMLogik::kGreater;
            link->operand1 = secondRoom;
            link->operand2 = CRMVar(CRMVar::kFixedValue, 0, 0);
        }
        rm.pendingMask |= loadblocks::kParameters;
    }
    // A data point the device's version has no target for (its table is shorter below 39) is
    // left alone.
    static void Target(CComp& rm, int dataPoint) {
        const auto slot = static_cast<std::size_t>(dataPoint);
        const auto held = static_cast<std::size_t>(std::max(rm.GetTargetCount(), 0));
        if (slot < std::min(rm.targetEntries.size(), held)) {
            rm.targetEntries[slot]->AdressTarget = 0x40000;
        }
    }

    // The sheet's pages, as it shows them for the device.
    std::vector<std::string> Pages() {
        std::vector<std::string> pages;
        OpenFromPlan(*Device(), false, [&](Dialog& window) {
            auto& sheet = static_cast<PropertySheet&>(window);
            for (int i = 0; i < sheet.PageCount(); ++i) {
                pages.push_back(sheet.Page(i)->Caption().toStdString());
            }
        });
        return pages;
    }

    // The sheet's pages of one share: every `shares`-th page from the `share`-th on.
    Window SheetWindow(const std::string& what, int share, int shares) {
        Window window = WindowOf(what, false);
        const std::vector<std::string> pages = Pages();
        std::vector<int> walked;
        for (int page = share; page < static_cast<int>(pages.size()); page += shares) {
            walked.push_back(page);
            window.partNames.push_back(pages[static_cast<std::size_t>(page)]);
        }
        window.parts = static_cast<int>(walked.size());
        // Its combo boxes choose what a row sends or switches, not which fields it shows.
        window.everyEntry = false;
        window.open = [this, walked](int part, const std::function<void(Dialog&, QWidget&)>& act) {
            CComp* rm = Device();
            if (!rm || part < 0 || part >= static_cast<int>(walked.size())) return false;
            const int page = walked[static_cast<std::size_t>(part)];
            return OpenFromPlan(*rm, false, [&](Dialog& w) {
                auto& sheet = static_cast<PropertySheet&>(w);
                if (page < sheet.PageCount() && sheet.SetActivePage(page)) {
                    act(sheet, *sheet.Page(page));
                } else {
                    ADD_FAILURE() << "page " << page << " not shown";
                }
            });
        };
        return window;
    }
};

// The sheet's pages are walked in shares, each its own test, so that the long walk of one
// version spreads over the program's parts; together the shares walk every page. The sanitizer
// build spends several times the processor time on every opening of the sheet: its shares are
// smaller.
#if defined(ZK_SANITIZED_BUILD)
constexpr int kPageShares = 8;
#else
constexpr int kPageShares = 4;
#endif

TEST_P(RoomManagerPageValue, EveryNumberFieldReachesTheDeviceOrIsRefusedByName) {
    const auto [type, version, share] = GetParam();
    const std::string what = "type " + std::to_string(type) + " version " +
                             std::to_string(version) + " pages " + std::to_string(share + 1) +
                             " of " + std::to_string(kPageShares);
    // Its tables stay as loaded; the blocks that hold the pages' values are read back.
    rereadBlocks = loadblocks::kParameters | loadblocks::kExtraParameters |
                   loadblocks::kMeasurement | loadblocks::kRadioTest | loadblocks::kTail;
    // The device says it has a Divo-Zovavez's target slots, as one on the plan has them.
    targetSlots = CComp(type, 1, true, static_cast<std::uint16_t>(version)).targetSlots;
    if (!Prepare(type, version, [this](CComp& rm) { ConnectEveryPage(rm); })) return;
    Sweep sweep(SheetWindow(what, share, kPageShares), ui);
    sweep.Run();
    std::cout << "[ SWEPT ] " << what << ": " << sweep.FieldCount() << " number fields, "
              << sweep.Loads() << " loads\n";
    Discard();
}

// The pages tell the two types apart by nothing but their versions: the first type is walked at
// every version where its memory or its pages change, the second at its newest. The sanitizer
// build, which spends several times the processor time on every opening of the sheet, walks the
// two ends of that range: the first type at its oldest and the second at its newest, whose pages
// hold every field; the normal build walks every version.
std::vector<std::tuple<int, int, int>> Devices() {
    std::vector<std::tuple<int, int, int>> devices;
    for (const int type : roundtrip::SweptTypes()) {
        if (!roundtrip::IsRoomManager(type)) continue;
        const std::vector<int> gates = roundtrip::RoomManagerGates(type);
        std::set<int> versions(gates.begin(), gates.end());
        if (!devices.empty()) versions = {*versions.rbegin()};
#if defined(ZK_SANITIZED_BUILD)
        if (devices.empty()) versions = {*versions.begin()};
#endif
        for (const int version : versions) {
            for (int share = 0; share < kPageShares; ++share) {
                devices.emplace_back(type, version, share);
            }
        }
    }
    return devices;
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, RoomManagerPageValue, ::testing::ValuesIn(Devices()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>>& info) {
                             return "type" + std::to_string(std::get<0>(info.param)) + "v" +
                                    std::to_string(std::get<1>(info.param)) + "_pages" +
                                    std::to_string(std::get<2>(info.param) + 1);
                         });

}  // namespace

}  // namespace room_manager_page_value_test
