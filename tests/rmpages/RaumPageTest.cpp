// "Raum 1" .. "Raum 6": set points in °C stored in tenths, the heating-below-cooling check that
// keeps the page, the room temperature source with its offset and the thermostats' own-temperature
// flags, the groups the room's connections call for, and the week programme kept until OK.

#include <QApplication>
#include <QCheckBox>

#include <optional>

#include "RmSheetFixture.h"
#include "dialogs/WeekProgramDlg.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "platform/Archive.h"
#include "rmpages/PropPageRMJalo.h"
#include "rmpages/PropPageRMRauchmelder.h"
#include "rmpages/PropPageRMRaum.h"
#include "rmpages/PropPageRMSchaltuhr.h"
#include "rmpages/RmRoomTexts.h"
#include "support/qt/UntouchedSweep.h"
#include "ui/FieldName.h"

namespace raum_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMRaum;

using devicetypes::kRadiatorThermostat;

class RaumPage : public RmSheetFixture {
protected:
    // Shows the page of the room index as a tab click does.
    static Page* ShowRoom(PropertySheet& sheet, int index) {
        for (int i = 0; i < sheet.PageCount(); ++i) {
            auto* page = dynamic_cast<Page*>(sheet.Page(i));
            if (page && page->Index() == index) {
                EXPECT_TRUE(sheet.SetActivePage(i));
                return page;
            }
        }
        ADD_FAILURE() << "no page of room index " << index;
        return nullptr;
    }
    void OnRoom(CComp& rm, int index, std::function<void(Page&, PropertySheet&)> act,
                int button = IDOK) {
        OpenSheet(rm, [&, index, button](PropertySheet& sheet) {
            Page* page = ShowRoom(sheet, index);
            ASSERT_NE(page, nullptr);
            act(*page, sheet);
            if (sheet.isVisible()) Button(sheet, button);
        });
    }
    static QLineEdit* Edit(Page& p, int id) { return p.Control<QLineEdit>(id); }
    static QLineEdit* SetPoint(Page& p, int i) {
        return Edit(p, Page::kSetPointEdits[static_cast<std::size_t>(i)]);
    }
    static QComboBox* Source(Page& p) { return p.Control<QComboBox>(Page::kRoomTemperatureCombo); }
    static bool Shown(Page& p, int id) { return !p.Control(id)->isHidden(); }
    static CRMRaum& Room(CComp& rm, int index) { return *RMElement(rm.roomManager.rooms, index); }

    // A value typed into a tenths field of room 1: taken and stored as `stored`, or (with
    // `nearest`) refused with the tenths beside it named, the page kept, the focus on the field and
    // nothing of the room changed.
    struct TenthsCase {
        int id;
        std::int32_t CRMRaum::*field;
        const char* typed;
        const char* nearest;  // null: taken
        std::int32_t stored;
    };

    void ExpectTenths(std::initializer_list<TenthsCase> cases,
                      std::optional<std::int32_t> offset = {}) {
        for (const TenthsCase& c : cases) {
            SCOPED_TRACE(c.typed);
            ui.calls.clear();
            CComp& rm = PlaceRoomManager(37);
            Target(rm, 60);
            if (offset) Room(rm, 0).actualTemperatureOffset = *offset;
            const std::int32_t before = Room(rm, 0).*c.field;
            QString name;
            bool stayed = false;
            OnRoom(
                rm, 0,
                [&](Page& page, PropertySheet& sheet) {
                    Type(Edit(page, c.id), c.typed);
                    name = NamedFieldMessage(Edit(page, c.id), {});
                    Button(sheet, IDOK);
                    stayed = sheet.isVisible();
                    if (stayed) {
                        EXPECT_EQ(ControlId(page.focusWidget()), c.id);
                        EXPECT_EQ(Edit(page, c.id)->text(), c.typed);
                    }
                },
                IDCANCEL);
            if (!c.nearest) {
                EXPECT_FALSE(stayed);
                EXPECT_TRUE(ui.MessageIds().empty());
                EXPECT_EQ(Room(rm, 0).*c.field, c.stored);
                continue;
            }
            EXPECT_TRUE(stayed);
            ExpectRefusedAsInexact(name, c.nearest);
            EXPECT_EQ(Room(rm, 0).*c.field, before);
        }
    }
};

