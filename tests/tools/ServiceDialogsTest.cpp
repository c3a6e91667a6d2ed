// The service dialogs of the device context menu, opened by a right click on the device's icon of
// a program connected to the simulated gateway: what they send, store and tell the user.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include "ToolsTestSupport.h"
#include "app/CommandIds.h"
#include "app/PlanListCtrl.h"
#include "app/ZinkoView.h"
#include "comm/DeviceLoader.h"
#include "comm/GatewayRfSettings.h"
#include "comm/LinkSettings.h"
#include "comm/ServiceStringIds.h"
#include "dialogs/EnergyArchiveDebugDlg.h"
#include "dialogs/RMTimeDateDlg.h"
#include "images/ParameterImage.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/RfSettings.h"
#include "model/ServiceData.h"
#include "model/TransferStates.h"
#include "sim/SimEthernetCi.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/qt/WindowFitTest.h"
#include "tools/NetworkTestDlg.h"
#include "tools/RfSettingsDlg.h"
#include "tools/ServiceDataDlg.h"
#include "ui/Commands.h"
#include "ui/UiStrings.h"
#include "support/TestServices.h"

namespace {

// The number of the entry at `path` ("Service/RF-Parameter"), 0 when it is not offered enabled.
int EnabledEntry(const PopupMenu& menu, const QStringList& path) {
    // The first entry whose text equals the front of `path` decides, and later entries with the
    // same text are not looked at. For ("Service", "RF-Parameter") this level finds "Service" and
    // the call repeats in its submenu with mid(1), which leaves ("RF-Parameter"). `path` must hold
    // at least one element, because its front is read without a check.
    for (const PopupMenu::Entry& e : menu.Entries()) {
        if (e.separator || e.text != path.front()) continue;
        if (path.size() == 1) return e.enabled ? e.id : 0;
        // More path is left, so the entry must have a submenu; without one the answer is 0, the
        // same as for an entry that does not exist. Only the enabled flag of the last entry on the
        // path is looked at.
        return e.submenu ? EnabledEntry(*e.submenu, path.mid(1)) : 0;
    }
    return 0;
}

// A test queues its work on the dialog with WhenUp() first and then calls Command(), which clicks
// the device's icon and comes back only when the dialog is closed again. After that the test
// checks `seen`, the device's fields, the document's load requests and the telegrams logged by the
// gateway. The order matters: work queued after Command() would find no dialog.
class ServiceDialogs : public ConnectedProgram {
protected:
    void SetUp() override {
        ConnectedProgram::SetUp();
        // A failed ASSERT in the base class only leaves the base's SetUp(). Without this check the
        // lines below would go on with a program that may not have been set up.
        if (HasFatalFailure()) return;
        // Command() clicks at real positions in the plan, so the frame gets a size and is shown,
        // and the event loop runs for a moment so that the show and layout events are handled
        // before the first click.
        app->Frame()->resize(900, 600);
        app->Frame()->show();
        RunLoop(10);
    }
    CPlanListCtrl* Plan() { return app->Frame()->View()->Plan(); }

    // A device read in completely; `onRadio`: the simulated gateway answers for it.
    CComp& Device(int type, bool onRadio, int swMajor = 140) {
        // Eight places in a row, from x = 100 to x = 730 in steps of 90, so that the 32 wide icons
        // of up to eight devices do not cover one another and a click meets the device it is meant
        // for. The count is taken before the new device is added; with eight devices in the
        // project the next one starts again at 100.
        const int x = 100 + 90 * static_cast<int>(doc->comps.size() % 8);
        CComp& comp = AddComp(*doc, type, x, 100, "Gerät");
        comp.planned = 0;
        comp.readMask = loadblocks::kAll;
        // Nothing waits to be loaded at the start, so a test can compare the mask afterwards with
        // exactly the blocks its dialog has to mark.
        comp.pendingMask = 0;
        comp.batteryState = 7;
        comp.swMajor = swMajor;
        if (onRadio) gateway->AddDevice(comp.id);
        // Command() looks the device up among the items of the plan, so the views are refreshed
        // before the device is handed out.
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }

    // Right click on the device's icon and choose the entry at `path`.
    void Command(const CComp& comp, const QString& path) {
        // Stays false when the entry is missing or disabled, or when no menu comes up at all; the
        // expectation at the end of the function then names the path. It is checked there because
        // the hook runs in the middle of the program's own handling of the click.
        bool offered = false;
        // The hook takes the place of the user picking from the menu: it receives the menu the
        // program built and returns the number of the entry to run. The path is split at '/', so
        // "RF-Parameter" is looked up in the top level and "Service/RF-Parameter" in a submenu.
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            const int id = EnabledEntry(menu, path.split('/'));
            offered = id != 0;
            return id;
        });
        int item = -1;
        ASSERT_TRUE(Plan()->FindItemByCompId(comp.id, &item));
        // The click goes to the middle of the 32 x 32 icon. The event needs the point twice, in
        // the plan's own coordinates and in those of the screen.
        const QPoint at = QRect(Plan()->ItemPosition(item), QSize(32, 32)).center();
        const QPointF global(Plan()->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        // sendEvent() handles the event before it returns. That is why the dialog opened by the
        // click has already been closed when Command() ends, and the tests can check results on
        // the next line.
        QApplication::sendEvent(Plan(), &press);
        // Both halves of the click are sent. In Qt the release names the right button as its cause
        // but no longer among the buttons held down, hence NoButton.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Plan(), &release);
        EXPECT_TRUE(offered) << path.toStdString();
    }

    // The telegrams the program sent to the device.
    std::vector<sim::Telegram> SentTo(const CComp& comp) const {
        std::vector<sim::Telegram> sent;
        for (const sim::LoggedFrame& f : gateway->Log()) {
            // Three bytes before the telegram and one after it belong to the frame. The shortest
            // frame let through, 8 bytes, therefore leaves 4 for the decoder, and the size check
            // also keeps begin() + 3 from passing end() - 1. What the gateway sent to the program
            // is left out.
            if (!f.fromHost || f.bytes.size() < 8) continue;
            const auto t = sim::DecodeTelegram(sim::Bytes(f.bytes.begin() + 3, f.bytes.end() - 1));
            // The decoder may give nothing for a frame that is no telegram; such frames are passed
            // over, as are telegrams to other devices. The order of the log is kept, which the
            // tests of the sending order rely on.
            if (t && t->dstSerial == comp.id) sent.push_back(*t);
        }
        return sent;
    }

    // Runs `work` on the dialog of type D once it is up; looks every 10 ms, `tries` times (a busy
    // machine may take a while to show it).
    template <class D>
    void WhenUp(int resource, std::function<void(D&)> work, int tries = 1000) {
        // Cleared by each call, so after several dialogs in one test the flag speaks of the last
        // WhenUp() and not of an earlier one.
        seen = false;
        // The lambda runs after WhenUp() has returned, so it holds its own copies of the resource
        // number, the work and the tries left. What `work` itself captures by reference belongs to
        // the test, whose function is still waiting in Command() at that time.
        Soon(
            [this, resource, work, tries] {
                auto* dialog = RunningDialog<D>(resource);
                // Not up yet: the function queues itself again with one try less. With the default
                // of 1000 tries and 10 ms between them it gives up after about ten seconds.
                if (!dialog && tries > 0) {
                    WhenUp<D>(resource, work, tries - 1);
                    return;
                }
                // An ASSERT leaves only this lambda and not the test. `seen` is still false then,
                // so the test's own check of it fails as well.
                ASSERT_NE(dialog, nullptr);
                seen = true;
                work(*dialog);
            },
            10);
    }

    // Tells whether the dialog asked for by the last WhenUp() came up and its work was started.
    // Expectations inside the work count only when it runs; a test that did not check this flag
    // would pass even if the dialog had not opened.
    bool seen = false;
};

std::uint32_t Le32(const sim::Bytes& bytes, std::size_t at) {
    // The lowest byte comes first: 01 02 03 04 gives 0x04030201. Fewer than four bytes from `at`
    // on give 0 instead of a read past the end.
    if (bytes.size() < at + 4) return 0;
    // The top byte is widened to an unsigned 32-bit number before the shift. As a plain byte it
    // would be promoted to int, and a value from 0x80 on would be shifted into the sign bit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// The field a refusal names: a quoted label ('Ungültige Eingabe bei "FREQ0"!') or the line
// before the data exchange's message ("Sendefrequenz:"); the colon is no part of the name.
std::string NamedField(const std::string& message) {
    std::string name;
    const std::size_t quoted = message.find("bei \"");
    if (quoted != std::string::npos) {
        // Five is the length of the searched text up to and including the opening quote, so the
        // name starts right behind it and ends before the next quote. 'bei "FREQ0"!' gives FREQ0.
        const std::size_t from = quoted + 5;
        name = message.substr(from, message.find('"', from) - from);
    } else {
        // Without a quoted label the first line is the name: "Sendefrequenz:" followed by a line
        // break gives "Sendefrequenz" once the colon is cut below. A message of a single line
        // names no field and gives an empty string, which matches no label.
        const std::size_t line = message.find('\n');
        name = line == std::string::npos ? std::string() : message.substr(0, line);
    }
    if (!name.empty() && name.back() == ':') name.pop_back();
    return name;
}

// Tells whether a message number belongs to one of the four refusals of typed text: two of the
// service dialogs' own and two of the data exchange, for text that is no number and for a number
// out of range. The sweeps over many bad inputs are content with any of the four, while tests with
// a table of numbers insist on the exact one.
bool IsRefusal(int message) {
    return message == service_text::kBadField || message == service_text::kBadFieldStep ||
           message == kStrParseInt || message == kStrIntRange;
}

// Presses the button that takes the values: no message, and the window closes (a window kept
// open by a refusal is cancelled, so that the test goes on).
template <class D>
void PressAndExpectNoMessage(D& d, ScriptedUi& ui, int button) {
    // Messages from earlier steps are dropped, so the list checked after the click holds only what
    // this press caused.
    ui.calls.clear();
    FindControl<QPushButton>(&d, button)->click();
    EXPECT_TRUE(ui.MessageIds().empty());
    // A dialog that is still running has refused the values, and Command() would go on waiting for
    // it. The failure has been recorded above, so cancelling here only lets the test reach its
    // end.
    if (RunningDialog<D>(D::kResource)) FindControl<QPushButton>(&d, IDCANCEL)->click();
}

// ---- "Zeit+Datum laden..." ---------------------------------------------------------------------

TEST_F(ServiceDialogs, TimeAndDateGoToTheRoomManagerTimeFirst) {
    CComp& manager = Device(26, true);
    const QDateTime chosenDate(QDate(2031, 5, 17), QTime(8, 0, 0));
    // Only the time of day is used; the date part just completes the QDateTime. Date and time are
    // set in two separate pickers and checked in two separate telegrams.
    const QDateTime chosenTime(QDate::currentDate(), QTime(13, 45, 30));
    WhenUp<CRMTimeDateDlg>(CRMTimeDateDlg::kResource, [&](CRMTimeDateDlg& d) {
        Snapshot(&d, "dialog265");
        auto* date = FindControl<QDateTimeEdit>(&d, CRMTimeDateDlg::kDatePicker);
        auto* time = FindControl<QDateTimeEdit>(&d, CRMTimeDateDlg::kTimePicker);
        date->setDate(chosenDate.date());
        time->setTime(chosenTime.time());
        FindControl<QPushButton>(&d, IDOK)->click();
    });
    // The log is emptied before the command, so the count of two telegrams below covers nothing
    // but what the dialog sent.
    gateway->ClearLog();
    Command(manager, "Zeit+Datum laden...");
    EXPECT_TRUE(seen);
    const auto sent = SentTo(manager);
    // Has to be an ASSERT, because the next lines read both elements.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].msgType, sim::kMsgTime);
    EXPECT_EQ(sent[1].msgType, sim::kMsgDate);
    // Both payloads begin with the seconds since 1970, lowest byte first. Qt turns them back into
    // local time, the time the pickers work in. From the time telegram only the time of day is
    // compared and from the date telegram only the date.
    const QDateTime sentTime = QDateTime::fromSecsSinceEpoch(Le32(sent[0].payload, 0));
    const QDateTime sentDate = QDateTime::fromSecsSinceEpoch(Le32(sent[1].payload, 0));
    EXPECT_EQ(sentTime.time(), chosenTime.time());
    EXPECT_EQ(sentDate.date(), chosenDate.date());
    // One message, the one for success; a device that does not answer gets 62523 instead, as the
    // next test shows.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{62524});
    // The room manager takes time and date by telegram at once, so no block is left waiting for a
    // load. The display remote and the thermostat further down go the other way.
    EXPECT_EQ(manager.pendingMask, 0u);
}

// The gateway does not answer for this device, so the dialog's OK ends with the message for a
// failed transfer, and with that one alone.
TEST_F(ServiceDialogs, TimeAndDateWithoutAnAnswerIsReportedAsFailed) {
    CComp& manager = Device(67, false);
    WhenUp<CRMTimeDateDlg>(CRMTimeDateDlg::kResource,
                           [](CRMTimeDateDlg& d) { FindControl<QPushButton>(&d, IDOK)->click(); });
    ui.calls.clear();
    Command(manager, "Zeit+Datum laden...");
    EXPECT_TRUE(seen);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{62523});
}

// For these two types OK sends no time telegram. It marks the clock block, and only that block,
// and the time reaches the device with its next load.
TEST_F(ServiceDialogs, TimeAndDateOfDisplayRemoteAndThermostatWaitForTheirLoad) {
    for (const int type : {50, 65}) {
        CComp& device = Device(type, true);
        gateway->ClearLog();
        WhenUp<CRMTimeDateDlg>(CRMTimeDateDlg::kResource, [](CRMTimeDateDlg& d) {
            FindControl<QPushButton>(&d, IDOK)->click();
        });
        Command(device, "Zeit+Datum laden...");
        EXPECT_TRUE(seen) << type;
        EXPECT_EQ(device.pendingMask, loadblocks::kClock) << type;
        for (const auto& t : SentTo(device)) {
            EXPECT_NE(t.msgType, sim::kMsgTime) << type;
        }
    }
}

