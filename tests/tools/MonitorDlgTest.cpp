// The message monitor: opened from "Aufzeichnen..." on a program connected to the simulated
// gateway, frames appear as they arrive, the idle window costs next to nothing and a pulled
// gateway is told; on a project of its own (ticks driven by the test, a fixed clock): formats,
// filter, options, stop, clearing, saving and the automatic save.

#include <time.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "ToolsTestSupport.h"
#include "app/CommandIds.h"
#include "comm/CommServices.h"
#include "comm/GatewayStringIds.h"
#include "comm/LinkSettings.h"
#include "comm/MonitorRows.h"
#include "comm/ServiceStringIds.h"
#include "comm/ZinkoDocGateway.h"
#include "model/DocStringIds.h"
#include "model/Msg.h"
#include "platform/ProgramServices.h"
#include "sim/SimTelegram.h"
#include "support/qt/WindowFitTest.h"
#include "tools/MonitorDlg.h"
#include "support/TestServices.h"

namespace {

using Dlg = CMonitorDlg;

// Feeds telegram frames to a project and reads back what the monitor makes of them in its list,
// its fields and its saved files. The live tests send the frames through the simulated gateway and
// work the dialog from a script queued before the menu command is triggered. The other tests hand
// frames straight to the document and call Tick themselves, with a clock they set, so nothing
// depends on real time. Several options are held in program-wide state, which is why the fixture
// resets them before and after each test.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A telegram from a device to the tool as the gateway delivers it.
sim::Bytes FromDevice(std::uint16_t type, std::uint32_t serial, std::uint16_t stamp = 100) {
    sim::Telegram t;
    t.msgType = type;
    t.srcSerial = serial;
    t.dstSerial = sim::kToolSerial;
    t.origin = sim::kOriginUserEvent;
    // The stamp counts in steps of 104 microseconds: the default 100 is shown as 0,0104 seconds.
    // The last argument is the signal strength in tenths, so 620 is saved as "-62,0".
    return sim::ReceivedTelegramFrame(sim::EncodeTelegram(t), stamp, 620);
}

QTreeWidget* List(QWidget* dialog) {
    return FindControl<QTreeWidget>(dialog, Dlg::kList);
}

// The texts come in row order. An empty list gives an empty vector, so a caller that uses back()
// or an index must know that a row is there.
std::vector<std::string> Messages(QWidget* dialog) {
    std::vector<std::string> texts;
    QTreeWidget* list = List(dialog);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(StdStr(list->topLevelItem(i)->text(kColumnMessage)));
    return texts;
}

// --- live, through the menu ---

using MonitorLive = ConnectedProgram;

TEST_F(MonitorLive, OpensFromItsMenuShowsFramesWithinATickAndSleepsOnAQuietRadio) {
    CComp& light = AddComp(*doc, 16, 100, 100, "Licht");
    bool ran = false;
    int idleWakeUps = 0;
    // Queued before the command is triggered, since the trigger returns only once the dialog has
    // ended; the click on OK at the end of the script is what lets the test go on.
    Soon([&] {
        auto* dialog = RunningDialog<Dlg>(Dlg::kResource);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), "Aufzeichnen");
        EXPECT_EQ(FindControl<QLineEdit>(dialog, Dlg::kVersion)->text(), "Gateway: V 02 / 07");
        QTreeWidget* list = List(dialog);
        // The new row is counted from what the list already holds, so rows from before do not
        // disturb the check.
        const int before = list->topLevelItemCount();

        // The frame is on the line before the count starts: the next tick shows it (the tick
        // that is due may come first, so at most two).
        gateway->SendFrame(FromDevice(80, light.id));
        while (gateway->QueuedCount() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            // Each measurement has a counter in a block of its own, so the ticks of the arriving
            // frame are not counted as wake-ups of the idle window.
            const WakeUpCounter counter;
            EXPECT_TRUE(RunUntil([&] { return list->topLevelItemCount() == before + 1; }, 10000));
            EXPECT_LE(counter.TicksOf(Dlg::kTickMs), 2) << "more than the next tick";
        }
        EXPECT_EQ(Messages(dialog).back(), "<ON> -> Gateway");
        EXPECT_EQ(FindControl<QLineEdit>(dialog, Dlg::kCounter)->text(),
                  QString::number(before + 1));

        // Open and idle on a quiet radio: nothing wakes the program (no tick polls for frames
        // that do not come).
        {
            const WakeUpCounter counter;
            RunLoop(2000);
            idleWakeUps = counter.WakeUps();
        }

        // Type 80 is 0x50 and is written low byte first, as 50 00. The twelve characters compared
        // are three bytes of two digits, each followed by two blanks.
        FindControl<QRadioButton>(dialog, Dlg::kRadioBytes)->click();
        EXPECT_EQ(Messages(dialog).back().substr(0, 12), "50  00  13  ");
        Snapshot(dialog, "monitor");
        FindControl<QPushButton>(dialog, IDOK)->click();
    });
    app->Frame()->UpdateCommandStates();
    QAction* record = app->Frame()->Action(cmd::kRecord);
    ASSERT_TRUE(record->isEnabled());
    EXPECT_EQ(record->statusTip(), QString::fromUtf8("Möglichkeit zum Analysieren des Datenverkehrs"));
    record->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(doc->monitorFormat, kMonitorBytes) << "the format is remembered by the document";
    EXPECT_LE(idleWakeUps, 5);
}

