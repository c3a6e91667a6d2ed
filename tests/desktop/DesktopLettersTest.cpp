// A letter the project file cannot keep, typed or pasted through the real X clipboard into the
// plan's rename box: the box refuses it by name and says which letter, and the device keeps its
// name and has nothing more to load. Typed in the middle of a word with the program's own message
// boxes, the letters after it reach the field, and the refusal's box names the field.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include "DesktopSupport.h"
#include "app/MainFrame.h"
#include "app/NotizDlg.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "sim/SimGateway.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace desktop_letters_test {
namespace {

const std::string kRefusal =
    "Name:\nDas Zeichen „ש“ lässt sich in der Projektdatei nicht speichern (Zeichensatz "
    "Windows-1252). Geben Sie bitte ein anderes Zeichen ein.";

class DesktopRenameLetters : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        plan = StartWithShownPlan(app, &ui);
        ASSERT_NE(plan, nullptr);
        CComp& comp = AddComp(*app->Document(), 16, 120, 120, "Licht");
        comp.pendingMask = 0;
        id = comp.id;
        app->Frame()->View()->UpdateAllViews();
    }
    void TearDown() override {
        Modes(TestState()) = PlanModes{};
        SetClipboardEmpty();
    }
    CComp& Comp() { return *app->Document()->FindCompById(id); }

    // F2's rename box on the device, focused for real keys.
    QLineEdit* OpenRenameBox() {
        int item = -1;
        if (!plan->FindItemByCompId(id, &item)) return nullptr;
        // The box ends when it loses the focus: the window is made active before it opens, so
        // that the window manager's activation cannot take the focus from it.
        if (!FocusForRealInput(plan)) return nullptr;
        plan->EditLabel(item);
        auto* box = plan->findChild<QLineEdit*>();
        if (!box || !FocusForRealInput(box)) return nullptr;
        box->end(false);
        return box;
    }
    bool Refused() {
        return ProcessUntil([&] {
            return std::any_of(ui.calls.begin(), ui.calls.end(),
                               [](const auto& call) { return call.text == kRefusal; });
        });
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CPlanListCtrl* plan = nullptr;
    std::uint32_t id = 0;
};

TEST_F(DesktopRenameLetters, APastedNameWithAForeignLetterIsRefusedAndTheNameStays) {
    QLineEdit* box = OpenRenameBox();
    ASSERT_NE(box, nullptr);
    SetClipboardText(" שלום");
    RealKeys("ctrl+v");
    ASSERT_TRUE(Refused());
    EXPECT_EQ(Comp().name, "Licht");
    EXPECT_EQ(Comp().pendingMask, 0u);
    EXPECT_FALSE(app->Document()->IsModified());
}

TEST_F(DesktopRenameLetters, ATypedForeignLetterIsRefusedWhatTheFileKeepsIsTaken) {
    QLineEdit* box = OpenRenameBox();
    ASSERT_NE(box, nullptr);
    // The letter gets a key of its own first: xdotool would otherwise map one for the moment of
    // the press and take it back, and the program may read the key after the mapping went.
    RunTool("xmodmap", {"-e", "keycode 255 = hebrew_shin"});
    RealKeys("space K");
    ASSERT_TRUE(ProcessUntil([&] { return box->text() == "Licht K"; }));
    RealKeys("hebrew_shin");
    ASSERT_TRUE(Refused());
    EXPECT_EQ(box->text(), "Licht K");
    RealKeys("Return");
    ASSERT_TRUE(ProcessUntil([&] { return Comp().name != "Licht"; }));
    EXPECT_EQ(Comp().name, "Licht K");
}

// A name whose "ü" another program hands out as "u" and a combining mark (as file names from some
// systems come): the device is named with the letter the file keeps, without a refusal.
TEST_F(DesktopRenameLetters, APastedLetterGivenAsBaseAndMarkNamesTheDeviceWithTheLetter) {
    QLineEdit* box = OpenRenameBox();
    ASSERT_NE(box, nullptr);
    SetClipboardText(QStringLiteral(" Ku\u0308che"));
    RealKeys("ctrl+v");
    ASSERT_TRUE(ProcessUntil([&] { return box->text().size() > 5; })) << box->text().toStdString();
    RealKeys("Return");
    ASSERT_TRUE(ProcessUntil([&] { return Comp().name != "Licht"; }));
    EXPECT_EQ(Comp().name, "Licht Küche");
    for (const auto& call : ui.calls) {
        EXPECT_EQ(call.text.find("Das Zeichen"), std::string::npos) << call.text;
    }
}