// The display remote is the right type to test this with: an OK would mark its clock block, so a
// mask of 0 shows that cancelling really kept the dialog from storing.
TEST_F(ServiceDialogs, CancellingTimeAndDateSendsAndMarksNothing) {
    CComp& display = Device(50, true);
    WhenUp<CRMTimeDateDlg>(CRMTimeDateDlg::kResource, [](CRMTimeDateDlg& d) {
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    gateway->ClearLog();
    ui.calls.clear();
    Command(display, "Zeit+Datum laden...");
    EXPECT_TRUE(seen);
    EXPECT_EQ(display.pendingMask, 0u);
    EXPECT_TRUE(SentTo(display).empty());
    EXPECT_TRUE(ui.MessageIds().empty());
}

// ---- "Fertigungsdaten anzeigen" ----------------------------------------------------------------

TEST_F(ServiceDialogs, ProductionDataShowsTheSampleCaseAndLoadsTheImpulseInputsPulses) {
    CComp& input = Device(53, true);
    // The three values behind the one line "ID: 4, 61650 bis 61679" that the dialog has to show:
    // the slot, the first and the last serial number.
    input.sampleSlot = 4;
    input.Aux(15) = 9;  // another value of the sample-case record, not its number
    input.sampleFirst = 61650;
    input.sampleLast = 61679;
    // A known value for the word that must survive. The text typed into "Offset A" below must not
    // reach it, since an impulse input has no such offset.
    input.Aux(17) = 5;
    WhenUp<CServiceDataDlg>(CServiceDataDlg::kResource, [](CServiceDataDlg& d) {
        Snapshot(&d, "dialog177");
        windowfit::ExpectTextsFit(d, "Fertigungsdaten");
        EXPECT_EQ(d.windowTitle(), "Gerät");
        const auto text = [&d](int id) { return FindControl<QLineEdit>(&d, id)->text(); };
        EXPECT_EQ(text(CServiceDataDlg::kSampleCase), "ID: 4, 61650 bis 61679");
        // What the project has no place for is left empty, never shown as a made-up 0.
        for (int id : {CServiceDataDlg::kOriginalSerial, CServiceDataDlg::kProduction,
                       CServiceDataDlg::kTestFlags, CServiceDataDlg::kMaxTemperatureBase,
                       CServiceDataDlg::kMaxTemperatureProcessor,
                       CServiceDataDlg::kOverloadErrors}) {
            EXPECT_EQ(text(id), "") << id;
        }
        EXPECT_EQ(text(CServiceDataDlg::kCal7), "");  // no block of the type carries it
        FindControl<QLineEdit>(&d, CServiceDataDlg::kPulseA)->setText("-250");
        // setText() also works on a field that is shut for typing. So a text is present in the
        // field when OK is pressed, and the check of Aux(17) shows that it is not taken over.
        FindControl<QLineEdit>(&d, CServiceDataDlg::kOffsetA)->setText("99");
        FindControl<QPushButton>(&d, CServiceDataDlg::kOkOnly)->click();
    });
    Command(input, "Fertigungsdaten anzeigen");
    EXPECT_TRUE(seen);
    // The pulse value is stored with its sign, and the change marks the measurement block alone.
    EXPECT_EQ(input.aux25, -250);
    EXPECT_EQ(input.Aux(17), 5);  // not a field the impulse input keeps
    EXPECT_EQ(input.pendingMask, loadblocks::kMeasurement);
}

// A room controller before version 10 has its user offset at 280, where the dialog edits it;
// the next load writes it there.
TEST_F(ServiceDialogs, TheOlderRoomControllersUserOffsetIsTheOneItsBlockCarries) {
    CComp& controller = Device(5, true, 9);
    controller.Aux(16) = -3;
    // A known value beside the offset. It shows at the end that OK wrote the 7 to Aux(16) and left
    // this word as it was.
    controller.limit1 = 4000;
    WhenUp<CServiceDataDlg>(CServiceDataDlg::kResource, [](CServiceDataDlg& d) {
        EXPECT_EQ(FindControl<QLineEdit>(&d, CServiceDataDlg::kUserOffsetA)->text(), "-3");
        FindControl<QLineEdit>(&d, CServiceDataDlg::kUserOffsetA)->setText("7");
        FindControl<QPushButton>(&d, CServiceDataDlg::kOkOnly)->click();
    });
    Command(controller, "Fertigungsdaten anzeigen");
    EXPECT_TRUE(seen);
    EXPECT_EQ(controller.Aux(16), 7);
    EXPECT_EQ(controller.limit1, 4000);
}

// 256 is the first value that does not fit in a byte. OK must leave the dialog open, and after the
// cancel the sensor still has the 128 it came with, which no line here set, and no block is
// marked.
TEST_F(ServiceDialogs, ProductionDataRefusesAnEnergySensorCalibrationAboveAByte) {
    CComp& sensor = Device(54, true);
    WhenUp<CServiceDataDlg>(CServiceDataDlg::kResource, [&](CServiceDataDlg& d) {
        FindControl<QLineEdit>(&d, CServiceDataDlg::kCal7)->setText("256");
        FindControl<QPushButton>(&d, CServiceDataDlg::kOkOnly)->click();
        EXPECT_EQ(RunningDialog<CServiceDataDlg>(CServiceDataDlg::kResource), &d);
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(sensor, "Fertigungsdaten anzeigen");
    EXPECT_TRUE(seen);
    EXPECT_EQ(sensor.limit1, 128);
    EXPECT_EQ(sensor.pendingMask, 0u);
}

// The energy sensor's block keeps Cal 7 .. Cal 9 in bytes that a read-in gives back signed: the
// dialog shows the byte (0..255) it takes, and an untouched OK goes through.
TEST_F(ServiceDialogs, AnEnergySensorsCalibrationBytesShowAsTheyAreTaken) {
    CComp& sensor = Device(54, true);
    sensor.limit1 = -128;  // byte 0x80 as read back
    sensor.limit2 = -1;
    WhenUp<CServiceDataDlg>(CServiceDataDlg::kResource, [&](CServiceDataDlg& d) {
        EXPECT_EQ(FindControl<QLineEdit>(&d, CServiceDataDlg::kCal7)->text(), "128");
        EXPECT_EQ(FindControl<QLineEdit>(&d, CServiceDataDlg::kCal7 + 1)->text(), "255");
        PressAndExpectNoMessage(d, ui, CServiceDataDlg::kOkOnly);
    });
    Command(sensor, "Fertigungsdaten anzeigen");
    EXPECT_TRUE(seen);
    // Only the low byte is compared, because -128 and 128 both stand for 0x80 in the block, and -1
    // and 255 both for 0xFF. Which of the two forms OK leaves behind makes no difference to what
    // is loaded.
    EXPECT_EQ(sensor.limit1 & 0xFF, 0x80);
    EXPECT_EQ(sensor.limit2 & 0xFF, 0xFF);
}

// ---- "RF-Parameter" and "RF-Test" --------------------------------------------------------------

QLineEdit* Edit(QWidget* dialog, int id) {
    return FindControl<QLineEdit>(dialog, id);
}

// Types text into the register field with the given index, 0 to 29. The fields have consecutive
// control numbers, so the index is simply added to the first one.
void SetRegister(CRfSettingsDlg& d, int index, const char* text) {
    Edit(&d, CRfSettingsDlg::kFirstRegister + index)->setText(text);
}

// Returns a copy of `count` bytes of the device's parameter image starting at `from`. Being a
// copy, it can be kept from before a dialog and compared afterwards. The range is not checked, so
// it has to lie within the image.
sim::Bytes ImageBytes(const CComp& comp, std::size_t from, std::size_t count) {
    return sim::Bytes(comp.parameterImage.begin() + static_cast<std::ptrdiff_t>(from),
                      comp.parameterImage.begin() + static_cast<std::ptrdiff_t>(from + count));
}

TEST_F(ServiceDialogs, RfParametersStoreRegistersAndThresholdsInTheImageAndLoad) {
    CComp& thermostat = Device(65, true);
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [](CRfSettingsDlg& d) {
        Snapshot(&d, "dialog136");
        // The image holds 0 for the first threshold, and the field shows it as 2000 mV, the lowest
        // voltage the thermostat's byte can express.
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstThreshold)->text(), "2000");  // byte 0
        EXPECT_FALSE(FindControl(&d, CRfSettingsDlg::kLoadGatewayName)->isEnabled());
        EXPECT_FALSE(FindControl(&d, CRfSettingsDlg::kSendingOn)->isEnabled());
        EXPECT_TRUE(Edit(&d, CRfSettingsDlg::kTrim)->isReadOnly());
        SetRegister(d, 0, "0x21");
        // Without the "0x" the text is read as hexadecimal all the same: "62" is stored as 0x62
        // and not as 62.
        SetRegister(d, 1, "62");
        SetRegister(d, 29, "0xA5");
        Edit(&d, CRfSettingsDlg::kFirstFirmware + 7)->setText("0x07");
        Edit(&d, CRfSettingsDlg::kFirstThreshold)->setText("4550");
        Edit(&d, CRfSettingsDlg::kFirstThreshold + 1)->setText("2100");
        FindControl<QPushButton>(&d, IDOK)->click();
    });
    Command(thermostat, "RF-Parameter");
    EXPECT_TRUE(seen);
    // Register i lies at 177 + i in the image, so index 29 is byte 206. The firmware settings
    // start at 84, which puts number 7 at byte 91.
    EXPECT_EQ(thermostat.parameterImage[177], 0x21);
    EXPECT_EQ(thermostat.parameterImage[178], 0x62);
    EXPECT_EQ(thermostat.parameterImage[206], 0xA5);
    EXPECT_EQ(thermostat.parameterImage[91], 7);
    // The thresholds as bytes: (4550 - 2000) / 10 = 255 and (2100 - 2000) / 10 = 10. The two
    // fields left alone still show 2000 and are stored as 0.
    EXPECT_EQ(ImageBytes(thermostat, 216, 4), (sim::Bytes{255, 10, 0, 0}));
    EXPECT_EQ(thermostat.pendingMask,
              (loadblocks::kRadioRegisters | loadblocks::kRadioParameters));  // blocks 8 and 9
    // "Laden" does more than store: it names this one device as the target and asks for a load,
    // which the program starts later. With "Später laden" the request stays 0.
    EXPECT_EQ(doc->singleTarget, &thermostat);
    EXPECT_EQ(doc->deferredLoadRequest, 1);
}

// The gateway form is often opened only to look: Enter, in a field or on the window, leaves it
// open and writes nothing; "Laden" must be clicked. In the device form Enter is still "Laden".
TEST_F(ServiceDialogs, EnterInTheGatewayRfSettingsWritesNothing) {
    // This local object hides the fixture's simulated gateway of the same name. The dialog reports
    // through it: the four flags say what would have to be written or switched after the window is
    // closed.
    GatewayRfSettings gateway;
    gateway.config.fill(0x11);
    gateway.name = "Werkhalle";
    CRfSettingsDlg d(TestServices(), gateway);
    InTestProgram(d);
    // The window is created without waiting for its end, so the test itself can send keys and look
    // at it. For the same reason the test has to destroy it at the end.
    d.Create();
    ASSERT_TRUE(RunUntil([&] { return d.isVisible(); }, 5000));
    EXPECT_FALSE(FindControl<QPushButton>(&d, IDOK)->isDefault());
    // Return and the keypad's Enter are different keys in Qt, and a key may arrive at the window
    // or at the field with the focus. All four combinations are tried.
    for (QWidget* target : {static_cast<QWidget*>(&d),
                            static_cast<QWidget*>(Edit(&d, CRfSettingsDlg::kFirstRegister))}) {
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    }
    // Gives an end of the dialog that a key had only queued the time to happen before the checks
    // below.
    RunLoop(20);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Result(), 0);
    EXPECT_FALSE(gateway.writeName || gateway.writeSerial || gateway.switchOn || gateway.switchOff);
    d.DestroyWindow();
}

// Two separate refusals in one window. A measured frequency of 0 stops the calculator with 49200,
// and registers 0 and 1 both at zero stop "Laden" with 49201. The dialog stays open each time, and
// after the cancel the image keeps the 0x11 it had.
TEST_F(ServiceDialogs, RfParametersRefuseEmptyRegistersAndZeroFrequencies) {
    CComp& actuator = Device(16, true, 100);  // the older transceiver
    actuator.parameterImage[177] = 0x11;
    ui.calls.clear();
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [this](CRfSettingsDlg& d) {
        Edit(&d, CRfSettingsDlg::kMeasured)->setText("0");
        FindControl<QPushButton>(&d, CRfSettingsDlg::kCalculate)->click();
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{49200});
        Edit(&d, CRfSettingsDlg::kMeasured)->setText("868");
        SetRegister(d, 0, "0x00");
        SetRegister(d, 1, "0x00");
        FindControl<QPushButton>(&d, IDOK)->click();
        // The calls are not cleared between the two presses, so the list holds both messages in
        // their order.
        EXPECT_EQ(ui.MessageIds(), (std::vector<int>{49200, 49201}));
        EXPECT_EQ(RunningDialog<CRfSettingsDlg>(CRfSettingsDlg::kResource), &d);
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(actuator, "RF-Parameter");
    EXPECT_TRUE(seen);
    EXPECT_EQ(actuator.parameterImage[177], 0x11);
    EXPECT_EQ(actuator.pendingMask, 0u);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
}

