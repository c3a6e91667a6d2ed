// "Energy allgemein": the power source of the energy main page, its three positions and the four
// power ranges with their outputs, as the Divo-Zovavez's sheet shows them.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "model/DeviceTypes.h"
#include "rmpages/PropPageRMEnergieGeneral.h"
#include "rmpages/RmEnergyOverviewTexts.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RMEnergieAllg.h"
#include "support/qt/UntouchedSweep.h"

namespace energy_general_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMEnergieGeneral;
namespace eo = rm_energy_overview_text;

using devicetypes::kEnergySensor;
using devicetypes::kMeterInterface;
// Goes into an input's value31. The tests expect such an input to be named "Leistungserzeugung" in
// the source list, and its ranges to run on the produced side of zero.
constexpr int kProducer = 9;

// Spreads the five boundaries in ascending order: the limits ending in 1 are the outer pair, those
// ending in 2 the inner pair, and value59 is the middle. Index 3 is upperLimit2 and index 4
// upperLimit1, so the upper pair runs against its numbering. It is a free function because the
// lambdas in kOddSettings, outside the fixture, need it too.
void StoreBoundariesOf(CRMEnergieAllg& g, const energy::Boundaries& b) {
    g.lowerLimit1 = b[0];
    g.lowerLimit2 = b[1];
    g.value59 = b[2];
    g.upperLimit2 = b[3];
    g.upperLimit1 = b[4];
}

// Shared base of the tests below. Each test places a room manager, wires inputs, acts on the page
// through OnPage and then reads the record back through General and Stored.
class EnergyGeneralPage : public RmSheetFixture {
protected:
    // An energy sensor sending its power to energy input i.
    CComp& Sensor(CComp& rm, int i, const std::string& name = "Energiesensor") {
        // Inputs are six addresses apart: input 0 is fed at 190, input 1 at 196, input 3 at 208.
        // The tests that call Feed directly with 202, 208 or 214 follow the same spacing to reach
        // inputs 2, 3 and 4. The input's feedingType has to name the sensor as well.
        CComp& sensor = Feed(rm, kEnergySensor, 190 + 6 * i, name);
        Input(rm, i).feedingType = kEnergySensor;
        return sensor;
    }
    static CRMEnergie& Input(CComp& rm, int i = 0) { return *rm.roomManager.energyInputs[i]; }
    static CRMEnergieAllg& General(CComp& rm) { return rm.roomManager.energyGeneral; }
    // Reads the limits back in the order StoreBoundariesOf writes them, so a stored set can be
    // compared with the array it came from. The two must change together.
    static energy::Boundaries Stored(const CRMEnergieAllg& g) {
        return {g.lowerLimit1, g.lowerLimit2, g.value59, g.upperLimit2, g.upperLimit1};
    }
    static void StoreBoundaries(CRMEnergieAllg& g, const energy::Boundaries& b) {
        StoreBoundariesOf(g, b);
    }

    // Opens the sheet on this page, runs act and then presses the button, OK by default. What the
    // page writes is therefore checked after the call returns, and stayedOpen then tells whether
    // OK was refused.
    void OnPage(CComp& rm, std::function<void(Page&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, [&act](Page& page, PropertySheet&) { act(page); }, button);
    }
    static QLineEdit* EditOf(Page& page, int id) { return page.Control<QLineEdit>(id); }
    static QComboBox* ComboOf(Page& page, int id) { return page.Control<QComboBox>(id); }
    // The four ranges as the page shows them: lower sign and value, upper sign and value.
    static QStringList Ranges(Page& page) {
        QStringList rows;
        // Five boundaries make four ranges. The upper value of range k is boundary k + 1, and the
        // next lower value is one above it: the boundary -1000 shows as "erzeugt 1000" and then
        // "erzeugt 999", because -1000 + 1 is -999. The sign is shown as a word, the number
        // without it.
        for (std::size_t k = 0; k < 4; ++k) {
            rows << QString("%1 %2 | %3 %4")
                        .arg(ComboOf(page, Page::kLowerSign[k])->currentText(),
                             EditOf(page, Page::kLower[k])->text(),
                             ComboOf(page, Page::kUpperSign[k])->currentText(),
                             EditOf(page, Page::kUpper[k])->text());
        }
        return rows;
    }
};

