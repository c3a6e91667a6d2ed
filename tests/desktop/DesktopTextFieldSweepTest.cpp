// Every text field of every window the program opens, pasted into on a real desktop from the
// clipboard another program owns: with nothing copied on the display, with data that carries no
// format, with an image only, with HTML only and with 2 MB of text. The windows come from the
// program's own registries: the device settings and OEM windows of every kind, every entry of the
// main menu and of the plan's menus. Nothing of the first four may change a field; of the long text
// a field takes its start, within its limit, or nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MenuLayout.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/TextDialogs.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "model/Comp.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/SanitizerShare.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace desktop_text_field_sweep {

namespace {

QString TextOf(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(field)) return rich->toPlainText();
    return {};
}

// The field's own limit in characters as the program stored it (a line break counts two, as in
// the stored text); none for a multi-line field that checks its length only when accepted.
std::optional<int> LimitOf(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->maxLength();
    const QVariant limit = field->property("zkMaxChars");
    if (limit.isValid()) return limit.toInt();
    return std::nullopt;
}

int StoredLength(const QWidget* field) {
    const QString text = TextOf(field);
    if (qobject_cast<const QLineEdit*>(field)) return static_cast<int>(text.size());
    return static_cast<int>(text.size() + text.count('\n'));
}

// The widget a click on the field lands on.
QWidget* ClickTarget(QWidget* field) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->viewport();
    if (auto* rich = qobject_cast<QTextEdit*>(field)) return rich->viewport();
    return field;
}

// Puts the cursor at the end with nothing selected: a paste of nothing over a selection would
// rightly remove the selection.
void CursorToEnd(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->deselect();
        line->end(false);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->moveCursor(QTextCursor::End);
    } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        rich->moveCursor(QTextCursor::End);
    }
}

QMenu* StandardContextMenu(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->createStandardContextMenu();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return plain->createStandardContextMenu();
    if (auto* rich = qobject_cast<QTextEdit*>(field)) return rich->createStandardContextMenu();
    return nullptr;
}

// What the clipboard holds, dragged from another program and dropped on the field: the drop
// goes through the same insertion as a paste.
void DropClipboardOn(QWidget* field) {
    QWidget* target = ClickTarget(field);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    const QPoint at(4, 4);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Strg+V, Shift+Einfg, the middle button, the context menu's "Einfügen" (when it is offered)
// and a drop.
void PasteEveryWay(QWidget* field) {
    CursorToEnd(field);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    CursorToEnd(field);
    QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    CursorToEnd(field);
    DropClipboardOn(field);
    CursorToEnd(field);
    QTest::mouseClick(ClickTarget(field), Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
    CursorToEnd(field);
    const std::unique_ptr<QMenu> menu(StandardContextMenu(field));
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") && action->isEnabled()) {
            action->trigger();
        }
    }
}

// What another program left on the clipboard and the selection, none of which a field can take.
struct PeerCopy {
    const char* name;
    bool (DesktopPeer::*copy)();
};
constexpr PeerCopy kNothingToPaste[] = {
    {"nothing copied", &DesktopPeer::CopyNothing},
    {"an owner offering no format", &DesktopPeer::CopyWithoutFormats},
    {"an image only", &DesktopPeer::CopyImage},
    {"HTML only", &DesktopPeer::CopyHtml},
};
// Far more than any field of the program keeps.
constexpr int kLongTextBytes = 2 * 1024 * 1024;

// Whether `after` is `before` with a start of `pasted` added at its end: what a paste at the end
// may leave. A one-line field may show the line breaks as it likes.
bool TookStartOf(const QString& before, const QString& after, const QString& pasted) {
    if (!after.startsWith(before)) return false;
    const QString added = after.mid(before.size());
    const QString start = pasted.left(added.size());
    if (added == start) return true;
    for (qsizetype i = 0; i < added.size(); ++i) {
        if (added[i] != start[i] && start[i] != QLatin1Char('\n')) return false;
    }
    return true;
}