TEST_F(ServiceDialogs, RfCalculatorFillsTheOlderFamilysRegisters) {
    CComp& actuator = Device(16, true, 100);
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [](CRfSettingsDlg& d) {
        // The measured frequency is set equal to the wanted one, so there is no error to correct
        // and the registers follow from the wanted frequencies alone.
        Edit(&d, CRfSettingsDlg::kMeasured)->setText(Edit(&d, CRfSettingsDlg::kTransmit)->text());
        FindControl<QPushButton>(&d, CRfSettingsDlg::kCalculate)->click();
        const auto reg = [&d](int i) {
            return Edit(&d, CRfSettingsDlg::kFirstRegister + i)->text();
        };
        // Register texts are joined to compare a group at a time: "0x620x000x00" stands for 0x62,
        // 0x00 and 0x00 in registers 0 to 2.
        EXPECT_EQ(reg(0) + reg(1) + reg(2), "0x620x000x00");
        EXPECT_EQ(reg(3) + reg(4) + reg(5), "0x620x030x70");
        EXPECT_EQ(reg(6) + reg(7), "0x010xda");
        EXPECT_EQ(reg(12), "0x28");
        FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadLater)->click();
    });
    Command(actuator, "RF-Parameter");
    EXPECT_TRUE(seen);
    // The calculated register 12, shown as 0x28, arrives in the image as 40, behind the eleven
    // before it and register 0.
    EXPECT_EQ(actuator.parameterImage[177 + 12], 40);
    // The registers changed; the firmware settings (block 9) are as the device holds them.
    EXPECT_EQ(actuator.pendingMask, loadblocks::kRadioRegisters);
    EXPECT_EQ(doc->deferredLoadRequest, 0);  // "Später laden" only stores
}

TEST_F(ServiceDialogs, ANewSerialNumberIsMarkedForLoading) {
    CComp& actuator = Device(16, true, 100);
    // Decides how serial numbers are shown and read. It is set to decimal here because the field
    // is compared with QString::number(), which writes decimal.
    SetAddressNamesInHex(TestState(), false);
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kSerial)->text(), QString::number(actuator.id));
        Edit(&d, CRfSettingsDlg::kSerial)->setText("123456");
        FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadSerial)->click();
    });
    Command(actuator, "RF-Parameter");
    EXPECT_TRUE(seen);
    // The new number waits in a field of its own beside `id` until a load brings it to the device.
    // From the mask only the bit of the serial block is looked at.
    EXPECT_EQ(actuator.sampleSerial, 123456);
    EXPECT_EQ(actuator.pendingMask & loadblocks::kSampleSerial, loadblocks::kSampleSerial);
}

// The device's "Ser.Nr. laden" loads the serial number alone: a threshold or register changed
// beside it is asked about first; "Nein" keeps the window as typed and marks nothing.
TEST_F(ServiceDialogs, LoadingTheSerialAsksBeforeDroppingOtherChanges) {
    CComp& thermostat = Device(65, true, 140);
    SetAddressNamesInHex(TestState(), false);
    // The first register now shows 0x01. The third case types "1", the same value in another form,
    // and must therefore count as no change.
    thermostat.parameterImage[177] = 0x01;
    const sim::Bytes imageBefore = ImageBytes(thermostat, 0, 400);
    const struct {
        int id;
        const char* typed;
        const char* asks;  // empty: the field reads as it showed
    } cases[] = {{CRfSettingsDlg::kFirstThreshold + 2, "2100", "Batterieschwelle3"},
                 {CRfSettingsDlg::kFirstFirmware + 7, "0x07", "Bios-Param 7"},
                 {CRfSettingsDlg::kFirstRegister, "1", ""}};
    for (const auto& c : cases) {
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(testing::Message() << c.typed << ", answer " << answer);
            // The same device goes through all six rounds, so the traces of a "Ja" in one round
            // are removed before the next.
            thermostat.sampleSerial = 0;
            thermostat.pendingMask = 0;
            ui.calls.clear();
            bool open = false;
            WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
                Edit(&d, CRfSettingsDlg::kSerial)->setText("123456");
                Edit(&d, c.id)->setText(c.typed);
                ui.Answer(answer);
                FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadSerial)->click();
                // Read directly after the click, while the dialog object still exists. A button
                // that has done its work has closed the window; a "Nein" leaves it visible.
                open = d.isVisible();
                EXPECT_EQ(Edit(&d, c.id)->text(), c.typed);
                EXPECT_EQ(Edit(&d, CRfSettingsDlg::kSerial)->text(), "123456");
                // Only a window that stayed open has to be cancelled, so that Command() can
                // return.
                if (open) FindControl<QPushButton>(&d, IDCANCEL)->click();
            });
            Command(thermostat, "RF-Parameter");
            ASSERT_TRUE(seen);
            const bool asked = *c.asks != 0;
            EXPECT_EQ(ui.MessageIds(),
                      asked ? std::vector<int>{service_text::kChangesNotLoaded} : std::vector<int>{});
            if (asked) {
                // rfind() with position 0 finds the text only at the very start, so the question
                // has to begin with the name of the changed field in quotes.
                EXPECT_EQ(ui.calls[0].text.rfind(std::string("\"") + c.asks + "\"", 0), 0u)
                    << ui.calls[0].text;
            }
            // The serial number is kept in every case but one: a question that was answered with
            // "Nein".
            const bool loaded = !asked || answer == IDYES;
            EXPECT_EQ(open, !loaded);
            EXPECT_EQ(thermostat.sampleSerial, loaded ? 123456 : 0);
            EXPECT_EQ(thermostat.pendingMask & loadblocks::kSampleSerial,
                      loaded ? loadblocks::kSampleSerial : 0u);
            // Holds for "Ja" as well: the button loads the serial number alone, and the threshold
            // or register typed beside it is dropped without reaching the image.
            EXPECT_EQ(ImageBytes(thermostat, 0, 400), imageBefore);
        }
    }
}

// The thermostat's byte n stands for 2000 + 10 n mV. Every value typed is either refused with the
// field named, leaving the byte, or stored so that the dialog shows it again as typed.
TEST_F(ServiceDialogs, ThermostatThresholdsAreRefusedOrReadBackAsTyped) {
    CComp& thermostat = Device(65, true);
    thermostat.parameterImage[177] = 0x21;  // registers a load may take
    struct Case {
        const char* typed;
        int message;  // 0: taken
        int byte;
    };
    // Both ends and the gaps of the scale. 1999 and 4551 lie outside and get the range message;
    // 2005, 2999 and 4549 lie inside but between two steps of 10 mV and get 49212. Of those taken,
    // 3700 gives (3700 - 2000) / 10 = 170.
    const Case cases[] = {
        {"0", kStrIntRange, 0},     {"1", kStrIntRange, 0},
        {"1999", kStrIntRange, 0},  {"2000", 0, 0},
        {"2005", 49212, 0},         {"2010", 0, 1},
        {"2999", 49212, 0},         {"3700", 0, 170},
        {"4549", 49212, 0},         {"4550", 0, 255},
        {"4551", kStrIntRange, 0},  {"4560", kStrIntRange, 0},
        {"10000", kStrIntRange, 0},
    };
    std::vector<const Case*> taken;
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstThreshold + i)->text(), "2000");
        }
        // The refused values go round the four threshold fields in turn, so each field has to
        // report its own name. After each one the field returns to 2000; otherwise the next
        // message could still be about the old field.
        int field = 0;
        for (const Case& c : cases) {
            if (c.message == 0) {
                taken.push_back(&c);
                continue;
            }
            QLineEdit* edit = Edit(&d, CRfSettingsDlg::kFirstThreshold + field);
            edit->setText(c.typed);
            ui.calls.clear();
            FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadLater)->click();
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{c.message}) << c.typed;
            EXPECT_EQ(NamedField(ui.calls[0].text), "Batterieschwelle" + std::to_string(field + 1))
                << ui.calls[0].text;
            EXPECT_EQ(RunningDialog<CRfSettingsDlg>(CRfSettingsDlg::kResource), &d);
            edit->setText("2000");
            field = (field + 1) % 4;
        }
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(thermostat, "RF-Parameter");
    EXPECT_TRUE(seen);
    // Nine refusals and a cancel later the four bytes and the mask are still untouched. The values
    // the scale does hold are tried in a second opening of the dialog.
    EXPECT_EQ(ImageBytes(thermostat, 216, 4), (sim::Bytes{0, 0, 0, 0}));
    EXPECT_EQ(thermostat.pendingMask, 0u);

    // The four accepted rows were collected in the first dialog, and the code below indexes them
    // by field. If the table gets another accepted row, this has to change with it.
    ASSERT_EQ(taken.size(), 4u);  // one for each field
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
        for (int i = 0; i < 4; ++i) {
            Edit(&d, CRfSettingsDlg::kFirstThreshold + i)->setText(taken[std::size_t(i)]->typed);
        }
        FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadLater)->click();
    });
    Command(thermostat, "RF-Parameter");
    sim::Bytes bytes;
    // The bytes expected are those of the accepted rows in table order: 0, 1, 170 and 255.
    for (const Case* c : taken) bytes.push_back(static_cast<std::uint8_t>(c->byte));
    EXPECT_EQ(ImageBytes(thermostat, 216, 4), bytes);
    // The third opening reads the bytes back from the image, which closes the circle from typed
    // text to byte to text.
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstThreshold + i)->text(),
                      taken[std::size_t(i)]->typed);
        }
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(thermostat, "RF-Parameter");
    EXPECT_TRUE(seen);
}

// The push-button curve keeps every 14th millivolt, the stepped curve far fewer: a value between
// two kept ones is refused naming the field and both neighbours; a kept one is stored and shown
// again as typed.
TEST_F(ServiceDialogs, CurveThresholdsBetweenTwoKeptValuesAreRefusedWithBoth) {
    struct Case {
        int type;
        int swMajor;
        const char* between;
        const char* told;  // the neighbours the message names
        const char* kept;
        std::uint8_t byte;
    };
    // The push-button's neighbours 2994 and 3008 are 14 mV apart, so 3000 falls between them. On
    // the stepped curve 3000 is followed by 3200 at once, so even 3001 has no byte of its own.
    const Case cases[] = {
        {1, 137, "3000", "2994 oder 3008", "2994", 212},
        {68, 0, "3001", "3000 oder 3200", "3200", 187},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CComp& device = Device(c.type, true, c.swMajor);
        WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
            QLineEdit* edit = Edit(&d, CRfSettingsDlg::kFirstThreshold + 2);
            edit->setText(c.between);
            ui.calls.clear();
            FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadLater)->click();
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{48106});
            EXPECT_EQ(NamedField(ui.calls[0].text), "Batterieschwelle3") << ui.calls[0].text;
            EXPECT_NE(ui.calls[0].text.find(c.told), std::string::npos) << ui.calls[0].text;
            EXPECT_EQ(RunningDialog<CRfSettingsDlg>(CRfSettingsDlg::kResource), &d);
            // The correction is typed into the same window that refused the first value, as a user
            // would do it, and this time the button closes the dialog.
            edit->setText(c.kept);
            FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadLater)->click();
        });
        Command(device, "RF-Parameter");
        // Field number 2 is the third threshold, at 216 + 2 = 218.
        EXPECT_EQ(ImageBytes(device, 218, 1), (sim::Bytes{c.byte}));
        WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
            EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstThreshold + 2)->text(), c.kept);
            FindControl<QPushButton>(&d, IDCANCEL)->click();
        });
        Command(device, "RF-Parameter");
        EXPECT_TRUE(seen);
    }
}

// The older family's calculator finds no reference divider for 100 MHz: it says so, as the newer
// generation's does for a word out of range, and the registers stay.
TEST_F(ServiceDialogs, OlderFamilyCalculatorSaysWhenNoDividerFits) {
    CComp& actuator = Device(16, true, 100);
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [this](CRfSettingsDlg& d) {
        const QString before = Edit(&d, CRfSettingsDlg::kFirstRegister)->text();
        // The fields count in kHz, so 100000 is 100 MHz. All three are set, so no old frequency is
        // left for the calculator to work with.
        for (int id : {CRfSettingsDlg::kTransmit, CRfSettingsDlg::kReceive,
                       CRfSettingsDlg::kMeasured}) {
            Edit(&d, id)->setText("100000");
        }
        ui.calls.clear();
        FindControl<QPushButton>(&d, CRfSettingsDlg::kCalculate)->click();
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{49200});
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstRegister)->text(), before);
        EXPECT_EQ(RunningDialog<CRfSettingsDlg>(CRfSettingsDlg::kResource), &d);
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(actuator, "RF-Parameter");
    EXPECT_TRUE(seen);
}

// A calibration value that no block of the device's type carries reaches no device: its field is
// shut and shows no made-up value; the room controller's second user offset shows the 0 its word
// always gets.
TEST_F(ServiceDialogs, CalibrationFieldsNoBlockCarriesCannotBeEdited) {
    constexpr int kOffsetA = CServiceDataDlg::kOffsetA, kSlopeA = CServiceDataDlg::kSlopeA,
                  kOffsetB = CServiceDataDlg::kOffsetB, kSlopeB = CServiceDataDlg::kSlopeB,
                  kUserA = CServiceDataDlg::kUserOffsetA, kUserB = CServiceDataDlg::kUserOffsetB,
                  kCal7 = CServiceDataDlg::kCal7, kPulseA = CServiceDataDlg::kPulseA,
                  kPulseB = CServiceDataDlg::kPulseB;
    // The six offset and slope fields; the analog type has the four Cal fields in addition. The
    // cases below list for each type which fields stay open, and anything not listed has to be
    // shut.
    const std::vector<int> general{kOffsetA, kSlopeA, kOffsetB, kSlopeB, kUserA, kUserB};
    std::vector<int> analog = general;
    for (int i = 0; i < 4; ++i) analog.push_back(kCal7 + i);
    struct Case {
        int type, swMajor;
        std::vector<int> editable;
    };
    const Case cases[] = {
        {16, 140, general},  // an actuator
        {24, 140, analog},
        {51, 140, general},
        {5, 12, {kOffsetA, kSlopeA, kOffsetB, kSlopeB, kUserA}},
        {5, 9, {kOffsetA, kSlopeA, kOffsetB, kSlopeB, kUserA}},
        {53, 140, {kPulseA, kPulseB}},
        {54, 140, {kPulseA, kCal7, kCal7 + 1, kCal7 + 2}},
    };
    // All twelve fields are looked at for each type, the six general ones, Cal 7 to Cal 10 and the
    // two pulse values, so a field that is open by mistake is noticed as well.
    std::vector<int> every = analog;
    every.push_back(kPulseA);
    every.push_back(kPulseB);
    for (const Case& c : cases) {
        CComp& comp = Device(c.type, true, c.swMajor);
        WhenUp<CServiceDataDlg>(CServiceDataDlg::kResource, [&](CServiceDataDlg& d) {
            for (int id : every) {
                QLineEdit* edit = Edit(&d, id);
                const bool editable = std::ranges::find(c.editable, id) != c.editable.end();
                EXPECT_EQ(edit->isReadOnly(), !editable) << "type " << c.type << " field " << id;
                if (editable) continue;
                // The one shut field that is not empty: the room controller's second user offset
                // shows the 0 that is loaded for it.
                const bool controllerZero = c.type == 5 && id == kUserB;
                EXPECT_EQ(edit->text(), QString(controllerZero ? "0" : ""))
                    << "type " << c.type << " field " << id;
            }
            FindControl<QPushButton>(&d, CServiceDataDlg::kOkOnly)->click();
        });
        Command(comp, "Fertigungsdaten anzeigen");
        EXPECT_TRUE(seen) << c.type;
        // An untouched OK leaves the words no block carries as they were.
        if (c.type == 16) {
            // The actuator's four Cal fields are shut and empty. An OK that read the empty texts
            // as 0 would destroy these words, so they must all still hold 4000.
            EXPECT_EQ(
                std::vector<std::int32_t>({comp.limit1, comp.limit2, comp.limit3, comp.limit4}),
                std::vector<std::int32_t>(4, 4000));
        }
    }
}

