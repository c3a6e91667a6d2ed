// Every number field of every page of the Divo-Zovavez's sheet goes through the number-field
// sweep (dialogs/NumberFieldSweep.h): in every state the page can show it in, each typed value is
// stored exactly and shown again the same, or refused by a message naming the field, with nothing
// stored. Both Divo-Zovavez types, at the software versions the pages tell apart, with devices on
// every data point that opens a page.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "RmSheetFixture.h"
#include "platform/OwnedProgram.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/SweepShares.h"
#include "support/qt/UntouchedSweep.h"
#include "support/TestServices.h"

namespace number_page_sweep_test {

namespace {

using namespace rmsheet;

// A page of the sheet: its resource and which of the pages with that resource (the rooms).
struct SweptPage {
    int resource;
    int occurrence;
};

// Type and software version: one of each type, one below every version gate, the other from the
// newest on; the pages tell the types apart by nothing but their versions.
struct Device {
    int type;
    int version;
};
const Device kDevices[] = {{26, 39}, {67, 26}};

// The stored sets each page is swept in: defaults, a device read in with its memory all zeros,
// and one read in with neighbouring bytes apart (flags, codes and values of every size).
const untouched::StoredSet& SweptSet(int index) {
    static const std::vector<untouched::StoredSet> sets = {
        untouched::StoredSets()[0],
        untouched::StoredSets()[1],
        {"mixed", [](CComp& rm) {
             const std::uint8_t pattern[] = {0x00, 0xFF, 0x02, 0x79, 0xC8, 0x01, 0x80};
             for (std::size_t i = 0; i < rm.parameterImage.size(); ++i) {
                 rm.parameterImage[i] = pattern[i % std::size(pattern)];
             }
             untouched::ReadIn(rm);
             untouched::FillSlots(rm, pattern[0]);
         }}};
    return sets[index];
}

// The modem's pages hold many fields, each probed on the whole sheet. In the sanitizer build,
// which spends several times the processor time on every probe, their fields are swept in
// shares, each its own test, every n-th field of the walk from the share's own on, so that no
// part of the program runs long. Each share walks the page's states again to find its fields, so
// the normal build sweeps every page whole: it learns a page's fields once.
#if defined(ZK_SANITIZED_BUILD)
constexpr int kTemplateShares = 12;
constexpr int kModemGeneralShares = 4;
#else
constexpr int kTemplateShares = 1;
constexpr int kModemGeneralShares = 1;
#endif

int SharesOf(const SweptPage& page) {
    switch (page.resource) {
        case devicesettings::page::kModemTemplates: return kTemplateShares;
        case devicesettings::page::kModemGeneral: return kModemGeneralShares;
        default: return 1;
    }
}

using Swept = std::tuple<Device, SweptPage, int, int>;

// The pages of the sheet the program builds for the device at its version, with devices on every
// data point that opens a page and the further functions released.
// Listed before any test runs, so in a program of its own.
std::vector<SweptPage> SheetPages(const Device& device) {
    OwnedProgram probe;
    CZinkoDoc doc(true, probe.services);
    auto place = [&doc](int type, const std::string& name) -> CComp& {
        const auto id = 196608 + static_cast<std::uint32_t>(doc.comps.size());
        doc.comps.push_back(std::make_unique<CComp>(doc.Services(), type, id, true, 0));
        doc.comps.back()->name = name;
        return *doc.comps.back();
    };
    CComp& rm = place(device.type, "Zentrale");
    SetSoftwareVersion(rm, device.version);
    ConnectEveryPage(rm, place);
    rm.roomManager.furtherFunctions = 1;
    std::vector<SweptPage> pages;
    const devicesettings::SheetPlan plan =
        devicesettings::RoomManagerSheet(rm, doc, devicesettings::HasModemOption(rm));
    for (const devicesettings::SheetPage& p : plan.pages) {
        const auto seen = std::count_if(pages.begin(), pages.end(), [&p](const SweptPage& q) {
            return q.resource == p.resource;
        });
        pages.push_back({p.resource, static_cast<int>(seen)});
    }
    return pages;
}

// Each page of each device's sheet in the stored sets; the older type differs by its version
// gates, which the defaults show, and the read-in sets are swept on the newer one, whose pages
// hold every field.
std::vector<Swept> SweptCases() {
    std::vector<Swept> cases;
    for (const Device& device : kDevices) {
        const int sets = device.type == kDevices[0].type ? 3 : 1;
        for (const SweptPage& page : SheetPages(device)) {
            for (int set = 0; set < sets; ++set) {
                for (int share = 0; share < SharesOf(page); ++share) {
                    cases.emplace_back(device, page, set, share);
                }
            }
        }
    }
    return cases;
}

class NumberPageSweep : public RmSheetFixture, public ::testing::WithParamInterface<Swept> {
protected:
    // Shows the page on the sheet as a tab click does; null when the sheet has no such page.
    static PropertyPage* ShowSwept(PropertySheet& sheet, const SweptPage& swept) {
        int seen = 0;
        for (int i = 0; i < sheet.PageCount(); ++i) {
            if (sheet.Page(i)->objectName() != QString::number(swept.resource)) continue;
            if (seen++ < swept.occurrence) continue;
            return sheet.SetActivePage(i) ? sheet.Page(i) : nullptr;
        }
        return nullptr;
    }