// The gateway pulled while the monitor records: the user is told within seconds, once, with the
// port's name, and what was recorded stays in the window.
TEST_F(MonitorLive, APulledGatewayIsToldOnceAndTheRecordStays) {
    CComp& light = AddComp(*doc, 16, 100, 100, "Licht");
    // Kept now, while the gateway is still plugged in, for the comparison with the message text at
    // the end.
    const std::string port = gateway->PortPath();
    bool ran = false;
    Soon([&] {
        auto* dialog = RunningDialog<Dlg>(Dlg::kResource);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        gateway->SendFrame(FromDevice(80, light.id));
        // The row has to be in the list before the plug is pulled; otherwise the frame could be
        // lost with the port and the check for the kept record would mean nothing.
        ASSERT_TRUE(RunUntil([&] { return Messages(dialog).size() == 1; }, 5000));
        gateway->Unplug();
        EXPECT_TRUE(
            RunUntil([&] { return ui.CountMessages(gateway_text::kLostDuringMonitor) == 1; }, 5000));
        // Three more tick periods give a repeated message the time to appear.
        RunLoop(3 * Dlg::kTickMs);
        EXPECT_EQ(ui.CountMessages(gateway_text::kLostDuringMonitor), 1);
        EXPECT_EQ(Messages(dialog), std::vector<std::string>{"<ON> -> Gateway"});
        FindControl<QPushButton>(dialog, IDOK)->click();
    });
    app->Frame()->UpdateCommandStates();
    app->Frame()->Action(cmd::kRecord)->trigger();
    EXPECT_TRUE(ran);
    // Compares the whole list of messages, so a second one on closing the dialog or one of another
    // kind fails too.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kLostDuringMonitor});
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_NE(ui.calls.back().text.find("( " + port + " )"), std::string::npos);
}

// --- a project of its own, ticks and clock driven by the test ---

// Answers every file dialog that opens while it lives, once the dialog runs.
class FileDialogAnswer final : public QObject {
public:
    explicit FileDialogAnswer(std::function<void(QFileDialog&)> answer)
        : answer_(std::move(answer)) {
        // A filter on the application sees the events of all its objects, so the test needs no
        // pointer to a file dialog that the program creates deep inside a click.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FileDialogAnswer() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* files = qobject_cast<QFileDialog*>(watched);
        if (files && event->type() == QEvent::Show) {
            // The answer waits for the next turn of the event loop: at the Show event the dialog
            // is not yet running and could not be accepted or rejected properly. With the dialog
            // as the timer's context the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, files, [this, files] { answer_(*files); });
        }
        // The event is only watched; returning true would keep it from the dialog.
        return false;
    }

private:
    std::function<void(QFileDialog&)> answer_;
};

