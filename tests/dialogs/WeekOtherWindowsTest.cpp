// An installer's week tried with what the round-trip sweep does not do: a device read in from the
// simulated gateway, the project saved and opened again, then a change on a page other than a
// sheet's first, a device-menu command, undo and redo, a copy, a transceiver window. The oracle
// is a twin device of the same memory that gets the same treatment in one sitting: after the load
// both hold the same bytes.

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandIds.h"
#include "dialogs/CelvanaRouterDlg.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "platform/Settings.h"
#include "routing/DeviceTransfer.h"
#include "tools/RfSettingsDlg.h"
#include "support/TestPaths.h"
#include "support/qt/WeekFixture.h"
#include "ui/PropertySheet.h"

namespace week_other_windows_test {

namespace {

using namespace roundtrip;

constexpr int kRouter = 69;

class WeekOtherWindows : public WeekFixture {
protected:

    int PagesOf(CComp& comp) {
        int pages = 1;
        OpenFromPlan(comp, false, [&](Dialog& window) {
            if (auto* sheet = dynamic_cast<PropertySheet*>(&window)) pages = sheet->PageCount();
        });
        return pages;
    }

    // Two devices of the type and version hold the memory and are read in: the first gets
    // `act` and a load in one sitting, the second the same after the project was saved and
    // opened again. Afterwards both hold the same bytes but for their delay classes. False when
    // `act` found nothing to do.
    bool ExpectTheWeekWritesWhatOneSittingDoes(int type, int version, const Bytes& memory,
                                               const std::function<bool(CComp&)>& act) {
        const auto [sitting, week] = ReadInPair(type, version, memory, memory);
        bool acted = act(*doc->FindCompById(sitting));
        LoadChanges();
        if (acted) {
            CComp& second = SaveAndReopen(week);
            EXPECT_TRUE(act(second));
            LoadChanges();
            ExpectSameMemoryButTheDelayClass(sitting, week, "loaded");
        }
        ForgetById(sitting);
        ForgetById(week);
        return acted;
    }

};

// Every page of the Divo-Zovavez's sheet, not only its first: a change made after a save and an
// opening reaches the device as the same change made in one sitting.
TEST_F(WeekOtherWindows, EveryPageOfTheDivoZovavezChangedAcrossTheWeekWritesWhatOneSittingDoes) {
    for (const int type : {26, 67}) {
        const int version = RoomManagerGates(type).back();
        const Bytes memory = SeededMemory(static_cast<std::uint32_t>(type));
        int pages = 0;
        {
            const std::uint32_t serial = nextSerial++;
            AddDevice(serial, type, version, memory);
            CComp& comp = ReadIn(serial, type);
            ASSERT_EQ(readResult, 1);
            ASSERT_EQ(comp.badVersion, 0);
            pages = PagesOf(comp);
            ForgetById(serial);
        }
        ASSERT_GT(pages, 1);
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE("type " + std::to_string(type) + " page " + std::to_string(page));
            std::optional<FieldChange> made;
            ExpectTheWeekWritesWhatOneSittingDoes(type, version, memory, [&](CComp& comp) {
                const std::optional<FieldChange> now = ChangeFirstField(comp, false, made, page);
                if (!made) made = now;
                return now.has_value();
            });
        }
    }
}


// Device-menu commands that load at once, chosen after a save and an opening, write what they
// write in one sitting.
TEST_F(WeekOtherWindows, DeviceMenuLoadsAcrossTheWeekWriteWhatOneSittingDoes) {
    const char* commands[] = {"Grundeinstellungen laden", "Fertigungsdaten schreiben"};
    for (const int type : {kRouter, 16, 26, 67}) {
        const int version =
            IsRoomManager(type) ? RoomManagerGates(type).back() : LayoutVersions(type).back();
        for (const char* command : commands) {
            SCOPED_TRACE("type " + std::to_string(type) + " " + command);
            ExpectTheWeekWritesWhatOneSittingDoes(type, version, SeededMemory(7), [&](CComp& comp) {
                DeviceMenuCommand(comp, QString::fromUtf8(command));
                EXPECT_TRUE(IdleUntilLoaded());
                return true;
            });
        }
    }
}

// The transceiver windows of a device of an opened project, closed with OK untouched, take no
// undo step, leave the project unmodified and give the load nothing to write.
TEST_F(WeekOtherWindows, TransceiverWindowsOfAnOpenedProjectClosedUntouchedChangeNothing) {
    for (const int type : {kRouter, 16, 26}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const int version =
            IsRoomManager(type) ? RoomManagerGates(type).back() : LayoutVersions(type).back();
        const std::uint32_t serial = nextSerial++;
        AddDevice(serial, type, version, SeededMemory(11));
        ReadIn(serial, type);
        ASSERT_EQ(readResult, 1);
        CComp& comp = SaveAndReopen(serial);
        for (const char* window : {"RF-Parameter", "RF-Test"}) {
            SCOPED_TRACE(window);
            const int undo = UndoIndex();
            const std::uint32_t pending = comp.pendingMask;
            doc->SetModifiedFlag(false);
            DeviceMenuCommand(comp, QString::fromUtf8(window), [&](Dialog& dialog) {
                PressOk(dialog);
                ExpectClosed(dialog, window);
            });
            EXPECT_EQ(UndoIndex(), undo) << "undo step";
            EXPECT_FALSE(doc->IsModified());
            EXPECT_EQ(comp.pendingMask, pending);
        }
        const Bytes before = MemoryOf(serial);
        const std::size_t requests = sim.DeviceRequests(serial).size();
        LoadChanges();
        EXPECT_EQ(Changes(before, MemoryOf(serial)), std::vector<std::string>{});
        EXPECT_EQ(MemoryWrites(serial, requests), std::vector<std::string>{});
        Forget(*doc->FindCompById(serial));
    }
}

// A change in "RF-Test" after an opening takes one undo step and reaches the device as in one
// sitting.
TEST_F(WeekOtherWindows, ARegisterChangedInRfTestAcrossTheWeekWritesWhatOneSittingDoes) {
    for (const int type : {kRouter, 16}) {
        SCOPED_TRACE("type " + std::to_string(type));
        ExpectTheWeekWritesWhatOneSittingDoes(
            type, LayoutVersions(type).back(), SeededMemory(5), [&](CComp& comp) {
                const int undo = UndoIndex();
                DeviceMenuCommand(comp, QString::fromUtf8("RF-Test"), [&](Dialog& dialog) {
                    auto* field = dialog.Control<QLineEdit>(1002);
                    bool ok = false;
                    const int value = field->text().toInt(&ok, 16);
                    field->setText(QString::number((value + 1) & 0xFF, 16).toUpper());
                    PressOk(dialog);
                    ExpectClosed(dialog, "RF-Test");
                });
                EXPECT_EQ(UndoIndex(), undo + 1) << "undo step";
                return true;
            });
    }
}

// The router of an opened project: its WH factor and its delay factor changed, both undone, one
// redone, loaded: the device gets the redone change alone.
TEST_F(WeekOtherWindows, UndoAndRedoAfterAnOpeningLoadOnlyWhatIsLeft) {
    const std::uint32_t serial = nextSerial++;
    Bytes memory(kMemoryBytes, 0);
    PutLittleEndian(memory, imageaddr::kDelayClass, 1340, 2);
    PutLittleEndian(memory, 222, 20, 2);
    PutLittleEndian(memory, 224, 1000, 2);
    PutLittleEndian(memory, 226, 100, 2);
    AddDevice(serial, kRouter, LayoutVersions(kRouter).back(), memory);
    ReadIn(serial, kRouter);
    ASSERT_EQ(readResult, 1);
    SaveAndReopen(serial);
    const auto type = [&](CCelvanaRouterDlg::ControlId field, const char* text) {
        ASSERT_TRUE(OpenFromPlan(*doc->FindCompById(serial), false, [&](Dialog& window) {
            window.Control<QLineEdit>(field)->setText(QString::fromLatin1(text));
            PressOk(window);
        }));
    };
    const int opened = UndoIndex();
    type(CCelvanaRouterDlg::kWhFactor, "150");
    type(CCelvanaRouterDlg::kDelayFactor, "21");
    ASSERT_EQ(UndoIndex(), opened + 2);
    EXPECT_EQ(UndoSteps(TestServices(), 2), 2);
    EXPECT_EQ(doc->FindCompById(serial)->celvanaRouter.whFactor, 100);
    EXPECT_EQ(RedoSteps(TestServices(), 1), 1);
    EXPECT_EQ(doc->FindCompById(serial)->celvanaRouter.whFactor, 150);
    Bytes before = MemoryOf(serial);
    LoadChanges();
    EXPECT_EQ(Changes(before, MemoryOf(serial)), std::vector<std::string>{"226: 100 -> 150"});
}

// A copy of an opened router and Divo-Zovavez holds the source's WH factor and low-battery
// beeper, its own serial number, and keeps them across a save and an opening.
TEST_F(WeekOtherWindows, CopiesOfAnOpenedRouterAndDivoZovavezKeepTheirUnkeptValues) {
    const std::uint32_t router = nextSerial++;
    Bytes memory(kMemoryBytes, 0);
    PutLittleEndian(memory, imageaddr::kDelayClass, 1340, 2);
    PutLittleEndian(memory, 226, 100, 2);
    PutLittleEndian(memory, imageaddr::kOwnSerial, router, 4);
    AddDevice(router, kRouter, LayoutVersions(kRouter).back(), memory);
    ReadIn(router, kRouter);
    ASSERT_EQ(readResult, 1);
    const std::uint32_t rm = nextSerial++;
    Bytes rmMemory(kMemoryBytes, 0);
    rmMemory[19800] = 1;
    rmMemory[19801] = 20;
    rmMemory[19838] = 1;
    AddDevice(rm, 67, RoomManagerGates(67).back(), rmMemory);
    ReadIn(rm, 67);
    ASSERT_EQ(readResult, 1);
    doc->PlaceNewComp();
    SaveAndReopen(router);
    for (const std::uint32_t source : {router, rm}) {
        SCOPED_TRACE(source == router ? "router" : "Divo-Zovavez");
        const CComp& s = *doc->FindCompById(source);
        doc->copyBuffer = {{source}, {s.x, s.y}, 40, 40};
        const std::size_t count = doc->comps.size();
        const PlanPoint at{300, 300};
        PasteCopiedDevices(*doc, nullptr, &at);
        ASSERT_EQ(doc->comps.size(), count + 1);
        CComp& copy = *doc->comps.back();
        EXPECT_EQ(copy.ownSerial, static_cast<std::int32_t>(copy.id));
        const std::uint32_t copyId = copy.id;
        SaveAndReopen(source);
        const CComp& reopened = *doc->FindCompById(copyId);
        EXPECT_EQ(reopened.ownSerial, static_cast<std::int32_t>(copyId));
        if (source == router) {
            EXPECT_EQ(reopened.celvanaRouter.whFactor, 100);
        } else {
            EXPECT_EQ(reopened.roomManager.securityGeneral.lowBatteryBeeper, 1);
        }
    }
}


// A project written by another program (format version 163) opened: each of its devices' windows
// (settings and OEM) closed with OK untouched changes no record, no image and no mark, takes no
// undo step and leaves the project unmodified.
TEST_F(WeekOtherWindows, TheWindowsOfAProjectOfAnotherProgramClosedUntouchedChangeNothing) {
    const std::filesystem::path file = std::filesystem::path(ZK_FIXTURES_DIR) / "projects" /
                                       "v163-mixed.vyr";
    ui.Answer(IDOK);
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(file.string())));
    ASSERT_FALSE(doc->comps.empty());
    for (const auto& c : doc->comps) {
        for (const bool oem : {false, true}) {
            if (!OffersWindow(*c, oem)) continue;
            SCOPED_TRACE("type " + std::to_string(c->type) + (oem ? " OEM" : " settings"));
            const Bytes record = untouched::Record(*c);
            const Bytes image = untouched::Image(*c);
            const std::uint32_t pending = c->pendingMask;
            const int undo = UndoIndex();
            doc->SetModifiedFlag(false);
            // A notice the window gives on OK from what the project holds (the Divo-Zovavez's
            // callers without numbers) is no change.
            EXPECT_TRUE(OpenAndPressOk(*c, oem));
            EXPECT_EQ(untouched::FirstDifference(record, untouched::Record(*c)), "") << "record";
            EXPECT_EQ(untouched::FirstDifference(image, untouched::Image(*c)), "") << "image";
            EXPECT_EQ(c->pendingMask, pending);
            EXPECT_EQ(UndoIndex(), undo) << "undo step";
            EXPECT_FALSE(doc->IsModified());
        }
    }
}