// "RF-Test" edits the nine bytes of the tail record that block 15 loads.
TEST_F(ServiceDialogs, RfTestEditsTheTailRecordAsHexadecimal) {
    CComp& actuator = Device(16, true, 100);
    // The nine fields are the bytes of three words, lowest byte first: 0x04030201 fills fields 0
    // to 3 with 01, 02, 03 and 04, field 4 is the low byte of aux2, and field 8 is the low byte of
    // aux3.
    actuator.aux1 = 0x04030201;
    actuator.aux3 = 0x09;
    WhenUp<CRfRegisterDlg>(CRfRegisterDlg::kResource, [](CRfRegisterDlg& d) {
        Snapshot(&d, "dialog166");
        EXPECT_EQ(Edit(&d, CRfRegisterDlg::kFirstField)->text(), "0x01");
        EXPECT_EQ(Edit(&d, CRfRegisterDlg::kFirstField + 3)->text(), "0x04");
        EXPECT_EQ(Edit(&d, CRfRegisterDlg::kFirstField + 8)->text(), "0x09");
        EXPECT_TRUE(FindControl(&d, CRfRegisterDlg::kOkAndLoad)->isEnabled());
        Edit(&d, CRfRegisterDlg::kFirstField)->setText("0x3f");
        Edit(&d, CRfRegisterDlg::kFirstField + 8)->setText("a0");
        FindControl<QPushButton>(&d, IDOK)->click();
    });
    Command(actuator, "RF-Test");
    EXPECT_TRUE(seen);
    // Only the lowest byte changed, from 01 to 3F, and the other three went through the dialog
    // unharmed. "a0" was typed without a prefix and is read as hexadecimal too.
    EXPECT_EQ(actuator.aux1, 0x0403023F);
    EXPECT_EQ(actuator.aux3, 0xA0);
    EXPECT_EQ(actuator.pendingMask, loadblocks::kTail);
    EXPECT_EQ(doc->deferredLoadRequest, 1);
}

// With no gateway connected the button that loads is disabled, but the values can still be edited.
// OK stores them and marks the tail block for a later load, and no load is asked for now.
TEST_F(ServiceDialogs, RfTestWithoutAGatewayOffersOnlyOk) {
    CComp& actuator = Device(16, true, 100);
    doc->OnDisconnectGateway();
    WhenUp<CRfRegisterDlg>(CRfRegisterDlg::kResource, [](CRfRegisterDlg& d) {
        EXPECT_FALSE(FindControl(&d, CRfRegisterDlg::kOkAndLoad)->isEnabled());
        Edit(&d, CRfRegisterDlg::kFirstField + 4)->setText("0x55");
        FindControl<QPushButton>(&d, CRfRegisterDlg::kOkOnly)->click();
    });
    Command(actuator, "RF-Test");
    EXPECT_TRUE(seen);
    EXPECT_EQ(actuator.aux2 & 0xFF, 0x55);
    EXPECT_EQ(actuator.pendingMask, loadblocks::kTail);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
}

// ---- bad input in the transceiver dialogs: named, nothing stored, nothing sent ------------------

struct BadInput {
    // The control number of the field to type into.
    int id;
    const char* label;  // what the message names
    const char* typed;
};

// Types each bad input into its field and presses `button`: the message names the field, the
// dialog stays, and the field gets its text back for the next case.
template <class D>
void TypeEachBadInput(D& d, ScriptedUi& ui, const std::vector<BadInput>& cases, int button) {
    for (const BadInput& c : cases) {
        QLineEdit* edit = Edit(&d, c.id);
        const QString before = edit->text();
        edit->setText(c.typed);
        ui.calls.clear();
        FindControl<QPushButton>(&d, button)->click();
        // More than one message would mean that the dialog went on checking after the refusal, and
        // none that it took the text. The ASSERT also protects the reads of element 0 below.
        ASSERT_EQ(ui.MessageIds().size(), 1u) << c.label << " '" << c.typed << "'";
        EXPECT_TRUE(IsRefusal(ui.MessageIds()[0])) << ui.calls[0].text;
        // The tables give the label as it stands beside the field, in places with a colon, while
        // NamedField() returns the name without it. The label must not be empty, because its last
        // character is read.
        std::string label = c.label;
        if (label.back() == ':') label.pop_back();
        EXPECT_EQ(NamedField(ui.calls[0].text), label) << ui.calls[0].text;
        EXPECT_EQ(RunningDialog<D>(D::kResource), &d) << c.label << " '" << c.typed << "'";
        // Without this the next press would be refused for this field again and the message would
        // name the wrong one.
        edit->setText(before);
    }
}

// Pairs each field with each text, all the texts of one field in a row. 38 fields and the six
// texts for bytes give 228 cases.
std::vector<BadInput> EveryFieldBad(const std::vector<std::pair<int, const char*>>& fields,
                                    const std::vector<const char*>& typed) {
    std::vector<BadInput> cases;
    for (const auto& [id, label] : fields) {
        for (const char* text : typed) cases.push_back({id, label, text});
    }
    return cases;
}

// Letters that are no hexadecimal digits, the first value above a byte, nothing at all, a negative
// number, two numbers in one field, and a number too long even for 64 bits.
constexpr const char* kBadBytes[] = {"0xZZ", "0x100", "", "-1", "12 34", "99999999999999999999"};
constexpr const char* kBadKHz[] = {"86a", "10000000", "", "-1", "99999999999999999999"};

TEST_F(ServiceDialogs, EveryRfParameterFieldRefusesBadInput) {
    CComp& thermostat = Device(65, true, 140);
    SetAddressNamesInHex(TestState(), false);
    // Registers 1 to 30 hold the values 1 to 30. None of them is zero, so the refusal of empty
    // registers cannot come before the one that a case is about.
    for (int i = 0; i < 30; ++i) thermostat.parameterImage[177 + std::size_t(i)] = std::uint8_t(i + 1);
    const sim::Bytes imageBefore = ImageBytes(thermostat, 0, 400);

    std::vector<std::pair<int, const char*>> bytes;
    for (int i = 0; i < 30; ++i) {
        bytes.emplace_back(CRfSettingsDlg::kFirstRegister + i, rfsettings::RegisterName(true, i));
    }
    const char* firmware[] = {"Bios-Param 0", "Bios-Param 1", "Bios-Param 2", "Bios-Param 3",
                              "Bios-Param 4", "Bios-Param 5", "Bios-Param 6", "Bios-Param 7"};
    for (int i = 0; i < 8; ++i) bytes.emplace_back(CRfSettingsDlg::kFirstFirmware + i, firmware[i]);
    std::vector<BadInput> cases = EveryFieldBad(bytes, {std::begin(kBadBytes), std::end(kBadBytes)});
    const std::vector<BadInput> more =
        EveryFieldBad({{CRfSettingsDlg::kTransmit, "Sendefrequenz"},
                       {CRfSettingsDlg::kReceive, "Empfangsfrequenz"},
                       {CRfSettingsDlg::kMeasured, "Gemessene Frequenz"}},
                      {std::begin(kBadKHz), std::end(kBadKHz)});
    cases.insert(cases.end(), more.begin(), more.end());
    const BadInput single[] = {
        {CRfSettingsDlg::kDeviation, "Frequenzhub", "256"},
        {CRfSettingsDlg::kDeviation, "Frequenzhub", "x"},
        {CRfSettingsDlg::kTolerance, "Toleranz (nur Tx-Calc):", "1000"},
        {CRfSettingsDlg::kTolerance, "Toleranz (nur Tx-Calc):", ""},
        {CRfSettingsDlg::kSerial, "Seriennummer:", "0"},
        {CRfSettingsDlg::kSerial, "Seriennummer:", "4294967296"},
        {CRfSettingsDlg::kSerial, "Seriennummer:", "12ab"},
        {CRfSettingsDlg::kSerial, "Seriennummer:", ""},
        // The thermostat's byte holds 2000 .. 4550 mV.
        {CRfSettingsDlg::kFirstThreshold, "Batterieschwelle1", "4551"},
        {CRfSettingsDlg::kFirstThreshold + 1, "Batterieschwelle2", "5000"},
        {CRfSettingsDlg::kFirstThreshold + 2, "Batterieschwelle3", "-1"},
        {CRfSettingsDlg::kFirstThreshold + 3, "Batterieschwelle4", "3,0"},
        {CRfSettingsDlg::kFirstThreshold + 3, "Batterieschwelle4", "99999999999"},
    };
    cases.insert(cases.end(), std::begin(single), std::end(single));

    gateway->ClearLog();
    // All of it happens in one opening of the dialog, which has to survive each refusal. The last
    // three sweeps press the other buttons with bad text in a field that button reads.
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
        TypeEachBadInput(d, ui, cases, IDOK);
        // "Später laden" reads the same fields; "Ser.Nr. laden" and "Calculate" their own.
        TypeEachBadInput(d, ui, {{CRfSettingsDlg::kFirstRegister + 3, "FREQ0", "0xZZ"}},
                         CRfSettingsDlg::kLoadLater);
        TypeEachBadInput(d, ui, {{CRfSettingsDlg::kSerial, "Seriennummer:", "12ab"}},
                         CRfSettingsDlg::kLoadSerial);
        TypeEachBadInput(d, ui,
                         {{CRfSettingsDlg::kMeasured, "Gemessene Frequenz", "10000000"},
                          {CRfSettingsDlg::kFirstRegister + 1, "FREQ2", "0x1ff"}},
                         CRfSettingsDlg::kCalculate);
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(thermostat, "RF-Parameter");
    EXPECT_TRUE(seen);
    // A refusal must come before anything is stored: image, mask, waiting serial number and load
    // request are all as before, and no telegram went to the device.
    EXPECT_EQ(ImageBytes(thermostat, 0, 400), imageBefore);
    EXPECT_EQ(thermostat.pendingMask, 0u);
    EXPECT_EQ(thermostat.sampleSerial, 0);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
    EXPECT_TRUE(SentTo(thermostat).empty());
}

// ---- what a device read in holds, through the dialogs and into the device again ---------------

// The simulated installation holds a radiator thermostat with its transceiver settings, its tail
// record and its production block; the project reads it in the way the read-in does.
class ReadInDevice : public ServiceDialogs {
protected:
    // The part of the device's memory that is compared before and after a load, counted from
    // address 0. It includes the addresses of the blocks set up below, the highest of which begins
    // at 316.
    static constexpr std::uint32_t kMemorySize = 8192;

    void SetUp() override {
        ServiceDialogs::SetUp();
        if (HasFatalFailure()) return;
        // From here on the simulated installation answers the radio telegrams, so a device has a
        // memory that can be read in and loaded.
        gateway->SetRadioBehaviour(&installation);
    }
    CComp& ReadInThermostat() {
        // `onRadio` is false because the installation, and not the gateway's simple answer, speaks
        // for this device. It is entered there under the same id on the next line.
        CComp& comp = Device(65, false, 3);
        installation.AddDevice(comp.id, 65, 3, 0, 7);
        // The registers hold 0x40 to 0x5D, each a different value, so a shift by one place would
        // show; register 6, for example, is 0x46.
        for (std::uint8_t i = 0; i < 30; ++i) registers.push_back(0x40 + i);
        gateway->SetDeviceMemory(comp.id, 177, registers);
        gateway->SetDeviceMemory(comp.id, 84, {1, 2, 3, 4, 5, 6, 7, 8});
        // In millivolts these bytes are 3000, 3500, 4000 and 2000, by 2000 + 10 n.
        gateway->SetDeviceMemory(comp.id, 216, {100, 150, 200, 0});
        gateway->SetDeviceMemory(comp.id, 100, {0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24, 0x31});
        // Delay class 32, the one a load would give it as the project's only device.
        gateway->SetDeviceMemory(comp.id, 16, {0x3C, 0x05});
        // Production block: sample case 4 with its serial range.
        gateway->SetDeviceMemory(comp.id, 300, {4, 0xD2, 0xF0, 0, 0, 0xEF, 0xF0, 0, 0});
        gateway->SetDeviceMemory(comp.id, 316, {4, 0});
        // These blocks count as read already, so the loader fetches only the rest. The check of
        // readMask below shows that it got all of them.
        comp.readMask = loadblocks::kTableConfirmation | loadblocks::kReceptionTable |
                        loadblocks::kLockTimes | loadblocks::kStatusRequest |
                        loadblocks::kFlashLock | loadblocks::kReachability;
        OperationState(TestState()).kind = OperationKind::ReadInWithCleanup;
        SetAbortRequested(TestState(),
                          false);  // as the read-in's start does; a finished load leaves it set
        CDeviceLoader loader(*doc);
        EXPECT_TRUE(loader.ReadUnreadBlocks(comp, true));
        // Puts the program back to having no operation running. IdleUntilLoaded() looks at this
        // state, and a left-over read-in would confuse the loads that the tests start.
        OperationState(TestState()) = LongOperationState{};
        EXPECT_EQ(comp.readMask, loadblocks::kAll);
        comp.pendingMask = 0;
        // Taken after the read-in, so that the later comparison shows only what a load changed.
        memoryBefore = gateway->DeviceMemory(comp.id, 0, kMemorySize);
        return comp;
    }

