// Every device window, as the user meets it after other work: a device read in, another device's
// name changed (an undo step) and the project saved, then
//  - a change made in the window and cancelled (by its button, or by its frame): the project's
//    bytes, its modified mark, the load marks and the undo history are those before the window,
//    and Undo afterwards takes back the edit before the window;
//  - a change made and OK'd (on a sheet: one change on each page, applied, the sheet then
//    cancelled): the project is modified, and where the window takes an undo step, Undo gives
//    back the project of before the window;
//  - the window opened once more and OK'd untouched: nothing more changes;
//  - "Änderungen laden...": the device's memory differs from before only where the device's
//    built image changed with the window (or where the program's listed rules decide a byte);
//  - one more change OK'd, then Undo, then "Änderungen laden...": the device keeps every byte.

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>

#include "dialogs/CelvanaRouterDlg.h"
#include "model/DeviceSettingsRules.h"
#include "model/UndoHistory.h"
#include "support/qt/RoundTripSweep.h"
#include "support/qt/WindowInputs.h"
#include "ui/PropertySheet.h"

namespace one_decider_walk_test {

namespace {

using namespace roundtrip;
namespace ds = devicesettings;
using namespace windowinputs;

// What a cancelled window must leave as it was.
struct Project {
    Bytes bytes;
    bool modified = false;
    int undo = 0;
};

std::string Differences(const Project& before, const Project& after) {
    std::string found;
    if (before.bytes != after.bytes) found += " project bytes changed;";
    if (before.modified != after.modified) found += " modified mark changed;";
    if (before.undo != after.undo) found += " undo steps changed;";
    return found;
}

bool IsSheet(Dialog& window) {
    auto* sheet = qobject_cast<PropertySheet*>(&window);
    return sheet && sheet->PageCount() > 0;
}

class OneDeciderWalk : public RoundTripFixture, public ::testing::WithParamInterface<int> {
protected:
    Project Now() { return {doc->WriteProjectBytes(), doc->IsModified(), UndoIndex()}; }
    CComp& Device() { return *doc->FindCompById(serial_); }

    // The window's first input (on a sheet, on its first page) given, and the window ended by
    // its button or its frame.
    void ChangeAndCancel(bool oem, bool byFrame) {
        OpenFromPlan(Device(), oem, [&](Dialog& window) {
            std::vector<Input> inputs = InputsOf(ScopeOf(window, 0), window);
            if (!inputs.empty()) inputs.front().give();
            if (byFrame) {
                window.close();
            } else {
                window.Control<QAbstractButton>(IDCANCEL)->click();
            }
        });
    }

    // Opens the window, gives input `index` of the scope (page `page` of a sheet) and ends with
    // `end`; how many inputs the scope offers, and whether the window closed.
    std::pair<int, bool> GiveAndEnd(bool oem, int page, int index, int end) {
        std::pair<int, bool> outcome{0, false};
        OpenFromPlan(Device(), oem, [&](Dialog& window) {
            if (auto* sheet = qobject_cast<PropertySheet*>(&window);
                sheet && page >= sheet->PageCount()) {
                return;
            }
            std::vector<Input> inputs = InputsOf(ScopeOf(window, page), window);
            outcome.first = static_cast<int>(inputs.size());
            if (index >= outcome.first) return;
            inputs[static_cast<std::size_t>(index)].give();
            if (end == kIdApply) {
                window.Control<QAbstractButton>(kIdApply)->click();
                window.Control<QAbstractButton>(IDCANCEL)->click();
            } else {
                PressOk(window);
            }
            outcome.second = !window.isVisible();
        });
        return outcome;
    }

    // The first input of the page whose OK (or Apply) changes the project; its name, empty when
    // none does.
    std::string ChangeTaken(bool oem, int page, int end) {
        for (int index = 0;; ++index) {
            const Bytes before = doc->WriteProjectBytes();
            const auto [inputs, closed] = GiveAndEnd(oem, page, index, end);
            if (index >= inputs) return {};
            if (closed && doc->WriteProjectBytes() != before) {
                before_ = before;
                return "input " + std::to_string(index);
            }
        }
    }

