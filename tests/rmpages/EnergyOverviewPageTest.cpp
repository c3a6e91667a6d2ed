// "Übersicht Energy": the three lines of energy or cost values of the inputs, their periods,
// names and graph pages, by the Divo-Zovavez's software version.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "model/DeviceTypes.h"
#include "model/UndoHistory.h"
#include "rmpages/PropPageRMEnergieAllg.h"
#include "rmpages/PropPageRMEnergieGeneral.h"
#include "rmpages/PropPageRMEnergieImp.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RMEnergieAllg.h"
#include "support/TestServices.h"

namespace energy_overview_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMEnergieAllg;

constexpr int kPulseInput = 53;
using devicetypes::kMeterInterface;
// From version 37 on, an entry's data packs the kind of value in the high byte and the input's
// index in the low byte. Cost of input 2 is 48 * 256 + 1 = 12289, stored as data point 1 with use
// 48; energy uses 3. Below version 37 the data is the bare index.
constexpr int kCost = 48 * 256;
constexpr int kEnergy = 3 * 256;

// Covers the page that combines several inputs, so its tests set up the inputs' units, modes and
// feeders first and then look at what the source combos offer and how the choice is stored in the
// general settings.
class EnergyOverviewPage : public RmSheetFixture {
protected:
    // A Divo-Zovavez whose energy input 1 is fed by a pulse input counting in the unit.
    CComp& PulseFed(int version = 37, std::int32_t unit = energy::kWh) {
        CComp& rm = PlaceRoomManager(version);
        Feed(rm, kPulseInput, 190, "Impuls");
        Input(rm).feedingType = kPulseInput;
        // The unit has to be in the record before the page opens, since it decides whether the
        // input offers energy.
        Input(rm).value27 = unit;
        return rm;
    }
    static CRMEnergie& Input(CComp& rm, int i = 0) { return *rm.roomManager.energyInputs[i]; }
    static CRMEnergieAllg& General(CComp& rm) { return rm.roomManager.energyGeneral; }

    void OnPage(CComp& rm, std::function<void(Page&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, [&act](Page& page, PropertySheet&) { act(page); }, button);
    }
    static QComboBox* SourceOf(Page& page, int line, int source) {
        // Source 0 is a line's main value, kept in dataPoint; sources 1 and up go to the further
        // data points, so source 3 is found at index 2.
        return page.Control<QComboBox>(Page::SourceId(line, source));
    }
};

TEST_F(EnergyOverviewPage, ACostLineOffersNoEnergyAndHasNoGraphPage) {
    CComp& rm = PulseFed();
    Feed(rm, kPulseInput, 196, "Impuls Wasser");
    Input(rm, 1).value27 = energy::kKWh;
    // The producer's entries read as generation and income, while their data stays the same as for
    // a consumer.
    Input(rm, 1).value31 = 9;  // producer
    OnPage(rm, [&](Page& page) {
        EXPECT_EQ(Items(SourceOf(page, 0, 1)),
                  (QStringList{"-------------", "Energieverbrauch Energie 1", "Kosten Energie 1",
                               "Energieerzeugung Energie 2", "Einnahmen Energie 2"}));
        EXPECT_TRUE(page.Control<QCheckBox>(Page::kGraph[0])->isChecked());
        // The first choice fixes the kind for the rest of the line: with a cost in source 0 the
        // other combos drop their energy entries, and the graph page is unticked and locked.
        Choose(SourceOf(page, 0, 0), kCost + 0);
        EXPECT_EQ(ItemData(SourceOf(page, 0, 1)), (std::vector<int>{153, kCost + 0, kCost + 1}));
        EXPECT_FALSE(page.Control(Page::kGraph[0])->isEnabled());
        EXPECT_FALSE(page.Control<QCheckBox>(Page::kGraph[0])->isChecked());
        // The first combo still offers energy: only the others decide what a combo offers.
        EXPECT_EQ(ItemData(SourceOf(page, 0, 0)),
                  (std::vector<int>{153, kEnergy + 0, kCost + 0, kEnergy + 1, kCost + 1}));
        Choose(SourceOf(page, 0, 3), kCost + 1);
        // Another line is free to hold energy.
        Choose(SourceOf(page, 2, 0), kEnergy + 1);
        EXPECT_EQ(ItemData(SourceOf(page, 2, 4)),
                  (std::vector<int>{153, kEnergy + 0, kEnergy + 1}));
        EXPECT_TRUE(page.Control(Page::kGraph[2])->isEnabled());
    });
    const CRMEnergieAllg& g = General(rm);
    EXPECT_EQ(g.lines[0].dataPoint, 0);
    EXPECT_EQ(g.lines[0].dataPointInUse, 48);
    EXPECT_EQ(g.lines[0].furtherDataPoints[2], 1);
    EXPECT_EQ(g.lines[0].furtherInUse[2], 48);
    EXPECT_EQ(g.lines[2].dataPoint, 1);
    EXPECT_EQ(g.lines[2].dataPointInUse, 3);
    EXPECT_EQ(g.value55, 0x85);
    // The graph switches are stored in reverse: line index n sits at 2 - n, and index 3 holds the
    // switch for showing the overview.
    EXPECT_EQ(g.fourValues[2], 0);  // line 1's graph page
    EXPECT_EQ(g.fourValues[0], 1);  // line 3's
    EXPECT_EQ(g.changed, 1);
}