class DesktopTextFieldSweep : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        app = gateway ? StartConnected() : StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        ShowMainWindow(*app);
        frame = app->Frame();
        plan = frame->View()->Plan();
        doc = app->Document();
        ASSERT_TRUE(ProcessUntil([&] { return plan->isVisible(); }));
        // A close is asked about and refused, so that the walk goes on.
        realCanClose = frame->canClose;
        frame->canClose = [] { return false; };
        peer = std::make_unique<DesktopPeer>();
        ASSERT_TRUE(peer->Started());
        longText = LongPeerText(kLongTextBytes);
        QObject::connect(&watcher, &QTimer::timeout, [this] { SweepWhatOpened(); });
        watcher.start(5);
    }
    void TearDown() override {
        watcher.stop();
        if (frame) frame->canClose = realCanClose;
        peer.reset();
        CloseProgram(app);
    }

    // The program connected to the simulated gateway.
    std::unique_ptr<CZinkoApp> StartConnected() {
        auto started = StartProgram(&ui, ProgramStart().WithPort(gateway->PortPath()));
        if (!started) return nullptr;
        if (!GatewayIsOpen(TestState())) started->Document()->OnConnectGateway();
        return GatewayIsOpen(TestState()) ? std::move(started) : nullptr;
    }

    // Runs the command as the user starts it; every window it opens is swept and closed.
    // Whether a window opened.
    bool Run(const std::string& what, const std::function<void()>& command) {
        SCOPED_TRACE(what);
        current = what;
        ui.answers.assign(8, IDCANCEL);
        ui.calls.clear();
        const int before = windowsSwept;
        std::set<QWidget*> shownBefore = Shown();
        command();
        RunLoop(1);
        // A window of its own that is not modal (a monitor, a list) is swept as it stands.
        for (QWidget* window : Shown()) {
            if (shownBefore.count(window)) continue;
            SweepWindow(window);
            window->close();
        }
        return windowsSwept > before;
    }
    // An entry that promises a window ("...") opens one, or says why not.
    void RunEntry(const std::string& path, const std::function<void()>& command) {
        const bool opened = Run(path, command);
        const bool said = std::any_of(ui.calls.begin(), ui.calls.end(),
                                      [](const auto& call) { return call.kind == "message"; });
        if (path.size() > 3 && path.compare(path.size() - 3, 3, "...") == 0) {
            EXPECT_TRUE(opened || said) << path << " opened no window and said nothing";
        }
    }

    void SweepWhatOpened() {
        if (sweeping) return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            sweeping = true;
            if (!answer || !answer(modal)) {
                SweepWindow(modal);
                modal->close();
            }
            sweeping = false;
            return;
        }
        if (Modes(TestState()).placement) Key(plan, Qt::Key_Escape);
    }

    // Each clipboard state is set once for all the window's fields, as the user leaves it while
    // going from field to field.
    void SweepWindow(QWidget* window) {
        ++windowsSwept;
        const std::string name = current + " / " + window->windowTitle().toStdString();
        if (qEnvironmentVariableIsSet("ZK_SWEEP_LOG")) std::fprintf(stderr, "%s\n", name.c_str());
        std::vector<QWidget*> fields;
        for (QWidget* field : window->findChildren<QWidget*>()) {
            const bool text = qobject_cast<QLineEdit*>(field) ||
                              qobject_cast<QPlainTextEdit*>(field) ||
                              qobject_cast<QTextEdit*>(field);
            if (text && field->isEnabled()) fields.push_back(field);
        }
        SweepFields(name, fields);
    }

    // Every way to paste, with each thing another program may have copied that no field can
    // take; then the long text with Strg+V, which a field takes up to its limit or refuses.
    void SweepFields(const std::string& name, const std::vector<QWidget*>& list) {
        std::vector<std::pair<QPointer<QWidget>, QString>> fields;
        for (QWidget* field : list) fields.emplace_back(field, TextOf(field));
        fieldsSwept += static_cast<int>(fields.size());
        const auto where = [&](const QWidget* field) {
            return name + " / field '" + field->objectName().toStdString() + "' (" +
                   field->metaObject()->className() + ")";
        };
        for (const PeerCopy& state : kNothingToPaste) {
            ASSERT_TRUE((peer.get()->*state.copy)()) << state.name;
            for (const auto& [field, before] : fields) {
                if (!field) continue;
                PasteEveryWay(field);
                EXPECT_EQ(TextOf(field), before) << where(field) << ", pasting " << state.name;
            }
        }
        ASSERT_TRUE(peer->CopyText(kLongTextBytes));
        for (const auto& [field, before] : fields) {
            if (!field) continue;
            CursorToEnd(field);
            const QString was = TextOf(field);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            if (!field) continue;
            EXPECT_TRUE(TookStartOf(was, TextOf(field), longText))
                << where(field) << ", pasting a long text: '"
                << TextOf(field).left(80).toStdString() << "'";
            if (const std::optional<int> limit = LimitOf(field)) {
                EXPECT_LE(StoredLength(field), *limit) << where(field) << ", pasting a long text";
            }
        }
    }

    std::set<QWidget*> Shown() const {
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !qobject_cast<QMenu*>(w)) shown.insert(w);
        }
        return shown;
    }

    // --- the registries -------------------------------------------------------------------------

    CComp& Place(int type) {
        CComp& comp = AddComp(*doc, type, 100 + 60 * static_cast<int>(doc->comps.size() % 10),
                              100 + 60 * static_cast<int>(doc->comps.size() / 10), "Gerät");
        comp.swMajor = 200;
        comp.readMask = loadblocks::kAll;
        comp.pendingMask = 0;
        frame->View()->UpdateAllViews();
        return comp;
    }

    std::vector<std::pair<std::string, QAction*>> MainEntries() { return MainMenuEntries(*frame); }

    void RightClickOn(const CComp& comp) {
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(comp.id, &item));
        const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        Mouse(plan, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    // Every enabled entry of the plan's menu that `open` opens with a right click; `open` is
    // called again for each entry and places again what an entry removed. Entries whose command
    // is in `swept` are left out, and those run are added to it.
    void SweepPlanMenu(const std::string& name, const std::function<void()>& open,
                       std::set<int>* swept = nullptr) {
        std::vector<std::pair<std::string, int>> entries;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            EnabledPopupEntries(menu, name, entries);
            return 0;
        });
        open();
        PopupMenu::SetTrackHook(TestState(), {});
        Modes(TestState()) = PlanModes{};
        ASSERT_FALSE(entries.empty()) << name << " did not open";
        for (const auto& [path, chosen] : entries) {
            if (swept && !swept->insert(chosen).second) continue;
            if (qEnvironmentVariableIsSet("ZK_SWEEP_LOG"))
                std::fprintf(stderr, "- %s\n", path.c_str());
            RunEntry(path, [&, chosen = chosen] {
                PopupMenu::SetTrackHook(TestState(),
                                        [chosen](const PopupMenu&) { return chosen; });
                open();
                PopupMenu::SetTrackHook(TestState(), {});
            });
            Modes(TestState()) = PlanModes{};
        }
    }
    // The device of the kind on the plan, placed (again) when it is not there.
    std::uint32_t DeviceOfKind(int type) {
        for (const auto& comp : doc->comps) {
            if (comp->type == type) return comp->id;
        }
        return Place(type).id;
    }
    void RightClickOnKind(int type) { RightClickOn(*doc->FindCompById(DeviceOfKind(type))); }

    // The area bar's menu, whose entry is chosen with the keyboard.
    void OpenAreaMenu(const std::function<void(QMenu&)>& act) {
        const bool inArea = !doc->comps.empty() && doc->comps.front()->area1 == 1;
        CComp& device = inArea ? *doc->comps.front() : *doc->FindCompById(DeviceOfKind(16));
        ::OpenAreaMenu(*doc, *frame, device, act);
    }
    // Every entry that is enabled when its turn comes: the area's copy comes before its paste.
    void SweepAreaMenu() {
        std::vector<std::string> entries;
        OpenAreaMenu([&](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator())
                    entries.push_back(PlainMenuText(action->text()).toStdString());
            }
            menu.close();
        });
        for (const std::string& text : entries) {
            bool enabled = false;
            OpenAreaMenu([&](QMenu& menu) {
                for (QAction* action : menu.actions()) {
                    if (PlainMenuText(action->text()).toStdString() == text)
                        enabled = action->isEnabled();
                }
                menu.close();
            });
            if (!enabled) continue;
            RunEntry("Bereichsmenü/" + text, [&] {
                OpenAreaMenu([&](QMenu& menu) {
                    for (QAction* action : menu.actions()) {
                        if (PlainMenuText(action->text()).toStdString() != text) continue;
                        menu.setActiveAction(action);
                        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                        QApplication::sendEvent(&menu, &enter);
                        return;
                    }
                    menu.close();
                });
            });
            Modes(TestState()) = PlanModes{};
        }
    }

    std::unique_ptr<sim::SimGateway> gateway;  // set by the fixture that needs one
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CMainFrame* frame = nullptr;
    CPlanListCtrl* plan = nullptr;
    CZinkoDoc* doc = nullptr;
    std::function<bool()> realCanClose;
    QTimer watcher;
    std::unique_ptr<DesktopPeer> peer;  // the other program, which owns the clipboard
    QString longText;                   // what it copies as text
    std::string current;
    // A window a test answers itself, to go on where a closed window would end the command:
    // whether it did.
    std::function<bool(QWidget*)> answer;
    bool sweeping = false;
    int windowsSwept = 0;
    int fieldsSwept = 0;
};