TEST_F(RaumPage, HeatingMustStayHalfADegreeBelowCoolingWhileBothAreConnected) {
    struct Case {
        const char* what;
        bool heatingDemand, coolingDemand;
        const char *heating, *cooling;
        bool refused;
    };
    const Case cases[] = {
        {"21.6 against 22.0", true, true, "21.6", "22.0", true},
        {"21.5 against 22.0", true, true, "21.5", "22.0", false},
        {"heating only: anything", true, false, "25", "22.0", false},
        {"cooling only: anything", false, true, "25", "22.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.calls.clear();
        CComp& rm = PlaceRoomManager(37);
        if (c.heatingDemand) Target(rm, 60);
        if (c.coolingDemand) Target(rm, 70);
        int focused = 0;  // the sheet and its controls are gone afterwards
        bool stayed = false;
        OnRoom(
            rm, 0,
            [&](Page& page, PropertySheet& sheet) {
                Type(SetPoint(page, 0), c.heating);
                Type(SetPoint(page, 4), c.cooling);
                Button(sheet, IDOK);
                stayed = sheet.isVisible();
                focused = ControlId(page.focusWidget());
                if (stayed) {
                    EXPECT_EQ(sheet.ActivePage(), &page);
                }
            },
            IDCANCEL);
        EXPECT_EQ(stayed, c.refused);
        if (c.refused) {
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{rm_room_text::kHeatingBelowCooling});
            EXPECT_EQ(focused, Page::kSetPointEdits[0]);
            EXPECT_EQ(Room(rm, 0).heatingComfort, 220);
        } else {
            EXPECT_TRUE(ui.MessageIds().empty());
            EXPECT_EQ(Room(rm, 0).coolingComfort, 220);
        }
    }
}

TEST_F(RaumPage, AFailingLaterPairFocusesItsHeatingEditAndLeavingTheTabIsRefused) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 16);  // the sum demands count as well
    Target(rm, 17);
    OnRoom(
        rm, 0,
        [&](Page& page, PropertySheet& sheet) {
            Type(SetPoint(page, 2), "28");  // night heating against night cooling 28
            EXPECT_FALSE(sheet.SetActivePage(sheet.PageCount() - 1));
            EXPECT_EQ(sheet.ActivePage(), &page);
            EXPECT_EQ(ControlId(page.focusWidget()), Page::kSetPointEdits[2]);
            // Nor is anything applied.
            Button(sheet, kIdApply);
            EXPECT_EQ(Room(rm, 0).heatingNight, 180);
        },
        IDCANCEL);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>(2, rm_room_text::kHeatingBelowCooling));
}

// A device read in with set points the check would refuse (a factory-fresh memory holds 0 °C in
// all of them): leaving the page and OK take them as they are; a typed set point is checked with
// its partner only, and is the only change.
TEST_F(RaumPage, TheHeatingBelowCoolingCheckAppliesToTypedPairsOnly) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 60);
    Target(rm, 70);
    // OK puts a new room in the device: every look at it fetches it anew.
    CRMRaum& room = Room(rm, 0);
    for (std::int32_t* setPoint :
         {&room.heatingComfort, &room.heatingStandby, &room.heatingNight, &room.frostProtection,
          &room.coolingComfort, &room.coolingStandby, &room.coolingNight, &room.heatProtection}) {
        *setPoint = 0;
    }
    const untouched::Bytes before = untouched::Record(rm);
    OnRoom(rm, 0, [&](Page& page, PropertySheet& sheet) {
        EXPECT_TRUE(sheet.SetActivePage(sheet.PageCount() - 1));
        ASSERT_EQ(ShowRoom(sheet, 0), &page);
        Type(SetPoint(page, 5), "24");  // cooling standby against heating standby 0
    });
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(Room(rm, 0).coolingStandby, 240);
    Room(rm, 0).coolingStandby = 0;
    Room(rm, 0).changed = 0;
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");

    // A cooling set point typed below its heating partner is refused at the typed field.
    int focused = 0;
    OnRoom(
        rm, 0,
        [&](Page& page, PropertySheet& sheet) {
            Type(SetPoint(page, 6), "0,3");
            Button(sheet, IDOK);
            EXPECT_TRUE(sheet.isVisible());
            focused = ControlId(page.focusWidget());
        },
        IDCANCEL);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{rm_room_text::kHeatingBelowCooling});
    EXPECT_EQ(focused, Page::kSetPointEdits[6]);
    EXPECT_EQ(Room(rm, 0).coolingNight, 0);
}