TEST_F(EnergyOverviewPage, APulseInputCountingVolumesOffersNoEnergy) {
    struct Case {
        int version;
        std::int32_t unit;
        std::vector<int> items;
    };
    // With version 37 an input counting volumes keeps its cost entry and loses only the energy.
    // Version 36 has no cost entries, so a volume leaves nothing but the empty entry, and the
    // energy is listed as the bare index 0.
    const Case cases[] = {
        {37, energy::kCubicMetres, {153, kCost}},
        {37, energy::kLitres, {153, kCost}},
        {37, energy::kKWh, {153, kEnergy, kCost}},
        {36, energy::kCubicMetres, {153}},
        {36, energy::kWh, {153, 0}},
    };
    for (const Case& c : cases) {
        CComp& rm = PulseFed(c.version, c.unit);
        OnPage(rm, [&](Page& page) {
            EXPECT_EQ(ItemData(SourceOf(page, 1, 0)), c.items) << c.version << " " << c.unit;
        });
    }
}

TEST_F(EnergyOverviewPage, MeterInterfaceValuesByChannelAndTheirSwitches) {
    CComp& rm = PlaceRoomManager(37);
    // Three inputs on one kind of feeder: channel 11 gives the total, which has energy but no
    // cost; 17 and 19 give tariffs 2 and 3, which have both.
    CComp& totals = Feed(rm, kMeterInterface, 190, "Zähler", 11);
    CComp& tariff = Feed(rm, kMeterInterface, 196, "Zähler", 17);  // tariff 2
    Input(rm, 1).value31 = 9;
    CComp& off = Feed(rm, kMeterInterface, 202, "Zähler", 19);  // tariff 3
    // Switches count tariffs from 0, so index 2 is tariff 3, the one of this channel. Switched
    // off, it removes the cost of input 3 along with its energy.
    off.mepDevice.SetTariffEnergyActive(2, 0);
    // The same switch on the feeder of tariff 2 must have no effect, because only the switch of
    // the channel's own tariff counts.
    tariff.mepDevice.SetTariffEnergyActive(2, 0);  // not its tariff
    OnPage(rm, [&](Page& page) {
        EXPECT_EQ(Items(SourceOf(page, 0, 0)),
                  (QStringList{"-------------", "Energieverbrauch gesamt Energie 1",
                               "Energieerzeugung Tarif 2 Energie 2", "Einnahmen Energie 2"}));
        EXPECT_EQ(ItemData(SourceOf(page, 0, 0)),
                  (std::vector<int>{153, kEnergy + 0, kEnergy + 1, kCost + 1}));
    });
    // The total has a switch of its own. Without it input 1 disappears from the list, while the
    // entries of input 2 keep their data, since that is built from the index of the input and not
    // from the position in the list.
    totals.mepDevice.SetEnergyValueActive(0);
    OnPage(rm, [&](Page& page) {
        EXPECT_EQ(ItemData(SourceOf(page, 0, 0)), (std::vector<int>{153, kEnergy + 1, kCost + 1}));
    });
}

TEST_F(EnergyOverviewPage, EmptyLinesAreDisabledAndStoreNoUsage) {
    CComp& rm = PulseFed();
    CRMEnergieAllg& g = General(rm);
    g.lines[1].dataPoint = 0;
    g.lines[1].dataPointInUse = 3;
    g.value55 = 0x82;
    OnPage(rm, [&](Page& page) {
        EXPECT_TRUE(page.Control(Page::kLineName[1])->isEnabled());
        EXPECT_FALSE(page.Control(Page::kLineName[0])->isEnabled());
        EXPECT_FALSE(page.Control(Page::kPeriod[0])->isEnabled());
        EXPECT_FALSE(page.Control(Page::kGraph[0])->isEnabled());
        // Emptying the last used line disables its name at once; on OK the use goes back to 0 and
        // value55 loses the 0x80 along with the line's bit.
        Choose(SourceOf(page, 1, 0), 153);
        EXPECT_FALSE(page.Control(Page::kLineName[1])->isEnabled());
    });
    EXPECT_EQ(g.lines[1].dataPoint, 153);
    EXPECT_EQ(g.lines[1].dataPointInUse, 0);
    EXPECT_EQ(g.value55, 0);
}