    // The other device's name changed and taken as an undo step, then the project saved: the
    // work before the window.
    void EditBeforeTheWindow() {
        doc->FindCompById(other_)->name = "Vorher";
        PushUndoSnapshot(TestServices(), false);
        doc->SetModifiedFlag(false);
    }

    // The bytes of the device's memory that changed from `before` to `after` where neither the
    // device's built image changed nor a listed rule of the program decides the byte.
    std::string WrittenOutside(const Bytes& held, const Bytes& before, const Bytes& after,
                               const Bytes& imageBefore, const Bytes& imageAfter) {
        CComp& comp = Device();
        const Bytes ruled = AfterBlockEncodingRules(
            comp, AfterLoadRules(comp, AfterWindowRules(comp, AfterProgramRules(comp, held))),
            imageAfter, [](std::size_t, std::size_t) { return true; });
        std::string outside;
        const std::size_t end = std::min(
            {before.size(), after.size(), imageBefore.size(), imageAfter.size(), ruled.size()});
        for (std::size_t at = 0; at < end; ++at) {
            if (before[at] == after[at] || imageBefore[at] != imageAfter[at] ||
                after[at] == ruled[at])
                continue;
            outside += " " + std::to_string(at) + ": " + std::to_string(before[at]) + " -> " +
                       std::to_string(after[at]) + ";";
        }
        return outside;
    }

    // Whether the window takes an undo step for a change: by its rule, or (the Divo-Zovavez's
    // pages) by each page that changed.
    static bool TakesUndoStep(int type, bool oem) {
        const ds::FollowUp& followUp =
            oem ? ds::OemRuleOf(type)->followUp : ds::SettingsRuleOf(type)->followUp;
        return followUp.snapshot || (!oem && IsRoomManager(type));
    }

    // One change taken on each page (`allPages`) or on the first page that takes one: the
    // project is modified, and where the window takes an undo step, Undo of that step gives back
    // the project of before it and Redo the change. Whether a change went in.
    bool ChangeAndAccept(int type, bool oem, bool allPages) {
        bool sheet = false;
        int pages = 1;
        OpenFromPlan(Device(), oem, [&](Dialog& window) {
            sheet = IsSheet(window);
            if (sheet) pages = qobject_cast<PropertySheet*>(&window)->PageCount();
        });
        bool taken = false;
        for (int page = 0; page < pages && (allPages || !taken); ++page) {
            const int undo = UndoIndex();
            const std::string input = ChangeTaken(oem, page, sheet ? kIdApply : IDOK);
            if (input.empty()) continue;
            SCOPED_TRACE("page " + std::to_string(page) + " " + input);
            taken = true;
            EXPECT_TRUE(doc->IsModified()) << "a changed project is not marked modified";
            if (!TakesUndoStep(type, oem)) continue;
            const Bytes changed = doc->WriteProjectBytes();
            EXPECT_LE(UndoIndex(), undo + 1) << "more than one undo step";
            if (UndoSteps(TestServices(), 1) != 1) {
                ADD_FAILURE() << "no undo step";
                continue;
            }
            EXPECT_EQ(doc->WriteProjectBytes(), before_) << "Undo of the change";
            EXPECT_EQ(RedoSteps(TestServices(), 1), 1);
            EXPECT_EQ(doc->WriteProjectBytes(), changed) << "Redo of the change";
        }
        if (!taken) std::cout << "type " << type << (oem ? " OEM" : "") << ": no change taken\n";
        if (!taken) return false;
        // Opened once more and OK'd untouched.
        const Project accepted = Now();
        OpenFromPlan(Device(), oem, [&](Dialog& window) {
            LookAround(window);
            PressOk(window);
        });
        EXPECT_EQ(Differences(accepted, Now()), "") << "untouched OK of the next opening";
        return true;
    }

