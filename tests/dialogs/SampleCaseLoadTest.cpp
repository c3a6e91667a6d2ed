// A device put into a sample-case slot and loaded: the load tells it the slot's serial number, the
// device answers under that number from then on, the load ends by itself, and the device's memory
// holds the slot. Taken out again, the device gets its own number back. Both also across a save
// and an opening, with the slot loaded or still waiting. A device that does not answer under its
// new number is reported by name and numbers, and the load goes on until it is ended.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/DocCommands.h"
#include "comm/MemoryStrings.h"
#include "comm/TransferStringIds.h"
#include "images/ParameterImage.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "support/qt/RoundTripSweep.h"
#include "support/qt/WindowInputs.h"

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
constexpr std::uint16_t kKeptDelayClass = 1340;

void PutU32(Bytes& memory, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) memory[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A serial number as the report of an unanswered serial write gives it: "'decimal' (= 0xhex".
std::string Told(std::uint32_t serial) {
    std::ostringstream out;
    out << "'" << serial << "' (= 0x" << std::hex << serial;
    return out.str();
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
    // Its delay class is one the load leaves alone.
    std::uint32_t ReadInActuator() {
        const std::uint32_t serial = nextSerial++;
        Bytes memory(kMemoryBytes, 0);
        PutU32(memory, imageaddr::kSampleSerial, serial);
        PutU32(memory, imageaddr::kOwnSerial, serial);
        memory[imageaddr::kDelayClass] = kKeptDelayClass & 0xFF;
        memory[imageaddr::kDelayClass + 1] = kKeptDelayClass >> 8;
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

    // The sample case made (slot n, 0: taken out) as "Erstellen..." of the options makes it; it
    // asks for a load.
    void MakeSampleCase(int n) {
        auto& commands =
            *static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document));
        commands.CreateSampleCase(n);
    }

    // The load the sample case asked for runs at once; or the project is saved with it waiting,
    // opened again and loaded by "Änderungen laden...".
    void LoadNowOrAfterAnOpening(bool opening) {
        if (!opening) {
            EXPECT_TRUE(IdleUntilLoaded()) << "the load did not end";
            return;
        }
        doc->deferredLoadRequest = 0;
        SaveAndReopen();
        LoadChanges();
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

    // Taken out of the slot, loaded at once or after a save and an opening: the device answers
    // under its own number with the memory it was read in with.
    void TakeOutAndExpectAsReadIn(std::uint32_t own, const Bytes& held, bool reopen) {
        MakeSampleCase(0);
        LoadNowOrAfterAnOpening(reopen);
        ExpectLoadedUnder(own);
        EXPECT_EQ(Changes(held, sim.DeviceMemory(own, 0, kMemoryBytes)),
                  std::vector<std::string>{})
            << "the device out of the slot against the device read in";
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
        const Bytes held = sim.DeviceMemory(own, 0, kMemoryBytes);

        MakeSampleCase(kSlot);
        LoadNowOrAfterAnOpening(week.reopenBeforeLoadIn);
        ExpectLoadedUnder(kSlotSerial);
        EXPECT_EQ(SlotBytesOf(kSlotSerial),
                  (SlotBytes{kSlotSerial, kSlot, kSlotSerial, kSlotLast, own}));
        EXPECT_EQ(doc->FindCompById(own), nullptr) << "still known under its own number";
        for (const std::string& change :
             Changes(held, sim.DeviceMemory(kSlotSerial, 0, kMemoryBytes))) {
            const std::size_t at = std::stoul(change);
            const bool slotByte = at >= kSampleCaseBlock && at < imageaddr::kOwnSerial + 4;
            const bool serialByte =
                at >= imageaddr::kSampleSerial && at < imageaddr::kSampleSerial + 4;
            EXPECT_TRUE(serialByte || slotByte) << change;
        }

        if (week.reopenInSlot) SaveAndReopen();
        TakeOutAndExpectAsReadIn(own, held, week.reopenBeforeLoadOut);
        if (HasFailure()) return;
        ForgetById(own);
    }
}

// A device moved from one slot straight into another: it answers under the second slot's number
// with its own number kept, and taken out it answers under its own with the memory it was read in
// with; in one sitting, and with a save and an opening before each load and between them.
TEST_F(SampleCaseLoad, MovedFromSlotToSlotTheDeviceKeepsItsOwnNumber) {
    constexpr int kSecondSlot = 2;
    constexpr std::uint32_t kSecondSerial = (3 * kSecondSlot + 6144) * 10;
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "saved at every step" : "one sitting");
        ui.calls.clear();
        const std::uint32_t own = ReadInActuator();
        const Bytes held = sim.DeviceMemory(own, 0, kMemoryBytes);

        MakeSampleCase(kSlot);
        LoadNowOrAfterAnOpening(reopen);
        ExpectLoadedUnder(kSlotSerial);
        if (reopen) SaveAndReopen();
        MakeSampleCase(kSecondSlot);
        LoadNowOrAfterAnOpening(reopen);
        ExpectLoadedUnder(kSecondSerial);
        EXPECT_EQ(SlotBytesOf(kSecondSerial),
                  (SlotBytes{kSecondSerial, kSecondSlot, kSecondSerial, kSecondSerial + 29, own}));
        EXPECT_EQ(doc->FindCompById(kSlotSerial), nullptr) << "still known under the first slot";

        if (reopen) SaveAndReopen();
        TakeOutAndExpectAsReadIn(own, held, reopen);
        if (HasFailure()) return;
        ForgetById(own);
    }
}