constexpr int kHighestKind = 255;

// The settings and OEM windows of every kind of device the program has a window for (under the
// sanitizers a seeded share of the kinds, as for every large sweep).
TEST_F(DesktopTextFieldSweep, EveryDeviceWindow) {
    namespace ds = devicesettings;
    std::vector<int> every;
    for (int type = 0; type <= kHighestKind; ++type) {
        if (ds::SettingsRuleOf(type) || ds::OemRuleOf(type)) every.push_back(type);
    }
    const std::vector<std::size_t> walked =
        sanitizershare::WalkedCases("DesktopTextFieldSweep.EveryDeviceWindow", every.size());
    for (const std::size_t index : walked) {
        const int type = every[index];
        const std::uint32_t id = Place(type).id;
        const std::string kind = "Gerät " + std::to_string(type);
        if (ds::SettingsRuleOf(type)) {
            EXPECT_TRUE(Run(kind + " Einstellungen",
                            [&] { plan->OpenDeviceSettings(*doc->FindCompById(id)); }))
                << kind << ": the settings window did not open";
        }
        if (ds::OemRuleOf(type)) {
            EXPECT_TRUE(
                Run(kind + " OEM", [&] { plan->OpenDeviceOemSettings(*doc->FindCompById(id)); }))
                << kind << ": the OEM window did not open";
        }
    }
    EXPECT_FALSE(walked.empty());
    EXPECT_GT(fieldsSwept, 0);
    std::printf("%zu of %zu kinds, %d windows, %d fields\n", walked.size(), every.size(),
                windowsSwept, fieldsSwept);
}