// Polish, Turkish and Czech letters the file cannot keep, pasted with the middle button from the
// selection: refused naming the first of them, and the name stays.
TEST_F(DesktopRenameLetters, AMiddleButtonPasteOfEasternLettersIsRefusedAndTheNameStays) {
    QLineEdit* box = OpenRenameBox();
    ASSERT_NE(box, nullptr);
    SetClipboardText(QString::fromUtf8(" Łódź ğ ř"));
    RealClick(box, QPoint(box->width() - 4, box->height() / 2), 2);
    ASSERT_TRUE(ProcessUntil([&] {
        return std::any_of(ui.calls.begin(), ui.calls.end(), [](const auto& call) {
            return call.text.find("Das Zeichen „Ł“ lässt sich in der Projektdatei nicht "
                                  "speichern") != std::string::npos;
        });
    })) << box->text().toStdString();
    EXPECT_EQ(box->text(), "Licht");
    // Return ends the rename, and the box goes.
    const QPointer<QLineEdit> shown(box);
    RealKeys("Return");
    ProcessUntil([&] { return !shown || !shown->isVisible(); });
    EXPECT_EQ(Comp().name, "Licht");
    EXPECT_EQ(Comp().pendingMask, 0u);
}

// The program's own message boxes, a gateway to connect to, and "Ł" on a key of its own: typed
// through the X server at xdotool's pace, in the middle of a word, as an installer types
// "Łazienka". The refusal's box is acknowledged with Enter once it has the focus.
class DesktopTypedLetters : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        // xdotool would otherwise map a key for the moment of the press and take it back, and the
        // program may read the key after the mapping went.
        RunTool("xmodmap", {"-e", "keycode 255 = Lstroke"});
        app = StartProgram(nullptr, ProgramStart().WithPort(gateway.PortPath()).Shown());
        ASSERT_NE(app, nullptr);
        plan = app->Frame()->View()->Plan();
        ASSERT_TRUE(ProcessUntil([&] { return plan->isVisible(); }, kGuardMs));
        CComp& comp = AddComp(*app->Document(), 16, 120, 120, "Licht");
        comp.pendingMask = 0;
        id = comp.id;
        app->Frame()->View()->UpdateAllViews();
        attendant.setInterval(20);
        QObject::connect(&attendant, &QTimer::timeout, [this] { Attend(); });
        attendant.start();
    }
    void TearDown() override {
        attendant.stop();
        Modes(TestState()) = PlanModes{};
        if (app) app->Document()->SetModifiedFlag(false);
        CloseProgram(app);
    }
    CComp& Comp() { return *app->Document()->FindCompById(id); }

    // F2's rename box on the device, focused for real keys, the cursor at the end of the name.
    QLineEdit* OpenRenameBox() {
        int item = -1;
        if (!plan->FindItemByCompId(id, &item) || !FocusForRealInput(plan)) return nullptr;
        plan->EditLabel(item);
        auto* box = plan->findChild<QLineEdit*>();
        if (!box || !FocusForRealInput(box)) return nullptr;
        box->end(false);
        return box;
    }
    // A note on the plan, its text box focused for real keys, the cursor at the end of the text.
    QPlainTextEdit* NoteBox() {
        CZinkoDoc& doc = *app->Document();
        doc.notes.push_back(std::make_unique<CNotiz>(plan));
        doc.notes.back()->text = "Zahl";
        doc.notes.back()->rect = {300, 100, 500, 200};
        doc.ShowNotes(true);
        auto* window = dynamic_cast<NotizWindow*>(doc.notes.back()->window.get());
        if (!window || !window->Dialog()) return nullptr;
        QPlainTextEdit* edit = window->Dialog()->Edit();
        if (!FocusForRealInput(edit)) return nullptr;
        edit->moveCursor(QTextCursor::End);
        return edit;
    }
    // The refusal's box, acknowledged with Enter through the X server once the window manager
    // gave it the focus; its text as the user reads it. Empty when none came or it stayed.
    // The next one is taken, whether it came while the keys were typed or comes later.
    std::string AcknowledgeRefusal() {
        const bool done = ProcessUntil(
            [&] { return told.size() > taken && !QApplication::activeModalWidget(); }, kGuardMs);
        return done ? told[taken++] : std::string();
    }
    // Looks for a box in front, which takes the user's input while it is up.
    void Attend() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->isActiveWindow()) return;
        if (std::find(handled.begin(), handled.end(), box) != handled.end()) return;
        const QString focus = QString::fromStdString(RunTool("xdotool", {"getwindowfocus"}));
        if (focus.trimmed() != QString::number(box->winId())) return;
        handled.emplace_back(box);
        told.push_back(box->text().toStdString());
        QTimer::singleShot(0, box, [] { RealKeys("Return"); });
    }

    static constexpr int kGuardMs = 20000;  // a failure guard only, never a measure
    const std::string kRefusedL =
        "Das Zeichen „Ł“ lässt sich in der Projektdatei nicht speichern (Zeichensatz "
        "Windows-1252). Geben Sie bitte ein anderes Zeichen ein.";
    sim::SimGateway gateway;
    std::unique_ptr<CZinkoApp> app;
    CPlanListCtrl* plan = nullptr;
    std::uint32_t id = 0;
    QTimer attendant;
    std::vector<QPointer<QMessageBox>> handled;  // a box is acknowledged once
    std::vector<std::string> told;
    std::size_t taken = 0;  // of the texts told
};