// Set points and the offset are kept in tenths: a typed tenth is stored as typed, a finer value
// keeps the page with the tenths beside it named, and nothing of the room changes.
TEST_F(RaumPage, DegreesAreStoredInTenthsAndAFinerValueIsRefusedWithItsNeighbours) {
    const int comfort = Page::kSetPointEdits[0];
    const int frost = Page::kSetPointEdits[3];
    ExpectTenths({
        {comfort, &CRMRaum::heatingComfort, "21.5", nullptr, 215},
        {comfort, &CRMRaum::heatingComfort, "21,3", nullptr, 213},
        {frost, &CRMRaum::frostProtection, "-4,9", nullptr, -49},
        {Page::kOffset, &CRMRaum::actualTemperatureOffset, "-0.3", nullptr, -3},
        {comfort, &CRMRaum::heatingComfort, "21.55", "21,5 oder 21,6", 0},
        {comfort, &CRMRaum::heatingComfort, "98,99", "98,9 oder 99", 0},
        {frost, &CRMRaum::frostProtection, "-4.99", "-5 oder -4,9", 0},
        {Page::kOffset, &CRMRaum::actualTemperatureOffset, "-0,35", "-0,4 oder -0,3", 0},
    });
}

// Around zero and past the tenth: a refusal offers "0", never "-0", a typed "-0" and trailing
// zeros are taken, and a digit far behind the tenth is still finer than a tenth.
TEST_F(RaumPage, TenthsNearZeroAndFarBehindTheTenthAreJudgedExactly) {
    const int comfort = Page::kSetPointEdits[0];
    ExpectTenths(
        {
            {Page::kOffset, &CRMRaum::actualTemperatureOffset, "-0", nullptr, 0},
            {Page::kOffset, &CRMRaum::actualTemperatureOffset, "-10,0", nullptr, -100},
            {comfort, &CRMRaum::heatingComfort, "21,500", nullptr, 215},
            {comfort, &CRMRaum::heatingComfort, "-49", nullptr, -490},
            {Page::kOffset, &CRMRaum::actualTemperatureOffset, "-0,05", "-0,1 oder 0", 0},
            {Page::kOffset, &CRMRaum::actualTemperatureOffset, "0.05", "0 oder 0,1", 0},
            {Page::kOffset, &CRMRaum::actualTemperatureOffset, "0,0000001", "0 oder 0,1", 0},
            {comfort, &CRMRaum::heatingComfort, "21,50000001", "21,5 oder 21,6", 0},
        },
        7);
}

// Stored tenths show with the one decimal they hold, never with the binary remainder of a tenth.
TEST_F(RaumPage, StoredTenthsShowWithTheirOneDecimal) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 60);
    Room(rm, 0).heatingComfort = 214;
    Room(rm, 0).frostProtection = 7;
    Room(rm, 0).actualTemperatureOffset = -3;
    OnRoom(rm, 0, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(SetPoint(page, 0)->text(), "21,4");
        EXPECT_EQ(SetPoint(page, 3)->text(), "0,7");
        EXPECT_EQ(Edit(page, Page::kOffset)->text(), "-0,3");
    });
    EXPECT_EQ(Room(rm, 0).heatingComfort, 214);
    EXPECT_EQ(Room(rm, 0).frostProtection, 7);
    EXPECT_EQ(Room(rm, 0).actualTemperatureOffset, -3);
}