// Every enabled entry of the plan's menus (of a switching actuator, of a push button, of a
// selection and of the plan itself), of the area bar's menu and of the main menu.
TEST_F(DesktopTextFieldSweep, EveryMenuEntry) {
    for (int type : {16, 1}) {
        SweepPlanMenu("Gerätemenü " + std::to_string(type), [&, type] { RightClickOnKind(type); });
    }
    SweepPlanMenu("Selektionsmenü", [&] {
        DeviceOfKind(16);
        DeviceOfKind(1);
        Modes(TestState()).selection = true;
        plan->SetMultipleSelection(true);
        for (int i = 0; i < plan->ItemCount(); ++i) plan->SelectItem(i, true);
        RightClickOnKind(16);
    });
    SweepPlanMenu("Planmenü", [&] {
        const QPoint empty(plan->width() - 20, plan->height() - 20);
        Mouse(plan, QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, empty, Qt::RightButton, Qt::NoButton);
    });
    SweepAreaMenu();
    frame->ShowAreaBar(false);
    frame->UpdateCommandStates();
    for (const auto& [path, action] : MainEntries()) {
        for (QMenu* menu : frame->findChildren<QMenu*>()) emit menu->aboutToShow();
        if (!action->isEnabled()) continue;
        RunEntry(path, [action = action] { action->trigger(); });
    }
    EXPECT_GT(windowsSwept, 0);
    EXPECT_GT(fieldsSwept, 0);
    std::printf("%d windows, %d fields\n", windowsSwept, fieldsSwept);
}

// The device menu of every known kind: each entry once, at the first kind that offers it (the
// entries other kinds share open their own settings and OEM windows, swept above).
TEST_F(DesktopTextFieldSweep, EveryKindsDeviceMenu) {
    std::set<int> swept;
    int kinds = 0;
    for (int type = 0; type <= kHighestKind; ++type) {
        if (!devicetypes::IsKnownType(type)) continue;
        ++kinds;
        SweepPlanMenu(
            "Gerätemenü " + std::to_string(type), [&, type] { RightClickOnKind(type); }, &swept);
    }
    EXPECT_GT(kinds, 2);
    EXPECT_GT(windowsSwept, 0);
    std::printf("%d kinds, %zu entries, %d windows, %d fields\n", kinds, swept.size(), windowsSwept,
                fieldsSwept);
}

