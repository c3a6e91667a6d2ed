// "Beschattung": the rows of the shading groups by version and connection, and the release
// condition: kinds and objects offered, the typed threshold with its unit, the percentages of an
// analog output, hysteresis and direction.

#include <QCheckBox>
#include <QLabel>

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMJalo.h"
#include "support/qt/UntouchedSweep.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"

namespace jalo_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMJalo;

// Drives the shading page through a real property sheet and checks what its rows show and what
// closing the sheet leaves in the configuration. A test builds a room manager of some version,
// connects groups, outputs or inputs, opens the page with OnPage, works the controls in a callback
// and then reads the same room manager again. The release condition is the core: its kind decides
// whether the limit is a typed number, a percentage or a state, and whether the sub code holds a
// direction or a state. Connections and stored values must be in place before the sheet opens.
class JaloPage : public RmSheetFixture {
protected:
    // Runs act on the open page and then ends the sheet with the button. The default OK makes the
    // page store its values; tests that just look at the controls pass IDCANCEL.
    void OnPage(CComp& rm, std::function<void(Page&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, act, button);
    }
    static QComboBox* Combo(Page& p, int g, Page::Part part) {
        return p.Control<QComboBox>(Page::RowId(g, part));
    }
    static QLineEdit* Edit(Page& p, int g, Page::Part part) {
        return p.Control<QLineEdit>(Page::RowId(g, part));
    }
    // Asks for the control's own hidden flag, not for isVisible, which would also be false while a
    // parent is not on screen. The reverse holds too: a control inside a hidden group box still
    // counts as shown here, so a whole missing row has to be checked by its kGroupBox.
    static bool Shown(Page& p, int g, Page::Part part) {
        return !p.Control(Page::RowId(g, part))->isHidden();
    }
    static QString Unit(Page& p, int g, Page::Part part) {
        return p.Control<QLabel>(Page::RowId(g, part))->text();
    }
    // Returns a reference into rm, so a test can set up the group before the sheet opens and read
    // through the same reference what OK stored.
    static CRMJalo& Group(CComp& rm, int g) { return *RMElement(rm.roomManager.shadingGroups, g); }
};

TEST_F(JaloPage, VersionsGateTheRowsControls) {
    struct Case {
        int version;
        bool cyclic, release, analog;
    };
    // The versions 30 and 31 and the versions 36 and 37 are neighbours, so the release condition
    // is pinned to start exactly at 31 and the analog part at 37. For the cyclic control the cases
    // tell just that it is missing at 26 and there at 30.
    for (const Case& c :
         {Case{26, false, false, false}, Case{30, true, false, false}, Case{31, true, true, false},
          Case{36, true, true, false}, Case{37, true, true, true}}) {
        SCOPED_TRACE(c.version);
        CComp& rm = PlaceRoomManager(c.version);
        Target(rm, 50);
        Target(rm, 120);
        Target(rm, 121);
        // Index 1 is the output connected by target 121; the output of target 120 stays digital,
        // so the object list has one of each sort to tell apart.
        rm.roomManager.outputs[1]->analog = 1;
        OnPage(
            rm,
            [&](Page& page, PropertySheet&) {
                for (Page::Part part : {Page::kName, Page::kTimeProgramme, Page::kReceivers}) {
                    EXPECT_TRUE(Shown(page, 0, part)) << part;
                }
                EXPECT_FALSE(Shown(page, 1, Page::kGroupBox));  // 51 not connected
                EXPECT_EQ(Shown(page, 0, Page::kCyclic), c.cyclic);
                EXPECT_EQ(Shown(page, 0, Page::kKind), c.release);
                EXPECT_EQ(Shown(page, 0, Page::kObject), c.release);
                EXPECT_EQ(Shown(page, 0, Page::kValueCombo), c.release);
                EXPECT_EQ(Shown(page, 0, Page::kHysteresis), c.analog);
                EXPECT_EQ(Shown(page, 0, Page::kMinimumTime), c.analog);
                EXPECT_EQ(Shown(page, 0, Page::kDirection), c.analog);
                EXPECT_EQ(page.Control(RmPage::kShowPage)->isHidden(), !c.analog);
                // Below 31 the kind list is hidden, so there is nothing to choose. The return
                // leaves just the callback; the sheet is still cancelled and the next version
                // follows.
                if (!c.release) return;
                Choose(Combo(page, 0, Page::kKind), CRMVar::kOutput);
                // The analog output 2 is offered only from version 37.
                EXPECT_EQ(ItemData(Combo(page, 0, Page::kObject)),
                          c.analog ? (std::vector<int>{0, 1}) : (std::vector<int>{0}));
            },
            IDCANCEL);
    }
}