TEST_F(EnergyGeneralPage, TheSourceDecidesTheOuterBoundsAndTheRangesAreSpreadInside) {
    struct Case {
        const char* what;
        int storedSource;  // index + 256 * kind
        energy::Boundaries stored;
        int chosenSource;  // -1: keep
        QStringList shown;
        energy::Boundaries written;
    };
    const energy::Boundaries defaults{-25000, -1000, 0, 1000, 25000};
    // A boundary that no longer fits between the outer bounds lands halfway between its
    // neighbours. A consumer source starts at 0, so from the defaults 1000 stays, 500 is the
    // middle of 0 and 1000, and 250 the middle of 0 and 500. For the producer the span is -25000
    // to 0, halved to -12500, -6250 and -3125.
    const Case cases[] = {
        {"the defaults with a consumer source",
         0,
         defaults,
         -1,
         {"verbraucht 0 | verbraucht 250", "verbraucht 251 | verbraucht 500",
          "verbraucht 501 | verbraucht 1000", "verbraucht 1001 | verbraucht max."},
         // Shown in order; left alone they stay as stored.
         defaults},
        {"the defaults with the sum of all inputs",
         Page::kSumOfAll,
         defaults,
         -1,
         {"erzeugt max. | erzeugt 1000", "erzeugt 999 | verbraucht 0",
          "verbraucht 1 | verbraucht 1000", "verbraucht 1001 | verbraucht max."},
         defaults},
        {"a consumer's ranges taken over by a producer source",
         0,
         {0, 250, 500, 1000, 25000},
         1,
         {"erzeugt max. | erzeugt 12500", "erzeugt 12499 | erzeugt 6250",
          "erzeugt 6249 | erzeugt 3125", "erzeugt 3124 | erzeugt 0"},
         {-25000, -12500, -6250, -3125, 0}},
    };
    for (const Case& c : cases) {
        CComp& rm = PlaceRoomManager(37);
        Sensor(rm, 0, "Verbrauch");
        Sensor(rm, 1, "Erzeugung");
        // Whether a source consumes or produces comes from this field, not from the kind in the
        // source code. Both inputs here are energy sensors of kind 0, so choosing 1 means the
        // sensor on input 1, a producer.
        Input(rm, 1).value31 = kProducer;
        CRMEnergieAllg& g = General(rm);
        // Takes the combined code apart as the record holds it: the low byte is the input's index,
        // the part above it the kind.
        g.graphicsDataPoint = c.storedSource & 0xFF;
        g.graphicsDataPointInUse = c.storedSource >> 8;
        StoreBoundaries(g, c.stored);
        OnPage(rm, [&](Page& page) {
            if (c.chosenSource >= 0) Choose(ComboOf(page, Page::kSource), c.chosenSource);
            EXPECT_EQ(Ranges(page), c.shown) << c.what;
        });
        // In the first case the shown ranges differ from the stored ones, yet the defaults must
        // still be there after OK. Only the case that chooses another source expects new
        // boundaries.
        EXPECT_EQ(Stored(g), c.written) << c.what;
    }
}

// Five inputs are fed, but just inputs 0 and 2 send power. Those two are listed, and since there
// are two of them the sum joins as a third entry. The second half checks that a single source gets
// no sum.
TEST_F(EnergyGeneralPage, SourcesAreTheInputsThatSendPowerAndTheirSumFromTwoOn) {
    CComp& rm = PlaceRoomManager(37);
    General(rm).graphicsDataPoint = 0;
    Sensor(rm, 0, "Hausanschluss");
    Input(rm, 0).SetName("Haus");
    Sensor(rm, 1).energieMS.transmitPower = 0;  // sends no power
    Feed(rm, kMeterInterface, 202, "Zähler", 12);
    Input(rm, 2).SetName("Zähler");
    Input(rm, 2).value31 = kProducer;
    Feed(rm, kMeterInterface, 208, "Tarifzähler", 17);  // a tariff channel: no power
    Feed(rm, 53, 214, "Impuls");
    OnPage(rm, [&](Page& page) {
        QComboBox* source = ComboOf(page, Page::kSource);
        EXPECT_EQ(Items(source), (QStringList{"Leistungsverbrauch - Haus",
                                              "Leistungserzeugung - Zähler", "Leistung Gesamt"}));
        // The item data carries the input's index and the kind of device: 256 + 2 is input 2 with
        // kind 1, the meter interface, while the energy sensor on input 0 has kind 0 and so the
        // plain code 0.
        EXPECT_EQ(ItemData(source), (std::vector<int>{0, 256 + 2, Page::kSumOfAll}));
        // Positions 1 and 2 offer what suits the chosen source. Code 4 belongs to the consuming
        // energy sensor here and code 13 to the meter, so both lists are read again after each
        // choice.
        EXPECT_EQ(ItemData(ComboOf(page, Page::kPosition1)), std::vector<int>{4});
        EXPECT_EQ(Items(ComboOf(page, Page::kPosition2)), QStringList{"Energieverbrauch"});
        Choose(source, 256 + 2);
        EXPECT_EQ(ItemData(ComboOf(page, Page::kPosition1)), std::vector<int>{13});
        EXPECT_EQ(Items(ComboOf(page, Page::kPosition2)), QStringList{"Energieerzeugung"});
        Choose(source, Page::kSumOfAll);
        EXPECT_EQ(Items(ComboOf(page, Page::kPosition2)),
                  QStringList{"Energieverbrauch kombiniert"});
        // Returns from the sum to the meter, as the last choice is the one OK stores: 258 comes
        // apart into index 2 and kind 1.
        Choose(source, 256 + 2);
    });
    const CRMEnergieAllg& g = General(rm);
    EXPECT_EQ(g.graphicsDataPoint, 2);
    EXPECT_EQ(g.graphicsDataPointInUse, 1);
    EXPECT_EQ(g.value51, 13);
    EXPECT_EQ(g.changed, 1);

    // The lone sensor sits on input 3 to tell the input's index from the row in the list. It is in
    // row 0, but its data and the stored graphicsDataPoint are 3.
    CComp& single = PlaceRoomManager(37);
    Sensor(single, 3);
    OnPage(single, [&](Page& page) {
        EXPECT_EQ(ItemData(ComboOf(page, Page::kSource)), std::vector<int>{3});
        Choose(ComboOf(page, Page::kSource), 3);
    });
    EXPECT_EQ(General(single).graphicsDataPoint, 3);
}