    void Walk(int type, bool oem) {
        SCOPED_TRACE(std::string(oem ? "OEM" : "settings") + " window of type " +
                     std::to_string(type));
        const int version = LayoutVersions(type).back();
        serial_ = nextSerial++;
        const Bytes held = AddDevice(serial_, type, version, Filled("tens", 10).bytes);
        ReadIn(serial_, type);
        ASSERT_EQ(readResult, 1) << ExchangeSummary(serial_);
        // The energy archive's window asks the device for a transfer: a command, not settings.
        const ds::OemRule* oemRule = ds::OemRuleOf(type);
        if (Device().badVersion != 0 || !OffersWindow(Device(), oem) ||
            (oem && oemRule->energyArchive)) {
            ForgetById(serial_);
            return;
        }
        other_ = Place(2, "Taster").id;
        PushUndoSnapshot(TestServices(), true);  // as the read-in leaves the history
        doc->SetModifiedFlag(false);
        const Bytes first = doc->WriteProjectBytes();
        EditBeforeTheWindow();
        const Project edited = Now();
        const Bytes imageBefore = ImageOfEveryBlock(Device());

        for (const bool byFrame : {false, true}) {
            ChangeAndCancel(oem, byFrame);
            EXPECT_EQ(Differences(edited, Now()), "")
                << (byFrame ? "closed by its frame" : "Cancel");
        }
        ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
        EXPECT_EQ(doc->WriteProjectBytes(), first) << "Undo after Cancel";
        ASSERT_EQ(RedoSteps(TestServices(), 1), 1);
        EXPECT_EQ(doc->WriteProjectBytes(), edited.bytes) << "Redo after Cancel";

        if (ChangeAndAccept(type, oem, true)) {
            const Bytes imageAfter = ImageOfEveryBlock(Device());
            const Bytes memoryBefore = sim.DeviceMemory(serial_, 0, held.size());
            LoadChanges();
            const Bytes memoryAfter = sim.DeviceMemory(serial_, 0, held.size());
            EXPECT_EQ(WrittenOutside(held, memoryBefore, memoryAfter, imageBefore, imageAfter), "")
                << "bytes written that the window's change does not stand for";
            // One more change, taken back by Undo before the load: the device keeps every byte.
            const Project loaded = Now();
            if (TakesUndoStep(type, oem) && ChangeAndAccept(type, oem, false)) {
                ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
                EXPECT_EQ(doc->WriteProjectBytes(), loaded.bytes) << "Undo of the next change";
                LoadChanges();
                EXPECT_EQ(Changes(memoryAfter, sim.DeviceMemory(serial_, 0, held.size())),
                          std::vector<std::string>{})
                    << "a load after Undo";
            }
        }
        ForgetById(serial_);
        ForgetById(other_);
    }

