// The energy meter interface's key entry ("Initialisieren") and communication parameters (its
// OEM parameters).

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "comm/GatewayTransport.h"
#include "comm/TransferStringIds.h"
#include "dialogs/MepDialogs.h"
#include "dialogs/NetworkDeviceTexts.h"
#include "model/DeviceActionTextIds.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/qt/DeviceDialogFixture.h"
#include "ui/Commands.h"
#include "ui/FieldName.h"
#include "support/TestServices.h"

namespace mep_dialogs_test {

namespace {

using namespace devdlg;

using devicetypes::kMeterInterface;
// Drives two modal dialogs of the meter interface, the key entry and the communication parameters,
// and checks what they leave in the project model, in the recorded user interface calls and in a
// simulated device. Opening a dialog blocks the test, so the checks on a window sit in a callback
// that runs while it is open. The key tests go from the bare normalising function through the
// dialog to the full write over the simulated gateway. The parameter tests rely on the shared
// settings opener and the stayedOpen flag it leaves.
const QString kDeliveryKey = "5E2A9C71D04F8B36E1A7C2905D3F6B84";
// The same key as raw bytes in text order: the digits 5E become the first byte, 0x5E. The write
// test compares the device's memory writes with it, so both constants have to change together.
const std::vector<std::uint8_t> kDeliveryKeyBytes = {
    0x5E, 0x2A, 0x9C, 0x71, 0xD0, 0x4F, 0x8B, 0x36, 0xE1, 0xA7, 0xC2, 0x90, 0x5D, 0x3F, 0x6B, 0x84};

// Opens the key entry as the device menu does; `act` ends the dialog.
void OpenKeyEntry(ProgramFixture& f, CPlanListCtrl& plan, CComp& meter,
                  std::function<void(DeviceDialog&)> act, bool* stayedOpen = nullptr) {
    // Becomes true once the dialog was found. Without the check at the end, a dialog that did not
    // open would let a test pass with `act` never run.
    bool seen = false;
    // Polls for the dialog: while no DeviceDialog is the active modal widget, it queues itself
    // again. It captures itself by reference, so it has to stay alive until the dialog was found.
    std::function<void()> look = [&, act] {
        auto* dialog = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            Soon(look, 5);
            return;
        }
        seen = true;
        act(*dialog);
        // Read after `act` and before the Cancel click below, so it tells whether `act` itself
        // closed the dialog.
        if (stayedOpen) *stayedOpen = dialog->isVisible();
        // A dialog left open, for example after a refused key, would keep InitNetworkDevice from
        // returning.
        if (dialog->isVisible()) dialog->Control<QAbstractButton>(IDCANCEL)->click();
    };
    // Has to be queued before the next call, which comes back only after the dialog has closed.
    Soon(look);
    plan.InitNetworkDevice(meter);
    EXPECT_TRUE(seen);
    (void)f;
}

// QLineEdit::setText does not emit textEdited, so the signal is sent by hand to make the text
// count as typed by a user. The field's limit of 32 characters cuts setText too, so a longer key
// cannot be tried this way.
void TypeKey(DeviceDialog& d, const QString& key) {
    auto* edit = d.findChild<QLineEdit*>("key");
    edit->setText(key);
    emit edit->textEdited(key);
}

class MepDialogTest : public ProgramFixture {
protected:
    void TearDown() override { ProgramFixture::TearDown(); }
    // Counts the recorded messages with this string id since ui.calls was last emptied; the sum
    // adds 1 for a match and 0 otherwise.
    int Messages(int id) const {
        int n = 0;
        for (const auto& call : ui.calls) n += call.kind == "message" && call.stringId == id;
        return n;
    }
};

// Calls the check without a dialog, which also lets 33 digits through to it. Valid means exactly
// 32 hexadecimal digits; lower case passes and is turned upper in the caller's string.
TEST(MepKey, OnlyThirtyTwoHexadecimalDigitsPass) {
    struct Case {
        const char* typed;
        bool valid;
        // Null for refused input: what the string holds afterwards is then not checked.
        const char* normalised;
    };
    const Case cases[] = {
        {"5E2A9C71D04F8B36E1A7C2905D3F6B84", true, "5E2A9C71D04F8B36E1A7C2905D3F6B84"},
        {"5e2a9c71d04f8b36e1a7c2905d3f6b84", true, "5E2A9C71D04F8B36E1A7C2905D3F6B84"},
        {"5E2A9C71D04F8B36E1A7C2905D3F6B8", false, nullptr},    // 31
        {"5E2A9C71D04F8B36E1A7C2905D3F6B840", false, nullptr},  // 33
        {"5E2A9C71D04F8B36E1A7C2905D3F6B8G", false, nullptr},
        {"5E2A9C71D04F8B36E1A7C2905D3F6B8 ", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        std::string key = c.typed;
        EXPECT_EQ(CMepInitDlg::NormaliseKey(key), c.valid) << c.typed;
        if (c.normalised) {
            EXPECT_EQ(key, c.normalised);
        }
    }
}

// Goes the user's whole way, from a right click on the plan item over the popup menu to the
// dialog, whereas OpenKeyEntry calls InitNetworkDevice directly.
TEST_F(MepDialogTest, InitialiseInTheDeviceMenuOpensTheMaskedKeyEntry) {
    CComp& meter = Place(kMeterInterface, "MEP");
    bool chosen = false;
    // Plays the user at the popup menu. Without an enabled entry of this text it returns 0, and
    // `chosen` stays false for the check at the end.
    PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
        for (const PopupMenu::Entry& e : menu.Entries()) {
            if (!e.separator && e.text == "Initialisieren" && e.enabled) {
                chosen = true;
                return e.id;
            }
        }
        return 0;
    });
    bool seen = false;
    std::function<void()> look = [&] {
        auto* d = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
        if (!d) {
            Soon(look, 5);
            return;
        }
        seen = true;
        EXPECT_EQ(d->objectName(), "2110");
        EXPECT_EQ(d->windowTitle(), "Initialisierung MEP");
        auto* key = d->findChild<QLineEdit*>("key");
        EXPECT_EQ(key->echoMode(), QLineEdit::Password);
        EXPECT_EQ(key->text(), kDeliveryKey);
        EXPECT_EQ(key->maxLength(), 32);
        EXPECT_TRUE(d->findChild<QRadioButton*>("mbk")->isChecked());
        // The plain OK button exists but is hidden. The next test still clicks it, to reach the
        // accept that Enter triggers.
        EXPECT_FALSE(d->Control<QPushButton>(DeviceDialog::kOkOnly)->isVisible());
        EXPECT_TRUE(d->Control<QPushButton>(DeviceDialog::kOkAndLoad)->isVisible());
        // Lets the event loop run for a moment before the window may be grabbed. A picture is
        // saved only if the environment variable names a folder.
        RunLoop(20);
        const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
        if (!folder.isEmpty()) d->grab().save(folder + "/dialog_2110.png");
        d->Control<QPushButton>(IDCANCEL)->click();
    };
    Soon(look);
    int item = -1;
    ASSERT_TRUE(plan->FindItemByCompId(meter.id, &item));
    // Aims at the middle of a 32 by 32 square: for an item at (100, 50), QRect::center gives (115,
    // 65).
    const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument describes the state after the event, so the press lists the right
        // button as held and the release lists none.
        QMouseEvent event(type, QPointF(at), QPointF(plan->mapToGlobal(at)), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                          Qt::NoModifier);
        // sendEvent delivers directly instead of queuing, so both flags can be checked right after
        // the loop.
        QApplication::sendEvent(plan, &event);
    }
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(seen);
}

