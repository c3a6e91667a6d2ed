// The Divo-Zovavez's sheet on a device read in from the simulated gateway, with every room
// connected so that all six room pages show. On each room page every box is clicked off and on
// again (or on and off); then, in some cases, one box of the first room is really changed. After
// "OK" (or "Übernehmen" and "Abbrechen") only the first room's element is marked for loading, and
// "Änderungen laden..." writes no other room: on the program's own memory no byte outside the
// first room changes, on a memory another tool wrote no byte of the other rooms does.

#include <algorithm>
#include <tuple>

#include <QCheckBox>

#include "DeviceValueFixture.h"
#include "model/LoadBlocks.h"
#include "model/RoomManagerDataPoints.h"
#include "rmpages/PropPageRMRaum.h"
#include "roommanager/RMRaum.h"
#include "roommanager/RoomManager.h"
#include "ui/PropertySheet.h"

namespace change_words_given_back_test {

namespace {

using namespace devicevalue;

// The rooms' records in the device's memory.
constexpr std::size_t kFirstRoom = 14000;
constexpr std::size_t kRoomStep = 200;
constexpr std::size_t kRoomLength = 108;

bool InRoom(std::size_t address, int room) {
    const std::size_t first = kFirstRoom + kRoomStep * static_cast<std::size_t>(room);
    return address >= first && address < first + kRoomLength;
}

bool InOtherRoom(std::size_t address) {
    for (int room = 1; room < CRoomManager::kRooms; ++room) {
        if (InRoom(address, room)) return true;
    }
    return false;
}

std::size_t AddressOf(const std::string& write) {
    return static_cast<std::size_t>(std::stoul(write.substr(0, write.find_first_of(",:"))));
}

struct Case {
    const char* name;
    bool ownMemory;   // the program loaded the whole configuration; else a seeded memory
    bool realChange;  // the first room's "optimise" box ends other than it was
    int closeWith;    // IDOK, or IDCANCEL after "Übernehmen"
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"OwnMemoryOneRealChangeOk", true, true, IDOK},
    {"OwnMemoryOneRealChangeApplied", true, true, IDCANCEL},
    {"SeededMemoryOneRealChangeOk", false, true, IDOK},
    {"SeededMemoryOneRealChangeApplied", false, true, IDCANCEL},
    {"OwnMemoryNoRealChangeOk", true, false, IDOK},
    {"SeededMemoryNoRealChangeOk", false, false, IDOK},
};

// Every box of the page clicked and clicked back.
void ClickBoxesRound(QWidget& page) {
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
        if (!box->isVisibleTo(&page) || !box->isEnabled()) continue;
        box->click();
        if (box->isVisibleTo(&page) && box->isEnabled()) box->click();
    }
}

std::vector<std::int32_t> ChangeWords(CComp& rm) {
    std::vector<std::int32_t> words;
    for (const std::int32_t* word : rm.roomManager.ChangeFlags()) words.push_back(*word);
    return words;
}

// The positions of the first room's words among ChangeWords.
std::vector<std::size_t> FirstRoomWords(CComp& rm) {
    CRMRaum& room = *RMElement(rm.roomManager.rooms, 0);
    const std::vector<std::int32_t*> words = rm.roomManager.ChangeFlags();
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == &room.changed || words[i] == &room.programme.firstValue) {
            positions.push_back(i);
        }
    }
    return positions;
}

