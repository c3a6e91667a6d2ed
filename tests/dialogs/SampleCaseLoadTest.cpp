// A device put into a sample-case slot and loaded: the load tells it the slot's serial number, the
// device answers under that number from then on, the load ends by itself, and the device's memory
// holds the slot. Taken out again, the device gets its own number back. Both also across a save
// and an opening, with the slot loaded or still waiting. A device that does not answer under its
// new number is reported by name and numbers, and the load goes on until it is ended.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/DocCommands.h"
#include "comm/MemoryStrings.h"
#include "comm/TransferStringIds.h"
#include "images/ParameterImage.h"
#include "model/LoadBlocks.h"
#include "support/qt/RoundTripSweep.h"

namespace sample_case_load_test {

namespace {

using namespace roundtrip;

constexpr int kSwitchingActuator = 16;
constexpr int kSlot = 1;
// Slot n holds the serial numbers (3n + 6144) x 10 up to 29 more; a project's first device gets
// the first of them.
constexpr std::uint32_t kSlotSerial = (3 * kSlot + 6144) * 10;
constexpr std::uint32_t kSlotLast = kSlotSerial + 29;
constexpr std::uint32_t kSampleCaseBlock = 300;

void PutU32(Bytes& memory, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) memory[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// What the device's memory says of its serial number and its slot.
struct SlotBytes {
    std::uint32_t serial;
    std::uint32_t slot;
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t own;
    bool operator==(const SlotBytes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SlotBytes& s) {
    return out << "serial " << s.serial << ", slot " << s.slot << " (" << s.first << " to "
               << s.last << "), own serial " << s.own;
}

class SampleCaseLoad : public RoundTripFixture {
protected:
    // A switching actuator whose memory holds its serial number, as a device's does, read in.
    std::uint32_t ReadInActuator() {
        const std::uint32_t serial = nextSerial++;
        Bytes memory(kMemoryBytes, 0);
        PutU32(memory, imageaddr::kSampleSerial, serial);
        PutU32(memory, imageaddr::kOwnSerial, serial);
        AddDevice(serial, kSwitchingActuator, LayoutVersions(kSwitchingActuator).back(), memory);
        ReadIn(serial, kSwitchingActuator);
        EXPECT_EQ(readResult, 1);
        doc->PlaceNewComp();
        return serial;
    }

    // "Speichern" into the test's folder, then "Öffnen" of that file.
    void SaveAndReopen() {
        const std::filesystem::path file = folder_ / "koffer.vyr";
        EXPECT_TRUE(doc->OnSaveDocument(file));
        EXPECT_TRUE(app->OpenDocumentFile(QString::fromStdString(file.string())));
    }

    // The sample case made (slot n, 0: taken out) as "Erstellen..." of the options makes it; with
    // `loadNow` the load it requests runs at once, else it is left for "Änderungen laden...".
    void MakeSampleCase(int n, bool loadNow) {
        auto& commands =
            *static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document));
        commands.CreateSampleCase(n);
        if (loadNow) {
            EXPECT_TRUE(IdleUntilLoaded()) << "the load did not end";
        } else {
            doc->deferredLoadRequest = 0;
        }
    }

    SlotBytes SlotBytesOf(std::uint32_t serial) const {
        const Bytes m = sim.DeviceMemory(serial, 0, kMemoryBytes);
        const auto u32 = [&m](std::size_t at) { return sim::GetLE(m.data() + at, 4); };
        return {u32(imageaddr::kSampleSerial), m[kSampleCaseBlock], u32(kSampleCaseBlock + 1),
                u32(kSampleCaseBlock + 5), u32(imageaddr::kOwnSerial)};
    }

    // The device answers under `serial`, the project knows it under that number with nothing of
    // the sample case left to load, and no load is running.
    void ExpectLoadedUnder(std::uint32_t serial) {
        const CComp* comp = doc->FindCompById(serial);
        ASSERT_NE(comp, nullptr) << "no device " << serial << " in the project";
        EXPECT_EQ(comp->pendingMask & (loadblocks::kSampleSerial | loadblocks::kSampleCase), 0u);
        EXPECT_FALSE(IsLoadActive(TestState()));
        EXPECT_EQ(ui.CountMessages(memory_text::kSerialChangeUnanswered), 0);
        EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 0);
    }

    const std::filesystem::path folder_ = TempFolder();
};

// Where a save and an opening come between the acts: none; after the device went into the slot,
// before its load ("Änderungen laden..." after the opening) or after it; after it was taken out,
// before that load.
struct Week {
    const char* name;
    bool reopenBeforeLoadIn;
    bool reopenInSlot;
    bool reopenBeforeLoadOut;
};

constexpr Week kWeeks[] = {
    {"one sitting", false, false, false},
    {"saved waiting to go in", true, false, false},
    {"saved in the slot", false, true, false},
    {"saved waiting to come out", false, false, true},
    {"saved at every step", true, true, true},
};

TEST_F(SampleCaseLoad, InTheSlotTheDeviceAnswersUnderTheSlotsNumberAndTakenOutUnderItsOwn) {
    for (const Week& week : kWeeks) {
        SCOPED_TRACE(week.name);
        ui.calls.clear();
        const std::uint32_t own = ReadInActuator();

        MakeSampleCase(kSlot, !week.reopenBeforeLoadIn);
        if (week.reopenBeforeLoadIn) {
            SaveAndReopen();
            LoadChanges();
        }
        ExpectLoadedUnder(kSlotSerial);
        EXPECT_EQ(SlotBytesOf(kSlotSerial),
                  (SlotBytes{kSlotSerial, kSlot, kSlotSerial, kSlotLast, own}));
        EXPECT_EQ(doc->FindCompById(own), nullptr) << "still known under its own number";

        if (week.reopenInSlot) SaveAndReopen();
        MakeSampleCase(0, !week.reopenBeforeLoadOut);
        if (week.reopenBeforeLoadOut) {
            SaveAndReopen();
            LoadChanges();
        }
        ExpectLoadedUnder(own);
        EXPECT_EQ(SlotBytesOf(own), (SlotBytes{own, 0, 0, 0, own}));
        if (HasFailure()) return;
        Forget(*doc->FindCompById(own));
    }
}

}  // namespace

}  // namespace sample_case_load_test