TEST_F(RaumPage, OutOfRangeValuesKeepThePage) {
    struct Case {
        int id;
        const char* text;
    };
    for (const Case& c : {Case{Page::kSetPointEdits[1], "99.1"}, Case{Page::kOffset, "-10.5"}}) {
        SCOPED_TRACE(c.text);
        ui.calls.clear();
        CComp& rm = PlaceRoomManager(37);
        Target(rm, 60);
        OnRoom(
            rm, 0,
            [&](Page& page, PropertySheet& sheet) {
                Type(Edit(page, c.id), c.text);
                Button(sheet, IDOK);
                EXPECT_TRUE(sheet.isVisible());
            },
            IDCANCEL);
        EXPECT_EQ(ui.MessageIds().size(), 1u);
        EXPECT_EQ(Room(rm, 0).heatingStandby, 200);
    }
}

TEST_F(RaumPage, TheNameTakesThirteenCharacters) {
    CComp& rm = PlaceRoomManager(37);
    OnRoom(rm, 0,
           [&](Page& page, PropertySheet&) { Type(Edit(page, Page::kName), "Vierzehn Zeich"); });
    EXPECT_EQ(Room(rm, 0).name, "Vierzehn Zeic");
}

TEST_F(RaumPage, TheChosenThermostatSendsTheRoomItsTemperatureAndTheOthersStop) {
    CComp& rm = PlaceRoomManager(39);
    Room(rm, 0).heatingValve = 1;
    Room(rm, 0).actualTemperatureOffset = 15;
    CComp& a = Feed(rm, kRadiatorThermostat, 220, "Ventil A");
    CComp& b = Feed(rm, kRadiatorThermostat, 222, "Ventil B");
    a.heizVentil.SetSendOwnTemperature(0);
    b.heizVentil.SetSendOwnTemperature(1);
    OnRoom(rm, 0, [&](Page& page, PropertySheet&) {
        EXPECT_FALSE(Shown(page, Page::kRoomTemperatureText));
        EXPECT_EQ(Items(Source(page)),
                  (QStringList{"Interner Temperatursensor", "Ventil A", "Ventil B"}));
        EXPECT_EQ(ItemData(Source(page)), (std::vector<int>{-1, 0, 2}));
        EXPECT_EQ(Source(page)->currentText(), "Ventil B");
        EXPECT_FALSE(Shown(page, Page::kOffset));
        Choose(Source(page), Page::kInternalSensor);
        EXPECT_TRUE(Shown(page, Page::kOffset));
        Choose(Source(page), 0);
        EXPECT_FALSE(Shown(page, Page::kOffset));
        // The valve mode shows the valves instead of the heating demand.
        EXPECT_TRUE(Shown(page, Page::kValvesText));
        EXPECT_FALSE(Shown(page, Page::kHeatingDemandText));
    });
    EXPECT_EQ(Room(rm, 0).actualTemperatureOffset, 0);
    EXPECT_EQ(a.heizVentil.GetSendOwnTemperature(), 1);
    EXPECT_EQ(b.heizVentil.GetSendOwnTemperature(), 0);
    EXPECT_EQ(a.pendingMask & loadblocks::kParameters, loadblocks::kParameters);
    EXPECT_EQ(b.pendingMask & loadblocks::kParameters, loadblocks::kParameters);
}