// Holds a project with two named devices and no gateway. The document is declared before the
// dialog that is built on it, so it also outlives the dialog. A test sets its options, calls Open,
// then uses Receive and Tick to move things on.
class MonitorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramMonitorOptions(TestState()) = MonitorOptions{};
        SetAddressNamesInHex(TestState(), false);
        // The ids 500 and 600 are the serials the test telegrams use: one addressed to 600 is
        // listed with the name "Zähler".
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), 16, 500, true, 0));
        doc.comps.back()->name = "Licht";
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), 62, 600, true, 0));
        doc.comps.back()->name = "Zähler";
        // The clock reads the member at each call, so a test moves the time of an open dialog by
        // assigning to now.
        CommServicesOf(TestServices()).monitorClock = [this] { return now; };
        // Each save dialog is first checked for its filters, suffix and suggested name, then
        // accepted with savePath or, if there is none, cancelled. The checks therefore run in
        // every test that saves.
        saveAnswer = std::make_unique<FileDialogAnswer>([this](QFileDialog& files) {
            ++saveDialogs;
            EXPECT_EQ(files.nameFilters(),
                      QStringList({"Monitordaten (*.txt)", "All Files (*.*)"}));
            EXPECT_EQ(files.defaultSuffix(), "txt");
            EXPECT_EQ(files.findChild<QLineEdit*>("fileNameEdit")->text(), "Monitor");
            if (savePath) {
                AcceptFileDialog(files, *savePath);
            } else {
                files.reject();
            }
        });
        now = LocalSeconds(6, 37);
    }
    void TearDown() override {
        // The dialog goes before the program-wide options are put back, so no open dialog sees
        // them change.
        dialog.reset();
        saveAnswer.reset();
        ProgramMonitorOptions(TestState()) = MonitorOptions{};
        SetAddressNamesInHex(TestState(), false);
        SetBeepOnError(TestServices(), false);
    }

    // A time on 3 October 2011: tm counts months from 0 and years from 1900. With tm_isdst at -1
    // mktime itself finds out whether summer time applies, so the hour given is the local hour
    // that the file names show.
    static std::time_t LocalSeconds(int hour, int minute) {
        std::tm t{};
        t.tm_year = 2011 - 1900;
        t.tm_mon = 9;
        t.tm_mday = 3;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        return std::mktime(&t);
    }

    // Options and frames that should be there from the start must be set before this call. The
    // version line is set before Create as well, which puts it into its field.
    void Open() {
        dialog = std::make_unique<Dlg>(doc);
        dialog->versionLine = "Gateway: V ?? / ??";
        dialog->Create();
    }
    // Goes straight into the document; a dialog that is already open shows the row at its next
    // Tick.
    void Receive(const sim::Bytes& frame) { HandleGatewayFrame(doc, frame); }
    template <class T>
    T* Ctl(int id) {
        return FindControl<T>(dialog.get(), id);
    }
    // Qt sends textEdited only for typing, not for setText, so the signal is sent by hand; without
    // it the dialog would not know that the user is at work in the field.
    void TypeFilter(const QString& text) {
        auto* edit = Ctl<QLineEdit>(Dlg::kEditFilter);
        edit->setText(text);
        emit edit->textEdited(text);
    }

    ScriptedUi ui;
    CZinkoDoc doc{true, TestServices()};
    std::unique_ptr<Dlg> dialog;
    std::time_t now = 0;
    std::optional<std::string> savePath;  // the name typed into the save dialog; none: cancelled
    int saveDialogs = 0;
    std::unique_ptr<FileDialogAnswer> saveAnswer;
};