// Three windows on one room manager, each building on the state the one before left behind. The
// list of position 3 grows with the connected objects and with the ranges being active.
TEST_F(EnergyGeneralPage, PositionThreeListsWhatIsConnected) {
    CComp& rm = PlaceRoomManager(37);
    Feed(rm, kMeterInterface, 190, "Zähler", 11);
    Sensor(rm, 1);
    General(rm).graphicsDataPoint = 0;
    General(rm).graphicsDataPointInUse = 1;  // the meter interface
    rm.roomManager.rooms[0]->SetName("Wohnen");
    OnPage(rm, [&](Page& page) {
        // Room 1's temperature is the device's own and always there.
        EXPECT_EQ(Items(ComboOf(page, Page::kPosition3)), QStringList{"Raumtemperatur (Wohnen)"});
    });

    // Address 194 lies four above the 190 of input 0, within that input's block of six, which ties
    // the tariff to the meter chosen as source.
    Feed(rm, 19, 194, "Tarifgeber");  // the meter input's tariff object
    Feed(rm, 24, 10, "Außenfühler");
    Feed(rm, 24, 82, "Fühler Bad");
    rm.roomManager.rooms[2]->SetName("Bad");
    OnPage(rm, [&](Page& page) {
        // The entry "Energie-Bereich" belongs to active ranges. It was missing in the first window
        // and must appear at once when the box is clicked, without the page being opened again.
        page.Control<QCheckBox>(Page::kRangesActive)->click();
        QComboBox* position3 = ComboOf(page, Page::kPosition3);
        EXPECT_EQ(Items(position3),
                  (QStringList{"Aktueller Tarif", "Energie-Bereich", "Raumtemperatur (Wohnen)",
                               "Raumtemperatur (Bad)", "Außentemperatur"}));
        // Code 22 is a room temperature with the room's index in the part above the low byte: room
        // index 2 gives 22 + 512 = 534. The other entries carry a plain code.
        EXPECT_EQ(ItemData(position3), (std::vector<int>{20, 23, 22, 22 + 2 * 256, 21}));
        Choose(position3, 22 + 2 * 256);
        // Another source without tariff object: the tariff goes.
        Choose(ComboOf(page, Page::kSource), 1);
        // The list is rebuilt for the new source. The room chosen just before must survive that,
        // which the stored 22 and room index 2 show after OK.
        EXPECT_EQ(Items(position3).first(), "Energie-Bereich");
    });
    EXPECT_EQ(General(rm).value49, 22);
    EXPECT_EQ(General(rm).value46, 2);
    EXPECT_EQ(General(rm).value56, 1);

    // Stored active ranges shown at position 3 are found again.
    General(rm).value49 = 23;
    // value56 is still 1 from the window before, so the range entry is in the list as soon as the
    // page opens and code 23 can be selected.
    OnPage(rm, [&](Page& page) {
        EXPECT_EQ(ComboOf(page, Page::kPosition3)->currentText(), "Energie-Bereich");
    });
    EXPECT_EQ(General(rm).value49, 23);
}