// Takes one dialog through several attempts: 31 digits, 32 characters ending in G, the hidden
// button, then a well-formed key. Each refusal adds one message, so the expected count goes from 2
// to 3.
TEST_F(MepDialogTest, AnInvalidKeyKeepsTheDialogOpenAndLowerCaseIsTurnedUpper) {
    CComp& meter = Place(kMeterInterface, "MEP");
    bool stayedOpen = false;
    OpenKeyEntry(
        *this, *plan, meter,
        [this](DeviceDialog& d) {
            TypeKey(d, "5E2A9C71D04F8B36E1A7C2905D3F6B8");
            d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->click();
            EXPECT_TRUE(d.isVisible());
            TypeKey(d, "5E2A9C71D04F8B36E1A7C2905D3F6B8G");
            d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(Messages(net_text::kBadKeyFormat), 2);
            // Enter is the only other accept, and it checks the same way.
            d.Control<QPushButton>(DeviceDialog::kOkOnly)->click();
            // The field still holds the key ending in G, so this click has the same bad text
            // refused once more.
            EXPECT_EQ(Messages(net_text::kBadKeyFormat), 3);
            TypeKey(d, "00000000d04f8b36e1a7c2905d3f6b84");
            d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->click();
            EXPECT_FALSE(d.isVisible());
            // The field can still be read after the dialog has closed, and shows that the upper
            // case form was written back into it.
            EXPECT_EQ(d.findChild<QLineEdit*>("key")->text(), "00000000D04F8B36E1A7C2905D3F6B84");
        },
        &stayedOpen);
    EXPECT_FALSE(stayedOpen);
    // The first group is zero: the caller refuses it.
    EXPECT_EQ(ui.MessageIds().back(), device_text::kInvalidMepKey);
}

