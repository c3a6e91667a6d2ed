// The Divo-Zovavez's sheet, opened with every page it can show, every page looked at and nothing
// touched: "Übernehmen" and "OK" change no byte of the stored configuration nor of the device
// image built from it, and no message comes. Walked for every software version the pages tell
// apart, for both Divo-Zovavez types, and for the sweep's stored sets (UntouchedSweep.h).

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "model/RoomManagerDataPoints.h"
#include "rmpages/PropPageRMBluetoothAllg.h"
#include "rmpages/PropPageRMBluetoothTextvorlagen.h"
#include "rmpages/PropPageRMEnergieAllg.h"
#include "rmpages/PropPageRMEnergieImp.h"
#include "rmpages/PropPageRMJalo.h"
#include "rmpages/PropPageRMRauchmelder.h"
#include "rmpages/PropPageRMRaum.h"
#include "rmpages/PropPageRMSicherheit.h"
#include "rmpages/PropPageRMSicherheitAllg.h"
#include "rmpages/PropPageRMSzene.h"
#include "rmpages/RmModemTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "support/RoundTripWalk.h"
#include "support/qt/UntouchedSweep.h"

namespace untouched_sheet_sweep_test {

namespace {

using namespace rmsheet;
using untouched::Bytes;
using untouched::FirstDifference;
using untouched::Image;
using untouched::Record;
namespace page = devicesettings::page;

class UntouchedSheetSweep : public RmSheetFixture, public ::testing::WithParamInterface<int> {
protected:
    CComp& PlaceFilled(int version, int type, const untouched::StoredSet& set) {
        CComp& rm = PlaceRoomManager(version, type);
        ConnectEveryPage(rm);
        // A read-in takes the version, numbers and text, from the memory; writing the record
        // takes the numbers back from the text. The case's version is kept.
        set.make(rm);
        rm.roomManager.softwareVersion = {version, 0, 0, 0};
        VersionIntoText(rm);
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
            page::kEnergyMeter,     page::kEnergyOverview, page::kEnergyGeneral,
            page::kModemGeneral,    page::kModemAlarms,    page::kModemTemplates,
            page::kModemCalls,      page::kMiscellaneous};
        for (int resource : onlyPages.empty() ? everyPage : onlyPages) {
            // The energy main page comes with the full capacity only.
            if (resource == page::kEnergyGeneral &&
                rm.roomManager.SoftwareVersion() < rm_version::kFullCapacity) {
                continue;
            }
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

// A device read in whose memory repeats `pattern`: neighbouring values differ, flags and codes
// get unlike bytes.
untouched::StoredSet ReadInPattern(const std::string& name, std::vector<std::uint8_t> pattern) {
    return {name, [pattern](CComp& comp) {
                for (std::size_t i = 0; i < comp.parameterImage.size(); ++i) {
                    comp.parameterImage[i] = pattern[i % pattern.size()];
                }
                untouched::ReadIn(comp);
                untouched::FillSlots(comp, pattern.front());
            }};
}

// A device read in whose memory holds `byteAt(i)` at every place i.
untouched::StoredSet ReadInBytes(const char* name,
                                 std::function<std::uint8_t(std::size_t)> byteAt) {
    return {name, [byteAt](CComp& rm) {
                for (std::size_t i = 0; i < rm.parameterImage.size(); ++i) {
                    rm.parameterImage[i] = byteAt(i);
                }
                untouched::ReadIn(rm);
            }};
}

// The sweep's stored sets (a new device, its memory read in at zeros, ones, the signed bounds,
// values between slider steps, off the send steps and codes no list holds), and memories no single
// byte makes: neighbouring bytes apart (a set flag beside a zero code and the other way round),
// every byte its own value, and scattered bytes.
std::vector<untouched::StoredSet> SweptSets() {
    std::vector<untouched::StoredSet> sets = untouched::StoredSets();
    sets.push_back(ReadInPattern("alternating", {0x55, 0xAA}));
    sets.push_back(ReadInPattern("onesAndZeros", {0xFF, 0x00}));
    sets.push_back(ReadInPattern("zerosAndOnes", {0x00, 0xFF}));
    sets.push_back(ReadInPattern("mixed", {0x00, 0xFF, 0x02, 0x79, 0xC8, 0x01, 0x80}));
    sets.push_back(
        ReadInBytes("ascending", [](std::size_t i) { return static_cast<std::uint8_t>(i); }));
    sets.push_back(ReadInBytes("scattered", [](std::size_t i) {
        return static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    }));
    return sets;
}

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

// Every version at which the first type's memory or pages change; the second type differs from
// it by nothing but its versions.
INSTANTIATE_TEST_SUITE_P(EveryVersion, UntouchedSheetSweep,
                         ::testing::ValuesIn(roundtrip::RoomManagerGates(26)));

// --- what the user does change lands, and nothing beside it ------------------------------------

using Field = std::function<std::int32_t&(CComp&)>;

// The sweep's sheet without its versions.
class SheetTouch : public UntouchedSheetSweep {};

struct TouchCase {
    const char* what;
    int page;
    std::function<void(PropertyPage&)> touch;
    // The values the touch changes (the element's changed word among them) and what they become.
    std::vector<std::pair<Field, std::int32_t>> changes;
};

QComboBox* ComboOf(PropertyPage& page, int id) {
    return page.Control<QComboBox>(id);
}
void ClickBox(PropertyPage& page, int id) {
    page.Control<QCheckBox>(id)->click();
}

CRMSicherheit& FirstSecurityInput(CComp& rm) {
    return *RMElement(rm.roomManager.securityInputs, 0);
}
CRMRauchEingang& FirstSmokeInput(CComp& rm) {
    return *RMElement(rm.roomManager.smokeInputs, 0);
}
CRMEnergie& FirstEnergyInput(CComp& rm) {
    return *RMElement(rm.roomManager.energyInputs, 0);
}
CRMBluetoothTextvorlagen& FirstTemplate(CComp& rm) {
    return *RMElement(rm.roomManager.textTemplates, 0);
}

TEST_F(SheetTouch, ATouchedControlStoresItsValueAndNothingElse) {
    // One control of each page kind changed on a device read in with codes no list holds: its value
    // and its element's changed word are stored, every other byte stays.
    const TouchCase cases[] = {
        {"arming source zone",
         page::kSecurityGeneral,
         [](PropertyPage& p) {
             Choose(ComboOf(p, CPropPageRMSicherheitAllg::SourceId(
                                   0, CPropPageRMSicherheitAllg::kZone)),
                    2);
         },
         {{[](CComp& rm) -> std::int32_t& {
               return rm.roomManager.securityGeneral.armingSources[0].zone;
           },
           2},
          {[](CComp& rm) -> std::int32_t& { return rm.roomManager.securityGeneral.changed; }, 1}}},
        {"security input zone",
         page::kSecurityInputs,
         [](PropertyPage& p) { Choose(ComboOf(p, CPropPageRMSicherheit::kInputRows[0].zone), 3); },
         {{[](CComp& rm) -> std::int32_t& { return FirstSecurityInput(rm).zone; }, 3},
          {[](CComp& rm) -> std::int32_t& { return FirstSecurityInput(rm).changed; }, 1}}},
        {"smoke alarm state",
         page::kSmokeDetectors,
         [](PropertyPage& p) {
             Choose(
                 ComboOf(p, CPropPageRMRauchmelder::RowId(0, CPropPageRMRauchmelder::kAlarmState)),
                 1);
         },
         {{[](CComp& rm) -> std::int32_t& { return FirstSmokeInput(rm).alarmState; }, 1},
          {[](CComp& rm) -> std::int32_t& { return FirstSmokeInput(rm).changed; }, 1}}},
        {"typed tariff",
         page::kEnergyImpulse,
         [](PropertyPage& p) {
             Type(p.Control<QLineEdit>(CPropPageRMEnergieImp::kTariff), "1,25");
         },
         {{[](CComp& rm) -> std::int32_t& { return FirstEnergyInput(rm).value12; }, 125},
          {[](CComp& rm) -> std::int32_t& { return FirstEnergyInput(rm).value13; }, 125},
          {[](CComp& rm) -> std::int32_t& { return FirstEnergyInput(rm).value11; }, 0},
          {[](CComp& rm) -> std::int32_t& { return FirstEnergyInput(rm).changed; }, 1}}},
        {"overview page box",
         page::kEnergyOverview,
         [](PropertyPage& p) { ClickBox(p, CPropPageRMEnergieAllg::kShowOverview); },
         {{[](CComp& rm) -> std::int32_t& { return rm.roomManager.energyGeneral.fourValues[3]; },
           0},
          {[](CComp& rm) -> std::int32_t& { return rm.roomManager.energyGeneral.changed; }, 1}}},
        // Without a phone file only "-------------" is offered: choosing it drops maker and model.
        // The page marks the phone list too, but its bytes stay: its word goes back at OK.
        {"phone maker",
         page::kModemGeneral,
         [](PropertyPage& p) {
             Choose(ComboOf(p, CPropPageRMBluetoothAllg::kMaker), CRMBluetoothAllg::kNoPhoneChoice);
         },
         {{[](CComp& rm) -> std::int32_t& { return rm.roomManager.modemSettings.maker; },
           CRMBluetoothAllg::kNoPhoneChoice},
          {[](CComp& rm) -> std::int32_t& { return rm.roomManager.modemSettings.model; },
           CRMBluetoothAllg::kNoPhoneChoice},
          {[](CComp& rm) -> std::int32_t& { return rm.roomManager.modemSettings.changed; }, 1}}},
        {"status introduction",
         page::kModemTemplates,
         [](PropertyPage& p) { ClickBox(p, CPropPageRMBluetoothTextvorlagen::kStatusIntroduction); },
         {{[](CComp& rm) -> std::int32_t& { return FirstTemplate(rm).eighthValue; }, 0},
          {[](CComp& rm) -> std::int32_t& { return FirstTemplate(rm).changed; }, 1}}},
    };
    const untouched::StoredSet twoHundred = untouched::StoredSets().back();
    ASSERT_EQ(twoHundred.name, "twoHundred");
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& rm = PlaceFilled(39, 26, twoHundred);
        const Bytes before = Record(rm);
        std::vector<std::int32_t> old;
        for (const auto& [field, value] : c.changes) old.push_back(field(rm));
        ui.calls.clear();
        OpenSheet(rm, [&](PropertySheet& sheet) {
            PropertyPage* shown = ShowPage(sheet, c.page);
            ASSERT_NE(shown, nullptr);
            c.touch(*shown);
            Button(sheet, IDOK);
        });
        EXPECT_FALSE(stayedOpen);
        std::vector<int> messages = ui.MessageIds();
        std::erase(messages, modem_page_text::kNoCallers);
        EXPECT_EQ(messages, std::vector<int>{});
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            const auto& [field, value] = c.changes[i];
            EXPECT_EQ(field(rm), value) << "value " << i;
            field(rm) = old[i];
        }
        EXPECT_EQ(FirstDifference(before, Record(rm)), "") << "beside the touched value";
    }
}

// What the user changed and then left for another page is stored all the same when the sheet's
// OK comes after coming back (showing the page again fills it from what it kept).
TEST_F(SheetTouch, AChangeSurvivesAVisitToAnotherPage) {
    const struct Case {
        const char* what;
        std::function<void(CComp&)> setUp;
        int page;
        std::function<void(PropertyPage&)> touch;
        std::function<void(CComp&)> expect;
    } cases[] = {
        {"typed shading threshold",
         [this](CComp& rm) {
             Target(rm, 50);
             Feed(rm, 24, 10, "Außenfühler");
             RMElement(rm.roomManager.shadingGroups, 0)->release =
                 CRMVar(CRMVar::kOutsideTemperature, 4, 7);
             RMElement(rm.roomManager.shadingGroups, 0)->releaseValue = 2.5F;
         },
         page::kShading,
         [](PropertyPage& p) {
             Type(p.Control<QLineEdit>(CPropPageRMJalo::RowId(0, CPropPageRMJalo::kValueEdit)),
                  "18,5");
         },
         [](CComp& rm) {
             EXPECT_EQ(RMElement(rm.roomManager.shadingGroups, 0)->releaseValue, 18.5F);
         }},
        {"scene switched on",
         [](CComp& rm) {
             rm.roomManager.furtherFunctions = 1;
             RMElement(rm.roomManager.scenes, 0)->inUse = 0;
         },
         page::kScenes,
         [](PropertyPage& p) {
             p.Control<QCheckBox>(CPropPageRMSzene::SceneId(0, CPropPageRMSzene::kEnable))->click();
         },
         [](CComp& rm) { EXPECT_EQ(RMElement(rm.roomManager.scenes, 0)->inUse, 1); }},
        {"typed tariff",
         [this](CComp& rm) { Feed(rm, 53, RMEnergyInputNumber(0), "Impulszähler"); },
         page::kEnergyImpulse,
         [](PropertyPage& p) {
             Type(p.Control<QLineEdit>(CPropPageRMEnergieImp::kTariff), "1,25");
         },
         [](CComp& rm) { EXPECT_EQ(FirstEnergyInput(rm).value12, 125); }},
        {"room's local keys", [](CComp& rm) { RMElement(rm.roomManager.rooms, 0)->localKeys = 0; },
         page::kRoom, [](PropertyPage& p) { ClickBox(p, CPropPageRMRaum::kLocalKeys); },
         [](CComp& rm) { EXPECT_EQ(RMElement(rm.roomManager.rooms, 0)->localKeys, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& rm = PlaceRoomManager(37);
        c.setUp(rm);
        ui.calls.clear();
        OpenSheet(rm, [&](PropertySheet& sheet) {
            PropertyPage* shown = ShowPage(sheet, c.page);
            ASSERT_NE(shown, nullptr);
            c.touch(*shown);
            const int other = sheet.Page(0) == shown ? 1 : 0;
            ASSERT_TRUE(sheet.SetActivePage(other));
            ASSERT_EQ(ShowPage(sheet, c.page), shown);
            Button(sheet, IDOK);
        });
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
        c.expect(rm);
    }
}

// A code no list holds is shown as its number, so that the user sees what the device holds.
TEST_F(SheetTouch, ACodeNoListHoldsShowsAsItsNumber) {
    using Allg = CPropPageRMSicherheitAllg;
    using Smoke = CPropPageRMRauchmelder;
    const struct Case {
        const char* what;
        int page;
        int combo;
        Field stored;
    } cases[] = {
        {"arming source kind", page::kSecurityGeneral, Allg::SourceId(0, Allg::kKind),
         [](CComp& rm) -> std::int32_t& {
             return rm.roomManager.securityGeneral.armingSources[0].type;
         }},
        {"arming source object", page::kSecurityGeneral, Allg::SourceId(0, Allg::kObject),
         [](CComp& rm) -> std::int32_t& {
             return rm.roomManager.securityGeneral.armingSources[0].source;
         }},
        {"arming source value", page::kSecurityGeneral, Allg::SourceId(0, Allg::kValue),
         [](CComp& rm) -> std::int32_t& {
             return rm.roomManager.securityGeneral.armingSources[0].activeAt;
         }},
        {"arming source zone", page::kSecurityGeneral, Allg::SourceId(0, Allg::kZone),
         [](CComp& rm) -> std::int32_t& {
             return rm.roomManager.securityGeneral.armingSources[0].zone;
         }},
        {"security input zone", page::kSecurityInputs, CPropPageRMSicherheit::kInputRows[0].zone,
         [](CComp& rm) -> std::int32_t& { return FirstSecurityInput(rm).zone; }},
        {"security input alarm state", page::kSecurityInputs,
         CPropPageRMSicherheit::kInputRows[0].alarmState,
         [](CComp& rm) -> std::int32_t& { return FirstSecurityInput(rm).alarmState; }},
        {"window contact room", page::kSecurityInputs, CPropPageRMSicherheit::kWindowRowIds[0].room,
         [](CComp& rm) -> std::int32_t& {
             return RMElement(rm.roomManager.windowContacts, 0)->valueG;
         }},
        {"smoke alarm state", page::kSmokeDetectors, Smoke::RowId(0, Smoke::kAlarmState),
         [](CComp& rm) -> std::int32_t& { return FirstSmokeInput(rm).alarmState; }},
        {"limit period", page::kEnergyImpulse, CPropPageRMEnergieImp::kLimitPeriod,
         [](CComp& rm) -> std::int32_t& { return FirstEnergyInput(rm).value17; }},
        {"overview period", page::kEnergyOverview, CPropPageRMEnergieAllg::kPeriod[0],
         [](CComp& rm) -> std::int32_t& {
             return rm.roomManager.energyGeneral.lines[0].thirdValue;
         }},
        {"phone maker", page::kModemGeneral, CPropPageRMBluetoothAllg::kMaker,
         [](CComp& rm) -> std::int32_t& { return rm.roomManager.modemSettings.maker; }},
    };
    const untouched::StoredSet twoHundred = untouched::StoredSets().back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& rm = PlaceFilled(39, 26, twoHundred);
        OpenSheet(rm, [&](PropertySheet& sheet) {
            PropertyPage* shown = ShowPage(sheet, c.page);
            ASSERT_NE(shown, nullptr);
            const QComboBox* combo = ComboOf(*shown, c.combo);
            EXPECT_EQ(combo->currentIndex(), -1);
            EXPECT_EQ(combo->placeholderText(), QString::number(c.stored(rm)));
        });
    }
}

// A device's second tariff word apart from the first, which no memory filled with one byte makes,
// is kept by an untouched OK of every energy input page.
TEST_F(SheetTouch, ADevicesOwnSecondTariffWordIsKept) {
    for (int energyPage :
         {page::kEnergyImpulse, page::kEnergySensor, page::kEnergyInterface, page::kEnergyMeter}) {
        CComp& rm = PlaceFilled(39, 26, untouched::StoredSets().front());
        for (int i = 0; i < CRoomManager::kEnergyInputs; ++i) {
            RMElement(rm.roomManager.energyInputs, i)->value12 = 7;
            RMElement(rm.roomManager.energyInputs, i)->value13 = 9;
        }
        ExpectUntouchedSheetChangesNothing(rm, "page " + std::to_string(energyPage), {energyPage});
    }
}

// An input renamed and applied on its own page, then the overview and main pages looked at, left
// and looked at again: OK stores the name and nothing the user left alone on the other pages.
TEST_F(SheetTouch, ARenamedInputChangesOnlyItsNameOverPageChanges) {
    for (const char* setName : {"defaults", "twoHundred", "between"}) {
        SCOPED_TRACE(setName);
        untouched::StoredSet set;
        for (const untouched::StoredSet& s : untouched::StoredSets()) {
            if (s.name == setName) set = s;
        }
        CComp& rm = PlaceFilled(39, 26, set);
        // The overview's first line shows the renamed input's energy; its line mask as stored.
        CRMEnergieAllg::Line& line = rm.roomManager.energyGeneral.lines[0];
        line.dataPoint = 0;
        line.dataPointInUse = CPropPageRMEnergieAllg::kEnergyKind;
        CRMEnergie& input = FirstEnergyInput(rm);
        const Bytes before = Record(rm);
        const std::string oldName = input.Name();
        const std::int32_t oldChanged = input.changed;
        ui.calls.clear();
        OpenSheet(rm, [&](PropertySheet& sheet) {
            const auto lookAtSums = [&]() -> QString {
                PropertyPage* overview = ShowPage(sheet, page::kEnergyOverview);
                EXPECT_NE(ShowPage(sheet, page::kEnergyGeneral), nullptr);
                if (!overview) return "no overview";
                return ComboOf(*overview, CPropPageRMEnergieAllg::SourceId(0, 0))->currentText();
            };
            lookAtSums();
            PropertyPage* inputPage = ShowPage(sheet, page::kEnergyImpulse);
            ASSERT_NE(inputPage, nullptr);
            Type(inputPage->Control<QLineEdit>(CPropPageRMEnergieImp::kName), "Wasser");
            sheet.OnCommand(kIdApply);
            for (int round = 0; round < 2; ++round) {
                const QString shown = lookAtSums();
                if (set.name == "defaults") {
                    EXPECT_TRUE(shown.contains("Wasser")) << round;
                }
                ASSERT_NE(ShowPage(sheet, page::kEnergySensor), nullptr);
            }
            Button(sheet, IDOK);
        });
        EXPECT_FALSE(stayedOpen);
        std::vector<int> messages = ui.MessageIds();
        std::erase(messages, modem_page_text::kNoCallers);
        EXPECT_EQ(messages, std::vector<int>{});
        EXPECT_EQ(input.Name(), "Wasser");
        EXPECT_EQ(input.changed, 1);
        input.SetName(oldName);
        input.changed = oldChanged;
        EXPECT_EQ(FirstDifference(before, Record(rm)), "") << "beside the name";
    }
}

}  // namespace

}  // namespace untouched_sheet_sweep_test