TEST_F(EnergyGeneralPage, PeriodsFollowThePositionTwoCode) {
    CComp& rm = PlaceRoomManager(37);
    Sensor(rm, 0);
    General(rm).value47 = 5;
    OnPage(rm, [&](Page& page) {
        // The list does not start at code 0: 9 comes first, then 0 to 8. A code is therefore not
        // its row; the stored 5 sits in row 6, and a selection by row would pick another period.
        EXPECT_EQ(ItemData(ComboOf(page, Page::kPeriod)),
                  (std::vector<int>{9, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(SelectedComboData(ComboOf(page, Page::kPeriod)), 5);
        Choose(ComboOf(page, Page::kPeriod), 7);
    });
    EXPECT_EQ(General(rm).value47, 7);
}

TEST_F(EnergyGeneralPage, ATypedUpperValueIsCheckedWhenTheEditIsLeft) {
    CComp& rm = PlaceRoomManager(37);
    Sensor(rm, 0);
    // The upper values can be edited only while the ranges are active, so the flag is stored
    // before the window opens.
    General(rm).value56 = 1;
    OnPage(rm, [&](Page& page) {
        // Focus moves only within the active window.
        QApplication::setActiveWindow(page.window());
        // Moving the focus to the name field is what makes the page check the edit just left.
        // Typing alone changes no other range.
        const auto leave = [&page] { page.Control(Page::kName)->setFocus(); };
        // Range 2 runs from 251 and ends below range 3's upper value 1000 - 1. A refusal names
        // the field, leaves what was typed in it and keeps the focus there; each leaving checks
        // again.
        QLineEdit* upper2 = EditOf(page, Page::kUpper[1]);
        // Both limits leave room for a range of more than one value. With 998, range 3 runs from
        // 999 to 1000; with 999 it would shrink to 1000 alone. At the other end 251 is the range's
        // own lower value, so 252 is the first one taken.
        for (const char* typed : {"1200", "999", "251"}) {
            SCOPED_TRACE(typed);
            ui.calls.clear();
            Type(upper2, typed);
            leave();
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{eo::kOutsideLimits});
            EXPECT_EQ(ui.calls.back().text,
                      "Bereich 2, Spalte 2:\nGeben Sie einen Wert innerhalb der Grenzen 252 und 998 "
                      "ein!");
            EXPECT_EQ(upper2->text(), typed);
            EXPECT_EQ(page.focusWidget(), upper2);
            // A refused value must not reach its neighbour: range 3 still begins at 501, one above
            // the old 500, and the page does not count as changed.
            EXPECT_EQ(EditOf(page, Page::kLower[2])->text(), "501");
            EXPECT_FALSE(page.IsModified());
            // The focus went back to the field, so it can be left a second time with the same
            // text. That must bring a second message, not pass silently.
            leave();
            EXPECT_EQ(ui.MessageIds().size(), 2u);
        }
        // Both limits named are taken.
        ui.calls.clear();
        Type(upper2, "998");
        leave();
        // A value that is taken moves the start of the next range along with it, to one above the
        // typed number: 998 gives 999, and below 252 gives 253.
        EXPECT_EQ(EditOf(page, Page::kLower[2])->text(), "999");
        EXPECT_TRUE(page.IsModified());
        Type(upper2, "252");
        leave();
        EXPECT_EQ(EditOf(page, Page::kLower[2])->text(), "253");
        EXPECT_TRUE(ui.MessageIds().empty());
        Type(upper2, "700");
        leave();
        EXPECT_EQ(EditOf(page, Page::kLower[2])->text(), "701");
        EXPECT_TRUE(ui.MessageIds().empty());
    });
    // Once a range was edited, the whole set is stored as shown: besides the typed 700, the outer
    // 0 and the spread 250 replace the default -25000 and -1000.
    EXPECT_EQ(Stored(General(rm)), (energy::Boundaries{0, 250, 700, 1000, 25000}));
    EXPECT_EQ(General(rm).changed, 1);
}

// Here the edit is not left before OK, so the check has to come from OK itself. A refusal keeps
// the window open and writes nothing from the page.
TEST_F(EnergyGeneralPage, OkRefusesAValueThatBreaksTheOrderOrTheEditsRange) {
    struct Case {
        QString typed;
        int message;
        std::string text;
    };
    // Range 3 starts at 501 and the last one ends at 25000, which gives the limits 502 and 24998.
    // 25000 is already past what the edit takes, 0 to 24999, so the message about the number's
    // range comes instead of the one about the limits.
    const Case cases[] = {
        {"100", eo::kOutsideLimits,
         "Bereich 3, Spalte 2:\nGeben Sie einen Wert innerhalb der Grenzen 502 und 24998 ein!"},
        {"501", eo::kOutsideLimits,
         "Bereich 3, Spalte 2:\nGeben Sie einen Wert innerhalb der Grenzen 502 und 24998 ein!"},
        {"25000", 48103,
         "Bereich 3, Spalte 2:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 24999 ein."}};
    for (const Case& c : cases) {
        CComp& rm = PlaceRoomManager(37);
        Sensor(rm, 0);
        ui.calls.clear();
        OnPage(rm, [&](Page& page) {
            page.Control<QCheckBox>(Page::kRangesActive)->click();
            Type(EditOf(page, Page::kUpper[2]), c.typed);
        });
        EXPECT_TRUE(stayedOpen) << c.typed.toStdString();
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{c.message}) << c.typed.toStdString();
        EXPECT_EQ(ui.calls.back().text, c.text);
        // The ranges box was clicked before the refused value was typed. Its flag must still be 0,
        // since a refused OK stores no part of the page.
        EXPECT_EQ(General(rm).value56, 0);
        EXPECT_EQ(General(rm).upperLimit2, 1000);
    }
}

TEST_F(EnergyGeneralPage, TheZeroCrossingsSignMaySwitchWhileTheRangesAreActive) {
    CComp& rm = PlaceRoomManager(37);
    Sensor(rm, 0);
    Sensor(rm, 1);
    CRMEnergieAllg& g = General(rm);
    g.graphicsDataPoint = 0;
    g.graphicsDataPointInUse = 4;
    // The middle boundary may lie on either side of zero as long as it stays between -1000 and
    // 1000. It starts on the produced side at -500.
    StoreBoundaries(g, {-25000, -1000, -500, 1000, 25000});
    OnPage(rm, [&](Page& page) {
        const auto enabled = [&page] {
            std::vector<bool> states;
            for (int id : Page::kUpperSign) states.push_back(page.Control(id)->isEnabled());
            return states;
        };
        EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
        EXPECT_FALSE(page.Control(Page::kUpper[0])->isEnabled());
        EXPECT_FALSE(page.Control(Page::kOutput[0])->isEnabled());
        page.Control<QCheckBox>(Page::kRangesActive)->click();
        // Just the sign of range 2 opens up, as its upper value is the middle boundary. The signs
        // of the other boundaries are settled by the side of zero they lie on.
        EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, false}));
        EXPECT_TRUE(page.Control(Page::kUpper[0])->isEnabled());
        // The last upper value is the outer bound and the lower values follow from the upper value
        // before them, so neither can be typed even while the ranges are active.
        EXPECT_FALSE(page.Control(Page::kUpper[3])->isEnabled());
        EXPECT_FALSE(page.Control(Page::kLower[1])->isEnabled());
        // Switching the sign turns -500 into 500 and keeps the number. Range 3 then begins at 501,
        // and 500 is stored as the middle boundary.
        Choose(ComboOf(page, Page::kUpperSign[1]), energy::kConsumedSign);
        EXPECT_EQ(Ranges(page)[2], "verbraucht 501 | verbraucht 1000");
    });
    EXPECT_EQ(Stored(g), (energy::Boundaries{-25000, -1000, 500, 1000, 25000}));
}