    std::uint32_t serial_ = 0;
    std::uint32_t other_ = 0;
    Bytes before_;  // the project before the last change that went in
};

TEST_P(OneDeciderWalk, CancelLeavesNoTraceAndOkChangesOnlyWhatItStandsFor) {
    const int type = GetParam();
    Walk(type, false);
    Walk(type, true);
}

std::vector<int> TypesWithWindows() {
    std::vector<int> types = SweptTypes();
    std::erase_if(types,
                  [](int type) { return !ds::SettingsRuleOf(type) && !ds::OemRuleOf(type); });
    return types;
}

INSTANTIATE_TEST_SUITE_P(EveryType, OneDeciderWalk, ::testing::ValuesIn(TypesWithWindows()));

// Two devices read in, a change OK'd in each one's window (the router's WH factor, which the
// project file does not keep, in the second), then Undo: the second device is as before its
// window and its window opened and OK'd untouched changes nothing; "Änderungen laden..." gives
// the first device its change and writes nothing to the second.
TEST_F(OneDeciderWalk, UndoBetweenTwoDevicesWindowsReachesTheDevicesAsItLeavesTheProject) {
    constexpr int kActuator = 16;
    constexpr int kRouter = 69;
    std::vector<std::uint32_t> serials;
    std::vector<Bytes> held;
    for (const int type : {kActuator, kRouter}) {
        serials.push_back(nextSerial++);
        held.push_back(
            AddDevice(serials.back(), type, LayoutVersions(type).back(), Filled("tens", 10).bytes));
        ReadIn(serials.back(), type);
        ASSERT_EQ(readResult, 1) << ExchangeSummary(serials.back());
    }
    PushUndoSnapshot(TestServices(), true);
    serial_ = serials[0];
    const Bytes actuatorBefore = ImageOfEveryBlock(Device());
    ASSERT_FALSE(ChangeTaken(false, 0, IDOK).empty());
    const Bytes actuatorAfter = ImageOfEveryBlock(Device());
    const Bytes firstWindow = doc->WriteProjectBytes();

    serial_ = serials[1];
    const int routerWh = Device().celvanaRouter.whFactor;
    const int undo = UndoIndex();
    OpenFromPlan(Device(), false, [&](Dialog& window) {
        auto* field = window.Control<QLineEdit>(CCelvanaRouterDlg::kWhFactor);
        ASSERT_NE(field, nullptr) << "no WH factor field";
        TypeInto(field, QString::number(routerWh == 100 ? 101 : 100));
        PressOk(window);
        EXPECT_FALSE(window.isVisible()) << "the WH factor was refused";
    });
    EXPECT_NE(Device().celvanaRouter.whFactor, routerWh);
    EXPECT_EQ(UndoIndex(), undo + 1) << "the WH factor took no undo step";

    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    EXPECT_EQ(doc->WriteProjectBytes(), firstWindow);
    EXPECT_EQ(Device().celvanaRouter.whFactor, routerWh) << "Undo kept the WH factor";
    const Project undone = Now();
    OpenFromPlan(Device(), false, [&](Dialog& window) { PressOk(window); });
    EXPECT_EQ(Differences(undone, Now()), "") << "the router's window after Undo, untouched";

    LoadChanges();
    serial_ = serials[0];
    const Bytes actuatorMemory = sim.DeviceMemory(serials[0], 0, held[0].size());
    EXPECT_EQ(WrittenOutside(held[0], held[0], actuatorMemory, actuatorBefore, actuatorAfter), "")
        << "the actuator got more than its change";
    EXPECT_NE(actuatorMemory, held[0]) << "the actuator did not get its change";
    EXPECT_EQ(MemoryWrites(serials[1]), std::vector<std::string>{}) << "the router was written";
    for (const std::uint32_t serial : serials) ForgetById(serial);
}

// A sheet whose pages take undo steps: one change applied on each of two pages in one opening,
// the sheet then cancelled; both stay. One Undo takes back the second page's change only, and
// "Änderungen laden..." gives the device the first page's change and nothing of the second.
class TwoAppliedPages : public OneDeciderWalk {};

TEST_P(TwoAppliedPages, UndoTakesBackTheLastApplyAndTheLoadWritesTheOther) {
    const int type = GetParam();
    serial_ = nextSerial++;
    const Bytes held =
        AddDevice(serial_, type, LayoutVersions(type).back(), Filled("tens", 10).bytes);
    ReadIn(serial_, type);
    ASSERT_EQ(readResult, 1) << ExchangeSummary(serial_);
    PushUndoSnapshot(TestServices(), true);
    const Bytes opened = doc->WriteProjectBytes();
    const Bytes imageOpened = ImageOfEveryBlock(Device());
    std::vector<Bytes> applied;  // the project after each Apply
    std::vector<Bytes> images;   // the device's image after each Apply
    OpenFromPlan(Device(), false, [&](Dialog& window) {
        auto* sheet = qobject_cast<PropertySheet*>(&window);
        ASSERT_NE(sheet, nullptr);
        for (int page = 0; page < sheet->PageCount() && applied.size() < 2; ++page) {
            for (const Input& input : InputsOf(ScopeOf(window, page), window)) {
                const Bytes before = doc->WriteProjectBytes();
                ui.calls.clear();
                input.give();
                window.Control<QAbstractButton>(kIdApply)->click();
                // A value the page refuses is given back, so that the page can be left.
                const bool refused = std::any_of(ui.calls.begin(), ui.calls.end(),
                                                 [](const auto& c) { return c.kind == "message"; });
                if (refused) {
                    input.takeBack();
                    continue;
                }
                if (doc->WriteProjectBytes() == before) continue;
                applied.push_back(doc->WriteProjectBytes());
                images.push_back(ImageOfEveryBlock(Device()));
                break;
            }
        }
        window.Control<QAbstractButton>(IDCANCEL)->click();
    });
    ASSERT_EQ(applied.size(), 2u) << "two pages with a change were not found";
    EXPECT_EQ(doc->WriteProjectBytes(), applied[1]) << "Cancel after two Applies";
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    EXPECT_EQ(doc->WriteProjectBytes(), applied[0]) << "Undo of the second Apply";
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    EXPECT_EQ(doc->WriteProjectBytes(), opened) << "Undo of the first Apply";
    ASSERT_EQ(RedoSteps(TestServices(), 1), 1);
    EXPECT_EQ(doc->WriteProjectBytes(), applied[0]) << "Redo of the first Apply";

    const Bytes memoryBefore = sim.DeviceMemory(serial_, 0, held.size());
    LoadChanges();
    const Bytes memoryAfter = sim.DeviceMemory(serial_, 0, held.size());
    EXPECT_EQ(WrittenOutside(held, memoryBefore, memoryAfter, imageOpened, images[0]), "")
        << "bytes written that the first page's change does not stand for";
    for (std::size_t at = 0; at < memoryAfter.size() && at < images[0].size(); ++at) {
        if (images[0][at] != imageOpened[at]) {
            EXPECT_EQ(memoryAfter[at], images[0][at]) << "first page's byte " << at;
        }
    }
    ForgetById(serial_);
}

// The sheets whose pages take undo steps of their own.
INSTANTIATE_TEST_SUITE_P(SheetsWithUndo, TwoAppliedPages, ::testing::Values(26, 50, 67));

// Every sheet: one page's change applied, then another page's change made and the sheet
// cancelled: the project holds what the Apply took and nothing of the later change.
class ApplyThenChange : public OneDeciderWalk {};

TEST_P(ApplyThenChange, CancelDropsWhatCameAfterTheApply) {
    const int type = GetParam();
    serial_ = nextSerial++;
    AddDevice(serial_, type, LayoutVersions(type).back(), Filled("tens", 10).bytes);
    ReadIn(serial_, type);
    ASSERT_EQ(readResult, 1) << ExchangeSummary(serial_);
    std::optional<Bytes> applied;
    bool changedLater = false;
    OpenFromPlan(Device(), false, [&](Dialog& window) {
        auto* sheet = qobject_cast<PropertySheet*>(&window);
        ASSERT_NE(sheet, nullptr);
        for (int page = 0; page < sheet->PageCount(); ++page) {
            for (const Input& input : InputsOf(ScopeOf(window, page), window)) {
                const Bytes before = doc->WriteProjectBytes();
                ui.calls.clear();
                input.give();
                if (applied) {
                    changedLater = true;
                    break;
                }
                window.Control<QAbstractButton>(kIdApply)->click();
                if (!ui.calls.empty() && ui.calls.back().kind == "message") {
                    input.takeBack();
                    continue;
                }
                if (doc->WriteProjectBytes() != before) {
                    applied = doc->WriteProjectBytes();
                    break;
                }
            }
            if (changedLater) break;
        }
        window.Control<QAbstractButton>(IDCANCEL)->click();
    });
    if (!applied || !changedLater) {
        std::cout << "type " << type << ": no second page to change after an Apply\n";
        ForgetById(serial_);
        return;
    }
    EXPECT_EQ(doc->WriteProjectBytes(), *applied) << "Cancel after a change that followed Apply";
    ForgetById(serial_);
}

INSTANTIATE_TEST_SUITE_P(EverySheet, ApplyThenChange, ::testing::Values(26, 50, 62, 66, 67, 71));

}  // namespace

}  // namespace one_decider_walk_test