class ChangeWordsGivenBack : public DeviceValueFixture,
                             public ::testing::WithParamInterface<std::tuple<int, Case>> {
protected:
    // Every room connected by a target slot; the program's own memory gets the whole
    // configuration as well.
    void Connect(CComp& rm, bool ownMemory) {
        for (int room = 1; room < CRoomManager::kRooms; ++room) {
            const int slot = rmpoints::kFirstRoomTemperature + room;
            ASSERT_LT(static_cast<std::size_t>(slot), rm.targetEntries.size());
            rm.targetEntries[static_cast<std::size_t>(slot)]->AdressTarget = 0x40000;
            rm.MarkTargetsChanged(slot);
        }
        rm.pendingMask |= loadblocks::kTargetTable;
        if (ownMemory) {
            rm.roomManager.SetAllChanged();
            rm.pendingMask |= loadblocks::kParameters;
        }
    }

    static Bytes SeededMemory() {
        Bytes memory(roundtrip::kMemoryBytes);
        for (std::size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        return memory;
    }

    // The room pages walked as the case says; false when fewer than six showed.
    bool RunSheet(const Case& c) {
        int rooms = 0;
        const bool opened = OpenFromPlan(*Device(), false, [&](Dialog& window) {
            auto& sheet = static_cast<PropertySheet&>(window);
            int firstRoom = -1;
            for (int i = 0; i < sheet.PageCount(); ++i) {
                if (sheet.Page(i)->objectName().toInt() != CPropPageRMRaum::kResource) continue;
                ASSERT_TRUE(sheet.SetActivePage(i));
                if (firstRoom < 0) firstRoom = i;
                ClickBoxesRound(*sheet.Page(i));
                ++rooms;
            }
            ASSERT_GE(firstRoom, 0);
            if (c.realChange) {
                ASSERT_TRUE(sheet.SetActivePage(firstRoom));
                auto* optimise = sheet.Page(firstRoom)->findChild<QCheckBox*>(
                    QString::number(CPropPageRMRaum::kOptimise));
                ASSERT_NE(optimise, nullptr);
                ASSERT_TRUE(optimise->isEnabled());
                optimise->click();
            }
            if (c.closeWith == IDCANCEL) sheet.OnCommand(kIdApply);
            auto* button = window.Control<QAbstractButton>(c.closeWith);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_FALSE(window.isVisible()) << "the sheet stayed open";
        });
        return opened && rooms == CRoomManager::kRooms;
    }
};

TEST_P(ChangeWordsGivenBack, OnlyTheRoomReallyChangedIsMarkedAndSent) {
    const auto& [type, c] = GetParam();
    const int version = roundtrip::LayoutVersions(type).back();
    targetSlots =
        CComp(TestServices(), type, 1, true, static_cast<std::uint16_t>(version)).targetSlots;
    const bool own = c.ownMemory;
    ASSERT_TRUE(Prepare(
        type, version, [&](CComp& rm) { Connect(rm, own); }, own ? Bytes{} : SeededMemory()));
    CComp& rm = *Device();
    const std::uint32_t serial = devices_[0].serial;
    const std::vector<std::int32_t> wordsBefore = ChangeWords(rm);
    const std::vector<std::size_t> firstRoom = FirstRoomWords(rm);
    const Bytes before = sim.DeviceMemory(serial, 0, roundtrip::kMemoryBytes);
    const std::size_t from = sim.DeviceRequests(serial).size();

    ASSERT_TRUE(RunSheet(c)) << "the sheet did not show six rooms";

    CComp& after = *Device();
    const std::vector<std::int32_t> words = ChangeWords(after);
    ASSERT_EQ(words.size(), wordsBefore.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (std::find(firstRoom.begin(), firstRoom.end(), i) != firstRoom.end()) continue;
        EXPECT_EQ(words[i], wordsBefore[i]) << "change word " << i;
    }
    EXPECT_EQ(after.roomManager.rooms[0]->changed != 0, c.realChange);

    LoadChanges();
    const std::vector<std::string> writes = MemoryWrites(serial, from);
    if (!c.realChange) {
        EXPECT_TRUE(writes.empty()) << writes.size() << " writes";
    }
    const auto roomWritten = [](const std::string& w) { return InRoom(AddressOf(w), 0); };
    EXPECT_EQ(std::any_of(writes.begin(), writes.end(), roomWritten), c.realChange);
    for (const std::string& write : writes) {
        EXPECT_FALSE(InOtherRoom(AddressOf(write))) << "written: " << write;
    }
    for (const std::string& change : ChangingWrites(serial, from, before)) {
        const std::size_t at = AddressOf(change);
        if (own) {
            EXPECT_TRUE(InRoom(at, 0)) << "changed: " << change;
        } else {
            EXPECT_FALSE(InOtherRoom(at)) << "changed: " << change;
        }
    }
    Discard();
}

std::vector<std::tuple<int, Case>> Cases() {
    std::vector<std::tuple<int, Case>> cases;
    for (const int type : roundtrip::SweptTypes()) {
        if (!roundtrip::IsRoomManager(type)) continue;
        for (const Case& c : kCases) cases.emplace_back(type, c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RoomsClickedRound, ChangeWordsGivenBack, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::tuple<int, Case>>& info) {
                             return "type" + std::to_string(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace

}  // namespace change_words_given_back_test
