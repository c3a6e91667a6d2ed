// A blind actuator 27 read in from the simulated gateway with two links: A opens and closes
// without a run time ("Tastbetrieb", 0 in the device, which the program reads as 60 s), B for
// 30 s. B's run time is changed in the blind's window and "Änderungen laden..." loads it: in the
// device's sensor table only B's run time changes, and A keeps its 0. The same after the project
// is saved and opened again; and a link the user adds with the 60 s its window shows reaches the
// device as 60 s.

#include <QListWidget>

#include "support/qt/ProgramFixture.h"
#include "support/qt/RoundTripSweep.h"
#include "ui/TimeScale.h"

namespace untouched_slot_bytes_test {

namespace {

using roundtrip::Bytes;

constexpr int kSafetyBlind = 27;
constexpr int kPushButton = 2;
constexpr std::size_t kEntryBytes = 31;
// Where the function slots 0 and 2 lie in an entry; a slot holds its function, a time byte, the
// run time (tenths) and the cyclic time, both as 16-bit words.
constexpr std::size_t kSlot0 = 7;
constexpr std::size_t kSlot2 = 13;
constexpr std::size_t kRunTime = 2;

void PutWord(Bytes& memory, std::size_t at, unsigned value) {
    memory[at] = static_cast<std::uint8_t>(value & 0xFF);
    memory[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// An entry of the sender on its channel 0 that opens (slot 0) and closes (slot 2) the blind for
// the run time.
void PutOpenClose(Bytes& memory, std::size_t at, std::uint32_t sender, unsigned runTime) {
    for (std::size_t k = 0; k < 4; ++k) {
        memory[at + 1 + k] = static_cast<std::uint8_t>(sender >> (8 * k));
    }
    memory[at + kSlot0] = 32;
    PutWord(memory, at + kSlot0 + kRunTime, runTime);
    memory[at + kSlot2] = 33;
    PutWord(memory, at + kSlot2 + kRunTime, runTime);
}

class UntouchedSlotBytes : public roundtrip::RoundTripFixture {
protected:
    // B's slot 0 moved to the seconds in the blind's window, as the user does it, and OK.
    void SetRunTimeOfB(CComp& blind, int seconds) {
        const bool opened = OpenFromPlan(blind, false, [&](Dialog& window) {
            auto* list = Named<QListWidget>(window, "sensorList");
            const QList<QListWidgetItem*> rows = list->findItems("Taster B", Qt::MatchStartsWith);
            ASSERT_EQ(rows.size(), 1);
            list->setCurrentItem(rows.front());
            Named<QRadioButton>(window, "slot0")->click();
            MoveTo(window, "1019", SecondsToSliderPos(seconds));
            PressOk(window);
            ExpectClosed(window, "blind");
        });
        ASSERT_TRUE(opened);
    }

    // The bytes of the device's sensor table a load changed, as "offset: before -> after".
    std::vector<std::string> TableChanges(std::size_t from, const Bytes& held) const {
        std::vector<std::string> out;
        for (const std::string& write : ChangingWrites(serial, from, held)) {
            const std::size_t at = std::stoul(write);
            if (at < table || at >= table + 3 * kEntryBytes) continue;
            out.push_back(std::to_string(at - table) + write.substr(write.find(':')));
        }
        return out;
    }

    // "Änderungen laden...": the changes it made in the sensor table.
    std::vector<std::string> LoadAndSeeTable() {
        const Bytes held = sim.DeviceMemory(serial, 0, roundtrip::kMemoryBytes);
        const std::size_t from = sim.DeviceRequests(serial).size();
        LoadChanges();
        return TableChanges(from, held);
    }

    CComp* Blind() const { return doc->FindCompById(serial); }

    const std::uint32_t serial = 0x31000;  // clear of the ids Place gives
    std::size_t table = 0;
};

TEST_F(UntouchedSlotBytes, OnlyTheRunTimeTheUserChangedReachesTheDevice) {
    const std::uint32_t a = Place(kPushButton, "Taster A").id;
    const std::uint32_t b = Place(kPushButton, "Taster B").id;
    const std::uint32_t c = Place(kPushButton, "Taster C").id;
    const int version = roundtrip::LayoutVersions(kSafetyBlind).back();
    table = static_cast<std::size_t>(
        CComp(TestServices(), kSafetyBlind, serial, true, static_cast<std::uint16_t>(version))
            .GetSensorTableAddress());
    Bytes memory(roundtrip::kMemoryBytes, 0);
    PutOpenClose(memory, table, a, 0);
    PutOpenClose(memory, table + kEntryBytes, b, 300);
    AddDevice(serial, kSafetyBlind, version, memory);
    ReadIn(serial, kSafetyBlind);
    ASSERT_EQ(readResult, 1);
    ASSERT_NE(Blind(), nullptr);
    const std::string bRunTime = std::to_string(kEntryBytes + kSlot0 + kRunTime);

    SetRunTimeOfB(*Blind(), 35);
    EXPECT_EQ(LoadAndSeeTable(), std::vector<std::string>{bRunTime + ": 44 -> 94"})
        << "30 s -> 35 s, and nothing else";

    const std::filesystem::path file = TempFolder() / "jalousie.vyr";
    ASSERT_TRUE(doc->OnSaveDocument(file));
    ASSERT_TRUE(doc->OnOpenDocument(file));
    ASSERT_NE(Blind(), nullptr);
    SetRunTimeOfB(*Blind(), 40);
    EXPECT_EQ(LoadAndSeeTable(), std::vector<std::string>{bRunTime + ": 94 -> 144"})
        << "after the project was opened again: 35 s -> 40 s, and nothing else";

    // Changed in the office, saved with the change waiting, loaded on site after opening.
    SetRunTimeOfB(*Blind(), 45);
    ASSERT_TRUE(doc->OnSaveDocument(file));
    ASSERT_TRUE(doc->OnOpenDocument(file));
    ASSERT_NE(Blind(), nullptr);
    EXPECT_EQ(LoadAndSeeTable(), std::vector<std::string>{bRunTime + ": 144 -> 194"})
        << "saved with 40 s -> 45 s waiting, opened again and loaded: that change, nothing else";

    // A new link that shows the blind's default of 60 s.
    CSensorEntry* added = Blind()->AppendSensorEntry(c, 0, 0);
    ASSERT_NE(added, nullptr);
    added->Funktion[0] = 32;
    added->EZ[0] = 600;
    Blind()->pendingMask |= loadblocks::kSensorTable;
    const Bytes written = sim.DeviceMemory(serial, table, 3 * kEntryBytes);
    LoadChanges();
    const Bytes after = sim.DeviceMemory(serial, table, 3 * kEntryBytes);
    EXPECT_EQ(after[2 * kEntryBytes + kSlot0 + kRunTime], 600 & 0xFF) << "the new link's 60 s";
    EXPECT_EQ(after[2 * kEntryBytes + kSlot0 + kRunTime + 1], 600 >> 8) << "the new link's 60 s";
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 2 * kEntryBytes, after.begin()))
        << "A and B as they were";
}

}  // namespace

}  // namespace untouched_slot_bytes_test