TEST_F(JaloPage, OutsideTemperatureIsATypedThresholdInDegrees) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Feed(rm, 24, 10, "Außenfühler");
    OnPage(rm, [&](Page& page, PropertySheet&) {
        // Choosing the kind refills the rest of the row at once: an outside temperature has no
        // object and no list of values, so both combos are empty and the edit takes their place.
        Choose(Combo(page, 0, Page::kKind), CRMVar::kOutsideTemperature);
        EXPECT_EQ(Combo(page, 0, Page::kObject)->count(), 0);
        EXPECT_FALSE(Combo(page, 0, Page::kObject)->isEnabled());
        EXPECT_EQ(Combo(page, 0, Page::kValueCombo)->count(), 0);
        EXPECT_TRUE(Shown(page, 0, Page::kValueEdit));
        EXPECT_EQ(Unit(page, 0, Page::kValueUnit), "°C");
        EXPECT_EQ(Unit(page, 0, Page::kHysteresisUnit), "°C");
        EXPECT_TRUE(Combo(page, 0, Page::kDirection)->isEnabled());
        EXPECT_TRUE(Edit(page, 0, Page::kHysteresis)->isEnabled());
        // A decimal point is taken as well as the comma the page itself shows.
        Type(Edit(page, 0, Page::kValueEdit), "18.5");
        Type(Edit(page, 0, Page::kHysteresis), "0.5");
        Type(Edit(page, 0, Page::kMinimumTime), "300");
        Choose(Combo(page, 0, Page::kDirection), 1);
    });
    const CRMJalo& group = Group(rm, 0);
    EXPECT_EQ(group.release.kind, CRMVar::kOutsideTemperature);
    EXPECT_FLOAT_EQ(group.releaseValue, 18.5F);
    // The typed 0.5 degrees are kept as 5 tenths, while the minimum time below is stored unscaled,
    // 300 as 300.
    EXPECT_EQ(group.hysteresis, 5);
    EXPECT_EQ(group.minimumTime, 300);
    // For a typed threshold the sub code holds the direction, here the entry with data 1.
    EXPECT_EQ(group.release.sub, 1);
    EXPECT_EQ(group.changed, 1);
}

// A stored hysteresis shows with the one decimal it holds, never with the binary remainder of a
// tenth.
TEST_F(JaloPage, AStoredHysteresisShowsWithItsOneDecimal) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Feed(rm, 24, 10, "Außenfühler");
    Group(rm, 0).release.kind = CRMVar::kOutsideTemperature;
    // 7 tenths are a telling value: 7 times 0.1 in binary floating point gives 0.7000000000000001,
    // which must not reach the edit.
    Group(rm, 0).hysteresis = 7;
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(Edit(page, 0, Page::kHysteresis)->text(), "0,7");
    });
    EXPECT_EQ(Group(rm, 0).hysteresis, 7);
}