// A project of two devices: each takes its own number of the slot, in project order, and its
// own number back when taken out; one load each time, which ends by itself.
TEST_F(SampleCaseLoad, EveryDeviceOfTheProjectTakesItsOwnNumberOfTheSlot) {
    const std::uint32_t first = ReadInActuator();
    const std::uint32_t second = ReadInActuator();
    MakeSampleCase(kSlot);
    LoadNowOrAfterAnOpening(false);
    for (const std::uint32_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        const std::uint32_t serial = kSlotSerial + i;
        ExpectLoadedUnder(serial);
        EXPECT_EQ(SlotBytesOf(serial),
                  (SlotBytes{serial, kSlot, kSlotSerial, kSlotLast, i == 0 ? first : second}));
    }
    MakeSampleCase(0);
    LoadNowOrAfterAnOpening(false);
    for (const std::uint32_t own : {first, second}) {
        ExpectLoadedUnder(own);
        EXPECT_EQ(SlotBytesOf(own), (SlotBytes{own, 0, 0, 0, own}));
        ForgetById(own);
    }
}

// A device that does not answer under its new number (it may have taken it or not): the write is
// reported with the device's name and both numbers, the project keeps the device under its own
// number with the sample case still to load, and the load goes on trying until "Abbrechen" ends
// it, which says that not everything was loaded.
TEST_F(SampleCaseLoad, ADeviceSilentUnderItsNewNumberIsReportedAndTheLoadEndsWhenStopped) {
    const std::uint32_t own = ReadInActuator();
    // From here the program waits for the silent device only as long as it waits for a device.
    GatewayTimingOf(TestState()).deviceAnswerExtraMs = 0;
    sim.SetDeviceFault(own, sim::Fault::NoAnswer);
    ui.calls.clear();
    MakeSampleCase(kSlot);
    const auto reported = [this](int times) {
        return IdleUntil(*app, [this, times] {
            return ui.CountMessages(memory_text::kSerialChangeUnanswered) >= times;
        });
    };
    ASSERT_TRUE(reported(1));
    const CComp* comp = doc->FindCompById(own);
    ASSERT_NE(comp, nullptr);
    const std::string name = comp->GetName();
    const auto report = std::find_if(ui.calls.begin(), ui.calls.end(), [](const auto& call) {
        return call.stringId == memory_text::kSerialChangeUnanswered;
    });
    ASSERT_NE(report, ui.calls.end());
    EXPECT_EQ(report->text, "Achtung! '" + name +
                                "' hat auf das Laden der Seriennummer keine Antwort geliefert. '" +
                                name + "' hat nun entweder die alte Seriennummer " + Told(own) +
                                " ) oder die neue Seriennummer " + Told(kSlotSerial) + ").");
    EXPECT_EQ(comp->pendingMask & (loadblocks::kSampleSerial | loadblocks::kSampleCase),
              loadblocks::kSampleSerial | loadblocks::kSampleCase);
    ASSERT_TRUE(reported(2)) << "the load did not try the device again";
    EXPECT_TRUE(IsLoadActive(TestState()));

    SetAbortRequested(TestState(), true);  // "Abbrechen"
    ASSERT_TRUE(IdleUntilLoaded());
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 1);
    ASSERT_EQ(doc->FindCompById(own), comp);
    EXPECT_EQ(comp->pendingMask & (loadblocks::kSampleSerial | loadblocks::kSampleCase),
              loadblocks::kSampleSerial | loadblocks::kSampleCase);
    EXPECT_EQ(doc->FindCompById(kSlotSerial), nullptr);
    Forget(*comp);
}

