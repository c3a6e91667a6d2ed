// Editing routing, sensor and target tables as grids: cell texts, choices, what a cell change
// does to the row's copy, the capacities, and what applying writes back and marks.
#include <gtest/gtest.h>

#include "RouteTestSupport.h"
#include "routing/EntryTableEdit.h"

namespace {

// These tests edit a component's routing, sensor or target table as a grid and check both the grid
// and the table behind it. Each of the three Make functions copies one table into an edit object.
// SetCell, AppendRow and DeleteRow work on those copies, CellText and CellValue read them, and
// Apply writes them back to the component and resets Changed. Until Apply runs the component keeps
// its own entries, and afterwards edit and component are again independent. Cells are addressed by
// row and column, so deleting a row moves the later ones up.
constexpr std::uint32_t kSensorId = 0x30010;    // binary input, channels A and B
constexpr std::uint32_t kFourfoldId = 0x30011;  // four-channel push button
constexpr std::uint32_t kActuatorId = 0x30012;  // switching actuator, edited
constexpr std::uint32_t kRouterId = 0x30013;

class EntryTableEditTest : public RouteTest {
protected:
    void SetUp() override {
        // The base setup has to come first, since Add works on what it prepares. The order of the
        // four Add calls matters too: address choices follow the project's order, and one test
        // expects Taster4 at index 1.
        RouteTest::SetUp();
        sensor = &Add(kInput, kSensorId, "Eingang");
        fourfold = &Add(3, kFourfoldId, "Taster4");
        actuator = &Add(kSwitch, kActuatorId, "Licht");
        router = &Add(kRouter, kRouterId, "Router");
    }
    static std::vector<std::string> RowTexts(const EntryTableEdit& edit, int row) {
        std::vector<std::string> texts;
        for (int c = 0; c < edit.ColumnCount(); ++c) texts.push_back(edit.CellText(row, c));
        return texts;
    }
    // Finds a column by its heading, so a test need not know its position. An unknown heading
    // marks the test as failed but does not stop it: the search returns 0 and the test goes on
    // with the index column.
    static int ColumnOf(const EntryTableEdit& edit, const std::string& heading) {
        for (int c = 0; c < edit.ColumnCount(); ++c) {
            if (edit.Heading(c) == heading) return c;
        }
        ADD_FAILURE() << "no column " << heading;
        return 0;
    }

