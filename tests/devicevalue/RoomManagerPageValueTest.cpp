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
#include "roommanager/RoomManagerVersions.h"
#include "ui/PropertySheet.h"

namespace room_manager_page_value_test {

namespace {

using namespace devicevalue;

class RoomManagerPageValue : public DeviceValueFixture,
                             public ::testing::WithParamInterface<std::tuple<int, int, int>> {
protected:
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
    targetSlots =
        CComp(TestServices(), type, 1, true, static_cast<std::uint16_t>(version)).targetSlots;
    if (!Prepare(type, version, [this](CComp& rm) { ConnectEveryRoomManagerPage(rm); })) return;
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