TEST_F(MonitorDialog, ColumnsFormatsAndOptions) {
    Receive(FromDevice(80, 500));
    Receive(FromDevice(81, 500, 100 + 19231));
    Open();
    QTreeWidget* list = List(dialog.get());
    ASSERT_EQ(list->columnCount(), kMonitorColumns);
    EXPECT_EQ(list->headerItem()->text(kColumnMessage), "Nachricht" + QString(64, ' '));
    // At least their usual widths, and wide enough for the longest text they show.
    EXPECT_GE(list->columnWidth(kColumnDate), 65);
    EXPECT_GE(list->columnWidth(kColumnTime), 55);
    for (const char* text : {"30.12.2088", "23:59:58"}) {
        // The third character tells the samples apart: a colon in "23:59:58" means the time
        // column, the dot in "30.12.2088" the date column.
        const int column = text[2] == ':' ? kColumnTime : kColumnDate;
        EXPECT_GT(list->columnWidth(column), list->fontMetrics().horizontalAdvance(text)) << text;
    }
    EXPECT_TRUE(list->isColumnHidden(kColumnDifference));
    windowfit::ExpectTextsFit(*dialog, "monitor");
    EXPECT_EQ(Messages(dialog.get()),
              (std::vector<std::string>{"<ON> -> Gateway", "<OFF> -> Gateway"}));
    EXPECT_EQ(Ctl<QLineEdit>(Dlg::kEditFilter)->text(), "alle");
    EXPECT_EQ(Ctl<QLineEdit>(Dlg::kVersion)->text(), "Gateway: V ?? / ??");

    // Both clicks change the columns of the open list at once, but the date choice reaches the
    // program-wide options only with the click on OK at the end.
    Ctl<QCheckBox>(Dlg::kCheckTimeDifference)->click();
    Ctl<QCheckBox>(Dlg::kCheckDate)->click();
    EXPECT_FALSE(list->isColumnHidden(kColumnDifference));
    EXPECT_TRUE(list->isColumnHidden(kColumnDate));
    // The stamps are 19231 steps apart; times 104 microseconds that is 2,000024 seconds, shown
    // with four decimals.
    EXPECT_EQ(list->topLevelItem(1)->text(kColumnDifference), "+2,0000");

    Ctl<QCheckBox>(Dlg::kCheckColoured)->click();
    EXPECT_EQ(list->topLevelItem(0)->foreground(kColumnMessage).color(), QColor(0, 0, 128));
    EXPECT_TRUE(ProgramMonitorOptions(TestState()).coloured) << "written program-wide at once";
    EXPECT_TRUE(ProgramMonitorOptions(TestState()).showDate)
        << "written back only by \"Ausblenden\"";

    Ctl<QRadioButton>(Dlg::kRadioProtocol)->click();
    EXPECT_EQ(Messages(dialog.get())[0], "TelNr:00, direkt, user event, Netzversorgt, RSSI:0");

    Ctl<QCheckBox>(Dlg::kCheckHex)->click();
    Ctl<QCheckBox>(Dlg::kCheckBeep)->click();
    // These two are in force as soon as they are clicked, before the dialog is closed.
    EXPECT_TRUE(AddressNamesInHex(TestState()));
    EXPECT_TRUE(BeepOnError(TestServices()));

    Ctl<QPushButton>(IDOK)->click();
    EXPECT_FALSE(ProgramMonitorOptions(TestState()).showDate);
    EXPECT_TRUE(ProgramMonitorOptions(TestState()).timeDifference);
    // The fixture owns the dialog, so its fields can still be read after OK has closed it.
    EXPECT_EQ(dialog->format, kMonitorProtocol);
    Snapshot(dialog.get(), "monitor_options");
}

TEST_F(MonitorDialog, FilterErrorsAndTheTypingFlag) {
    Receive(FromDevice(80, 500));
    Receive(FromDevice(81, 500));
    doc.LogGatewayEvent(51, 3);
    sim::Bytes broken = FromDevice(80, 500);
    broken[broken.size() - 6] ^= 0xFF;  // the telegram's CRC
    Receive(broken);
    Open();
    // Four entries are in the log, but the gateway event and the telegram with the bad CRC stay
    // out of the list until errors are shown.
    EXPECT_EQ(Messages(dialog.get()).size(), 2u);

    TypeFilter("51");
    Receive(FromDevice(80, 500));
    dialog->Tick();
    EXPECT_EQ(Ctl<QLineEdit>(Dlg::kEditFilter)->text(), "51") << "typing is not overwritten";
    // While a filter is being typed, the Enter key applies it.
    EXPECT_TRUE(Ctl<QPushButton>(Dlg::kApplyFilter)->isDefault());
    // The typed number is read as hexadecimal: 51 is 0x51, which is type 81, so only the <OFF>
    // telegram is left.
    Ctl<QPushButton>(Dlg::kApplyFilter)->click();
    EXPECT_EQ(Ctl<QLineEdit>(Dlg::kEditFilter)->text(), "0x51");
    EXPECT_EQ(Messages(dialog.get()), (std::vector<std::string>{"<OFF> -> Gateway"}));

    TypeFilter("gateway");
    Ctl<QPushButton>(Dlg::kApplyFilter)->click();
    EXPECT_TRUE(Messages(dialog.get()).empty()) << "notices only with \"Errors anzeigen\"";
    Ctl<QCheckBox>(Dlg::kCheckErrors)->click();
    EXPECT_EQ(
        Messages(dialog.get()),
        (std::vector<std::string>{"Beim Laden war(en) 3 Sendewiederholung(en) nötig. (51, 3)"}));

    // Zero stands for no filter, and the field then shows it as "alle".
    TypeFilter("0");
    Ctl<QPushButton>(Dlg::kApplyFilter)->click();
    EXPECT_EQ(Ctl<QLineEdit>(Dlg::kEditFilter)->text(), "alle");
    Ctl<QCheckBox>(Dlg::kCheckColoured)->click();
    const std::vector<std::string> all = Messages(dialog.get());
    // The first two telegrams, the gateway event, the broken telegram and the <ON> received during
    // typing. They keep the order of arrival, so the broken one has index 3.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3].substr(all[3].size() - 9), "CRC Error");
    EXPECT_EQ(List(dialog.get())->topLevelItem(3)->foreground(kColumnMessage).color(),
              QColor(255, 0, 0));
}