// The hysteresis is kept in tenths: a typed tenth is stored as typed, a finer value keeps the
// page with the tenths beside it named and stores nothing.
TEST_F(JaloPage, TheHysteresisIsStoredInTenthsAndAFinerValueIsRefused) {
    struct Case {
        const char* typed;
        const char* nearest;  // null: taken
        std::int32_t tenths;
    };
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Feed(rm, 24, 10, "Außenfühler");
    rm.roomManager.shadingGroups[0]->release = CRMVar(CRMVar::kOutsideTemperature, 0, 0);
    // 0.55 lies right between 5 and 6 tenths and is still refused, not rounded. For 3275,99 the
    // upper neighbour is 32760 tenths, named as 3276 without a decimal. The zeros in the refused
    // rows are never compared.
    const Case cases[] = {{"0.7", nullptr, 7},
                          {"2,3", nullptr, 23},
                          {"3276", nullptr, 32760},
                          {"0.55", "0,5 oder 0,6", 0},
                          {"3275,99", "3275,9 oder 3276", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The recorded messages outlive a sheet; without the clearing, a refusal in one case would
        // count against the next one.
        ui.calls.clear();
        // The room manager is shared by the cases, so this is what the last accepted case stored.
        // Both refused values must leave the 32760 of "3276", which the reopened page at the end
        // relies on.
        const std::int32_t before = Group(rm, 0).hysteresis;
        QString name;
        OnPage(rm, [&](Page& page, PropertySheet&) {
            Type(Edit(page, 0, Page::kHysteresis), c.typed);
            // Read while the page is open, since the expected refusal names the field.
            name = NamedFieldMessage(Edit(page, 0, Page::kHysteresis), {});
        });
        EXPECT_EQ(stayedOpen, c.nearest != nullptr);
        if (c.nearest) {
            ExpectRefusedAsInexact(name, c.nearest);
            EXPECT_EQ(Group(rm, 0).hysteresis, before);
        } else {
            EXPECT_TRUE(ui.MessageIds().empty());
            EXPECT_EQ(Group(rm, 0).hysteresis, c.tenths);
        }
    }
    // Shown again as it was typed.
    OnPage(
        rm,
        [&](Page& page, PropertySheet&) {
            EXPECT_EQ(Edit(page, 0, Page::kHysteresis)->text(), "3276");
        },
        IDCANCEL);
}

// A threshold typed with all the digits a float holds is shown and kept so by an untouched OK.
TEST_F(JaloPage, AnUntouchedOkKeepsTheThresholdToTheLastDigit) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Feed(rm, 24, 10, "Außenfühler");
    CRMJalo& group = *rm.roomManager.shadingGroups[0];
    group.release = CRMVar(CRMVar::kOutsideTemperature, 0, 0);
    for (float threshold : {1234.567F, -0.1234567F, 999999.9F}) {
        group.releaseValue = threshold;
        OnPage(rm, [&](Page& page, PropertySheet&) {
            double shown = 0;
            // The text is read back as a double and then narrowed: "1234,567" is not the exact
            // value of the float, but the nearest float to it must be the stored one.
            EXPECT_TRUE(ReadDecimal(Edit(page, 0, Page::kValueEdit)->text(), shown));
            EXPECT_EQ(static_cast<float>(shown), threshold);
        });
        // EXPECT_EQ and not EXPECT_FLOAT_EQ, which would let a drift of up to four units in the
        // last place pass.
        EXPECT_EQ(group.releaseValue, threshold);
    }
}

TEST_F(JaloPage, AnAnalogOutputOffersPercentagesAndStoresTheDirectionInSub) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Target(rm, 122);
    rm.roomManager.outputs[2]->analog = 1;
    OnPage(rm, [&](Page& page, PropertySheet&) {
        Choose(Combo(page, 0, Page::kKind), CRMVar::kOutput);
        Choose(Combo(page, 0, Page::kObject), 2);
        QComboBox* values = Combo(page, 0, Page::kValueCombo);
        // One entry for each whole percent from 0 to 100. A failing ASSERT leaves just the
        // callback, so the sheet is still closed and the checks after it still run.
        ASSERT_EQ(values->count(), 101);
        EXPECT_EQ(values->itemText(0), "0 %");
        EXPECT_EQ(values->itemText(100), "100 %");
        EXPECT_EQ(Unit(page, 0, Page::kHysteresisUnit), "%");
        Choose(values, 40);
        Choose(Combo(page, 0, Page::kDirection), 1);
    });
    const CRMJalo& group = Group(rm, 0);
    EXPECT_EQ(group.release.kind, CRMVar::kOutput);
    EXPECT_EQ(group.release.index, 2);
    // The percentage goes to releaseValue, which leaves the sub code free for the direction; a
    // digital object keeps its state in sub instead.
    EXPECT_FLOAT_EQ(group.releaseValue, 40.0F);
    EXPECT_EQ(group.release.sub, 1);

    // Shown again, the stored percentage is selected.
    OnPage(
        rm,
        [&](Page& page, PropertySheet&) {
            EXPECT_EQ(Combo(page, 0, Page::kValueCombo)->currentData().toInt(), 40);
        },
        IDCANCEL);
}

TEST_F(JaloPage, AnAnalogInputShowsItsOnTextAsUnitAndADigitalOneItsStates) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Feed(rm, 24, 100, "Helligkeit");
    Feed(rm, 19, 101, "Kontakt");
    rm.roomManager.inputs[0]->analog = 1;
    // For an analog input the on text serves as the unit; for the digital one below, the off and
    // on texts name the states 0 and 1, in that order.
    rm.roomManager.inputs[0]->SetOnText("lx");
    rm.roomManager.inputs[1]->SetOnText("Offen");
    rm.roomManager.inputs[1]->SetOffText("Zu");
    OnPage(rm, [&](Page& page, PropertySheet&) {
        Choose(Combo(page, 0, Page::kKind), CRMVar::kInput);
        Choose(Combo(page, 0, Page::kObject), 0);
        EXPECT_EQ(Unit(page, 0, Page::kValueUnit), "lx");
        EXPECT_TRUE(Shown(page, 0, Page::kValueEdit));
        // Changing from the analog to the digital input in the open page must swap the edit for
        // the list of states and disable direction and hysteresis, which have no meaning for a
        // state.
        Choose(Combo(page, 0, Page::kObject), 1);
        EXPECT_EQ(Items(Combo(page, 0, Page::kValueCombo)), (QStringList{"Zu", "Offen"}));
        EXPECT_FALSE(Combo(page, 0, Page::kDirection)->isEnabled());
        EXPECT_FALSE(Edit(page, 0, Page::kHysteresis)->isEnabled());
        Choose(Combo(page, 0, Page::kValueCombo), 1);
    });
    EXPECT_EQ(Group(rm, 0).release.kind, CRMVar::kInput);
    EXPECT_EQ(Group(rm, 0).release.index, 1);
    EXPECT_EQ(Group(rm, 0).release.sub, 1);
}