    // Idle turns until no load is armed or running any more.
    void IdleUntilLoaded() {
        // At least one idle turn is made before the first check, because a load that a dialog
        // asked for is started from there. The limit of 400 turns ends the loop if a load does not
        // finish; the expectations after the call then fail instead of the test hanging.
        int turns = 0;
        do {
            app->OnIdle(1);
            QApplication::processEvents();
        } while ((IsLoadActive(TestState()) || OperationState(TestState()).finishingPending ||
                  doc->deferredLoadRequest) &&
                 ++turns < 400);
    }

    // The device's memory now, against what it held after the read-in with `changed` put in.
    void ExpectDeviceHolds(const CComp& comp, std::map<std::uint32_t, std::uint8_t> changed) {
        // Starts from the memory as it was after the read-in and puts in the few bytes that should
        // differ. All other bytes must be equal, so a load that writes more than the change is
        // caught. The keys of `changed` must be below kMemorySize.
        sim::Bytes expected = memoryBefore;
        for (const auto& [address, value] : changed) expected[address] = value;
        const sim::Bytes now = gateway->DeviceMemory(comp.id, 0, kMemorySize);
        // Compared byte by byte and not as a whole, so that a failure tells the address.
        for (std::uint32_t a = 0; a < kMemorySize; ++a) {
            EXPECT_EQ(now[a], expected[a]) << "address " << a;
        }
    }

    // Saves the project and opens it again; the device under its id.
    CComp& SaveAndReopen(std::uint32_t id) {
        // Opening builds the devices anew from the file. A caller therefore notes the id before
        // this call and works with the returned reference afterwards, not with the one it had.
        const auto path = TempFolder() / "funk.vyr";
        EXPECT_TRUE(doc->OnSaveDocument(path));
        EXPECT_TRUE(doc->OnOpenDocument(path));
        app->Frame()->View()->UpdateAllViews();
        CComp* comp = doc->FindCompById(id);
        EXPECT_NE(comp, nullptr);
        return *comp;
    }

    sim::SimInstallation installation{*gateway};
    // What ReadInThermostat() put into the device's 30 transceiver registers. The values are
    // appended, so the function is meant to be called once in a test.
    sim::Bytes registers;
    sim::Bytes memoryBefore;
};

TEST_F(ReadInDevice, RfParametersShowWhatTheDeviceHoldsAndLoadOnlyTheChange) {
    CComp& thermostat = ReadInThermostat();
    const std::uint32_t id = thermostat.id;
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [this](CRfSettingsDlg& d) {
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstRegister + i)->text(),
                      QString::asprintf("0x%.2x", registers[std::size_t(i)]));
        }
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstFirmware + 7)->text(), "0x08");
        const QStringList thresholds{"3000", "3500", "4000", "2000"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstThreshold + i)->text(), thresholds[i]);
        }
        SetRegister(d, 5, "0x99");
        Edit(&d, CRfSettingsDlg::kFirstThreshold + 1)->setText("3700");
        FindControl<QPushButton>(&d, IDOK)->click();
    });
    Command(thermostat, "RF-Parameter");
    EXPECT_TRUE(seen);
    IdleUntilLoaded();
    EXPECT_EQ(thermostat.pendingMask, 0u);
    // Two bytes differ in the whole memory: register 5 at 177 + 5, and the second threshold at 217
    // with (3700 - 2000) / 10 = 170.
    ExpectDeviceHolds(thermostat, {{177 + 5, 0x99}, {217, 170}});

    CComp& reopened = SaveAndReopen(id);
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [](CRfSettingsDlg& d) {
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstRegister + 5)->text(), "0x99");
        // Register 6 was not touched and still has the value from the read-in, so the saved file
        // holds the other registers beside the changed one.
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstRegister + 6)->text(), "0x46");
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstThreshold + 1)->text(), "3700");
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(reopened, "RF-Parameter");
    EXPECT_TRUE(seen);
}

// A new serial number waiting from "Ser.Nr. laden" is withdrawn by typing the device's own number
// back, whichever button then closes the dialog: the load leaves the device's number alone, and
// the neighbour lists know the device under its own number again.
TEST_F(ReadInDevice, TypingTheOwnSerialBackWithdrawsTheWaitingOne) {
    SetAddressNamesInHex(TestState(), false);
    CComp& thermostat = ReadInThermostat();
    const std::uint32_t id = thermostat.id;
    // A second device that has the thermostat in its neighbour list. It shows whether the list
    // follows the serial number when a new one is set and when it is withdrawn.
    CComp& neighbour = Device(16, false);
    neighbour.SetNeighbour(id, 50);
    // Each round opens the dialog three times: to set the new number, to type the own one back and
    // close with the button under test, and to see that the own number is shown again.
    for (const int button : {CRfSettingsDlg::kLoadSerial, static_cast<int>(IDOK)}) {
        WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [](CRfSettingsDlg& d) {
            Edit(&d, CRfSettingsDlg::kSerial)->setText("123456");
            FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadSerial)->click();
        });
        Command(thermostat, "RF-Parameter");
        // While the new number waits, the neighbour's list already knows the thermostat under it.
        // Only because of this does the check after the withdrawal mean something.
        EXPECT_TRUE(neighbour.IsNeighbour(123456));
        WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
            EXPECT_EQ(Edit(&d, CRfSettingsDlg::kSerial)->text(), "123456");
            Edit(&d, CRfSettingsDlg::kSerial)->setText(QString::number(id));
            FindControl<QPushButton>(&d, button)->click();
        });
        Command(thermostat, "RF-Parameter");
        EXPECT_TRUE(seen);
        EXPECT_EQ(thermostat.pendingMask & loadblocks::kSampleSerial, 0u) << button;
        EXPECT_TRUE(neighbour.IsNeighbour(id)) << button;
        EXPECT_FALSE(neighbour.IsNeighbour(123456)) << button;
        WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
            EXPECT_EQ(Edit(&d, CRfSettingsDlg::kSerial)->text(), QString::number(id));
            FindControl<QPushButton>(&d, IDCANCEL)->click();
        });
        Command(thermostat, "RF-Parameter");
    }
    // The "Laden" of the last round loads the device: its memory keeps its own number.
    IdleUntilLoaded();
    EXPECT_EQ(thermostat.id, id);
    EXPECT_EQ(thermostat.pendingMask, 0u);
    // Nothing is expected to differ. A withdrawn number that was still loaded would show up here
    // as a changed address.
    ExpectDeviceHolds(thermostat, {});
}

// The nine bytes at address 100 appear in the fields in the order the device holds them. Field 2
// is therefore address 102, the only one the load may change, and the new value has to survive
// saving and opening.
TEST_F(ReadInDevice, RfTestShowsTheTailRecordAndLoadsTheChange) {
    CComp& thermostat = ReadInThermostat();
    const std::uint32_t id = thermostat.id;
    WhenUp<CRfRegisterDlg>(CRfRegisterDlg::kResource, [](CRfRegisterDlg& d) {
        const QStringList shown{"0x11", "0x12", "0x13", "0x14", "0x21",
                                "0x22", "0x23", "0x24", "0x31"};
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(Edit(&d, CRfRegisterDlg::kFirstField + i)->text(), shown[i]);
        }
        Edit(&d, CRfRegisterDlg::kFirstField + 2)->setText("0x77");
        FindControl<QPushButton>(&d, CRfRegisterDlg::kOkAndLoad)->click();
    });
    Command(thermostat, "RF-Test");
    EXPECT_TRUE(seen);
    IdleUntilLoaded();
    EXPECT_EQ(thermostat.pendingMask, 0u);
    ExpectDeviceHolds(thermostat, {{102, 0x77}});

    CComp& reopened = SaveAndReopen(id);
    WhenUp<CRfRegisterDlg>(CRfRegisterDlg::kResource, [](CRfRegisterDlg& d) {
        EXPECT_EQ(Edit(&d, CRfRegisterDlg::kFirstField + 2)->text(), "0x77");
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(reopened, "RF-Test");
    EXPECT_TRUE(seen);
}

TEST_F(ReadInDevice, ProductionDataShowWhatTheDeviceReported) {
    CComp& thermostat = ReadInThermostat();
    const std::uint32_t id = thermostat.id;
    // First the device as it was read in, then the same project saved and opened again. The id was
    // noted before, since the second round needs the device that opening created.
    for (const bool reopen : {false, true}) {
        CComp& comp = reopen ? SaveAndReopen(id) : thermostat;
        WhenUp<CServiceDataDlg>(CServiceDataDlg::kResource, [](CServiceDataDlg& d) {
            EXPECT_EQ(Edit(&d, CServiceDataDlg::kSampleCase)->text(), "ID: 4, 61650 bis 61679");
            FindControl<QPushButton>(&d, IDCANCEL)->click();
        });
        Command(comp, "Fertigungsdaten anzeigen");
        EXPECT_TRUE(seen) << reopen;
    }
}

// ---- "EnergieArchiv-Debugger..." ---------------------------------------------------------------

// Answers the next file dialog: with the file, or cancels it when the path is empty.
void AnswerFileDialog(const std::filesystem::path& file) {
    // The function has to queue itself again, so it lives in a shared object. It refers to itself
    // only weakly, as a strong reference would keep it alive for ever; the queued call holds the
    // strong one. A test calls this before the click that opens the file dialog, because that
    // click does not return until the dialog is answered.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [file, weak = std::weak_ptr(attempt)] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files) {
            // The file dialog is not the active window yet, so the function looks again after 10
            // ms.
            if (auto again = weak.lock()) Soon([again] { (*again)(); }, 10);
            return;
        }
        if (file.empty()) {
            files->reject();
        } else {
            AcceptFileDialog(*files, file);
        }
    };
    Soon([attempt] { (*attempt)(); });
}

TEST_F(ServiceDialogs, ArchiveSendDataFillsTheBufferAndArmsTheLoad) {
    CComp& manager = Device(26, true);
    // As the device reports it: writing the record takes the numbers from the text.
    manager.roomManager.versionText = "0,0,0,0,0, 37";
    manager.roomManager.ParseVersionText();
    const auto file = TempFolder() / "archiv.txt";
    // The stream is a temporary object and is closed at the end of this statement, so the file is
    // complete before the dialog reads it.
    std::ofstream(file) << "10 20 30\n";
    WhenUp<CEnergyArchiveDebugDlg>(
        CEnergyArchiveDebugDlg::kResource, [&](CEnergyArchiveDebugDlg& d) {
            Snapshot(&d, "dialog1992");
            auto* channels = FindControl<QComboBox>(&d, CEnergyArchiveDebugDlg::kChannel);
            // Five channels for this room manager; the older one in the next test gets four.
            EXPECT_EQ(channels->count(), 5);
            // The list counts from 0 and the channel stored from 1, so the last entry becomes
            // channel 5.
            channels->setCurrentIndex(4);
            FindControl<QAbstractButton>(&d, CEnergyArchiveDebugDlg::kArchiveType + 2)->click();
            FindControl<QAbstractButton>(&d, CEnergyArchiveDebugDlg::kArchiveChoice + 1)->click();
            FindControl<QDateTimeEdit>(&d, CEnergyArchiveDebugDlg::kDate)
                ->setDate(QDate(2030, 3, 9));
            FindControl<QDateTimeEdit>(&d, CEnergyArchiveDebugDlg::kTime)->setTime(QTime(17, 0));
            // Queued before the button is pressed: the click below waits in the file dialog until
            // this has answered it.
            AnswerFileDialog(file);
            FindControl<QPushButton>(&d, CEnergyArchiveDebugDlg::kSendData)->click();
        });
    Command(manager, "EnergieArchiv-Debugger...");
    EXPECT_TRUE(seen);
    const CRoomManager& m = manager.roomManager;
    EXPECT_EQ(m.archiveState, 1);
    EXPECT_EQ(m.archiveExportRequest, 0);
    EXPECT_EQ(m.archiveChannel, 5);
    EXPECT_EQ(m.archiveValueC, 2);
    EXPECT_EQ(m.archiveValueD, 1);
    // The record begins with the chosen date and time, the year without its century: 30, 3, 9 for
    // 9 March 2030, then 17, 0, 0 and the character '>'.
    EXPECT_EQ(std::vector<int>(m.energyArchive.begin(), m.energyArchive.begin() + 7),
              (std::vector<int>{30, 3, 9, 17, 0, 0, '>'}));
    // The first and the third number of the file, eight places apart in the buffer.
    EXPECT_EQ(m.energyArchive[12], 10);
    EXPECT_EQ(m.energyArchive[20], 30);
    EXPECT_EQ(doc->singleTarget, &manager);
    EXPECT_EQ(doc->deferredLoadRequest, 1);
}

// With version 36 the choice of archive is shut and the channel list has four entries. A cancelled
// file dialog and a file in a folder that does not exist both leave the window open, and nothing
// may be requested or written into the buffer.
TEST_F(ServiceDialogs, ArchiveOfAnOlderDeviceAndCancelledOrUnreadableFiles) {
    CComp& manager = Device(67, true);
    manager.roomManager.softwareVersion[0] = 36;
    WhenUp<CEnergyArchiveDebugDlg>(
        CEnergyArchiveDebugDlg::kResource, [&](CEnergyArchiveDebugDlg& d) {
            EXPECT_EQ(FindControl<QComboBox>(&d, CEnergyArchiveDebugDlg::kChannel)->count(), 4);
            EXPECT_FALSE(
                FindControl<QWidget>(&d, CEnergyArchiveDebugDlg::kArchiveChoice)->isEnabled());
            // A cancelled file dialog changes nothing and the dialog stays.
            AnswerFileDialog({});
            FindControl<QPushButton>(&d, CEnergyArchiveDebugDlg::kReceiveData)->click();
            EXPECT_EQ(RunningDialog<CEnergyArchiveDebugDlg>(CEnergyArchiveDebugDlg::kResource), &d);
            // A file that cannot be read is reported; the dialog stays too.
            AnswerFileDialog(TempFolder() / "fehlt" / "archiv.txt");
            FindControl<QPushButton>(&d, CEnergyArchiveDebugDlg::kSendData)->click();
            EXPECT_EQ(RunningDialog<CEnergyArchiveDebugDlg>(CEnergyArchiveDebugDlg::kResource), &d);
            FindControl<QPushButton>(&d, IDCANCEL)->click();
        });
    ui.calls.clear();
    Command(manager, "EnergieArchiv-Debugger...");
    EXPECT_TRUE(seen);
    EXPECT_EQ(manager.roomManager.archiveState, 0);
    EXPECT_EQ(manager.roomManager.archiveExportRequest, 0);
    // Place 6 is where sending puts the '>', so a 0 here shows that no record was begun.
    EXPECT_EQ(manager.roomManager.energyArchive[6], 0);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
}