// "Alle Geräte rücksetzen..." after a save and an opening writes what it writes in one sitting:
// the device of the week against one of the same memory reset and loaded in a project of its own.
TEST_F(WeekOtherWindows, EveryDeviceResetAcrossTheWeekWritesWhatOneSittingDoes) {
    for (const int type : {kRouter, 16, 67}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const int version =
            IsRoomManager(type) ? RoomManagerGates(type).back() : LayoutVersions(type).back();
        const Bytes memory = SeededMemory(3);
        const auto resetAndLoad = [&] {
            ui.Answer(IDYES);
            app->Router().Execute(cmd::kResetAllDevices);
            EXPECT_TRUE(IdleUntilLoaded());
            LoadChanges();
        };
        const std::uint32_t sitting = nextSerial++;
        AddDevice(sitting, type, version, memory);
        ReadIn(sitting, type);
        ASSERT_EQ(readResult, 1);
        resetAndLoad();
        ForgetById(sitting);
        const std::uint32_t week = nextSerial++;
        AddDevice(week, type, version, memory);
        ReadIn(week, type);
        ASSERT_EQ(readResult, 1);
        SaveAndReopen(week);
        resetAndLoad();
        Bytes once = MemoryOf(sitting);
        Bytes twice = MemoryOf(week);
        EXPECT_EQ(Departures({{0, once.size()}}, once, twice), "")
            << "the device reset across the week against the one reset at once";
        ForgetById(week);
    }
}