// The threshold is kept as a float: digits the float holds are stored and shown as typed, more
// digits than it holds keep the page with the floats beside them named and store nothing.
TEST_F(JaloPage, TheThresholdTakesOnlyDigitsAFloatHolds) {
    struct Case {
        const char* typed;
        const char* nearest;  // null: taken
        float stored;
    };
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Feed(rm, 24, 10, "Außenfühler");
    rm.roomManager.shadingGroups[0]->release = CRMVar(CRMVar::kOutsideTemperature, 0, 0);
    // Near 12345.679 floats lie about 0.001 apart. 12345,6787109375 is the exact value of one and
    // is taken despite its many digits; 12345,6789 falls between that one and 12345.6796875, so
    // both are named in their short forms. "0,1" is taken although no float equals it exactly.
    const Case cases[] = {{"12345,679", nullptr, 12345.679F},
                          {"0,1", nullptr, 0.1F},
                          {"12345,6787109375", nullptr, 12345.6787109375F},
                          {"12345,6789", "12345,679 oder 12345,68", 0},
                          {"0,100000001", "0,099999994 oder 0,1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.calls.clear();
        const float before = Group(rm, 0).releaseValue;
        QString name;
        OnPage(rm, [&](Page& page, PropertySheet&) {
            Type(Edit(page, 0, Page::kValueEdit), c.typed);
            name = NamedFieldMessage(Edit(page, 0, Page::kValueEdit), {});
        });
        EXPECT_EQ(stayedOpen, c.nearest != nullptr);
        if (c.nearest) {
            ExpectRefusedAsInexact(name, c.nearest);
            EXPECT_EQ(Group(rm, 0).releaseValue, before);
        } else {
            EXPECT_TRUE(ui.MessageIds().empty());
            EXPECT_EQ(Group(rm, 0).releaseValue, c.stored);
        }
    }
}

TEST_F(JaloPage, OutOfRangeValuesKeepThePageAndCancelWritesNothing) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Feed(rm, 24, 10, "Außenfühler");
    rm.roomManager.shadingGroups[0]->release = CRMVar(CRMVar::kOutsideTemperature, 0, 0);
    // A known value inside the range, so that any write by a refused OK or by the Cancel would
    // show.
    rm.roomManager.shadingGroups[0]->releaseValue = 20;
    // Past the range with more digits than a float holds as well: the range is named, not the
    // floats beside the value, which lie past it too.
    for (const char* value : {"1000001", "-3277", "1000000,01", "-2147483649"}) {
        // The last value is one below the smallest 32-bit integer, so a check made after a
        // conversion to that type would not see the number as typed.
        SCOPED_TRACE(value);
        ui.calls.clear();
        OnPage(
            rm,
            [&](Page& page, PropertySheet& sheet) {
                // A valid entry beside the bad one: the refused OK must not store the name either,
                // so a page is written whole or not at all.
                Type(Edit(page, 0, Page::kName), "Süden");
                Type(Edit(page, 0, Page::kValueEdit), value);
                // OK is pressed inside the callback to see the sheet stay open; the sheet is then
                // ended by the Cancel passed to OnPage.
                Button(sheet, IDOK);
                EXPECT_TRUE(sheet.isVisible());
            },
            IDCANCEL);
        // An ASSERT, because the next line reads the first recorded call and needs it to exist.
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{kStrRealRange});
        EXPECT_TRUE(QString::fromStdString(ui.calls[0].text).contains("zwischen -3276 und 1000000"))
            << ui.calls[0].text;
        EXPECT_FLOAT_EQ(Group(rm, 0).releaseValue, 20.0F);
        EXPECT_EQ(Group(rm, 0).name, CRMJalo::DefaultName(0));
    }
}

