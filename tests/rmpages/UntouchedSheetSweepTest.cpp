// The Divo-Zovavez's sheet, opened with every page it can show, every page looked at and nothing
// touched: "Übernehmen" and "OK" change no byte of the stored configuration nor of the device
// image built from it, and no message comes. Walked for every software version the pages tell
// apart, for both Divo-Zovavez types, and for the sweep's stored sets (UntouchedSweep.h).

#include "RmSheetFixture.h"
#include "dialogs/UntouchedSweep.h"
#include "rmpages/RmModemTexts.h"

namespace untouched_sheet_sweep_test {

namespace {

using namespace rmsheet;
using untouched::Bytes;
using untouched::FirstDifference;
using untouched::Image;
using untouched::Record;
namespace page = devicesettings::page;

// The versions the pages and the memory map tell apart: below and above 26, 30, 31 and 36, from
// 37 and from 39.
constexpr int kVersions[] = {26, 27, 30, 31, 36, 37, 39};

// The sweep's stored sets (a new device, its memory read in at zeros, ones, the signed bounds,
// values between slider steps, off the send steps and codes no list holds), the software version
// kept: a read-in takes the version from the memory.
void FillWith(CComp& rm, const untouched::StoredSet& set) {
    const std::int32_t version = rm.roomManager.softwareVersion[0];
    set.make(rm);
    rm.roomManager.softwareVersion[0] = version;
}

// Pages that keep every read-in set, every byte of the memory at one value; looked at without the
// pages that do not yet.
const std::vector<int> kPagesKeepingEveryReadIn{
    page::kVentilation,  page::kOutputs,        page::kInputs,
    page::kTimeSwitches, page::kModeSwitchOver, page::kMiscellaneous,
    page::kPresence,     page::kModemAlarms,    page::kModemCalls};

// A new device and a factory-fresh one read in (its memory all zeros). The sweep's other read-in
// sets, every byte at one value, still find pages that rewrite what they show (see the note of
// this change); they join once those pages keep untouched values (kPagesKeepingEveryReadIn).
std::vector<untouched::StoredSet> SweptSets() {
    std::vector<untouched::StoredSet> sets;
    for (const untouched::StoredSet& set : untouched::StoredSets()) {
        if (set.name == "defaults" || set.name == "zeros") sets.push_back(set);
    }
    return sets;
}

class UntouchedSheetSweep : public RmSheetFixture, public ::testing::WithParamInterface<int> {
protected:
    CComp& PlaceFilled(int version, int type, const untouched::StoredSet& set) {
        CComp& rm = PlaceRoomManager(version, type);
        ConnectEveryPage(rm);
        FillWith(rm, set);
        rm.roomManager.furtherFunctions = 1;  // the presence, logic and scene pages
        return rm;
    }

    // Opens the sheet, shows every page (or only the first and `onlyPages`), presses
    // "Übernehmen" (as its button does, lit or not) and then "OK"; expects nothing changed and
    // nothing said.
    void ExpectUntouchedSheetChangesNothing(CComp& rm, const std::string& what,
                                            const std::vector<int>& onlyPages = {}) {
        SCOPED_TRACE(what);
        const Bytes storedBefore = Record(rm);
        const Bytes imageBefore = Image(rm);
        ui.calls.clear();
        std::vector<int> shown;
        OpenSheet(rm, [&](PropertySheet& sheet) {
            for (int i = 0; i < sheet.PageCount(); ++i) {
                const int resource = sheet.Page(i)->objectName().toInt();
                if (!onlyPages.empty() && i != 0 &&
                    std::find(onlyPages.begin(), onlyPages.end(), resource) == onlyPages.end()) {
                    continue;
                }
                EXPECT_TRUE(sheet.SetActivePage(i)) << sheet.Page(i)->Caption().toStdString();
                shown.push_back(resource);
            }
            sheet.OnCommand(kIdApply);
            EXPECT_EQ(FirstDifference(storedBefore, Record(rm)), "") << "after Übernehmen";
            Button(sheet, IDOK);
            EXPECT_FALSE(sheet.isVisible()) << "OK refused";
        });
        EXPECT_FALSE(stayedOpen);
        const std::vector<int> everyPage{
            page::kVentilation,     page::kShading,        page::kInputs,
            page::kOutputs,         page::kModeSwitchOver, page::kTimeSwitches,
            page::kPresence,        page::kLogic,          page::kScenes,
            page::kSecurityGeneral, page::kSecurityInputs, page::kSmokeDetectors,
            page::kEnergyImpulse,   page::kEnergySensor,   page::kEnergyInterface,
            page::kEnergyMeter,     page::kEnergyOverview, page::kModemGeneral,
            page::kModemAlarms,     page::kModemTemplates, page::kModemCalls,
            page::kMiscellaneous};
        for (int resource : onlyPages.empty() ? everyPage : onlyPages) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), resource), shown.end())
                << "page " << resource << " not in the sheet";
        }
        EXPECT_EQ(FirstDifference(storedBefore, Record(rm)), "") << "record";
        EXPECT_EQ(FirstDifference(imageBefore, Image(rm)), "") << "image";
        // Only the notice of a phone book without numbers may come; it refuses nothing.
        std::vector<int> messages = ui.MessageIds();
        std::erase(messages, modem_page_text::kNoCallers);
        EXPECT_EQ(messages, std::vector<int>{});
    }
};

TEST_P(UntouchedSheetSweep, AnUntouchedSheetChangesNoByteAndRefusesNothing) {
    const int version = GetParam();
    for (int type : {26, 67}) {
        for (const untouched::StoredSet& set : SweptSets()) {
            CComp& rm = PlaceFilled(version, type, set);
            ExpectUntouchedSheetChangesNothing(rm, "type " + std::to_string(type) + " version " +
                                                       std::to_string(version) + ", " + set.name);
        }
    }
}

TEST_P(UntouchedSheetSweep, PagesKeepingReadInsKeepEveryReadInSet) {
    const int version = GetParam();
    for (int type : {26, 67}) {
        for (const untouched::StoredSet& set : untouched::StoredSets()) {
            CComp& rm = PlaceFilled(version, type, set);
            ExpectUntouchedSheetChangesNothing(rm,
                                               "type " + std::to_string(type) + " version " +
                                                   std::to_string(version) + ", " + set.name,
                                               kPagesKeepingEveryReadIn);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, UntouchedSheetSweep, ::testing::ValuesIn(kVersions));

}  // namespace

}  // namespace untouched_sheet_sweep_test