TEST_F(EnergyGeneralPage, RangeOutputsAreFlagsOrSwitchingOutputs) {
    CComp& rm = PlaceRoomManager(37);
    Sensor(rm, 0);
    for (int k : {0, 1, 2}) Target(rm, 120 + k);
    rm.roomManager.outputs[1]->analog = 1;  // takes a value: no range output
    rm.roomManager.outputs[2]->SetName("Pumpe");
    OnPage(rm, [&](Page& page) {
        QComboBox* first = ComboOf(page, Page::kOutput[0]);
        // The expected list is 0 for no output, ten flags as 30 + 256 * n and then the switching
        // outputs as 10 + 256 * n. Output 1 is left out, but output 2 keeps its own index, so its
        // code is 10 + 512.
        std::vector<int> expected{0};
        for (int n = 0; n < 10; ++n) expected.push_back(30 + 256 * n);
        expected.push_back(10);
        expected.push_back(10 + 2 * 256);
        EXPECT_EQ(ItemData(first), expected);
        EXPECT_EQ(first->currentText(), "Merker 1");
        EXPECT_EQ(ComboOf(page, Page::kOutput[3])->currentText(), "Merker 4");
        EXPECT_EQ(Items(first).last(), "Pumpe");
        page.Control<QCheckBox>(Page::kRangesActive)->click();
        Choose(ComboOf(page, Page::kOutput[1]), 10 + 2 * 256);
        Choose(ComboOf(page, Page::kOutput[2]), 0);
    });
    const auto& refs = General(rm).references;
    // The item data comes apart into kind and index, and a chosen output also gets sub 1. The
    // fourth reference was not touched and still holds flag index 3, shown as "Merker 4".
    EXPECT_EQ(refs[1].kind, CRMVar::kOutput);
    EXPECT_EQ(refs[1].index, 2);
    EXPECT_EQ(refs[1].sub, 1);
    EXPECT_EQ(refs[2].kind, CRMVar::kNone);
    EXPECT_EQ(refs[3].kind, CRMVar::kFlag);
    EXPECT_EQ(refs[3].index, 3);
}