TEST_F(EnergyOverviewPage, BelowVersion37ThereAreTrendsAndTwoPeriods) {
    CComp& rm = PulseFed(36);
    CRMEnergieAllg& g = General(rm);
    // Period 5 exists from version 37 on. The combo must not fall back to another entry silently,
    // so it selects none and shows the number as placeholder.
    g.lines[0].thirdValue = 5;
    // Gives the line a source, since the period of an empty line is disabled and could not be
    // chosen below.
    g.lines[0].dataPoint = 0;
    OnPage(rm, [&](Page& page) {
        EXPECT_EQ(Items(page.Control<QComboBox>(Page::kPeriod[0])),
                  (QStringList{"24 Stunden", "Seit Mitternacht"}));
        // A period this version does not list shows as its number.
        EXPECT_EQ(page.Control<QComboBox>(Page::kPeriod[0])->currentIndex(), -1);
        EXPECT_EQ(page.Control<QComboBox>(Page::kPeriod[0])->placeholderText(), "5");
        for (int id : {Page::kLineName[0], Page::kGraph[0], Page::kShowOverview, Page::kInfoSums,
                       Page::SourceId(0, 1)}) {
            EXPECT_TRUE(page.Control(id)->isHidden()) << id;
        }
        EXPECT_FALSE(page.Control(Page::kTrend[0])->isHidden());
        EXPECT_FALSE(page.Control(Page::kInfo)->isHidden());
        page.Control<QCheckBox>(Page::kTrend[0])->click();
        Choose(page.Control<QComboBox>(Page::kPeriod[0]), 1);
    });
    EXPECT_EQ(g.lines[0].flag, 1);
    EXPECT_EQ(g.lines[0].thirdValue, 1);
    // Below version 37 the use stays 0 even for a line with a source, so a use of 0 alone does not
    // mean that the line is empty.
    EXPECT_EQ(g.lines[0].dataPointInUse, 0);

    CComp& full = PulseFed(37);
    OnPage(full, [&](Page& page) {
        // The order is that of the list, not of the numbers: 10 stands between 5 and 6.
        EXPECT_EQ(ItemData(page.Control<QComboBox>(Page::kPeriod[2])),
                  (std::vector<int>{9, 0, 1, 2, 3, 4, 5, 10, 6, 7, 8}));
        EXPECT_TRUE(page.Control(Page::kTrend[0])->isHidden());
        EXPECT_FALSE(page.Control(Page::kShowOverview)->isHidden());
        // The switch starts ticked, so one click clears it and 0 is stored.
        page.Control<QCheckBox>(Page::kShowOverview)->click();
        Choose(SourceOf(page, 0, 0), kEnergy);
        Type(page.Control<QLineEdit>(Page::kLineName[0]), "Strom");
    });
    EXPECT_EQ(General(full).lines[0].name, "Strom");
    EXPECT_EQ(General(full).fourValues[3], 0);
}

TEST_F(EnergyOverviewPage, AnInputPagesApplyShowsInTheSourcesAndEachApplyTakesOneUndoCopy) {
    CComp& rm = PulseFed();
    // Taken before the index is read, so only the copies made by the sheet are counted.
    PushUndoSnapshot(TestServices(), false);
    const int before = UndoIndex();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* input = ShowPage<CPropPageRMEnergieImp>(sheet, CPropPageRMEnergieImp::kResource);
        ASSERT_NE(input, nullptr);
        Type(input->Control<QLineEdit>(CPropPageRMEnergieImp::kName), "Gas");
        // Apply stores the name and leaves the sheet open, so the overview page, shown for the
        // first time after it, builds its texts from the new name.
        Button(sheet, kIdApply);
        auto* page = ShowPage<Page>(sheet, Page::kResource);
        ASSERT_NE(page, nullptr);
        // mid(1) skips the empty entry at the top.
        EXPECT_EQ(Items(SourceOf(*page, 0, 0)).mid(1),
                  (QStringList{"Energieverbrauch Gas", "Kosten Gas"}));
        Choose(SourceOf(*page, 0, 0), kEnergy);
        // Now the overview page already exists and holds a choice. When it is shown again it has
        // to refresh the texts and still keep the chosen source, which it can because the data
        // does not contain the name.
        ShowPage(sheet, CPropPageRMEnergieImp::kResource);
        Type(input->Control<QLineEdit>(CPropPageRMEnergieImp::kName), "Erdgas");
        Button(sheet, kIdApply);
        ShowPage(sheet, Page::kResource);
        EXPECT_EQ(SourceOf(*page, 0, 0)->currentText(), "Energieverbrauch Erdgas");
        Button(sheet, IDOK);
    });
    // One per apply; the OK after them changes no record, so it takes none.
    EXPECT_EQ(UndoIndex(), before + 2);
    EXPECT_EQ(General(rm).lines[0].dataPointInUse, 3);
    EXPECT_EQ(Input(rm).name, "Erdgas");
}