// A change saved while it waits for its load, the gateway pulled in the middle of that load, the
// project opened again from the file and loaded: the device ends with the change alone.
TEST_F(WeekOtherWindows, AChangeSavedWaitingThenALoadCutByTheGatewayThenOpenedAndLoaded) {
    const std::uint32_t serial = nextSerial++;
    const Bytes memory = SeededMemory(9);
    AddDevice(serial, kRouter, LayoutVersions(kRouter).back(), memory);
    ReadIn(serial, kRouter);
    ASSERT_EQ(readResult, 1);
    CComp& router = SaveAndReopen(serial);
    const Bytes before = MemoryOf(serial);
    const int whFactor = router.celvanaRouter.whFactor;
    ASSERT_TRUE(OpenFromPlan(router, false, [&](Dialog& window) {
        window.Control<QLineEdit>(CCelvanaRouterDlg::kDelayFactor)->setText("21");
        PressOk(window);
    }));
    const std::filesystem::path file = WeekFile();
    ASSERT_TRUE(doc->OnSaveDocument(file));
    sim.UnplugAtCommand(sim::kFrameSendTelegram, 2);
    LoadChanges();
    EXPECT_FALSE(sim.IsPlugged());
    sim.Replug();
    // The line plugged back may get another pseudo-terminal number (other programs open theirs
    // meanwhile): the program is pointed at the name that stays with the gateway.
    SettingsOf(TestServices()).SetString("com", sim.StablePath());
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(file.string())));
    app->Frame()->UpdateCommandStates();
    if (!doc->IsGatewayConnected()) TriggerEnabled(*app->Frame(), cmd::kConnectGateway);
    ASSERT_TRUE(doc->IsGatewayConnected());
    EXPECT_EQ(doc->FindCompById(serial)->celvanaRouter.whFactor, whFactor);
    LoadChanges();
    const std::vector<std::string> changes = Changes(before, MemoryOf(serial));
    for (const std::string& change : changes) {
        const std::size_t at = std::stoul(change);
        EXPECT_TRUE(at == 222 || at == 223) << change;
    }
    EXPECT_EQ(MemoryOf(serial)[222], 21);
}