// Two conditions must hold together: version 37 or later, and at least one input that sends power.
// Each failing case breaks just one of them.
TEST_F(EnergyGeneralPage, ThePageComesFromVersion37WithAnInputSendingPower) {
    struct Case {
        const char* what;
        int version;
        std::function<void(CComp&)> connect;
        bool shown;
    };
    const Case cases[] = {
        {"energy sensor sending power", 37, [this](CComp& rm) { Sensor(rm, 0); }, true},
        {"below 37", 36, [this](CComp& rm) { Sensor(rm, 0); }, false},
        {"no power sent", 37, [this](CComp& rm) { Sensor(rm, 0).energieMS.transmitPower = 0; },
         false},
        {"meter on a total channel", 37,
         [this](CComp& rm) { Feed(rm, kMeterInterface, 190, "Zähler", 14); }, true},
        {"pulse input", 37, [this](CComp& rm) { Feed(rm, 53, 190, "Impuls"); }, false},
    };
    for (const Case& c : cases) {
        CComp& rm = PlaceRoomManager(c.version);
        c.connect(rm);
        // Nothing is done on the sheet; opening it is enough to collect the captions of its pages.
        // The overview is expected in each case, also below version 37.
        OpenSheet(rm, [](PropertySheet&) {});
        EXPECT_EQ(captions.contains("Energy allgemein"), c.shown) << c.what;
        // The overview comes after every energy input page.
        EXPECT_TRUE(captions.contains("Übersicht Energy")) << c.what;
    }
}

TEST_F(EnergyGeneralPage, ShowingThePageAgainFindsTheSourceWithItsNewName) {
    CComp& rm = PlaceRoomManager(37);
    Sensor(rm, 0);
    Sensor(rm, 1);
    General(rm).graphicsDataPoint = 1;
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        ASSERT_NE(page, nullptr);
        // The input has no name of its own yet, so index 1 shows as "Energie 2", counted from one.
        EXPECT_EQ(ComboOf(*page, Page::kSource)->currentText(), "Leistungsverbrauch - Energie 2");
        // As an input page's apply would.
        Input(rm, 1).SetName("Wärmepumpe");
        // The name changes while the page already exists. Going to another page and back is what
        // makes it read the names again, and the selection has to follow the source's code because
        // its text is now different.
        ShowPage(sheet, 1948);
        ShowPage(sheet, Page::kResource);
        EXPECT_EQ(ComboOf(*page, Page::kSource)->currentText(), "Leistungsverbrauch - Wärmepumpe");
        Button(sheet, IDCANCEL);
    });
    // Refilling the list must not count as a change by the user: after Cancel the source is still
    // 1 and the record is not marked as changed.
    EXPECT_EQ(General(rm).graphicsDataPoint, 1);
    EXPECT_EQ(General(rm).changed, 0);
}

TEST_F(EnergyGeneralPage, CancelWritesNothing) {
    CComp& rm = PlaceRoomManager(37);
    Sensor(rm, 0);
    OnPage(
        rm,
        [&](Page& page) {
            Type(EditOf(page, Page::kName), "Haus");
            page.Control<QCheckBox>(Page::kRangesActive)->click();
        },
        IDCANCEL);
    EXPECT_EQ(General(rm).name, "Energie");
    EXPECT_EQ(General(rm).value56, 0);
    EXPECT_EQ(Stored(General(rm)), (energy::Boundaries{-25000, -1000, 0, 1000, 25000}));
}

// --- what the user leaves alone stays, what the user changes lands alone ------------------------

using Field = std::function<std::int32_t&(CRMEnergieAllg&)>;

// Stored settings a device's memory can hold: patterns, set flags beside zero codes, codes no list
// holds and ranges out of order.
struct StoredGeneral {
    const char* what;
    std::function<void(CRMEnergieAllg&)> fill;
};