// A filter that names no message type is refused with the field named; the typed text stays,
// through the ticks that follow, and the list keeps the filter it had.
TEST_F(MonitorDialog, AFilterThatNamesNoTypeIsRefusedAndKeptAsTyped) {
    Receive(FromDevice(80, 500));
    Receive(FromDevice(81, 500));
    Open();
    TypeFilter("51");
    Ctl<QPushButton>(Dlg::kApplyFilter)->click();
    ASSERT_EQ(Messages(dialog.get()), (std::vector<std::string>{"<OFF> -> Gateway"}));

    // "10000" is read as hexadecimal and is one more than the highest type, 0xffff. "51xyz" shows
    // that a valid beginning is not enough, and the first text that one bad part among several is
    // refused.
    for (const char* typed : {"zz,999999999999", "999999999999", "10000", "xyz", "51xyz"}) {
        ui.calls.clear();
        TypeFilter(typed);
        Ctl<QPushButton>(Dlg::kApplyFilter)->click();
        ASSERT_EQ(ui.CountMessages(service_text::kBadFilter), 1) << typed;
        const std::string& told = ui.calls.back().text;
        EXPECT_NE(told.find("\"Nachrichtenfilter\""), std::string::npos) << told;
        // Every filter the field takes is named, the words as well as the types.
        EXPECT_NE(told.find("Erlaubt sind \"alle\", \"gateway\" und Werte von 0x01 bis 0xffff."),
                  std::string::npos)
            << told;
        auto* edit = Ctl<QLineEdit>(Dlg::kEditFilter);
        EXPECT_EQ(edit->text(), typed);
        EXPECT_EQ(edit->selectedText(), typed) << "the field is selected to be typed over";
        // An <ON> telegram would show up if the refused text had lifted the filter; the list
        // staying at one <OFF> row proves that 0x51 is still in force.
        Receive(FromDevice(80, 500));
        dialog->Tick();
        EXPECT_EQ(edit->text(), typed) << "a tick does not put a filter back";
        EXPECT_EQ(Messages(dialog.get()), (std::vector<std::string>{"<OFF> -> Gateway"})) << typed;
    }
    TypeFilter("alle");
    Ctl<QPushButton>(Dlg::kApplyFilter)->click();
    // The two telegrams from the start and one <ON> for each of the five refused texts: the filter
    // kept them out of the list, not out of the log.
    EXPECT_EQ(Messages(dialog.get()).size(), 2u + 5u);
}