    CComp* sensor = nullptr;
    CComp* fourfold = nullptr;
    CComp* actuator = nullptr;
    CComp* router = nullptr;
};

TEST_F(EntryTableEditTest, RoutingRowsShowNamesChannelsAndFlags) {
    // The address 4711 belongs to no device, so its cell shows the bare number. Address 0 reads
    // "alle", and a channel cell stays empty where there is no channel name to show.
    router->routingEntries.push_back(std::make_unique<CRoutingEntry>(
        kSensorId, 1, kActuatorId, 4711, 0,
        CRoutingEntry::kFlagAnswer | CRoutingEntry::kFlagLanRouting));
    // The flag value 4 sets the third of the four flag columns and leaves the others at N.
    router->routingEntries.push_back(std::make_unique<CRoutingEntry>(0, 0, kRouterId, 0, 0, 4));
    const auto edit = MakeRoutingEntryEdit(*doc, *router);
    ASSERT_EQ(edit->RowCount(), 2);
    EXPECT_EQ(RowTexts(*edit, 0), (std::vector<std::string>{"0", "Eingang", " (Kanal B)", "Licht",
                                                            "4711", "", "Y", "N", "N", "Y"}));
    EXPECT_EQ(RowTexts(*edit, 1), (std::vector<std::string>{"1", "alle", "", "Router", "alle", "",
                                                            "N", "N", "Y", "N"}));
}

TEST_F(EntryTableEditTest, TargetRowsReadEmptyFromTheWholeFlagByte) {
    fourfold->targetEntries[0]->Flags = 0x90;  // empty, entered by manual routing
    fourfold->targetEntries[1]->Flags = 0x7F;
    const auto edit = MakeTargetEntryEdit(*doc, *fourfold);
    const int empty = ColumnOf(*edit, "Empty");
    EXPECT_EQ(edit->CellText(0, empty), "Y");
    EXPECT_EQ(edit->CellText(1, empty), "N");
    EXPECT_EQ(edit->CellText(1, ColumnOf(*edit, "keine Wegsuche")), "Y");
    ASSERT_TRUE(edit->SetCell(0, empty, 0));
    EXPECT_EQ(edit->CellValue(0, empty), 0);
    ASSERT_TRUE(edit->SetCell(1, empty, 1));
    edit->Apply();
    // The column stands for the bit 0x80 alone. Clearing it turns 0x90 into 0x10, and setting it
    // turns 0x7F into 0xFF; the other bits must survive both edits.
    EXPECT_EQ(fourfold->targetEntries[0]->Flags, 0x10u);
    EXPECT_EQ(fourfold->targetEntries[1]->Flags, 0xFFu);
}

TEST_F(EntryTableEditTest, SensorSlotColumnsReachTheirSlots) {
    auto entry = std::make_unique<CSensorEntry>(kSensorId, 0, 0, 10, 0);
    // Headings count from 1 and the arrays from 0, so index 1 appears under "2.D-Preset" and index
    // 3 under "4.EZ". The untouched third preset shows its default of 50.
    entry->DPreset[1] = 77;
    entry->DSpeed[0] = 9;
    entry->EZ[3] = 12;
    actuator->sensorEntries.push_back(std::move(entry));
    const auto edit = MakeSensorEntryEdit(*doc, *actuator);
    ASSERT_EQ(edit->ColumnCount(), 35);
    EXPECT_EQ(edit->Heading(34), "D-andimmen");
    const struct {
        const char* heading;
        const char* text;
    } cases[] = {{"1.Funktion", "10"}, {"2.D-Preset", "77"}, {"1.D-Speed", "9"},
                 {"4.EZ", "12"},       {"3.D-Preset", "50"}, {"ChannelAktor", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(edit->CellText(0, ColumnOf(*edit, c.heading)), c.text) << c.heading;
    ASSERT_TRUE(edit->SetCell(0, ColumnOf(*edit, "3.BZ"), 5));
    ASSERT_TRUE(edit->SetCell(0, ColumnOf(*edit, "In Group"), 1));
    edit->Apply();
    EXPECT_EQ(actuator->sensorEntries[0]->BZ[2], 5);
    // The entry was created with flags 0, so an exact match proves that the edit set the group bit
    // and nothing else.
    EXPECT_EQ(actuator->sensorEntries[0]->Flags, CSensorEntry::kFlagInGroup);
}

TEST_F(EntryTableEditTest, ChoicesFollowTheColumnKind) {
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(kSensorId, 1, 0, 10, 0));
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(999, 0, 0, 10, 0));
    const auto edit = MakeSensorEntryEdit(*doc, *actuator);
    // Column 1 holds the address and offers one choice per component. Column 2 holds the channel,
    // and its choices depend on the address in the same row.
    const auto addresses = edit->Choices(0, 1);
    ASSERT_EQ(addresses.size(), doc->comps.size());
    EXPECT_EQ(addresses[1].text, "Taster4");
    EXPECT_EQ(addresses[1].value, kFourfoldId);
    const auto channels = edit->Choices(0, 2);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[1].text, " (Kanal B)");
    EXPECT_EQ(channels[1].value, 1);
    const auto unknown = edit->Choices(1, 2);  // the address names no device of the project
    // A list is still offered for an unknown device, with a single blank choice of value 0.
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].text, "");
    EXPECT_EQ(unknown[0].value, 0);
    const auto flags = edit->Choices(0, ColumnOf(*edit, "Resender"));
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].text + flags[1].text, "NY");
    // An empty list marks a column without fixed choices, such as a plain number.
    EXPECT_TRUE(edit->Choices(0, ColumnOf(*edit, "1.Funktion")).empty());
}