TEST_F(RaumPage, AnUnchangedThermostatIsNotMarkedAndNoneIsTouchedBelowVersion39) {
    for (int version : {39, 37}) {
        SCOPED_TRACE(version);
        CComp& rm = PlaceRoomManager(version);
        Room(rm, 0).heatingValve = 1;
        CComp& a = Feed(rm, kRadiatorThermostat, 221, "Ventil A");
        a.heizVentil.SetSendOwnTemperature(1);
        OnRoom(rm, 0, [&](Page& page, PropertySheet&) {
            EXPECT_EQ(Shown(page, Page::kRoomTemperatureCombo), version >= 39);
        });
        EXPECT_EQ(a.heizVentil.GetSendOwnTemperature(), 1);
        EXPECT_EQ(a.pendingMask & loadblocks::kParameters, 0u);
    }
}

TEST_F(RaumPage, ARoomWithoutValvesOffersOnlyBitteZuordnen) {
    CComp& rm = PlaceRoomManager(39);
    Target(rm, 61);
    OnRoom(rm, 1, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(Items(Source(page)), QStringList{"Bitte zuordnen!"});
        EXPECT_FALSE(Shown(page, Page::kOffset));  // only room 1 measures itself
    });
}

TEST_F(RaumPage, ConnectionsDecideWhichGroupsShow) {
    CComp& rm = PlaceRoomManager(37);
    Feed(rm, 19, 140, "Fenster Süd");
    Feed(rm, 19, 142, "Fenster Nord");
    Feed(rm, 24, 10, "Außenfühler");
    Target(rm, 70);
    OnRoom(rm, 0, [&](Page& page, PropertySheet&) {
        const QString contacts = Edit(page, Page::kWindowContactsText)->text();
        EXPECT_TRUE(contacts.startsWith("Fenster Süd")) << contacts.toStdString();
        EXPECT_TRUE(contacts.contains(", Fenster Nord")) << contacts.toStdString();
        EXPECT_TRUE(contacts.endsWith(", ")) << contacts.toStdString();
        EXPECT_TRUE(Edit(page, Page::kOutsideText)->text().startsWith("Außenfühler"));
        EXPECT_TRUE(Shown(page, Page::kOutsideText));
        // Cooling only: no heating set points, no optimisation, but the programme.
        EXPECT_TRUE(Shown(page, Page::kSetPointEdits[4]));
        EXPECT_FALSE(Shown(page, Page::kSetPointEdits[0]));
        EXPECT_FALSE(Shown(page, Page::kInertiaGroup));
        EXPECT_TRUE(Shown(page, Page::kTimeProgramme));
        EXPECT_FALSE(Shown(page, Page::kHumidityText));
        EXPECT_FALSE(page.Control(Page::kHeatingActuator)->isEnabled());
    });
}

TEST_F(RaumPage, TheInertiaComboFollowsTheOptimiseBox) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 60);
    OnRoom(rm, 0, [&](Page& page, PropertySheet&) {
        auto* inertia = page.Control<QComboBox>(Page::kInertia);
        EXPECT_FALSE(Shown(page, Page::kInertia));
        EXPECT_EQ(ItemData(inertia), (std::vector<int>{2, 6, 10}));
        EXPECT_EQ(inertia->currentData().toInt(), 6);
        page.Control<QCheckBox>(Page::kOptimise)->click();
        EXPECT_TRUE(Shown(page, Page::kInertia));
        Choose(inertia, 10);
    });
    EXPECT_EQ(Room(rm, 0).optimiseSwitchOn, 1);
    EXPECT_EQ(Room(rm, 0).inertia, 10);
}

TEST_F(RaumPage, VersionAndSwitchOverSourceGateTheDisplayOptions) {
    {
        CComp& rm = PlaceRoomManager(36);
        OnRoom(rm, 0, [&](Page& page, PropertySheet&) {
            EXPECT_FALSE(Shown(page, RmPage::kShowPage));
            EXPECT_FALSE(Shown(page, Page::kLocalKeys));
        });
    }
    CComp& rm = PlaceRoomManager(37);
    rm.roomManager.switchOverSource = 2;
    Room(rm, 0).localKeys = 1;
    OnRoom(rm, 0, [&](Page& page, PropertySheet&) {
        auto* keys = page.Control<QCheckBox>(Page::kLocalKeys);
        EXPECT_TRUE(Shown(page, Page::kLocalKeys));
        EXPECT_FALSE(keys->isEnabled());
        EXPECT_FALSE(keys->isChecked());
        page.Control<QCheckBox>(RmPage::kShowPage)->click();
    });
    // Shown cleared while the sensor buttons switch the mode, but what the room holds is kept.
    EXPECT_EQ(Room(rm, 0).localKeys, 1);
    EXPECT_EQ(Room(rm, 0).showPage, 0);
}