// Receiving needs only the name of the file to write. The dialog stores it together with the
// export request and asks for a read-in, where sending asks for a load. No channel was chosen, so
// the first entry counts as channel 1.
TEST_F(ServiceDialogs, ArchiveReceiveDataNamesTheExportFileAndArmsTheReadIn) {
    CComp& manager = Device(26, true);
    const auto file = TempFolder() / "empfangen.txt";
    WhenUp<CEnergyArchiveDebugDlg>(
        CEnergyArchiveDebugDlg::kResource, [&](CEnergyArchiveDebugDlg& d) {
            AnswerFileDialog(file);
            FindControl<QPushButton>(&d, CEnergyArchiveDebugDlg::kReceiveData)->click();
        });
    Command(manager, "EnergieArchiv-Debugger...");
    EXPECT_TRUE(seen);
    EXPECT_EQ(manager.roomManager.archiveExportRequest, 1);
    EXPECT_EQ(std::filesystem::path(manager.roomManager.archiveFileName), file);
    EXPECT_EQ(manager.roomManager.archiveChannel, 1);
    EXPECT_EQ(doc->deferredReadInRequest, 1);
}

// ---- "Gateway RF Settings..." -----------------------------------------------------------------

class GatewayRfMenu : public ServiceDialogs {
protected:
    // "Gateway" -> "Gateway RF Settings..." of the main menu.
    void OpenFromMenu() {
        QAction* entry = app->Frame()->Action(cmd::kGatewayRfSettings);
        ASSERT_NE(entry, nullptr);
        // The enabled state of the entry is brought up to date only by this call, so it has to
        // come before the check. trigger() then runs the command, and as with Command() the dialog
        // has been closed when it returns.
        app->Frame()->UpdateCommandStates();
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
    }
};

TEST_F(GatewayRfMenu, TheGatewayFormShowsTheGatewayAndWritesItsConfiguration) {
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [](CRfSettingsDlg& d) {
        Snapshot(&d, "dialog136-gateway");
        // The simulated gateway's block counts 1..30; version 2 is the older family.
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstRegister)->text(), "0x01");
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstRegister + 29)->text(), "0x1e");
        // Loading later and the battery thresholds belong to the device form; the buttons for
        // continuous sending work only here. The device form of the same dialog shows the reverse
        // for them.
        EXPECT_FALSE(FindControl(&d, CRfSettingsDlg::kLoadLater)->isEnabled());
        EXPECT_FALSE(FindControl(&d, CRfSettingsDlg::kFirstThreshold)->isEnabled());
        EXPECT_TRUE(FindControl(&d, CRfSettingsDlg::kSendingOff)->isEnabled());
        SetRegister(d, 0, "0x55");
        FindControl<QPushButton>(&d, IDOK)->click();
    });
    OpenFromMenu();
    EXPECT_TRUE(seen);
    // The radio goes on again by the last frame, which the gateway takes in its own time.
    ASSERT_TRUE(gateway->WaitUntilLineTaken());
    // Register 0 has the new value, and its neighbour still has the 2 it was simulated with, so
    // writing the configuration did not disturb it.
    EXPECT_EQ(gateway->Config()[0], 0x55);
    EXPECT_EQ(gateway->Config()[1], 2);
    EXPECT_EQ(gateway->State().radioMode, 1);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// Each of the three buttons closes the window after its own action, so the form is opened anew for
// each. The second opening also shows that the name written in the first is read back from the
// gateway.
TEST_F(GatewayRfMenu, NameSerialAndContinuousSendingHaveTheirOwnButtons) {
    SetAddressNamesInHex(TestState(), true);
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [](CRfSettingsDlg& d) {
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kSerial)->text(), "a1b2c3");
        Edit(&d, CRfSettingsDlg::kGatewayName)->setText("Halle 9");
        FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadGatewayName)->click();
    });
    OpenFromMenu();
    EXPECT_TRUE(seen);
    EXPECT_EQ(gateway->Name(), "Halle 9");
    EXPECT_TRUE(ui.MessageIds().empty());

    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [](CRfSettingsDlg& d) {
        EXPECT_EQ(Edit(&d, CRfSettingsDlg::kGatewayName)->text(), "Halle 9");
        Edit(&d, CRfSettingsDlg::kSerial)->setText("c0ffee");
        FindControl<QPushButton>(&d, CRfSettingsDlg::kLoadSerial)->click();
    });
    OpenFromMenu();
    EXPECT_TRUE(seen);
    EXPECT_EQ(gateway->Serial(), 0xC0FFEEu);

    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [](CRfSettingsDlg& d) {
        FindControl<QPushButton>(&d, CRfSettingsDlg::kSendingOn)->click();
    });
    OpenFromMenu();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gateway->State().switchOn);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// A button that loads only its own field, pressed after other fields were changed, asks first:
// "Nein" leaves the window open with everything as typed and nothing sent, "Ja" runs the
// button's own action alone. A field typed back to what it showed, in another form, asks nothing.
TEST_F(GatewayRfMenu, AButtonAsksBeforeDroppingChangesItDoesNotLoad) {
    SetAddressNamesInHex(TestState(), true);
    const QString reg0 = rfsettings::RegisterName(false, 0);
    const QString reg29 = rfsettings::RegisterName(false, 29);
    // Each row is a button, the texts typed before it is pressed and the field the question has to
    // name. A null text means that the shown text is typed again in capitals. The last two rows
    // must not ask: one has changed nothing, the other only the field its button loads.
    const struct {
        int button;
        std::vector<std::pair<int, const char*>> typed;
        QString asks;  // the field the question names; empty: no question
    } cases[] = {
        {CRfSettingsDlg::kLoadGatewayName,
         {{CRfSettingsDlg::kGatewayName, "Halle 9"}, {CRfSettingsDlg::kFirstRegister, "0x77"}},
         reg0},
        {CRfSettingsDlg::kSendingOn, {{CRfSettingsDlg::kFirstRegister + 29, "0x01"}}, reg29},
        {CRfSettingsDlg::kSendingOff, {{CRfSettingsDlg::kSerial, "c0ffee"}}, "Seriennummer:"},
        {CRfSettingsDlg::kLoadSerial,
         {{CRfSettingsDlg::kSerial, "c0ffee"}, {CRfSettingsDlg::kGatewayName, "Halle 10"}},
         "GW  Fertigung:"},
        {IDOK,
         {{CRfSettingsDlg::kFirstRegister, "0x42"}, {CRfSettingsDlg::kGatewayName, "Halle 11"}},
         "GW  Fertigung:"},
        // Typed back as shown, in capitals: "0X01", "A1B2C3".
        {CRfSettingsDlg::kSendingOff,
         {{CRfSettingsDlg::kFirstRegister, nullptr}, {CRfSettingsDlg::kSerial, nullptr}},
         {}},
        {CRfSettingsDlg::kLoadSerial, {{CRfSettingsDlg::kSerial, "c0ffee"}}, {}},
    };
    const std::string nameBefore = gateway->Name();
    const sim::Bytes configBefore = gateway->Config();
    for (const auto& c : cases) {
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(testing::Message() << "button " << c.button << ", answer " << answer);
            // A "Ja" changes the simulated gateway, so configuration, serial number and name are
            // put back before each round.
            gateway->SetConfig(configBefore);
            gateway->SetSerial(0xA1B2C3);
            gateway->SetName(nameBefore);
            // The switch is not put back between rounds, so its state is noted here and serves as
            // the expected value when the button did not run.
            const bool switchedOn = gateway->State().switchOn;
            ui.calls.clear();
            bool open = false;
            QString buttonText;
            WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
                std::map<int, QString> typed;
                for (const auto& [id, text] : c.typed) {
                    // Capitals turn "0x01" into "0X01" and "a1b2c3" into "A1B2C3": other
                    // characters, but the same number.
                    typed[id] = text ? QString(text) : Edit(&d, id)->text().toUpper();
                    Edit(&d, id)->setText(typed[id]);
                }
                // Read while the dialog still exists, because the question has to quote the text
                // of the pressed button.
                buttonText = FindControl<QPushButton>(&d, c.button)->text();
                ui.Answer(answer);
                FindControl<QPushButton>(&d, c.button)->click();
                open = d.isVisible();
                for (const auto& [id, text] : typed) EXPECT_EQ(Edit(&d, id)->text(), text);
                if (open) FindControl<QPushButton>(&d, IDCANCEL)->click();
            });
            OpenFromMenu();
            ASSERT_TRUE(seen);
            if (c.asks.isEmpty()) {
                EXPECT_TRUE(ui.MessageIds().empty());
                EXPECT_FALSE(open);
                continue;
            }
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{service_text::kChangesNotLoaded});
            const QString text = QString::fromStdString(ui.calls[0].text);
            EXPECT_TRUE(text.startsWith("\"" + c.asks + "\"")) << ui.calls[0].text;
            EXPECT_TRUE(text.contains("\"" + buttonText + "\"")) << ui.calls[0].text;
            EXPECT_EQ(open, answer == IDNO);
            const bool ran = answer == IDYES;
            // The next checks go through everything the form can change. Only the pressed button's
            // own part may differ, and only after "Ja"; the name, register or serial number typed
            // beside it has to be lost.
            EXPECT_EQ(gateway->Name(), ran && c.button == CRfSettingsDlg::kLoadGatewayName
                                           ? "Halle 9"
                                           : nameBefore);
            EXPECT_EQ(gateway->Serial(),
                      ran && c.button == CRfSettingsDlg::kLoadSerial ? 0xC0FFEEu : 0xA1B2C3u);
            const bool switching =
                c.button == CRfSettingsDlg::kSendingOn || c.button == CRfSettingsDlg::kSendingOff;
            EXPECT_EQ(gateway->State().switchOn,
                      ran && switching ? c.button == CRfSettingsDlg::kSendingOn : switchedOn);
            EXPECT_EQ(gateway->Config()[0], ran && c.button == IDOK ? 0x42 : configBefore[0]);
            // Register 29 is typed only in the row for switching on, whose button does not write
            // registers, so it has to stay as it was in every round.
            EXPECT_EQ(gateway->Config()[29], configBefore[29]);
        }
    }
}

// "Laden" writes no serial number, so it refuses one the user changed; the gateway's own number
// typed again in another form is no change, in either of the monitor's number bases.
TEST_F(GatewayRfMenu, LadenTakesTheGatewaysOwnSerialNumberTypedInAnyForm) {
    // In hexadecimal 0xA1B2C3 is the gateway's own number and in decimal it is 10597059 (161 *
    // 65536 + 178 * 256 + 195). Capitals, a prefix, blanks, leading zeros and a plus sign do not
    // make it another number, but one more than it does.
    const struct {
        bool hex;
        const char* typed;
        bool refused;
    } cases[] = {{true, "A1B2C3", false},  {true, "0xa1b2c3", false}, {true, " a1b2c3 ", false},
                 {true, "00a1b2c3", false}, {true, "a1b2c4", true},    {true, "xyz", true},
                 {false, "10597059", false}, {false, "010597059", false}, {false, "+10597059", false},
                 {false, "10597060", true}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << (t.hex ? "hex " : "decimal ") << '"' << t.typed << '"');
        SetAddressNamesInHex(TestState(), t.hex);
        ui.calls.clear();
        bool open = false;
        WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
            Edit(&d, CRfSettingsDlg::kSerial)->setText(t.typed);
            SetRegister(d, 0, "0x42");
            FindControl<QPushButton>(&d, IDOK)->click();
            open = d.isVisible();
            if (open) FindControl<QPushButton>(&d, IDCANCEL)->click();
        });
        OpenFromMenu();
        EXPECT_TRUE(seen);
        EXPECT_EQ(open, t.refused);
        EXPECT_EQ(ui.MessageIds().size(), t.refused ? 1u : 0u);
        // Register 0 tells whether "Laden" went through: 0x42 was typed along with the serial
        // number, and a refusal has to leave the simulated 1.
        EXPECT_EQ(gateway->Config()[0], t.refused ? 1 : 0x42);
        EXPECT_EQ(gateway->Serial(), 0x00A1B2C3u);
        // Puts register 0 back to 1, since the next row types 0x42 again and has to find it as a
        // change.
        gateway->SetConfig([&] {
            sim::Bytes config = gateway->Config();
            config[0] = 1;
            return config;
        }());
    }
}

// A register field the gateway's radio cannot take is named and nothing reaches the gateway.
TEST_F(GatewayRfMenu, TheGatewayFormRefusesBadInput) {
    // The 30 register fields under the names of the older family, which is what `false` selects.
    std::vector<std::pair<int, const char*>> registers;
    for (int i = 0; i < 30; ++i) {
        registers.emplace_back(CRfSettingsDlg::kFirstRegister + i,
                               rfsettings::RegisterName(false, i));
    }
    std::vector<BadInput> cases =
        EveryFieldBad(registers, {std::begin(kBadBytes), std::end(kBadBytes)});
    cases.push_back({CRfSettingsDlg::kReceive, "Empfangsfrequenz", "99999999999999999999"});
    const sim::Bytes configBefore = gateway->Config();
    SetAddressNamesInHex(TestState(), true);
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
        TypeEachBadInput(d, ui, cases, IDOK);
        // "100000000" has nine digits and, read as hexadecimal, is the first number that no longer
        // fits in 32 bits.
        TypeEachBadInput(d, ui,
                         {{CRfSettingsDlg::kSerial, "Seriennummer:", "xyz"},
                          {CRfSettingsDlg::kSerial, "Seriennummer:", "100000000"}},
                         CRfSettingsDlg::kLoadSerial);
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    OpenFromMenu();
    EXPECT_TRUE(seen);
    EXPECT_EQ(gateway->Config(), configBefore);
    EXPECT_EQ(gateway->Serial(), 0x00A1B2C3u);
}