// Tests pick entries by position: the first one for codes without a list entry, the third one for
// single touched controls. New entries belong at the end, or those tests run on other settings.
const StoredGeneral kOddSettings[] = {
    {"alternating bytes",
     [](CRMEnergieAllg& g) {
         g.graphicsPageShown = 0xAA;
         g.value56 = 0x55;
         g.graphicsDataPoint = 0x55;
         g.graphicsDataPointInUse = 0xAA;
         g.value51 = 0xAA;
         g.value50 = 0x55;
         g.value47 = 0xAA;
         g.value49 = 0x55;
         g.value46 = 0xAA;
         // In order these are 85, -85, 21845, -10922 and 170, so the boundaries neither rise nor
         // fit one side of zero.
         StoreBoundariesOf(g, {0x55, -0x55, 0x5555, -0x2AAA, 0xAA});
         for (CRMVar& r : g.references) r = CRMVar(0x55, 0xAA, 0x55);
     }},
    {"flags all ones, codes zero",
     [](CRMEnergieAllg& g) {
         g.graphicsPageShown = -1;
         g.value56 = -1;
         g.graphicsDataPoint = 0;
         g.graphicsDataPointInUse = 0;
         g.value51 = 0;
         g.value50 = 0;
         g.value47 = 0;
         g.value49 = 0;
         g.value46 = 0;
         StoreBoundariesOf(g, {0, 0, 0, 0, 0});
         for (CRMVar& r : g.references) r = CRMVar(0, 0, 0);
     }},
    {"a meter's position on an energy sensor, a room that is not there",
     [](CRMEnergieAllg& g) {
         g.graphicsDataPoint = 1;
         // Code 13 is what a meter source offers at position 1, but source 1 is an energy sensor
         // in the tests that use this entry.
         g.value51 = 13;
         g.value50 = 8;
         g.value47 = 9;
         g.value49 = 22;
         g.value46 = 5;
         g.value56 = 1;
         // The three inner boundaries fall instead of rise: 3000, 2000, 1000. The page has to show
         // them in order, yet may store that order only after the user changes the source or a
         // range.
         StoreBoundariesOf(g, {-25000, 3000, 2000, 1000, 25000});
         g.references[2] = CRMVar(CRMVar::kOutput, 7, 3);
     }},
};

TEST_F(EnergyGeneralPage, AReadInLeftAloneKeepsEveryByteOverPageChangesAndOk) {
    for (const StoredGeneral& set : kOddSettings) {
        SCOPED_TRACE(set.what);
        CComp& rm = PlaceRoomManager(39);
        Sensor(rm, 0);
        Sensor(rm, 1);
        set.fill(General(rm));
        // Taken after the odd settings are filled in and before the window opens, so the later
        // comparison covers whatever the page alone would alter.
        const untouched::Bytes before = untouched::Record(rm);
        ui.calls.clear();
        OpenSheet(rm, [&](PropertySheet& sheet) {
            ASSERT_NE(ShowPage(sheet, Page::kResource), nullptr);
            ASSERT_NE(ShowPage(sheet, 1948), nullptr);
            // Apply and the later OK are two separate chances to write. Between them the page is
            // left and shown again, so values put in order for display would also be caught if
            // they slipped into the record on a page change.
            sheet.OnCommand(kIdApply);
            ASSERT_NE(ShowPage(sheet, Page::kResource), nullptr);
            Button(sheet, IDOK);
        });
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
        EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
    }
}

TEST_F(EnergyGeneralPage, CodesNoListHoldsShowAsTheirNumbers) {
    CComp& rm = PlaceRoomManager(39);
    Sensor(rm, 0);
    Sensor(rm, 1);
    kOddSettings[0].fill(General(rm));
    OnPage(rm, [&](Page& page) {
        // The source and the outputs show the combined code: 85 + 256 * 170 = 43605. No row is
        // selected, and the number stands in as placeholder text, so the odd code stays visible
        // without becoming a choice.
        for (auto [id, code] : {std::pair{Page::kSource, 0x55 + 256 * 0xAA},
                                {Page::kPosition1, 0xAA},
                                {Page::kPosition3, 0x55},
                                {Page::kOutput[0], 0x55 + 256 * 0xAA}}) {
            const QComboBox* combo = ComboOf(page, id);
            EXPECT_EQ(combo->currentIndex(), -1) << id;
            EXPECT_EQ(combo->placeholderText(), QString::number(code)) << id;
        }
    });
}