// "Gerät ersetzen..." after a save and an opening: the new device gets from the old one what it
// gets in one sitting (the Divo-Zovavez's settings with its low-battery beeper among them).
TEST_F(WeekOtherWindows, ADeviceReplacedAcrossTheWeekWritesWhatOneSittingDoes) {
    for (const int type : {kRouter, 16, 67}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const int version =
            IsRoomManager(type) ? RoomManagerGates(type).back() : LayoutVersions(type).back();
        Bytes oldMemory = SeededMemory(21);
        Bytes newMemory = SeededMemory(22);
        PutLittleEndian(oldMemory, 226, 100, 2);
        PutLittleEndian(newMemory, 226, 50, 2);
        oldMemory[19838] = 1;
        newMemory[19838] = 0;
        const auto pair = [&] { return ReadInPair(type, version, oldMemory, newMemory); };
        const auto [old1, new1] = pair();
        ASSERT_GE(ReplaceComp(*doc, old1, new1, true), 0);
        LoadChanges();
        ForgetById(new1);  // the week's pair takes the same places on the plan
        const auto [old2, new2] = pair();
        SaveAndReopen(new2);
        ASSERT_GE(ReplaceComp(*doc, old2, new2, true), 0);
        LoadChanges();
        ExpectSameMemoryButTheDelayClass(new1, new2, "replaced");
        ForgetById(new2);
    }
}