TEST_F(EntryTableEditTest, NewAddressMovesAChannelTheDeviceLacksToZero) {
    const struct {
        std::uint32_t channelBefore;
        std::uint32_t newAddress;
        std::uint32_t channelAfter;
    } cases[] = {
        {3, kSensorId, 0},    // four channels to two: channel 3 does not exist
        {1, kSensorId, 1},    // channel 1 does
        {3, kFourfoldId, 3},  // the same count
        {1, kActuatorId, 0},  // one channel
    };
    for (const auto& c : cases) {
        // The actuator is used again for each case, so the entry of the previous one has to go
        // before a new edit copies the table.
        actuator->sensorEntries.clear();
        actuator->sensorEntries.push_back(
            std::make_unique<CSensorEntry>(kFourfoldId, c.channelBefore, 0, 10, 0));
        const auto edit = MakeSensorEntryEdit(*doc, *actuator);
        ASSERT_TRUE(edit->SetCell(0, 1, c.newAddress));
        // Setting the address adjusts the channel in the same step. From channel 3 of four, a
        // change to the two-channel input gives 0, while channel 1 exists there and is kept.
        EXPECT_EQ(edit->CellValue(0, 2), c.channelAfter)
            << c.channelBefore << " -> " << c.newAddress;
        EXPECT_EQ(edit->CellText(0, 1), doc->FindCompById(c.newAddress)->GetName());
    }
}

TEST_F(EntryTableEditTest, RefusesCellsAndValuesTheFieldCannotTake) {
    router->routingEntries.push_back(std::make_unique<CRoutingEntry>(kSensorId, 0, 0, 0, 0, 0));
    const auto edit = MakeRoutingEntryEdit(*doc, *router);
    EXPECT_FALSE(edit->SetCell(0, 0, 5));            // "Index"
    EXPECT_FALSE(edit->SetCell(0, 1, -1));           // no device id
    // One more than the largest 32-bit number. Cut down to 32 bits it would become 0, which is the
    // address shown as "alle", so it has to be refused and not shortened.
    EXPECT_FALSE(edit->SetCell(0, 1, 0x100000000));  // beyond 32 bits
    EXPECT_FALSE(edit->SetCell(0, 6, 2));            // a flag is 0 or 1
    EXPECT_FALSE(edit->SetCell(1, 1, kSensorId));    // no such row
    // A refused value leaves no trace: the edit does not count as changed and the cell keeps its
    // address.
    EXPECT_FALSE(edit->Changed());
    EXPECT_EQ(edit->CellValue(0, 1), kSensorId);
}