// At its opening size the message column takes the room the other columns leave: a memory
// telegram with its data shows whole, and a telegram with a bad CRC shows "CRC Error" even where
// its bytes do not fit. Every column can be dragged with the mouse; a hand-sized message column
// keeps its width.
TEST_F(MonitorDialog, TheMessageColumnTakesTheRoomTheOthersLeave) {
    sim::Telegram answer;
    answer.msgType = 48;
    answer.srcSerial = 500;
    answer.dstSerial = sim::kToolSerial;
    answer.origin = sim::kOriginAnswer;
    answer.dataType = 6;
    // The address comes first, low byte first: 0x68, 0x01 is 0x0168, or 360. Then follow the
    // length 8 and the eight data bytes, as the expected text below spells out.
    answer.payload = {0x68, 0x01, 8, 1, 2, 3, 4, 5, 6, 7, 8};
    Receive(sim::ReceivedTelegramFrame(sim::EncodeTelegram(answer), 100, 500));
    sim::Bytes broken = sim::ReceivedTelegramFrame(sim::EncodeTelegram(answer), 200, 500);
    broken[broken.size() - 6] ^= 0xFF;  // the telegram's CRC
    Receive(broken);
    ProgramMonitorOptions(TestState()).showErrors = true;
    Open();
    QTreeWidget* list = List(dialog.get());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QString memory = list->topLevelItem(0)->text(kColumnMessage);
    ASSERT_EQ(StdStr(memory),
              "<GET_EEPROM> -> Gateway (Adr: 360, Len: 8, Daten: 01,02,03,04,05,06,07,08,)");
    const QString crcError = list->topLevelItem(1)->text(kColumnMessage);
    ASSERT_TRUE(crcError.endsWith("CRC Error"));

    constexpr int kCellMargins = 12;
    const QFontMetrics metrics = list->fontMetrics();
    // Cuts a text the way the list does, with its own elide mode and the column width less the
    // cell margins. A text that comes back unchanged fits whole.
    const auto shown = [&](const QString& text) {
        return metrics.elidedText(text, list->textElideMode(),
                                  list->columnWidth(kColumnMessage) - kCellMargins);
    };
    EXPECT_EQ(StdStr(shown(memory)), StdStr(memory)) << "the memory telegram is cut";
    EXPECT_TRUE(shown(crcError).endsWith("CRC Error")) << StdStr(shown(crcError));
    // The quality column is as wide as its heading needs, and takes no spare room.
    EXPECT_LE(list->columnWidth(kColumnQuality), 130);
    // The columns together are exactly as wide as the visible area: no gap at the right and
    // nothing to scroll to.
    EXPECT_EQ(list->header()->length(), list->viewport()->width());
    Snapshot(dialog.get(), "monitor_memory_and_crc_error");

    // Wider options leave the message column less room, the window more.
    Ctl<QCheckBox>(Dlg::kCheckTimeDifference)->click();
    EXPECT_EQ(list->header()->length(), list->viewport()->width());
    windowfit::ExpectTextsFit(*dialog, "monitor with the time differences");
    dialog->resize(dialog->width() + 200, dialog->height());
    // Lets the resize take effect before the widths are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->header()->length(), list->viewport()->width());

    // The mouse drags the border between the message and the quality column.
    QHeaderView* header = list->header();
    // A section that Qt stretches by itself cannot be dragged, so the message column must get its
    // spare room while it stays interactive like the others.
    for (int i = 0; i < kMonitorColumns; ++i)
        EXPECT_EQ(header->sectionResizeMode(i), QHeaderView::Interactive) << i;
    const int before = list->columnWidth(kColumnMessage);
    // The last pixel of the message column, close enough to the border for the header to take the
    // press as a resize.
    const int border = header->sectionViewportPosition(kColumnMessage) + before - 1;
    const int middle = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, middle));
    // A move has no button of its own but must report the left one as held; the header ends the
    // drag if no button is down.
    QMouseEvent move(QEvent::MouseMove, QPointF(border - 100, middle),
                     header->viewport()->mapToGlobal(QPointF(border - 100, middle)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border - 100, middle));
    EXPECT_EQ(list->columnWidth(kColumnMessage), before - 100);
    // The window grows after the drag. Before it, the message column would have taken the extra
    // 100 pixels.
    dialog->resize(dialog->width() + 100, dialog->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(list->columnWidth(kColumnMessage), before - 100) << "the user's width stays";
}

TEST_F(MonitorDialog, StopHoldsRowsBackAndClearEmptiesTheLog) {
    Open();
    Receive(FromDevice(80, 500));
    dialog->Tick();
    EXPECT_EQ(Messages(dialog.get()).size(), 1u);
    Ctl<QPushButton>(Dlg::kStop)->click();
    EXPECT_EQ(Ctl<QPushButton>(Dlg::kStop)->text(), "Start");
    // Arrives while the list is stopped: it goes into the log but not into the list, even after a
    // tick.
    Receive(FromDevice(81, 500));
    dialog->Tick();
    EXPECT_EQ(Messages(dialog.get()).size(), 1u);
    Ctl<QPushButton>(Dlg::kStop)->click();
    EXPECT_EQ(Ctl<QPushButton>(Dlg::kStop)->text(), "Stop");
    // Starting again brings in the held row at once, without waiting for a tick.
    EXPECT_EQ(Messages(dialog.get()).size(), 2u);
    EXPECT_EQ(Ctl<QLineEdit>(Dlg::kCounter)->text(), "2");

    Ctl<QPushButton>(Dlg::kClear)->click();
    // Clearing empties the document's log as well, so the old rows cannot return with the next
    // tick.
    EXPECT_TRUE(doc.messageLog.empty());
    EXPECT_TRUE(Messages(dialog.get()).empty());
    EXPECT_EQ(Ctl<QLineEdit>(Dlg::kCounter)->text(), "0");
    Receive(FromDevice(81, 500));
    dialog->Tick();
    EXPECT_EQ(Messages(dialog.get()), (std::vector<std::string>{"<OFF> -> Gateway"}));
}