TEST_F(EnergyGeneralPage, ATouchedControlStoresItsValueAndNothingBeside) {
    // Each case lists the fields one touch may change, including those that follow from it. For
    // the source, 1000 does not fit above 2000 and becomes 13500, halfway from 2000 to 25000; then
    // 2000 becomes 8250, halfway from 3000 to 13500. 3000 fits and is not listed.
    const struct Case {
        const char* what;
        std::function<void(Page&)> touch;
        std::vector<std::pair<Field, std::int32_t>> changes;
    } cases[] = {
        {"main page box",
         [](Page& p) { p.Control<QCheckBox>(Page::kShowMainPage)->click(); },
         {{[](CRMEnergieAllg& g) -> std::int32_t& { return g.graphicsPageShown; }, 0}}},
        {"ranges box",
         [](Page& p) { p.Control<QCheckBox>(Page::kRangesActive)->click(); },
         {{[](CRMEnergieAllg& g) -> std::int32_t& { return g.value56; }, 0}}},
        {"second range output",
         [](Page& p) { Choose(ComboOf(p, Page::kOutput[1]), CRMVar::kFlag + 256 * 4); },
         {{[](CRMEnergieAllg& g) -> std::int32_t& { return g.references[1].kind; }, CRMVar::kFlag},
          {[](CRMEnergieAllg& g) -> std::int32_t& { return g.references[1].index; }, 4},
          {[](CRMEnergieAllg& g) -> std::int32_t& { return g.references[1].sub; }, 1}}},
        // The stored position-2 code offers the forecast periods.
        {"period",
         [](Page& p) { Choose(ComboOf(p, Page::kPeriod), 10); },
         {{[](CRMEnergieAllg& g) -> std::int32_t& { return g.value47; }, 10}}},
        // The ranges go in as shown: the stored disorder put in order, the typed value in it.
        {"third range's upper value",
         [](Page& p) {
             QApplication::setActiveWindow(p.window());
             // 20000 is allowed because range 3 begins at 8251 once the disorder is resolved. The
             // focus change after it triggers the check that takes the value over.
             Type(EditOf(p, Page::kUpper[2]), "20000");
             p.Control(Page::kName)->setFocus();
         },
         {{[](CRMEnergieAllg& g) -> std::int32_t& { return g.lowerLimit1; }, 0},
          {[](CRMEnergieAllg& g) -> std::int32_t& { return g.value59; }, 8250},
          {[](CRMEnergieAllg& g) -> std::int32_t& { return g.upperLimit2; }, 20000}}},
        // Position 1 and the ranges follow a chosen source; codes no list held stay.
        {"source",
         [](Page& p) { Choose(ComboOf(p, Page::kSource), 0); },
         {{[](CRMEnergieAllg& g) -> std::int32_t& { return g.graphicsDataPoint; }, 0},
          {[](CRMEnergieAllg& g) -> std::int32_t& { return g.value51; }, 4},
          {[](CRMEnergieAllg& g) -> std::int32_t& { return g.lowerLimit1; }, 0},
          {[](CRMEnergieAllg& g) -> std::int32_t& { return g.value59; }, 8250},
          {[](CRMEnergieAllg& g) -> std::int32_t& { return g.upperLimit2; }, 13500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& rm = PlaceRoomManager(39);
        Sensor(rm, 0);
        Sensor(rm, 1);
        kOddSettings[2].fill(General(rm));
        CRMEnergieAllg& g = General(rm);
        const untouched::Bytes before = untouched::Record(rm);
        std::vector<std::int32_t> old;
        // The old values are kept so that the expected changes can be undone after the window,
        // leaving any other difference to show up in the record.
        for (const auto& [field, value] : c.changes) old.push_back(field(g));
        ui.calls.clear();
        OnPage(rm, [&](Page& page) { c.touch(page); });
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
        EXPECT_EQ(g.changed, 1);
        // The flag and the listed fields are set back before the comparison. What then still
        // differs from the first snapshot was written beside the touched control.
        g.changed = 0;
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            auto& [field, value] = c.changes[i];
            EXPECT_EQ(field(g), value) << "value " << i;
            field(g) = old[i];
        }
        EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "")
            << "beside the touched value";
    }
}

TEST_F(EnergyGeneralPage, EnergyPagesDraw) {
    CComp& rm = PlaceRoomManager(37);
    Sensor(rm, 0, "Energiesensor Haus");
    Feed(rm, kMeterInterface, 196, "Stromzähler", 11);
    Feed(rm, 53, 202, "Impulszähler Gas");
    Target(rm, 120);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        for (int resource : {2100, 1954}) {
            ASSERT_NE(ShowPage(sheet, resource), nullptr) << resource;
            // The box is found by its object name and clicked first, so this page is drawn in the
            // state after the click, while page 1954 is drawn as it opens.
            if (resource == 2100) {
                sheet.ActivePage()->findChild<QCheckBox*>("2799")->click();
            }
            ExpectPageDrawn(sheet, QString("sheet%1.png").arg(resource));
        }
    });
}

}  // namespace

}  // namespace energy_general_page_test
