// Reception values typed by hand: the levels under both threshold sets and writing them into a
// neighbour table.
#include <gtest/gtest.h>

#include "model/Comp.h"
#include "model/ReceptionThresholds.h"
#include "routing/LinkQuality.h"
#include "support/TestServices.h"

namespace {

// Checks the reception value that stands for each link level under both threshold sets, and how
// such values are written into a device's neighbour table. Each test starts with a device listing
// three neighbours at 55, 90 and 120, so a changed row shows up against known values. The
// threshold choice lives in TestState(), outside the fixture, and is therefore put back after each
// test.
class LinkQualityTest : public ::testing::Test {
protected:
    void TearDown() override { ApplyGoodConnectionsOnly(TestState(), false); }

    void SetUp() override {
        comp.SetNeighbour(0x30002, 55);
        comp.SetNeighbour(0x30003, 90);
        comp.SetNeighbour(0x30004, 120);
    }
    static std::vector<std::int32_t> Values(const CComp& comp) {
        std::vector<std::int32_t> values;
        for (const auto& e : comp.neighbourEntries) values.push_back(e->Rssi);
        return values;
    }

    CComp comp{TestServices(), 16, 0x30001, true, 0};
};

TEST_F(LinkQualityTest, LevelsSitJustBelowTheThresholdsInForce) {
    // Good, Medium and Bad shift with the set, for example Good is 63 with good-only on and 67
    // with it off, while Unreachable is 120 under both.
    const struct {
        bool goodOnly;
        LinkLevel level;
        std::int32_t value;
    } cases[] = {
        {true, LinkLevel::Good, 63},  {true, LinkLevel::Medium, 69},
        {true, LinkLevel::Bad, 79},   {true, LinkLevel::Unreachable, 120},
        {false, LinkLevel::Good, 67}, {false, LinkLevel::Medium, 75},
        {false, LinkLevel::Bad, 87},  {false, LinkLevel::Unreachable, 120},
    };
    for (const auto& c : cases) {
        ApplyGoodConnectionsOnly(TestState(), c.goodOnly);
        EXPECT_EQ(LinkLevelValue(ReceptionThresholdsOf(TestState()), c.level), c.value)
            << "good only " << c.goodOnly << ", level " << static_cast<int>(c.level);
    }
}

TEST_F(LinkQualityTest, WritesChosenEntriesOrAllAndKeepsOrder) {
    const std::vector<int> chosen{0, 2, 7, -1};  // out-of-range rows are skipped
    SetNeighbourValues(comp, chosen, 63);
    // Row 1 is not among the chosen rows and keeps its 90, so 55, 90, 120 becomes 63, 90, 63.
    EXPECT_EQ(Values(comp), (std::vector<std::int32_t>{63, 90, 63}));
    SetAllNeighbourValues(comp, 87);
    EXPECT_EQ(Values(comp), (std::vector<std::int32_t>{87, 87, 87}));
    EXPECT_EQ(comp.neighbourEntries[1]->Adress, 0x30003u);
}

TEST_F(LinkQualityTest, EmptyTableStaysEmpty) {
    CComp lonely(TestServices(), 16, 0x30009, true, 0);
    SetAllNeighbourValues(lonely, 63);
    const std::vector<int> none = ListedNeighbours(lonely);
    SetNeighbourValues(lonely, none, 63);
    EXPECT_TRUE(lonely.neighbourEntries.empty());
    EXPECT_TRUE(none.empty());
}

TEST_F(LinkQualityTest, ListsEveryNeighbourOrOnlyThoseTheFilterAccepts) {
    EXPECT_EQ(ListedNeighbours(comp), (std::vector<int>{0, 1, 2}));
    const auto inSelection = [](std::uint32_t address) { return address != 0x30003; };
    // The filter sees addresses but the result holds table rows: dropping 0x30003 leaves 0 and 2,
    // not renumbered, so they still fit SetNeighbourValues.
    EXPECT_EQ(ListedNeighbours(comp, inSelection), (std::vector<int>{0, 2}));
}

}  // namespace