TEST_F(MonitorDialog, SavingWritesTheRowsAndHidesSecrets) {
    const std::filesystem::path folder = TempFolder();
    Receive(FromDevice(80, 500));
    // The tool's write of two meter-key bytes, as the gateway reports it.
    sim::Telegram write;
    write.msgType = 49;
    write.srcSerial = sim::kToolSerial;
    write.dstSerial = 600;
    write.dataType = 6;
    // Address 222, low byte first, then the length 2 and the two data bytes. The list and the file
    // show the address and length but a pair of stars for each data byte.
    write.payload = {222, 0, 2, 0x5E, 0x17};
    Receive(sim::ReceivedTelegramFrame(sim::EncodeTelegram(write), 200, 500));
    Open();
    EXPECT_EQ(Messages(dialog.get())[1],
              "<SET_EEPROM> -> Zähler (Adr: 222, Len: 2, Daten: **,**,)");

    savePath.reset();
    Ctl<QPushButton>(Dlg::kSave)->click();  // cancelled: nothing written
    savePath = (folder / "Monitor.txt").string();
    Ctl<QPushButton>(Dlg::kSave)->click();
    const std::string text = ReadAll(folder / "Monitor.txt");
    const std::string date = StdStr(List(dialog.get())->topLevelItem(0)->text(kColumnDate));
    const std::string time = StdStr(List(dialog.get())->topLevelItem(0)->text(kColumnTime));
    // Tabs separate the columns. The stamp 100 gives 0,0104, the two columns after it are empty,
    // and 620 gives -62,0.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              date + "\t" + time + "\t0,0104\t\t\t<ON> -> Gateway\t-62,0\n");
    // The file is written in a single-byte encoding: the umlaut is the one byte E4, not the two
    // bytes it has in UTF-8.
    EXPECT_NE(text.find("Z\xE4hler (Adr: 222, Len: 2, Daten: **,**,)"), std::string::npos);
    EXPECT_EQ(text.find("5e"), std::string::npos);
    EXPECT_EQ(saveDialogs, 2);

    // The folder does not exist, so the file cannot be created and the user must be told.
    savePath = (folder / "missing" / "Monitor.txt").string();
    Ctl<QPushButton>(Dlg::kSave)->click();
    EXPECT_EQ(ui.CountMessages(doc_text::kFileNotSaved), 1);
}

// A device's answer from its password block whose CRC failed is listed and saved with the
// password masked: by its address while the telegram can still be read, wholly when not.
TEST_F(MonitorDialog, DamagedAnswersKeepThePasswordHidden) {
    const std::filesystem::path folder = TempFolder();
    sim::Telegram answer;
    answer.msgType = 48;
    answer.srcSerial = 500;
    answer.dstSerial = sim::kToolSerial;
    answer.origin = sim::kOriginAnswer;
    answer.dataType = 6;
    answer.payload = {30, 0, 19};
    for (const char c : std::string("geheim")) answer.payload.push_back(static_cast<std::uint8_t>(c));
    // Address and length take three bytes; the six letters are filled up with zeros to the 19
    // bytes that the length announces.
    answer.payload.resize(3 + 19, 0);
    const sim::Bytes sound = sim::ReceivedTelegramFrame(sim::EncodeTelegram(answer), 100, 500);
    struct Case {
        const char* what;
        // The index counts from the start of the frame, so the 3 in the cases below stands for the
        // bytes before the telegram.
        std::size_t brokenAt;  // frame index of the byte that is spoilt
    };
    const Case cases[] = {
        {"only the CRC", sound.size() - 6},
        {"the length byte", 3 + 2},
        {"the memory address", 3 + 18},
    };
    ProgramMonitorOptions(TestState()).showErrors = true;
    // Taken by reference, so that the distance from the array's start gives the index 0 to 2 that
    // names the file.
    for (const Case& c : cases) {
        // Empties the log of the case before, so that the one row expected below belongs to this
        // case.
        doc.DeleteMessageLog();
        sim::Bytes broken = sound;
        // Flipping one bit always changes the byte, so the CRC no longer matches, whichever byte
        // is hit.
        broken[c.brokenAt] ^= 0x40;
        Receive(broken);
        Open();
        const std::vector<std::string> rows = Messages(dialog.get());
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0].substr(rows[0].size() - 9), "CRC Error") << c.what;
        // These are the letters of the password in hexadecimal, and 2a is the star. Checking for
        // both shows that the bytes were masked in place and not just left out.
        EXPECT_EQ(rows[0].find("67  65  68  65  69  6d"), std::string::npos) << c.what;
        EXPECT_NE(rows[0].find("2a  2a  2a  2a  2a  2a"), std::string::npos) << c.what;
        // A new file each time: the dialog would ask about replacing the last one.
        savePath = (folder / (std::to_string(&c - cases) + ".txt")).string();
        Ctl<QPushButton>(Dlg::kSave)->click();
        const std::string text = ReadAll(*savePath);
        EXPECT_EQ(text.find("67  65  68"), std::string::npos) << c.what;
        EXPECT_NE(text.find("CRC Error"), std::string::npos) << c.what;
    }
}