// A release whose object, state, percentage or direction the lists lack (a read-in device, an
// output no longer connected) is shown by its number, and an untouched OK keeps every byte.
TEST_F(JaloPage, AReleaseTheListsLackIsShownAsItsNumberAndKept) {
    struct Case {
        const char* what;
        CRMVar release;
        float value;
        Page::Part shownAsNumber;
        const char* number;
    };
    // Each release is given as kind, index and sub. Output 7 is not connected below, so its index
    // is shown as a number; 5 is no state of a flag and 7 no direction, both held in sub; the 150
    // stands in releaseValue.
    const Case cases[] = {
        {"an output not connected", CRMVar(CRMVar::kOutput, 7, 1), 0, Page::kObject, "7"},
        {"a flag's state", CRMVar(CRMVar::kFlag, 3, 5), 0, Page::kValueCombo, "5"},
        {"an analog output's percentage", CRMVar(CRMVar::kOutput, 1, 0), 150, Page::kValueCombo,
         "150"},
        {"a direction", CRMVar(CRMVar::kOutsideTemperature, 0, 7), 2.5F, Page::kDirection, "7"},
        // Shown as the entry below it, kept as it is.
        {"a percentage between entries", CRMVar(CRMVar::kOutput, 1, 0), 40.5F, Page::kValueCombo,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& rm = PlaceRoomManager(37);
        Target(rm, 50);
        Target(rm, 120);
        Target(rm, 121);
        rm.roomManager.outputs[1]->analog = 1;
        Feed(rm, 24, 10, "Außenfühler");
        Group(rm, 0).release = c.release;
        Group(rm, 0).releaseValue = c.value;
        // Comes before the recording, so that whatever it changes in rm is on both sides of the
        // comparison.
        VersionIntoText(rm);
        const untouched::Bytes before = untouched::Record(rm);
        OnPage(rm, [&](Page& page, PropertySheet&) {
            QComboBox* combo = Combo(page, 0, c.shownAsNumber);
            if (!c.number) {
                EXPECT_EQ(combo->currentText(), "40 %");
                // Leaves just the callback: the comparison of the bytes after the OK runs for this
                // case too.
                return;
            }
            // No entry is selected, and the number appears as the placeholder. Selecting some
            // entry instead would show a value the device does not hold.
            EXPECT_EQ(combo->currentIndex(), -1);
            EXPECT_EQ(combo->placeholderText(), c.number);
        });
        EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
    }
}

// A direction chosen for an analog output's release changes the direction only: the stored
// percentage between the list's entries, shown as the entry below it, stays.
TEST_F(JaloPage, AChosenDirectionLeavesAPercentageBetweenEntries) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Target(rm, 120);
    Target(rm, 121);
    rm.roomManager.outputs[1]->analog = 1;
    CRMJalo& group = Group(rm, 0);
    group.release = CRMVar(CRMVar::kOutput, 1, 0);
    // Shown as 40 %, so a page that wrote back the selected entry with the direction would turn
    // 40.5 into 40.
    group.releaseValue = 40.5F;
    const untouched::Bytes before = untouched::Record(rm);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        QComboBox* direction = Combo(page, 0, Page::kDirection);
        ASSERT_EQ(direction->count(), 2);
        // Choose goes by an entry's data and not by its position, hence the lookup of the second
        // entry's data.
        Choose(direction, direction->itemData(1).toInt());
    });
    EXPECT_EQ(group.releaseValue, 40.5F);
    EXPECT_NE(group.release.sub, 0);
    EXPECT_EQ(group.changed, 1);
    // The two expected changes are undone by hand, so the comparison with the first recording
    // finds anything else the OK touched.
    group.release.sub = 0;
    group.changed = 0;
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
}

// A typed threshold alone changes the threshold, not the direction no list holds.
TEST_F(JaloPage, ATypedThresholdIsTheOnlyChange) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 50);
    Feed(rm, 24, 10, "Außenfühler");
    CRMJalo& group = Group(rm, 0);
    // Index 4 has no list for this kind and direction 7 is no entry, so neither can be read back
    // from the controls; both must survive the OK that stores the threshold.
    group.release = CRMVar(CRMVar::kOutsideTemperature, 4, 7);
    group.releaseValue = 2.5F;
    VersionIntoText(rm);
    const untouched::Bytes before = untouched::Record(rm);
    OnPage(rm, [&](Page& page, PropertySheet&) { Type(Edit(page, 0, Page::kValueEdit), "18,5"); });
    EXPECT_FLOAT_EQ(group.releaseValue, 18.5F);
    EXPECT_EQ(group.changed, 1);
    // Puts back the threshold and the changed word; the comparison then covers the odd index and
    // direction as well.
    group.releaseValue = 2.5F;
    group.changed = 0;
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
}

}  // namespace

}  // namespace jalo_page_test