// A gateway of the newer generation: its register names, and the calculator on its 24 MHz crystal.
TEST_F(GatewayRfMenu, NewerGatewaysCalculateOnTheirOwnCrystal) {
    ::GatewayRfSettings settings;
    settings.versionMajor = 130;
    settings.config[1] = 0x21;  // FREQ2..FREQ0
    settings.config[2] = 0x62;
    settings.config[3] = 0x76;
    settings.config[0] = 0xC0;
    CRfSettingsDlg d(TestServices(), settings);
    InTestProgram(d);
    // Builds the dialog's controls without running it, so the test can work on them and look into
    // `settings` afterwards.
    d.Initialize();
    QStringList labels;
    for (const QLabel* label : d.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("PA_TABLE0"));
    EXPECT_FALSE(labels.contains("FREQ_2A"));
    // The measured frequency is 10 kHz below the wanted one, so the calculator has to raise the
    // frequency word by that much.
    Edit(&d, CRfSettingsDlg::kMeasured)
        ->setText(QString::number(Edit(&d, CRfSettingsDlg::kTransmit)->text().toInt() - 10));
    FindControl<QPushButton>(&d, CRfSettingsDlg::kCalculate)->click();
    // 10 kHz * 1000000 / 366211 = 27 steps (a component's 26 MHz crystal would give 25).
    EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstRegister + 3)->text(), "0x91");
    EXPECT_EQ(Edit(&d, CRfSettingsDlg::kFirstRegister + 2)->text(), "0x62");
    FindControl<QPushButton>(&d, IDOK)->click();
    // OK has written the registers back into the settings the dialog was given, and no flag asks
    // for any of the other actions.
    EXPECT_EQ(settings.config[3], 0x91);
    EXPECT_FALSE(settings.writeName || settings.writeSerial || settings.switchOn ||
                 settings.switchOff);
}

// ---- every typed number of the service windows: taken exactly or refused by its name ---------

struct TypedField {
    // The control number of the field, which is also the object name that TypableFields() reads.
    int id;
    std::string label;  // the text the user reads beside the field
    // Both ends are themselves accepted values. They are 64 bits wide so that one below and one
    // above can still be formed, even for a field that takes the whole 32-bit range.
    long long lowest;   // what the field takes
    long long highest;
    bool hex = false;
    int button = IDOK;  // the button that reads it
};

QString NumberText(long long value, bool hex) {
    // The sign goes before the prefix: -1 becomes "-0x1" in a hexadecimal field and 256 becomes
    // "0x100".
    if (!hex) return QString::number(value);
    return (value < 0 ? "-0x" : "0x") + QString::number(value < 0 ? -value : value, 16);
}

// Letters, a number with a letter in it, two signs, one past each end of what the field takes,
// a decimal with a comma: no number field may take any of them.
std::vector<QString> RefusedTexts(const TypedField& f) {
    // For a field of -128 to 127 the two numbers in the middle are "-129" and "128"; for a
    // hexadecimal byte they are "-0x1" and "0x100".
    return {"xyz", "12o4", "+-5", NumberText(f.lowest - 1, f.hex), NumberText(f.highest + 1, f.hex),
            "1,5"};
}

void TypeWithKeys(QLineEdit* edit, const QString& text) {
    // Real key strokes, unlike setText(), go through whatever the field does with typed
    // characters. The old text is selected and deleted first, because keyClicks() only adds to
    // what is there.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

std::string WithoutColon(std::string label) {
    if (!label.empty() && label.back() == ':') label.pop_back();
    return label;
}

// Every number field the user can type into: enabled, writable, numbered.
std::set<int> TypableFields(QWidget* window, std::set<int> textFields = {}) {
    // The dialogs give their controls the control number as object name, so a field whose name is
    // no number is passed over. `textFields` takes out those that hold free text, such as the
    // gateway's name.
    std::set<int> ids;
    for (auto* edit : window->findChildren<QLineEdit*>()) {
        bool numbered = false;
        const int id = edit->objectName().toInt(&numbered);
        if (numbered && edit->isEnabled() && !edit->isReadOnly() && !textFields.count(id)) {
            ids.insert(id);
        }
    }
    return ids;
}

// Types every refused text into each field with the keys and presses the button that reads
// the field: one message, naming that field by its label, and the window stays. The fields are
// every one the user can type into, and no two share a name.
template <class D>
void TypeRefusedTexts(D& d, ScriptedUi& ui, const std::vector<TypedField>& fields,
                      std::set<int> textFields = {}) {
    std::set<int> swept;
    std::set<std::string> names;
    for (const TypedField& f : fields) {
        swept.insert(f.id);
        QLineEdit* edit = Edit(&d, f.id);
        const QString before = edit->text();
        for (const QString& typed : RefusedTexts(f)) {
            SCOPED_TRACE(f.label + " '" + typed.toStdString() + "'");
            TypeWithKeys(edit, typed);
            // Checks that the field let all the characters in. If it swallowed some, the press
            // below would test another text than the one meant.
            ASSERT_EQ(edit->text(), typed);
            ui.calls.clear();
            FindControl<QPushButton>(&d, f.button)->click();
            ASSERT_EQ(ui.MessageIds().size(), 1u);
            EXPECT_TRUE(IsRefusal(ui.MessageIds()[0])) << ui.calls[0].text;
            EXPECT_EQ(NamedField(ui.calls[0].text), WithoutColon(f.label)) << ui.calls[0].text;
            // Collects the names the messages really used, not the labels of the table, so that
            // the count at the end can show two fields reporting under one name.
            names.insert(NamedField(ui.calls[0].text));
            ASSERT_EQ(RunningDialog<D>(D::kResource), &d);
        }
        // The field gets its old text back before the next one is tried; otherwise its refusal
        // would hide that of the next field.
        edit->setText(before);
    }
    EXPECT_EQ(names.size(), fields.size()) << "two fields share a name";
    // Compares the table with the window itself. A field that is added to the dialog but not to
    // the table, or one in the table that is shut, fails here.
    EXPECT_EQ(swept, TypableFields(&d, textFields));
}

// The ranges as pairs of the lowest and highest value, named after the sign and width of the place
// in the block.
constexpr long long kI8[] = {-128, 127};
constexpr long long kI16[] = {-32768, 32767};
constexpr long long kU16[] = {0, 65535};
constexpr long long kI32[] = {std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()};
constexpr long long kU8[] = {0, 255};

// Takes the range as an array of exactly two, so one of the constants above can be given as it
// stands.
TypedField Calibration(int id, const char* label, const long long (&range)[2]) {
    return {id, label, range[0], range[1]};
}

using SD = CServiceDataDlg;

// The calibration fields of each kind of device, with what the word or byte that its blocks keep
// for the value holds.
std::vector<TypedField> CalibrationFields(int type, int swMajor) {
    // These three have the same range for each type that has them. The B fields do not, so each
    // type below gives them the width its own block keeps.
    const TypedField userOffsetA = Calibration(SD::kUserOffsetA, "UserOffset A:", kI8);
    const TypedField offsetA = Calibration(SD::kOffsetA, "Offset A:", kI8);
    const TypedField slopeA = Calibration(SD::kSlopeA, "Steigung A:", kI16);
    const char* offsetB = "Offset B (PotiMinus3):";
    const char* slopeB = "Steigung B (PotiPlus)3:";
    const char* cal[] = {"Cal 7 (Spg A, F-Offset, EMS-Ci)", "Cal 8 (Str A, F-Steigung, EMS-Cv)",
                         "Cal 9 (Spg B, EMS-Intervall)", "Cal 10 (Str B)"};
    switch (type) {
        case 53:
            return {Calibration(SD::kPulseA, "Energie/Impuls A:", kI32),
                    Calibration(SD::kPulseB, "Impuls B:", kI32)};
        case 54:
            // The energy sensor keeps three of the Cal values, each in an unsigned byte, while the
            // analog type further down keeps four signed 16-bit words under the same labels.
            return {Calibration(SD::kPulseA, "Energie/Impuls A:", kI32),
                    Calibration(SD::kCal7, cal[0], kU8), Calibration(SD::kCal7 + 1, cal[1], kU8),
                    Calibration(SD::kCal7 + 2, cal[2], kU8)};
        case 5:
        case 51: {
            std::vector<TypedField> fields{offsetA, slopeA,
                                           Calibration(SD::kOffsetB, offsetB, kU16),
                                           Calibration(SD::kSlopeB, slopeB, kU16), userOffsetA};
            // The room controller, type 5, has this field shut, so it is not in the list that is
            // compared with the fields the user can type into.
            if (type == 51) fields.push_back(Calibration(SD::kUserOffsetB, "UserOffset B:", kI16));
            (void)swMajor;
            return fields;
        }
        default: {
            std::vector<TypedField> fields{userOffsetA,
                                           offsetA,
                                           slopeA,
                                           Calibration(SD::kUserOffsetB, "UserOffset B:", kI8),
                                           Calibration(SD::kOffsetB, offsetB, kI8),
                                           Calibration(SD::kSlopeB, slopeB, kI16)};
            // The only type of the default branch that has the Cal fields open; the others end
            // with the six fields above.
            if (type == 24) {
                for (int i = 0; i < 4; ++i)
                    fields.push_back(Calibration(SD::kCal7 + i, cal[i], kI16));
            }
            return fields;
        }
    }
}

std::vector<std::int32_t> CalibrationList(const CComp& comp) {
    // Puts all calibration values into one list in a fixed order, so that a test can compare them
    // in a single expectation and notice a change in a value it did not mean to touch.
    const servicedata::CalibrationValues v = servicedata::CalibrationOf(comp);
    std::vector<std::int32_t> list{v.offsetA,     v.slopeA,      v.offsetB, v.slopeB,
                                   v.userOffsetA, v.userOffsetB, v.pulseA,  v.pulseB};
    list.insert(list.end(), v.cal.begin(), v.cal.end());
    return list;
}

// The device gives back what its measurement block was built with.
std::vector<std::int32_t> CalibrationReadBack(CComp& comp) {
    // The values go into the parameter image as for a load and are taken from it again as after a
    // read-in. The mask has to be set first, because it says which block the load is about.
    comp.pendingMask = loadblocks::kMeasurement;
    ApplyLoadRules(TestServices(), comp);
    BuildParameterImage(TestServices(), comp);
    // All values are cleared between building and decoding. Without this a value that the block
    // does not carry would still be there from before and look as if it had come back.
    servicedata::TakeCalibration(comp, {});
    DecodeParameterImage(TestServices(), comp, loadblocks::kMeasurement);
    comp.pendingMask = 0;
    return CalibrationList(comp);
}

// Every calibration field of every kind of device: what its block cannot hold back exactly is
// refused naming the field, with nothing stored; both ends of what it holds are taken, come back
// from the device's block as typed and show as typed again.
TEST_F(ServiceDialogs, EveryCalibrationFieldTakesExactlyWhatItsBlockHolds) {
    // Type 5 appears twice, because its block changes with version 10; 9 and 10 are the versions
    // on both sides of that change.
    const struct {
        int type;
        int swMajor;
    } devices[] = {{16, 140}, {23, 140}, {24, 140}, {51, 140},
                   {5, 9},    {5, 10},   {53, 140}, {54, 140}};
    for (const auto& device : devices) {
        SCOPED_TRACE(testing::Message() << "type " << device.type << " v" << device.swMajor);
        CComp& comp = Device(device.type, true, device.swMajor);
        const std::vector<TypedField> fields = CalibrationFields(device.type, device.swMajor);
        const std::vector<std::int32_t> before = CalibrationList(comp);
        WhenUp<CServiceDataDlg>(SD::kResource, [&](CServiceDataDlg& d) {
            TypeRefusedTexts(d, ui, fields);
            // Checked while the window is still open, after all refusals: none of the pressed OKs
            // may have stored a part of the values.
            EXPECT_EQ(CalibrationList(comp), before);
            EXPECT_EQ(comp.pendingMask, 0u);
            FindControl<QPushButton>(&d, IDCANCEL)->click();
        });
        Command(comp, "Fertigungsdaten anzeigen");
        ASSERT_TRUE(seen);

        // One round with all fields at their lowest value and one with all at their highest.
        // Filling them together also shows a value that spills into its neighbour in the block.
        for (const bool highest : {false, true}) {
            WhenUp<CServiceDataDlg>(SD::kResource, [&](CServiceDataDlg& d) {
                for (const TypedField& f : fields) {
                    TypeWithKeys(Edit(&d, f.id), QString::number(highest ? f.highest : f.lowest));
                }
                PressAndExpectNoMessage(d, ui, SD::kOkOnly);
            });
            Command(comp, "Fertigungsdaten anzeigen");
            ASSERT_TRUE(seen);
            // Noted before the values are sent through the block, since CalibrationReadBack()
            // clears and overwrites them in the device.
            const std::vector<std::int32_t> taken = CalibrationList(comp);
            EXPECT_EQ(CalibrationReadBack(comp), taken);
            // The device now holds what was decoded from its block, so the texts shown here have
            // gone the whole way from the keys through the block and back.
            WhenUp<CServiceDataDlg>(SD::kResource, [&](CServiceDataDlg& d) {
                for (const TypedField& f : fields) {
                    EXPECT_EQ(Edit(&d, f.id)->text().toLongLong(), highest ? f.highest : f.lowest)
                        << f.label;
                }
                FindControl<QPushButton>(&d, IDCANCEL)->click();
            });
            Command(comp, "Fertigungsdaten anzeigen");
        }
    }
}

// The values a device's block would have cut ("200" came back as -56) are refused by name.
TEST_F(ServiceDialogs, CalibrationValuesWiderThanTheirBlockFieldAreRefusedByName) {
    // "200" in a signed byte would come back as 200 - 256 = -56. Each row exceeds its own field's
    // width, the signed byte for the offsets and the signed 16-bit word for the slope and Cal 7,
    // and has to get exactly the range message.
    const struct {
        int type;
        int id;
        const char* typed;
        const char* label;
    } cases[] = {{24, SD::kOffsetA, "200", "Offset A"},
                 {24, SD::kUserOffsetA, "-300", "UserOffset A"},
                 {24, SD::kSlopeA, "40000", "Steigung A"},
                 {24, SD::kCal7, "70000", "Cal 7 (Spg A, F-Offset, EMS-Ci)"},
                 {51, SD::kOffsetA, "130", "Offset A"},
                 {23, SD::kUserOffsetA, "255", "UserOffset A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CComp& comp = Device(c.type, true);
        const std::vector<std::int32_t> before = CalibrationList(comp);
        WhenUp<CServiceDataDlg>(SD::kResource, [&](CServiceDataDlg& d) {
            TypeWithKeys(Edit(&d, c.id), c.typed);
            ui.calls.clear();
            FindControl<QPushButton>(&d, SD::kOkOnly)->click();
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{kStrIntRange});
            EXPECT_EQ(NamedField(ui.calls[0].text), c.label);
            EXPECT_EQ(RunningDialog<CServiceDataDlg>(SD::kResource), &d);
            FindControl<QPushButton>(&d, IDCANCEL)->click();
        });
        Command(comp, "Fertigungsdaten anzeigen");
        EXPECT_TRUE(seen);
        EXPECT_EQ(comp.pendingMask, 0u);
        EXPECT_EQ(CalibrationList(comp), before);
    }
}

// The transceiver window's number fields, the hexadecimal ones with their own reader.
std::vector<TypedField> RfFields(bool newer, bool device, bool serialInHex) {
    // `newer` chooses the register names and `device` adds the fields that only the device form
    // has open. `serialInHex` has to agree with the setting made with SetAddressNamesInHex()
    // before, as it decides how the numbers past the ends are written.
    std::vector<TypedField> fields;
    for (int i = 0; i < 30; ++i) {
        fields.push_back({CRfSettingsDlg::kFirstRegister + i,
                          StdStr(rfsettings::RegisterName(newer, i)), 0, 255, true});
    }
    if (device) {
        for (int i = 0; i < 8; ++i) {
            fields.push_back({CRfSettingsDlg::kFirstFirmware + i, "Bios-Param " + std::to_string(i),
                              0, 255, true});
        }
        for (int i = 0; i < 4; ++i) {
            // The radiator thermostat's byte holds 2000 .. 4550 mV.
            fields.push_back({CRfSettingsDlg::kFirstThreshold + i,
                              "Batterieschwelle" + std::to_string(i + 1), 2000, 4550});
        }
    }
    // The upper limits come from the program's own constants, so one past the limit stays one past
    // it if a constant changes.
    const long long khz = rfsettings::kMaxFrequencyKHz;
    fields.push_back({CRfSettingsDlg::kTransmit, "Sendefrequenz", 0, khz});
    fields.push_back({CRfSettingsDlg::kReceive, "Empfangsfrequenz", 0, khz});
    fields.push_back({CRfSettingsDlg::kMeasured, "Gemessene Frequenz", 0, khz});
    fields.push_back({CRfSettingsDlg::kDeviation, "Frequenzhub", 0, rfsettings::kMaxDeviationKHz});
    fields.push_back(
        {CRfSettingsDlg::kTolerance, "Toleranz (nur Tx-Calc):", 0, rfsettings::kMaxToleranceKHz});
    // The lowest serial number is 1, so 0 is among the refused texts. In the device form "Laden"
    // reads the number; in the gateway form the sweep uses the serial number's own button.
    fields.push_back({CRfSettingsDlg::kSerial, "Seriennummer:", 1, 0xFFFFFFFFLL, serialInHex,
                      device ? IDOK : CRfSettingsDlg::kLoadSerial});
    return fields;
}

TEST_F(ServiceDialogs, EveryRfParameterNumberIsTakenExactlyOrRefusedByName) {
    CComp& thermostat = Device(65, true, 140);
    SetAddressNamesInHex(TestState(), false);
    for (int i = 0; i < 30; ++i)
        thermostat.parameterImage[177 + std::size_t(i)] = std::uint8_t(i + 1);
    const sim::Bytes imageBefore = ImageBytes(thermostat, 0, 400);
    const std::vector<TypedField> fields = RfFields(true, true, false);
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
        // The registers were filled with 1 to 30 above so that each refusal comes from the typed
        // text. The image and the mask are compared after the cancel.
        TypeRefusedTexts(d, ui, fields);
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(thermostat, "RF-Parameter");
    ASSERT_TRUE(seen);
    EXPECT_EQ(ImageBytes(thermostat, 0, 400), imageBefore);
    EXPECT_EQ(thermostat.pendingMask, 0u);

    // A leading plus sign is taken in the decimal fields as in every other window.
    WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
        TypeWithKeys(Edit(&d, CRfSettingsDlg::kFirstThreshold), "+4550");
        TypeWithKeys(Edit(&d, CRfSettingsDlg::kFirstThreshold + 1), "2010");
        TypeWithKeys(Edit(&d, CRfSettingsDlg::kDeviation), "+64");
        TypeWithKeys(Edit(&d, CRfSettingsDlg::kFirstRegister), "0xff");
        PressAndExpectNoMessage(d, ui, CRfSettingsDlg::kLoadLater);
    });
    Command(thermostat, "RF-Parameter");
    // "+4550" is stored as 255 and "2010" as 1, so the plus sign changed nothing about the value.
    EXPECT_EQ(ImageBytes(thermostat, 216, 2), (sim::Bytes{255, 1}));
    EXPECT_EQ(thermostat.parameterImage[177], 0xFF);
}