TEST_F(MonitorDialog, AutomaticSaveOncePerPeriod) {
    const std::filesystem::path folder = TempFolder();
    Receive(FromDevice(80, 500));
    Open();
    auto* combo = Ctl<QComboBox>(Dlg::kComboAutoSave);
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), "AUS");

    // No name chosen: nothing to save under, the mode goes back to "AUS".
    savePath.reset();
    // setCurrentIndex alone does not send activated, which Qt keeps for a choice made by the user,
    // so the test sends it.
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_EQ(ProgramMonitorOptions(TestState()).autoSaveMode, 0);
    EXPECT_EQ(combo->currentText(), "AUS");

    savePath = (folder / "mon.txt").string();
    combo->setCurrentIndex(2);  // "alle 6 Stunden"
    emit combo->activated(2);
    // The stored mode is not the index in the list: entry 2 is stored as mode 3, while "AUS" is
    // mode 0.
    EXPECT_EQ(ProgramMonitorOptions(TestState()).autoSaveMode, 3);
    dialog->Tick();  // 06:37: the hour is one of the period's
    // Date and time of the save go between the chosen name and its extension, so the files of
    // different periods do not overwrite each other.
    const std::filesystem::path saved = folder / "mon_2011-10-03_06h37.txt";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_NE(ReadAll(saved).find("<ON> -> Gateway"), std::string::npos);
    // What has been written leaves the log and the list, so the next file begins with new rows.
    EXPECT_TRUE(doc.messageLog.empty());
    EXPECT_TRUE(Messages(dialog.get()).empty());

    Receive(FromDevice(81, 500));
    // Three minutes on, still in the hour already served: the new row has to stay in the list.
    now = LocalSeconds(6, 40);
    dialog->Tick();
    EXPECT_EQ(Messages(dialog.get()).size(), 1u) << "one file per period";
    // 7 is not an hour of the six-hour period. This tick takes the clock out of the served hour
    // before 12:00 falls due.
    now = LocalSeconds(7, 0);
    dialog->Tick();
    now = LocalSeconds(12, 0);
    dialog->Tick();
    EXPECT_TRUE(std::filesystem::exists(folder / "mon_2011-10-03_12h00.txt"));
    EXPECT_TRUE(Messages(dialog.get()).empty());
}

TEST_F(MonitorDialog, AFailedAutomaticSaveIsToldOnceAndKeepsTheLog) {
    ProgramMonitorOptions(TestState()).autoSaveMode = 3;
    ProgramMonitorOptions(TestState()).autoSaveBase =
        (TempFolder() / "missing" / "mon.txt").string();
    Receive(FromDevice(80, 500));
    Open();
    // A mode stored earlier is taken over on opening, together with its file name, without a save
    // dialog.
    EXPECT_EQ(Ctl<QComboBox>(Dlg::kComboAutoSave)->currentText(), "alle 6 Stunden");
    dialog->Tick();
    dialog->Tick();
    // Still within the due hour, so the save remains outstanding; the third tick must not bring a
    // second message.
    now = LocalSeconds(6, 50);
    dialog->Tick();
    EXPECT_EQ(ui.CountMessages(doc_text::kFileNotSaved), 1);
    // The log is emptied only after a successful save, so the telegram is still there to be saved
    // later.
    EXPECT_EQ(doc.messageLog.size(), 1u);
    EXPECT_EQ(Messages(dialog.get()).size(), 1u);
}

}  // namespace