// The plan's rename box keeps every letter typed after the refused one and stays open while the
// box is up; Enter afterwards names the device.
TEST_F(DesktopTypedLetters, TheRenameBoxKeepsTheLettersTypedAfterARefusedOne) {
    QLineEdit* box = OpenRenameBox();
    ASSERT_NE(box, nullptr);
    const QPointer<QLineEdit> field(box);
    RealKeys("space Lstroke a z i e n k a");
    EXPECT_EQ(AcknowledgeRefusal(), "Name:\n" + kRefusedL);
    ASSERT_TRUE(field) << "the refusal's box ended the rename";
    EXPECT_EQ(field->text(), "Licht azienka");
    EXPECT_TRUE(ProcessUntil([&] { return field && field->hasFocus(); }, kGuardMs));
    RealKeys("Return");
    ASSERT_TRUE(ProcessUntil([&] { return Comp().name != "Licht"; }, kGuardMs));
    EXPECT_EQ(Comp().name, "Licht azienka");
}

// Enter typed right after the refused letter brings the refusal first and names nothing: the
// user reads why a letter is missing while the rename box still holds the name.
TEST_F(DesktopTypedLetters, EnterRightAfterARefusedLetterBringsTheRefusalBeforeTheName) {
    QLineEdit* box = OpenRenameBox();
    ASSERT_NE(box, nullptr);
    const QPointer<QLineEdit> field(box);
    RealKeys("space Lstroke a z Return");
    EXPECT_EQ(AcknowledgeRefusal(), "Name:\n" + kRefusedL);
    ASSERT_TRUE(field) << "Enter ended the rename before the refusal was told";
    EXPECT_EQ(field->text(), "Licht az");
    EXPECT_EQ(Comp().name, "Licht");
    EXPECT_EQ(Comp().pendingMask, 0u);
}

// A plan note keeps the letters typed after a refused one, and every refusal in it is headed by
// the note's name, the first as the next: not by the main window's title, nor by nothing.
TEST_F(DesktopTypedLetters, ANoteKeepsTheLettersAfterARefusedOneAndNamesItselfEachTime) {
    QPlainTextEdit* edit = NoteBox();
    ASSERT_NE(edit, nullptr);
    RealKeys("space Lstroke a z i e n k a");
    EXPECT_EQ(AcknowledgeRefusal(), "Notiz:\n" + kRefusedL);
    EXPECT_EQ(edit->toPlainText(), "Zahl azienka");
    EXPECT_EQ(app->Document()->notes.back()->text, "Zahl azienka");
    ASSERT_TRUE(ProcessUntil([&] { return edit->hasFocus(); }, kGuardMs));
    RealKeys("Lstroke");
    EXPECT_EQ(AcknowledgeRefusal(), "Notiz:\n" + kRefusedL);
    EXPECT_EQ(edit->toPlainText(), "Zahl azienka");
}

}  // namespace
}  // namespace desktop_letters_test