TEST_F(RaumPage, TheProgrammeOffersOtherConnectedRoomsAndIsKeptUntilOk) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 60);
    Feed(rm, 24, 82, "Fühler Bad");
    Room(rm, 2).name = "Bad";
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        OnRoom(
            rm, 0,
            [&](Page& page, PropertySheet&) {
                Soon([] {
                    auto* dialog = qobject_cast<WeekProgramDlg*>(QApplication::activeModalWidget());
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_TRUE(dialog->Control(WeekProgramDlg::kTakeOver)->isVisibleTo(dialog));
                    EXPECT_TRUE(
                        dialog->Control(WeekProgramDlg::kSetPointLabel)->isVisibleTo(dialog));
                    dialog
                        ->Control<QLineEdit>(
                            WeekProgramDlg::TimeField(0, 0, WeekProgramDlg::kStartHour))
                        ->setText("7");
                    dialog->Control<QAbstractButton>(IDOK)->click();
                });
                page.Control<QPushButton>(Page::kTimeProgramme)->click();
                EXPECT_EQ(page.Programme().Range(0, 0).startHour, 7);
            },
            button);
        EXPECT_EQ(Room(rm, 0).programme.Range(0, 0).startHour, button == IDOK ? 7 : 6);
    }
}

// The configuration's record with every changed word set, which the pages may set at once.
std::vector<std::uint8_t> RecordAsideChangedWords(const CRoomManager& m) {
    CRoomManager copy;
    copy.CopyFrom(m);
    copy.SetAllChanged();
    CArchive out;
    copy.Serialize(out);
    return out.Bytes();
}

TEST_F(RaumPage, CancelAfterEditingEveryRoomAndSchedulePageLeavesTheConfigurationAsItWas) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 60);
    Target(rm, 50);
    Target(rm, 40);
    Target(rm, 30);
    Target(rm, 180);
    Target(rm, 120);
    const std::vector<std::uint8_t> before = RecordAsideChangedWords(rm.roomManager);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* room = ShowRoom(sheet, 0);
        Type(SetPoint(*room, 0), "19");
        room->Control<QCheckBox>(Page::kOptimise)->click();
        auto* shading = ShowPage<CPropPageRMJalo>(sheet, CPropPageRMJalo::kResource);
        Type(shading->Control<QLineEdit>(CPropPageRMJalo::RowId(0, CPropPageRMJalo::kName)), "Süd");
        Choose(shading->Control<QComboBox>(CPropPageRMJalo::RowId(0, CPropPageRMJalo::kKind)),
               CRMVar::kFlag);
        auto* clock = ShowPage<CPropPageRMSchaltuhr>(sheet, CPropPageRMSchaltuhr::kResource);
        Type(clock->Control<QLineEdit>(CPropPageRMSchaltuhr::RowId(0, CPropPageRMSchaltuhr::kName)),
             "Uhr");
        auto* air = ShowPage<CPropPageRMLuftung>(sheet, CPropPageRMLuftung::kResource);
        Type(air->Control<QLineEdit>(CPropPageRMLuftung::kName), "Luft");
        air->Control<QCheckBox>(RmPage::kShowPage)->click();
        using Smoke = CPropPageRMRauchmelder;
        auto* smoke = ShowPage<Smoke>(sheet, Smoke::kResource);
        Type(smoke->Control<QLineEdit>(Smoke::RowId(0, Smoke::kOffText)), "Offen");
        Choose(smoke->Control<QComboBox>(Smoke::RowId(0, Smoke::kAlarmState)), 0);
        smoke->Control<QCheckBox>(Smoke::kAction)->click();
        smoke->Control<QCheckBox>(RmPage::kShowPage)->click();
        Button(sheet, IDCANCEL);
    });
    EXPECT_EQ(RecordAsideChangedWords(rm.roomManager), before);
    const CRoomManager& m = rm.roomManager;
    EXPECT_EQ(Room(rm, 0).heatingComfort, 220);
    EXPECT_EQ(Room(rm, 0).optimiseSwitchOn, 0);
    EXPECT_EQ(m.shadingGroups[0]->name, CRMJalo::DefaultName(0));
    EXPECT_EQ(m.shadingGroups[0]->release.kind, CRMVar::kNone);
    EXPECT_EQ(m.timeSwitches[0]->name, CRMSchaltuhr::DefaultName(0));
    EXPECT_EQ(m.ventilations[0]->name, CRMLuftung::DefaultName(0));
}