// --- the key written into the device through the simulated gateway ------------------------------

class MepKeyWrite : public MepDialogTest {
protected:
    // Starts the program on the simulated gateway's port. The assertion stops a test early if no
    // connection came about, as the key could not be sent without one.
    void SetUp() override {
        ResetOperationStates();
        StartProgram(sim.PortPath());
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    void TearDown() override { MepDialogTest::TearDown(); }
    // Places a meter in the project and registers the same id with the simulated installation.
    // With inInstallation false the project knows a device that nobody answers for, which is how
    // the missing answer is produced.
    CComp& Meter(bool inInstallation = true) {
        CComp& meter = Place(kMeterInterface, "MEP");
        if (inInstallation) installation.AddDevice(meter.id, kMeterInterface, 3, 0);
        meter.planned = 0;
        meter.swMajor = 3;
        doc->AssignDelayClasses(1);
        // Cleared after the steps above, so a test starts with no block waiting to be loaded.
        meter.pendingMask = 0;
        return meter;
    }
    // Memory writes the device got: address and bytes.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> Writes(std::uint32_t device) const {
        std::vector<std::pair<int, std::vector<std::uint8_t>>> out;
        for (const sim::Telegram& t : sim.DeviceRequests(device)) {
            // Keeps telegrams of type 49 with at least three payload bytes: two for the address,
            // low byte first, and one that is skipped before the data. Address 246 arrives as F6
            // 00.
            if (t.msgType != 49 || t.payload.size() < 3) continue;
            out.push_back({static_cast<int>(sim::GetLE(t.payload.data(), 2)),
                           std::vector<std::uint8_t>(t.payload.begin() + 3, t.payload.end())});
        }
        return out;
    }
    // The writes joined: the first address and the bytes from there on, in order.
    std::pair<int, std::vector<std::uint8_t>> Written(std::uint32_t device) const {
        // The address -1 stands for no write so far, and is also what the caller gets if the
        // device received none.
        std::pair<int, std::vector<std::uint8_t>> joined{-1, {}};
        for (const auto& [address, bytes] : Writes(device)) {
            if (joined.first < 0) joined.first = address;
            // Each write must start where the bytes so far end: after 8 bytes from 246, the next
            // address has to be 254. A gap, an overlap or a changed order fails here.
            EXPECT_EQ(address, joined.first + static_cast<int>(joined.second.size()));
            joined.second.insert(joined.second.end(), bytes.begin(), bytes.end());
        }
        return joined;
    }
    // An empty key leaves the field as the dialog filled it, with the delivery key; `mak` false
    // leaves the preselected `mbk` choice.
    void Enter(CComp& meter, const QString& key, bool mak) {
        OpenKeyEntry(*this, *plan, meter, [&](DeviceDialog& d) {
            if (!key.isEmpty()) TypeKey(d, key);
            if (mak) d.findChild<QRadioButton*>("mak")->click();
            d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->click();
        });
    }