TEST_F(EnergyOverviewPage, OkAfterEditingEveryEnergyPageTakesOneUndoCopy) {
    CComp& rm = PulseFed();
    Feed(rm, 54, 196, "Energiesensor");
    PushUndoSnapshot(TestServices(), false);
    const int before = UndoIndex();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* input = ShowPage(sheet, CPropPageRMEnergieImp::kResource);
        Type(input->Control<QLineEdit>(CPropPageRMEnergieImp::kName), "Gas");
        auto* general = ShowPage(sheet, CPropPageRMEnergieGeneral::kResource);
        ASSERT_NE(general, nullptr);
        Type(general->Control<QLineEdit>(CPropPageRMEnergieGeneral::kName), "Haus");
        auto* page = ShowPage<Page>(sheet, Page::kResource);
        // The third page with a change; all three are written by the one OK.
        Choose(SourceOf(*page, 0, 0), kCost);
        Button(sheet, IDOK);
    });
    EXPECT_EQ(UndoIndex(), before + 1);
    EXPECT_EQ(Input(rm).name, "Gas");
    EXPECT_EQ(General(rm).name, "Haus");
    EXPECT_EQ(General(rm).lines[0].dataPointInUse, 48);
    // The undo puts the earlier state back into the document, so the Divo-Zovavez is looked up
    // again by its id instead of going on with the old reference.
    const std::uint32_t id = rm.id;
    // The return value is the number of steps taken; one step has to restore the names of both the
    // general settings and the input.
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    CComp& back = *doc->FindCompById(id);
    EXPECT_EQ(General(back).name, "Energie");
    EXPECT_EQ(Input(back).name, "Energie 1");
}

// A pulse input switched to a volume leaves the overview's lines, also when the overview page,
// opened first or last, writes its sources after the input page; an apply does it again.
TEST_F(EnergyOverviewPage, AVolumeUnitLeavesTheLinesInAnyPageOrder) {
    for (bool overviewFirst : {true, false}) {
        // int{} gives both elements the same type, which a braced list in a range-based for needs.
        for (int button : {int{IDOK}, kIdApply}) {
            CComp& rm = PulseFed();
            General(rm).lines[0].dataPoint = 0;
            General(rm).lines[0].dataPointInUse = 3;
            General(rm).lines[1].dataPoint = 0;
            General(rm).lines[1].dataPointInUse = 48;
            OpenSheet(rm, [&](PropertySheet& sheet) {
                // Opened first, the overview page has already read the old sources and would write
                // them back after the input page has cleared them.
                if (overviewFirst) {
                    ASSERT_NE(ShowPage<Page>(sheet, Page::kResource), nullptr);
                }
                auto* input =
                    ShowPage<CPropPageRMEnergieImp>(sheet, CPropPageRMEnergieImp::kResource);
                ASSERT_NE(input, nullptr);
                Choose(input->Control<QComboBox>(CPropPageRMEnergieImp::kUnit), energy::kLitres);
                // Opened last, it reads records in which the new unit is not yet stored, so its
                // sources are outdated here too.
                if (!overviewFirst) {
                    ASSERT_NE(ShowPage<Page>(sheet, Page::kResource), nullptr);
                }
                Button(sheet, button);
            });
            SCOPED_TRACE(testing::Message() << overviewFirst << " " << button);
            EXPECT_EQ(Input(rm).value27, energy::kLitres);
            for (int line : {0, 1}) {
                // Checked by index for both lines: neither the energy nor the cost may survive,
                // whichever page was written last.
                EXPECT_EQ(General(rm).lines[static_cast<std::size_t>(line)].dataPoint, 153);
            }
        }
    }
}

TEST_F(EnergyOverviewPage, CancelWritesNothing) {
    CComp& rm = PulseFed();
    OnPage(
        rm,
        [&](Page& page) {
            Choose(SourceOf(page, 0, 0), kCost);
            Type(page.Control<QLineEdit>(Page::kLineName[0]), "Kosten");
        },
        IDCANCEL);
    // The values the record started with: no source, the default line name, and no mark of a
    // change.
    EXPECT_EQ(General(rm).lines[0].dataPoint, 153);
    EXPECT_EQ(General(rm).lines[0].name, "Energie 1");
    EXPECT_EQ(General(rm).changed, 0);
}

}  // namespace

}  // namespace energy_overview_page_test
