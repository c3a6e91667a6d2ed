// A letter the project file cannot keep, typed or pasted through the real X clipboard into the
// plan's rename box: the box refuses it by name and says which letter, and the device keeps its
// name and has nothing more to load.

#include <gtest/gtest.h>

#include <algorithm>

#include <QLineEdit>
#include <QPointer>

#include "DesktopSupport.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"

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
        Modes() = PlanModes{};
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

}  // namespace
}  // namespace desktop_letters_test