    // Must stay declared before `installation`, which is constructed from it and destroyed ahead
    // of it.
    sim::SimGateway sim;
    sim::SimInstallation installation{sim};
};

// Sends the same 16 bytes once per kind. The area from 222 ends before 238, so it does not reach
// the one at 246.
TEST_F(MepKeyWrite, TheKeyGoesToTheAddressOfItsKind) {
    struct Case {
        bool mak;
        int address;
    };
    for (const Case& c : {Case{true, 246}, Case{false, 222}}) {
        // A new meter in each round, so that Written sees the writes of this round alone.
        CComp& meter = Meter();
        const int undoBefore = UndoIndex();
        // Reset after the meter was placed, so that only the key entry can set the flag again.
        doc->SetModifiedFlag(false);
        ui.calls.clear();
        Enter(meter, {}, c.mak);
        EXPECT_EQ(Written(meter.id), (std::pair{c.address, kDeliveryKeyBytes}));
        EXPECT_EQ(ui.MessageIds().back(), device_text::kLoadSucceeded);
        // The key is the device's: the project is as it was.
        EXPECT_EQ(UndoIndex(), undoBefore);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(MepKeyWrite, AZeroGroupWritesNothingAndNoAnswerIsReported) {
    CComp& meter = Meter();
    // Here the third group of eight digits is zero. The form is valid, so the refusal has to come
    // after the dialog, before anything is sent.
    Enter(meter, "5E2A9C71D04F8B3600000000d04f8b36", false);
    EXPECT_TRUE(Writes(meter.id).empty());
    EXPECT_EQ(ui.MessageIds().back(), device_text::kInvalidMepKey);

    // The key is good this time, but the device is missing from the simulated installation.
    CComp& absent = Meter(false);
    Enter(absent, {}, false);
    EXPECT_EQ(ui.MessageIds().back(), transfer_text::kNotAllLoaded);
}

// The key reaches the device and nothing else: no message, no program output, no project file.
TEST_F(MepKeyWrite, NoMessageOutputOrFileHoldsTheKey) {
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local list.
    static QStringList output;
    output.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { output << text; });
    CComp& meter = Meter();
    // Contains 0123456789 twice, so the searches below find either half by one short text,
    // whatever the case of its letters.
    const QString typed = "0123456789abcdef0123456789ABCDEF";
    Enter(meter, typed, false);
    // Put back before the assertion below, which could leave the test early with the handler still
    // installed.
    qInstallMessageHandler(previous);
    // Makes sure the key was really sent; otherwise the searches would find nothing merely because
    // nothing happened.
    ASSERT_EQ(Written(meter.id).second.size(), 16u);

    for (const QString& line : output)
        EXPECT_FALSE(line.contains("0123456789", Qt::CaseInsensitive));
    for (const auto& call : ui.calls) {
        EXPECT_EQ(call.text.find("0123456789"), std::string::npos);
        EXPECT_EQ(call.caption.find("0123456789"), std::string::npos);
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "mep_key_project.zkp";
    ASSERT_TRUE(doc->OnSaveDocument(file));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    // The first half of the key as raw bytes. It contains no zero byte, which would end the string
    // early.
    const std::string keyBytes = "\x01\x23\x45\x67\x89\xAB\xCD\xEF";
    EXPECT_EQ(bytes.find(keyBytes), std::string::npos);
    EXPECT_EQ(bytes.find("0123456789"), std::string::npos);
}

// --- communication parameters --------------------------------------------------------------------

TEST_F(MepDialogTest, CommunicationParametersAreCheckedInRangeOrder) {
    CComp& meter = Place(kMeterInterface, "MEP");
    struct Case {
        const char* repetitions;
        const char* wait;
        bool accepted;
    };
    // The upper limits are 10 and 60: both exceeded, then only the wait, then both exactly met.
    const Case cases[] = {{"11", "61", false}, {"10", "61", false}, {"10", "60", true}};
    for (const Case& c : cases) {
        ui.calls.clear();
        OpenSettings(
            meter,
            [&](DeviceDialog& d) {
                Named<QLineEdit>(d, "repetitions")->setText(c.repetitions);
                Named<QLineEdit>(d, "repetitionWait")->setText(c.wait);
                Press(d, DeviceDialog::kOkAndLoad);
            },
            true);
        EXPECT_EQ(stayedOpen, !c.accepted) << c.repetitions << " " << c.wait;
        if (!c.accepted) {
            // front() needs at least one call. The second digit of the repetitions tells the cases
            // apart: 11 expects the limit 10 in the message, 10 expects 60.
            ASSERT_FALSE(ui.calls.empty());
            // The first failing field is the one reported.
            EXPECT_NE(ui.calls.front().text.find(c.repetitions[1] == '1' ? "10" : "60"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(meter.mepDevice.repetitionCount, 10);
    EXPECT_EQ(meter.mepDevice.repetitionWait, 60);
}

TEST_F(MepDialogTest, CommunicationParametersOkMarksTheBlockAndLoads) {
    CComp& meter = Place(kMeterInterface, "MEP");
    // Makes confirm2 appear ticked; the click on confirm4 then turns {0, 1, 0, 0} into {0, 1, 0,
    // 1}.
    meter.mepDevice.outputConfirmation = {0, 1, 0, 0};
    const int undoBefore = UndoIndex();
    OpenSettings(
        meter,
        [](DeviceDialog& d) {
            EXPECT_EQ(d.objectName(), "2114");
            EXPECT_EQ(Named<QLineEdit>(d, "repetitions")->text(), "3");
            EXPECT_EQ(Named<QLineEdit>(d, "repetitionWait")->text(), "5");
            EXPECT_TRUE(Named<QCheckBox>(d, "confirm2")->isChecked());
            EXPECT_FALSE(d.Control<QPushButton>(DeviceDialog::kOkOnly)->isVisible());
            RunLoop(20);
            const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
            if (!folder.isEmpty()) d.grab().save(folder + "/dialog_2114.png");
            // The polling intervals have no setting to go to: nothing can be typed into them.
            for (const QString name : {"Priorität A:", "Priorität B:"}) {
                SCOPED_TRACE(name.toStdString());
                // Stays null if no field carries the name, which the assertion catches before the
                // pointer is used.
                QLineEdit* interval = nullptr;
                for (auto* edit : d.findChildren<QLineEdit*>()) {
                    if (FieldName(edit) == name) interval = edit;
                }
                ASSERT_NE(interval, nullptr);
                EXPECT_TRUE(interval->isReadOnly());
                // Sends real key events, which a read-only field ignores; setText would write into
                // it regardless.
                QTest::keyClicks(interval, "30");
                EXPECT_EQ(interval->text(), "");
            }
            Click(d, "confirm4");
            Named<QLineEdit>(d, "repetitions")->setText("7");
            Press(d, DeviceDialog::kOkAndLoad);
        },
        true);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(meter.mepDevice.repetitionCount, 7);
    EXPECT_EQ(meter.mepDevice.outputConfirmation, (CMepDevice::PerTariff{0, 1, 0, 1}));
    EXPECT_TRUE(meter.pendingMask & loadblocks::kExtraParameters);
    EXPECT_TRUE(LoadArmed());
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

}  // namespace

}  // namespace mep_dialogs_test