// The transceiver windows of an opened project, their values typed again in another spelling
// (lower case, without the leading zero) and the frequencies of the calculator changed: no value
// the device takes changed, so no undo step, no modified project, nothing to load.
TEST_F(WeekOtherWindows, TransceiverValuesRetypedInAnotherSpellingAreNoChange) {
    const std::uint32_t serial = nextSerial++;
    AddDevice(serial, kRouter, LayoutVersions(kRouter).back(), SeededMemory(13));
    ReadIn(serial, kRouter);
    ASSERT_EQ(readResult, 1);
    CComp& comp = SaveAndReopen(serial);
    const auto respell = [](QLineEdit* field) {
        bool ok = false;
        const int value = field->text().toInt(&ok, 16);
        if (ok) field->setText(QString::number(value, 16).toLower());
    };
    const struct {
        const char* window;
        int first;
        int count;
    } windows[] = {{"RF-Parameter", CRfSettingsDlg::kFirstRegister, 30},
                   {"RF-Parameter", CRfSettingsDlg::kFirstFirmware, 8},
                   {"RF-Test", 1000, 9}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::string(w.window) + " from " + std::to_string(w.first));
        const int undo = UndoIndex();
        const std::uint32_t pending = comp.pendingMask;
        doc->SetModifiedFlag(false);
        DeviceMenuCommand(comp, QString::fromUtf8(w.window), [&](Dialog& dialog) {
            for (int i = 0; i < w.count; ++i) {
                if (auto* field = dialog.Control<QLineEdit>(w.first + i)) respell(field);
            }
            if (auto* transmit = dialog.Control<QLineEdit>(CRfSettingsDlg::kTransmit)) {
                transmit->setText(QString::number(transmit->text().toLongLong() + 1000));
            }
            PressOk(dialog);
            ExpectClosed(dialog, w.window);
        });
        EXPECT_EQ(UndoIndex(), undo) << "undo step";
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(comp.pendingMask, pending);
    }
}

}  // namespace

}  // namespace week_other_windows_test