TEST_F(GatewayRfMenu, EveryGatewayRfNumberIsRefusedByNameAndNothingReachesTheGateway) {
    // The whole sweep runs once for each base of the serial number. The gateway's name is given as
    // a text field, as any text is allowed there and it has no refusal to test.
    const sim::Bytes configBefore = gateway->Config();
    for (const bool hex : {true, false}) {
        SCOPED_TRACE(hex);
        SetAddressNamesInHex(TestState(), hex);
        const std::vector<TypedField> fields = RfFields(false, false, hex);
        WhenUp<CRfSettingsDlg>(CRfSettingsDlg::kResource, [&](CRfSettingsDlg& d) {
            TypeRefusedTexts(d, ui, fields, {CRfSettingsDlg::kGatewayName});
            FindControl<QPushButton>(&d, IDCANCEL)->click();
        });
        OpenFromMenu();
        EXPECT_TRUE(seen);
        EXPECT_EQ(gateway->Config(), configBefore);
        EXPECT_EQ(gateway->Serial(), 0x00A1B2C3u);
    }
}

// ---- "Netzwerktest..." -------------------------------------------------------------------------

class NetworkTest : public ServiceDialogs {
protected:
    // An Ethernet interface with its own address, read in completely.
    CComp& Eci(std::uint8_t host) {
        CComp& eci = Device(70, true);
        // Only the last part differs, so each interface of a test needs its own `host`.
        eci.ethernetCI.ipAddress = {10, 0, 0, host};
        return eci;
    }
    // The project's list is built, and `tested` holds the same list.
    void ListsAgree(const CComp& tested) {
        // Has to be called after the last interface was created, since the list is built from
        // those in the project. The first ten bytes of its image are then put into the tested
        // device's memory, so that both sides agree.
        doc->UpdateEciList();
        gateway->SetDeviceMemory(
            tested.id, 0x80016800,
            sim::Bytes(doc->eciList.image.begin(), doc->eciList.image.begin() + 10));
    }
    // The index in the list that ListsAgree() built. It is what the simulated pings are keyed by,
    // so it can be asked for only after that call.
    int IndexOf(const CComp& eci) const { return doc->eciList.FindEntry(eci.id); }

    static QTreeWidget* List(CNetworkTestDlg& d) {
        return FindControl<QTreeWidget>(&d, CNetworkTestDlg::kList);
    }
    // The status column by name.
    static std::map<QString, QString> Statuses(CNetworkTestDlg& d) {
        // Keyed by name, so a test does not depend on the order of the rows. The interfaces of a
        // test therefore need different names.
        std::map<QString, QString> statuses;
        QTreeWidget* list = List(d);
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* row = list->topLevelItem(r);
            statuses[row->text(CNetworkTestDlg::kNameColumn)] =
                row->text(CNetworkTestDlg::kStatusColumn);
        }
        return statuses;
    }
};

TEST_F(NetworkTest, PingsTheTickedInterfacesAndShowsTheirConnections) {
    CComp& tested = Eci(1);
    tested.name = "Zentrale";
    CComp& north = Eci(2);
    north.name = "Nord";
    CComp& south = Eci(3);
    south.name = "Süd";
    CComp& west = Eci(4);
    west.name = "West";
    ListsAgree(tested);
    sim::EthernetCiPings pings(tested.id);
    // The answers by list index: 3 is shown as a good connection and 2 as a sufficient one. South
    // has an answer prepared too, but its row is unticked, so its status has to stay empty.
    pings.qualities = {{IndexOf(north), 3}, {IndexOf(south), 0}, {IndexOf(west), 2}};
    gateway->SetRadioBehaviour(&pings);

    WhenUp<CNetworkTestDlg>(CNetworkTestDlg::kResource, [&](CNetworkTestDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Netzwerktest mit 'Zentrale'");
        QTreeWidget* list = List(d);
        // Four interfaces exist and three are listed, because the tested one does not ping itself.
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->headerItem()->text(CNetworkTestDlg::kNameColumn), "Name");
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(list->topLevelItem(r)->checkState(0), Qt::Checked);
        }
        EXPECT_TRUE(FindControl(&d, CNetworkTestDlg::kStart)->isEnabled());
        EXPECT_FALSE(FindControl(&d, CNetworkTestDlg::kStop)->isEnabled());
        // South is left out.
        for (int r = 0; r < 3; ++r) {
            QTreeWidgetItem* row = list->topLevelItem(r);
            if (row->text(CNetworkTestDlg::kNameColumn) == "Süd") row->setCheckState(0, Qt::Unchecked);
        }
        FindControl<QPushButton>(&d, CNetworkTestDlg::kStart)->click();
        Snapshot(&d, "dialog2131");
        // Can be read at once: the click on Start comes back only when the test has run.
        EXPECT_EQ(Statuses(d), (std::map<QString, QString>{{"Nord", "gute Verbindung"},
                                                            {"Süd", ""},
                                                            {"West", "ausreichende Verbindung"}}));
        EXPECT_TRUE(FindControl(&d, CNetworkTestDlg::kStart)->isEnabled());
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(tested, "Netzwerktest...");
    EXPECT_TRUE(seen);
    // `pings` is a local object, so the fixture's own behaviour is put back before it goes out of
    // scope.
    gateway->SetRadioBehaviour(&devices);
    const auto requests = pings.Requests(*gateway);
    ASSERT_EQ(requests.size(), 1u);
    // A single request covers both ticked interfaces, and its payload names the lower of their two
    // indices at place 3.
    const int first = std::min(IndexOf(north), IndexOf(west));
    EXPECT_EQ(requests[0].payload[3], first);
}

TEST_F(NetworkTest, ClosingWaitsUntilTheAbortedTestHasStopped) {
    CComp& tested = Eci(1);
    Eci(2).name = "Nord";
    ListsAgree(tested);
    sim::EthernetCiPings pings(tested.id);
    // The interface does not answer, so the test is still waiting when the queued clicks arrive.
    pings.silent = true;
    gateway->SetRadioBehaviour(&pings);
    // The user's clicks arrive while the test waits for the answer.
    ui.onPump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); };

    bool checkedWhileRunning = false;
    WhenUp<CNetworkTestDlg>(CNetworkTestDlg::kResource, [&](CNetworkTestDlg& d) {
        // Queued before Start is pressed, because that click does not return while the test runs.
        // The 200 ms let it get as far as the ping. The references it captures stay valid, since
        // the outer function is still inside that click.
        Soon(
            [&] {
                EXPECT_TRUE(d.IsRunning());
                EXPECT_EQ(Statuses(d)["Nord"], "Ping läuft...");
                EXPECT_FALSE(FindControl(&d, CNetworkTestDlg::kStart)->isEnabled());
                EXPECT_TRUE(FindControl(&d, CNetworkTestDlg::kStop)->isEnabled());
                Snapshot(&d, "dialog2131-running");
                d.close();  // "Schli&eßen" and the close box are refused
                EXPECT_EQ(RunningDialog<CNetworkTestDlg>(CNetworkTestDlg::kResource), &d);
                FindControl<QPushButton>(&d, CNetworkTestDlg::kStop)->click();
                checkedWhileRunning = true;
            },
            200);
        // Returns only after Stop has ended the test. The row then says that it was aborted, and
        // the window can be closed.
        FindControl<QPushButton>(&d, CNetworkTestDlg::kStart)->click();
        EXPECT_FALSE(d.IsRunning());
        EXPECT_EQ(Statuses(d)["Nord"], "Abgebrochen!");
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(tested, "Netzwerktest...");
    EXPECT_TRUE(seen);
    // The checks made during the run sit in queued work, and this flag proves that they took
    // place.
    EXPECT_TRUE(checkedWhileRunning);
    // The hook and the silent behaviour are removed again, so that nothing of this test acts on
    // what follows, such as the end of the program.
    ui.onPump = {};
    gateway->SetRadioBehaviour(&devices);
}

// The only interface of the project is the tested one itself. The dialog still opens, but its list
// is empty and Start is disabled.
TEST_F(NetworkTest, AnInterfaceAloneHasNothingToTest) {
    CComp& tested = Eci(1);
    ListsAgree(tested);
    WhenUp<CNetworkTestDlg>(CNetworkTestDlg::kResource, [](CNetworkTestDlg& d) {
        Snapshot(&d, "dialog2131-empty");
        EXPECT_EQ(List(d)->topLevelItemCount(), 0);
        EXPECT_FALSE(FindControl(&d, CNetworkTestDlg::kStart)->isEnabled());
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    Command(tested, "Netzwerktest...");
    EXPECT_TRUE(seen);
}

}  // namespace