// The windows that only a connected gateway opens: every entry of the main menu with the simulated
// gateway connected (without one, several say why instead of opening their window: the quality
// test, the gateway's software update), and the entries of a switching actuator's menu that are
// greyed without a gateway.
class DesktopTextFieldSweepWithGateway : public DesktopTextFieldSweep {
protected:
    void SetUp() override {
        gateway = std::make_unique<sim::SimGateway>();
        DesktopTextFieldSweep::SetUp();
    }
    // A transfer a command left running ends before the program closes; closing the program
    // takes the document with it and closes the port.
    void TearDown() override {
        if (IsTransferRunning(TestState())) {
            SetAbortRequested(TestState(), true);
            ProcessUntil([] { return !IsTransferRunning(TestState()); }, 30000);
            SetAbortRequested(TestState(), false);
        }
        EndAllOperations();
        if (doc) doc->SetModifiedFlag(false);
        DesktopTextFieldSweep::TearDown();
    }
    // Entries a command makes go away between tries ("Trennen") are connected again.
    void Reconnect() {
        if (!GatewayIsOpen(TestState())) doc->OnConnectGateway();
        frame->UpdateCommandStates();
        for (QMenu* menu : frame->findChildren<QMenu*>()) emit menu->aboutToShow();
    }
};

TEST_F(DesktopTextFieldSweepWithGateway, EveryEntryWithTheGatewayConnected) {
    GatewayClosePort(TestState());
    doc->OnDisconnectGateway();
    frame->UpdateCommandStates();
    std::vector<std::pair<std::string, int>> deviceEntries;
    PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
        EnabledPopupEntries(menu, "Gerätemenü 16", deviceEntries);
        return 0;
    });
    RightClickOnKind(16);
    PopupMenu::SetTrackHook(TestState(), {});
    std::set<int> swept;
    for (const auto& [path, id] : deviceEntries) swept.insert(id);
    Reconnect();
    ASSERT_TRUE(GatewayIsOpen(TestState()));
    SweepPlanMenu(
        "Gerätemenü 16",
        [&] {
            Reconnect();
            RightClickOnKind(16);
        },
        &swept);
    for (const auto& [path, action] : MainEntries()) {
        Reconnect();
        if (!action->isEnabled()) continue;
        RunEntry(path, [action = action] { action->trigger(); });
    }
    EXPECT_GT(windowsSwept, 0);
    EXPECT_GT(fieldsSwept, 0);
    std::printf("%d windows, %d fields\n", windowsSwept, fieldsSwept);
}

// The rename box a read-in opens for every device it found, with "Geräte nach dem Einlesen sofort
// umbenennen" ticked in its settings: swept like every other window, then taken with OK.
TEST_F(DesktopTextFieldSweepWithGateway, TheReadInsRenameBox) {
    sim::SimInstallation installation{*gateway};
    installation.AddDevice(196608u, 16, 7, 0, 7, 1);
    installation.AddDevice(196609u, 19, 8, 0, 7, 2);
    installation.SetMesh({{196608u, 196609u, 62}});
    int renameBoxes = 0;
    answer = [&](QWidget* modal) {
        if (auto* settings = qobject_cast<CProjectSettingsDlg*>(modal)) {
            auto* rename = settings->Control<QCheckBox>(CProjectSettingsDlg::kCheckRename);
            if (!rename || !rename->isVisible()) return false;
            if (!rename->isChecked()) rename->click();
            settings->Control<QPushButton>(IDOK)->click();
            return true;
        }
        auto* box = qobject_cast<CRenameDeviceDlg*>(modal);
        if (!box) return false;
        ++renameBoxes;
        current = "Einlesen / Umbenennen " + std::to_string(renameBoxes);
        SweepWindow(box);
        box->Control<QPushButton>(IDOK)->click();
        return true;
    };
    current = "Einlesen";
    TriggerEnabled(*frame, cmd::kReadIn);
    // The read-in goes on searching the radio afterwards; the test's end stops it.
    EXPECT_TRUE(
        RunUntil([&] { return renameBoxes == 2 && !QApplication::activeModalWidget(); }, 60000))
        << renameBoxes << " rename boxes";
    answer = {};
    EXPECT_GT(fieldsSwept, 0);
    std::printf("%d rename boxes, %d windows, %d fields\n", renameBoxes, windowsSwept, fieldsSwept);
}

}  // namespace

}  // namespace desktop_text_field_sweep