// Looking at a room changes nothing it holds: neither the offset of a sensor the page hides
// (a thermostat is the source), nor the thermostats' own-temperature flags (two of them set),
// nor an inertia the list lacks, which the combo shows as its number.
TEST_F(RaumPage, AnUntouchedRoomKeepsItsHiddenOffsetThermostatsAndInertia) {
    CComp& rm = PlaceRoomManager(39);
    CRMRaum& room = Room(rm, 0);
    room.heatingValve = 1;
    room.optimiseSwitchOn = 1;
    room.actualTemperatureOffset = 15;
    room.inertia = 4;
    CComp& a = Feed(rm, kRadiatorThermostat, 220, "Ventil A");
    CComp& b = Feed(rm, kRadiatorThermostat, 222, "Ventil B");
    CComp& c = Feed(rm, kRadiatorThermostat, 223, "Ventil C");
    a.heizVentil.SetSendOwnTemperature(0);
    b.heizVentil.SetSendOwnTemperature(1);
    c.heizVentil.SetSendOwnTemperature(1);
    VersionIntoText(rm);
    const untouched::Bytes before = untouched::Record(rm);
    OnRoom(rm, 0, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(Source(page)->currentText(), "Ventil B");
        EXPECT_FALSE(Shown(page, Page::kOffset));
        auto* inertia = page.Control<QComboBox>(Page::kInertia);
        EXPECT_EQ(inertia->currentIndex(), -1);
        EXPECT_EQ(inertia->placeholderText(), "4");
    });
    EXPECT_EQ(Room(rm, 0).actualTemperatureOffset, 15);
    EXPECT_EQ(Room(rm, 0).inertia, 4);
    EXPECT_EQ(c.heizVentil.GetSendOwnTemperature(), 1);
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
    EXPECT_EQ((a.pendingMask | b.pendingMask | c.pendingMask) & loadblocks::kParameters, 0u);
}

// One set point typed on a room full of values the page cannot show (a hidden offset, an
// inertia no entry lists, local keys shown cleared): only that set point and the room's changed
// word are new.
TEST_F(RaumPage, OneTypedSetPointIsTheOnlyChange) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 60);
    rm.roomManager.switchOverSource = 1;
    CRMRaum& room = Room(rm, 1);
    Target(rm, 81);
    room.actualTemperatureOffset = -23;
    room.inertia = 7;
    room.localKeys = 1;
    VersionIntoText(rm);
    const untouched::Bytes before = untouched::Record(rm);
    OnRoom(rm, 1, [&](Page& page, PropertySheet&) { Type(SetPoint(page, 1), "19,5"); });
    CRMRaum& taken = Room(rm, 1);  // OK put a new room in the device
    EXPECT_EQ(taken.heatingStandby, 195);
    EXPECT_EQ(taken.changed, 1);
    taken.heatingStandby = 200;
    taken.changed = 0;
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
}

}  // namespace

}  // namespace raum_page_test
