// Drag and drop from another program, through the X server: a text, an image, a folder and a
// 50 MB file dropped on the plan and on the text fields on it (a note's text, the rename box).
// The plan opens a dropped project file and nothing else; a field takes a dropped text, or its
// start within its limit, and nothing of the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>

#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/NotizDlg.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/Comp.h"
#include "model/PlanDecorations.h"
#include "model/ZinkoDoc.h"
#include "peer/PeerText.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace desktop_drop {
namespace {

constexpr int kDroppedTextBytes = 200;
constexpr std::uintmax_t kBigFileBytes = 50u * 1024 * 1024;

// What is dragged: the peer's kind, its argument, and the text a field may take of it.
struct Payload {
    std::string name;
    const char* kind;
    QString argument;
    QStringList texts;  // what a field may take of it: none, or one of these
};

// Whether `after` is `before` with a start of `dropped` put in at one place (a line break may
// show as the field likes).
bool TookStartAt(const QString& before, const QString& after, const QString& dropped) {
    const qsizetype added = after.size() - before.size();
    if (added <= 0 || added > dropped.size()) return false;
    for (qsizetype at = 0; at <= before.size(); ++at) {
        if (after.left(at) != before.left(at) || after.mid(at + added) != before.mid(at)) continue;
        const QString piece = after.mid(at, added);
        bool same = true;
        for (qsizetype i = 0; i < piece.size() && same; ++i) {
            same = piece[i] == dropped[i] || dropped[i] == QLatin1Char('\n');
        }
        if (same) return true;
    }
    return false;
}

class DesktopDrop : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        plan = StartWithShownPlan(app, &ui);
        ASSERT_NE(plan, nullptr);
        doc = app->Document();
        peer = std::make_unique<DesktopPeer>();
        ASSERT_TRUE(peer->Started());
        folder = TempFolder();
        const std::filesystem::path big = folder / "gross.vyr";
        { std::ofstream(big, std::ios::binary).put('\0'); }
        std::filesystem::resize_file(big, kBigFileBytes);
        // A file or folder may come into a field as its path or its address.
        const auto asText = [](const std::filesystem::path& p) {
            const QString path = QString::fromStdString(p.string());
            return QStringList{path, QUrl::fromLocalFile(path).toString()};
        };
        payloads = {
            {"a text",
             "text",
             QString::number(kDroppedTextBytes),
             {LongPeerText(kDroppedTextBytes)}},
            {"an image", "image", {}, {}},
            {"a folder", "url", QString::fromStdString(folder.string()), asText(folder)},
            {"a 50 MB file", "url", QString::fromStdString(big.string()), asText(big)},
        };
    }
    void TearDown() override {
        peer.reset();
        Modes(TestState()) = PlanModes{};
    }

    // The note placed with "Projekt-Notiz" and a real click on the plan: its text field.
    QPlainTextEdit* PlaceNote() {
        Soon([this] { RealClick(plan, QPoint(120, 120)); }, 200);
        app->Frame()->UpdateCommandStates();
        QAction* action = app->Frame()->Action(cmd::kInsertNote);
        if (!action || !action->isEnabled()) return nullptr;
        action->trigger();
        if (doc->notes.empty()) return nullptr;
        auto* window = dynamic_cast<NotizWindow*>(doc->notes.back()->window.get());
        return window && window->Dialog() ? window->Dialog()->Edit() : nullptr;
    }
    // The rename box of a device on the plan.
    QLineEdit* OpenRenameBox() {
        const std::uint32_t id = AddComp(*doc, 16, 400, 300, "Licht").id;
        app->Frame()->View()->UpdateAllViews();
        int item = -1;
        if (!plan->FindItemByCompId(id, &item)) return nullptr;
        plan->EditLabel(item);
        for (QLineEdit* edit : plan->findChildren<QLineEdit*>()) {
            if (edit->isVisible()) return edit;
        }
        return nullptr;
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CPlanListCtrl* plan = nullptr;
    CZinkoDoc* doc = nullptr;
    std::unique_ptr<DesktopPeer> peer;
    std::filesystem::path folder;
    std::vector<Payload> payloads;
};

// Nothing of it is a project: the project on show stays, and what is no project file is refused
// with a message.
TEST_F(DesktopDrop, OnThePlan) {
    AddComp(*doc, 16, 100, 100, "Licht");
    app->Frame()->View()->UpdateAllViews();
    doc->SetModifiedFlag(false);
    const std::filesystem::path path = doc->GetPathName();
    for (const Payload& payload : payloads) {
        SCOPED_TRACE(payload.name);
        ui.calls.clear();
        // The plan is far larger than the window: the middle of the part on the screen.
        const QPoint middle = plan->visibleRegion().boundingRect().center();
        const std::optional<int> action =
            peer->DragTo(payload.kind, payload.argument, plan, middle);
        ASSERT_TRUE(action.has_value()) << "the drop did not end";
        RunLoop(1);
        ASSERT_EQ(doc, app->Document());
        EXPECT_EQ(doc->comps.size(), 1u);
        EXPECT_EQ(doc->GetPathName(), path);
        const bool said = std::any_of(ui.calls.begin(), ui.calls.end(),
                                      [](const auto& call) { return call.kind == "message"; });
        if (payload.argument.startsWith('/')) {
            EXPECT_TRUE(said) << "a dropped file that is no project was not refused";
        } else {
            EXPECT_EQ(*action, 0) << "the plan took what is no file";
        }
    }
}

// A note's text and the rename box: each takes the text (its start up to its limit) where it was
// dropped, and nothing else.
TEST_F(DesktopDrop, OnTextFields) {
    QPlainTextEdit* note = PlaceNote();
    ASSERT_NE(note, nullptr) << "no note";
    note->setPlainText("Flur");
    struct Field {
        const char* name;
        QPointer<QWidget> widget;
        std::function<QString()> text;
    };
    std::vector<Field> fields{
        {"the note", note->viewport(), [note] { return note->toPlainText(); }}};
    // The second program's drag handle takes no focus (as a dock or a panel), so the rename box
    // stays open through the drags; should it end its edit, the name it gave the device is looked
    // at.
    const QPointer<QLineEdit> rename = OpenRenameBox();
    ASSERT_NE(rename, nullptr) << "no rename box";
    const std::uint32_t renamed = doc->comps.back()->id;
    fields.push_back({"the rename box", rename.data(), [this, rename, renamed] {
                          if (rename) return rename->text();
                          const CComp* comp = doc->FindCompById(renamed);
                          return comp ? QString::fromStdString(comp->GetName()) : QString();
                      }});
    for (const Field& field : fields) {
        for (const Payload& payload : payloads) {
            SCOPED_TRACE(std::string(field.name) + ", " + payload.name);
            ASSERT_TRUE(field.widget) << "closed before the drop";
            const QString before = field.text();
            const std::optional<int> action =
                peer->DragTo(payload.kind, payload.argument, field.widget, QPoint(6, 6));
            ASSERT_TRUE(action.has_value()) << "the drop did not end";
            const QString after = field.text();
            const bool sound =
                after == before ||
                std::any_of(payload.texts.begin(), payload.texts.end(),
                            [&](const QString& text) { return TookStartAt(before, after, text); });
            EXPECT_TRUE(sound) << "'" << after.toStdString() << "'";
        }
    }
    EXPECT_LE(QString::fromStdString(doc->notes.back()->text).size(), 255);
}

}  // namespace
}  // namespace desktop_drop