    std::vector<std::uint8_t> Stored(CComp& rm) {
        std::vector<std::uint8_t> bytes = untouched::Record(rm);
        const std::uint32_t mask = rm.pendingMask;
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&mask),
                     reinterpret_cast<const std::uint8_t*>(&mask) + sizeof mask);
        return bytes;
    }
};

TEST_P(NumberPageSweep, EveryNumberFieldTakesExactlyOrRefusesByName) {
    const auto [device, swept, set, share] = GetParam();
    CComp& rm = PlaceRoomManager(device.version, device.type);
    ConnectEveryPage(rm);
    // A read-in takes the version from the memory; the case's version is kept, as the device
    // reports it: the stored record keeps it in the version text.
    SweptSet(set).make(rm);
    rm.roomManager.versionText = "0,0,0,0,0, " + std::to_string(device.version) + ",0,0,0";
    rm.roomManager.ParseVersionText();
    rm.pendingMask = 0;
    rm.roomManager.furtherFunctions = 1;  // the presence, logic and scene pages
    const CComp original(rm);

    bool present = true;
    numbersweep::Target target{[&](const numbersweep::Target::Act& act) {
                                   OpenSheet(rm, [&](PropertySheet& sheet) {
                                       PropertyPage* shown = ShowSwept(sheet, swept);
                                       present = shown != nullptr;
                                       if (shown) act(sheet, *shown);
                                   });
                               },
                               [&] { return Stored(rm); }, [&] { rm.CopyFrom(original, true); },
                               nullptr, nullptr};
    OpenSheet(rm, [&](PropertySheet& sheet) { present = ShowSwept(sheet, swept) != nullptr; });
    ASSERT_TRUE(present) << "the sheet of this stored set lacks the page";
    numbersweep::Sweeper sweeper(target, ui, set == 0);
    if (SharesOf(swept) > 1) sweeper.ProbeOnly(sweepshares::FieldsOfShare(share, SharesOf(swept)));
    sweeper.Run();
}

std::string PageName(const ::testing::TestParamInfo<Swept>& info) {
    const auto& [device, swept, set, share] = info.param;
    std::string name = "type" + std::to_string(device.type) + "v" + std::to_string(device.version) +
                       "page" + std::to_string(swept.resource) + "n" +
                       std::to_string(swept.occurrence) + "_" + SweptSet(set).name;
    if (SharesOf(swept) > 1) name += "_share" + std::to_string(share + 1);
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, NumberPageSweep,
                         ::testing::ValuesIn(SweptCases()), PageName);

}  // namespace

}  // namespace number_page_sweep_test