TEST_F(EntryTableEditTest, NewRowsStopAtTheDevicesCapacity) {
    const struct {
        const char* table;
        // A pointer to one of the Make functions, which lets the same loop run over the three
        // tables.
        std::unique_ptr<EntryTableEdit> (*make)(const CZinkoDoc&, CComp&);
        CComp* comp;
        int capacity;
    } cases[] = {
        {"routing", MakeRoutingEntryEdit, router, 15},
        {"sensor", MakeSensorEntryEdit, actuator, 15},
        {"target", MakeTargetEntryEdit, fourfold, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const auto edit = c.make(*doc, *c.comp);
        while (edit->RowCount() < c.capacity) ASSERT_TRUE(edit->AppendRow());
        // Apply resets Changed, so the check after the refused row can tell whether the refusal
        // itself counted as a change. The push button's target table is full from the start, so no
        // row is added in that case.
        edit->Apply();
        EXPECT_FALSE(edit->AppendRow());
        EXPECT_EQ(edit->RowCount(), c.capacity);
        EXPECT_FALSE(edit->Changed());
    }
}

TEST_F(EntryTableEditTest, NewEntriesCarryTheirDefaults) {
    actuator->sensorEntries.clear();
    // Makes room for a new row, as the push button otherwise has its four target entries already
    // and AppendRow would refuse.
    fourfold->targetEntries.clear();
    const auto sensors = MakeSensorEntryEdit(*doc, *actuator);
    ASSERT_TRUE(sensors->AppendRow());
    EXPECT_EQ(sensors->CellText(0, 1), "alle");
    EXPECT_EQ(sensors->CellText(0, ColumnOf(*sensors, "4.D-Speed")), "5");
    EXPECT_EQ(sensors->CellText(0, ColumnOf(*sensors, "4.D-Preset")), "50");
    const auto targets = MakeTargetEntryEdit(*doc, *fourfold);
    ASSERT_TRUE(targets->AppendRow());
    EXPECT_TRUE(targets->Changed());
    targets->Apply();
    ASSERT_EQ(fourfold->targetEntries.size(), 1u);
    // A new target entry starts out with its own Changed field set. That field belongs to the
    // entry and is separate from the Changed() of the edit.
    EXPECT_EQ(fourfold->targetEntries[0]->Changed, 1u);
    EXPECT_EQ(fourfold->targetEntries[0]->AdressTarget, 0u);
}

TEST_F(EntryTableEditTest, EditsStayOnCopiesUntilApplied) {
    router->routingEntries.push_back(
        std::make_unique<CRoutingEntry>(kSensorId, 0, kActuatorId, 0, 0, 0));
    router->routingEntries.push_back(
        std::make_unique<CRoutingEntry>(kFourfoldId, 2, kActuatorId, 0, 0, 0));
    // Kept to compare identity: before Apply the component must still hold this very object, not
    // just an equal one.
    const CRoutingEntry* first = router->routingEntries[0].get();
    const auto edit = MakeRoutingEntryEdit(*doc, *router);
    ASSERT_TRUE(edit->SetCell(1, 3, kRouterId));
    // Row 1, edited just before, becomes row 0 and the appended row takes index 1. After Apply the
    // component therefore has the entry of the push button first, with the new next address, and a
    // blank one second.
    ASSERT_TRUE(edit->DeleteRow(0));
    ASSERT_TRUE(edit->AppendRow());
    EXPECT_TRUE(edit->Changed());
    ASSERT_EQ(router->routingEntries.size(), 2u);
    EXPECT_EQ(router->routingEntries[0].get(), first);
    EXPECT_EQ(router->routingEntries[1]->AdressNext, kActuatorId);
    EXPECT_EQ(router->pendingMask, 0u);

    edit->Apply();
    EXPECT_FALSE(edit->Changed());
    ASSERT_EQ(router->routingEntries.size(), 2u);
    EXPECT_EQ(router->routingEntries[0]->AdressFirst, kFourfoldId);
    EXPECT_EQ(router->routingEntries[0]->ChannelFirst, 2u);
    EXPECT_EQ(router->routingEntries[0]->AdressNext, kRouterId);
    EXPECT_EQ(router->routingEntries[1]->AdressFirst, 0u);
    // The component's entries are copies: editing on does not reach them.
    ASSERT_TRUE(edit->SetCell(0, 3, kSensorId));
    EXPECT_EQ(router->routingEntries[0]->AdressNext, kRouterId);
}

// Apply writes the table and marks nothing: neither a block nor a target slot. What a load must
// write is the window's commit to judge.
TEST_F(EntryTableEditTest, ApplyingLeavesTheMarksToTheWindowsCommit) {
    // Cleared beforehand, so that a slot marked at the end could have been marked by Apply alone.
    for (const auto& t : fourfold->targetEntries) t->Changed = 0;
    const struct {
        const char* table;
        std::unique_ptr<EntryTableEdit> (*make)(const CZinkoDoc&, CComp&);
        CComp* comp;
    } cases[] = {
        {"routing", MakeRoutingEntryEdit, router},
        {"sensor", MakeSensorEntryEdit, actuator},
        {"target", MakeTargetEntryEdit, fourfold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        c.comp->pendingMask = 0;
        const auto edit = c.make(*doc, *c.comp);
        // Routing and sensor tables have room, so the append succeeds and the deletion is skipped.
        // The target table is full: the append fails, row 0 is deleted instead and three entries
        // remain.
        ASSERT_TRUE(edit->AppendRow() || edit->DeleteRow(0));
        edit->Apply();
        EXPECT_EQ(c.comp->pendingMask, 0u);
    }
    ASSERT_EQ(fourfold->targetEntries.size(), 3u);
    for (const auto& t : fourfold->targetEntries) EXPECT_EQ(t->Changed, 0u);
}

TEST_F(EntryTableEditTest, ApplyingAnEmptyListEmptiesTheTable) {
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(kSensorId, 0, 0, 10, 0));
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(kSensorId, 1, 0, 10, 0));
    const auto edit = MakeSensorEntryEdit(*doc, *actuator);
    // Deleted from the bottom up, so the remaining row keeps its index. The third call finds no
    // row and returns false.
    ASSERT_TRUE(edit->DeleteRow(1));
    ASSERT_TRUE(edit->DeleteRow(0));
    EXPECT_FALSE(edit->DeleteRow(0));
    edit->Apply();
    EXPECT_TRUE(actuator->sensorEntries.empty());
}

}  // namespace