// A device's settings window while it waits to go into the slot and once it answers under the
// slot's number: a change cancelled leaves the project as it was; a change OK'd reaches the
// device with the slot and changes no other byte; a change OK'd and undone writes nothing.
TEST_F(SampleCaseLoad, ASettingsChangeInTheSlotReachesTheDeviceAndNothingElse) {
    const std::uint32_t own = ReadInActuator();
    const Bytes held = sim.DeviceMemory(own, 0, kMemoryBytes);
    MakeSampleCase(kSlot);
    // Gives the window's input `index` and ends it with `button`; whether it took a change.
    const auto change = [&](std::uint32_t id, std::size_t index, int button) {
        const Bytes before = doc->WriteProjectBytes();
        OpenFromPlan(*doc->FindCompById(id), false, [&](Dialog& window) {
            std::vector<windowinputs::Input> inputs = windowinputs::InputsOf(window, window);
            if (index < inputs.size()) inputs[index].give();
            if (button == IDOK) {
                PressOk(window);
            } else {
                window.Control<QAbstractButton>(IDCANCEL)->click();
            }
        });
        return doc->WriteProjectBytes() != before;
    };
    // The first input whose OK changes the project, given and OK'd; the device's image before
    // and after.
    const auto changeAndOk = [&](std::uint32_t id) {
        const Bytes before = ImageOfEveryBlock(*doc->FindCompById(id));
        std::size_t index = 0;
        while (index < 8 && !change(id, index, IDOK)) ++index;
        EXPECT_LT(index, 8u) << "no input of the window took a change";
        return std::make_pair(before, ImageOfEveryBlock(*doc->FindCompById(id)));
    };
    // The device's bytes that changed and are neither the change's nor the slot's.
    const auto writtenBeside = [&](const Bytes& was, const std::pair<Bytes, Bytes>& images) {
        std::vector<std::string> beside;
        const Bytes now = sim.DeviceMemory(kSlotSerial, 0, kMemoryBytes);
        for (std::size_t at = 0; at < was.size() && at < images.first.size(); ++at) {
            const bool slotByte =
                (at >= kSampleCaseBlock && at < imageaddr::kOwnSerial + 4) ||
                (at >= imageaddr::kSampleSerial && at < imageaddr::kSampleSerial + 4);
            if (was[at] == now[at] || slotByte || images.first[at] != images.second[at]) continue;
            beside.push_back(std::to_string(at) + ": " + std::to_string(was[at]) + " -> " +
                             std::to_string(now[at]));
        }
        return beside;
    };

    // Waiting to go in.
    const Bytes project = doc->WriteProjectBytes();
    EXPECT_TRUE(!change(own, 0, IDCANCEL)) << "a cancelled change stayed, waiting for the slot";
    EXPECT_EQ(doc->WriteProjectBytes(), project);
    const auto waiting = changeAndOk(own);
    LoadNowOrAfterAnOpening(false);
    ExpectLoadedUnder(kSlotSerial);
    EXPECT_EQ(writtenBeside(held, waiting), std::vector<std::string>{}) << "going into the slot";

    // In the slot.
    const Bytes inSlot = sim.DeviceMemory(kSlotSerial, 0, kMemoryBytes);
    EXPECT_TRUE(!change(kSlotSerial, 0, IDCANCEL)) << "a cancelled change stayed, in the slot";
    const auto there = changeAndOk(kSlotSerial);
    LoadChanges();
    EXPECT_EQ(writtenBeside(inSlot, there), std::vector<std::string>{}) << "in the slot";
    const Bytes changed = sim.DeviceMemory(kSlotSerial, 0, kMemoryBytes);
    EXPECT_NE(changed, inSlot) << "the change did not reach the device";

    // Changed and undone.
    PushUndoSnapshot(TestServices(), true);
    changeAndOk(kSlotSerial);
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    LoadChanges();
    EXPECT_EQ(Changes(changed, sim.DeviceMemory(kSlotSerial, 0, kMemoryBytes)),
              std::vector<std::string>{})
        << "a load after Undo";
    ForgetById(kSlotSerial);
}

}  // namespace

}  // namespace sample_case_load_test
