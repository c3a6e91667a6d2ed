// Every entry of the plan's menus, chosen by a right click as the user chooses it, with every
// window it opens answered untouched: with OK, the project keeps every byte (records, marks and
// what a load would write), stays unmodified and takes no undo step; with Cancel the same. The
// device menu is walked for every known kind, the selection and background menus on a small plan;
// a new entry or window is walked without a test change. Every device window an entry opens runs
// under a commit that holds its device, or is one of the dialogs that only ask; a device window
// that comes up without going through the dialog runner fails the walk too.

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>

#include "app/AreaDialogBar.h"
#include "app/MenuLayout.h"
#include "dialogs/DeviceDialog.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "images/ParameterImage.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "support/TestServices.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/WindowInputs.h"
#include "ui/Commands.h"

namespace menu_window_commit_walk_test {

namespace {

using namespace devdlg;

struct Entry {
    int id;
    QString path;
};

// An answer by no button: the window closed by its frame.
constexpr int kByFrame = -1;

std::string AnswerName(int button) {
    if (button == kByFrame) return "closing by the frame";
    return button == IDOK ? "OK" : "Cancel";
}

// Every enabled entry of the menu and its submenus.
void CollectEnabled(const PopupMenu& menu, const QString& path, std::vector<Entry>& entries) {
    for (const PopupMenu::Entry& e : menu.Entries()) {
        if (e.separator || !e.enabled) continue;
        if (e.submenu) {
            CollectEnabled(*e.submenu, path + e.text + "/", entries);
        } else if (e.id != 0) {
            entries.push_back({e.id, path + e.text});
        }
    }
}

// What an untouched window must leave as it was.
struct ProjectState {
    std::vector<std::uint8_t> project;              // records and marks, as the file keeps them
    std::vector<std::vector<std::uint8_t>> images;  // what a load of every block would write
    bool modified = false;
    int undoIndex = 0;
};

std::vector<std::uint8_t> FullImage(const CComp& comp) {
    CComp copy(comp);
    copy.pendingMask = loadblocks::kAll;
    ApplyLoadRules(TestServices(), copy);
    BuildParameterImage(TestServices(), copy);
    std::vector<std::uint8_t> image = copy.parameterImage;
    image.insert(image.end(), copy.thirdImage.begin(), copy.thirdImage.end());
    return image;
}

// What differs, in words; empty when nothing.
std::string Differences(const ProjectState& before, const ProjectState& after) {
    std::string found;
    if (before.project != after.project) found += " project bytes changed;";
    if (before.images != after.images) found += " a device's load bytes changed;";
    if (before.modified != after.modified) found += " project marked modified;";
    if (before.undoIndex != after.undoIndex) found += " undo step taken;";
    return found;
}

// Every device as it is now and as "Delay Settings..." leaves it at "Laden": with the first
// device's radio test values and their block marked.
struct GivenToAll {
    std::vector<CComp> now;
    std::vector<CComp> expected;
};

GivenToAll RadioTestValuesForAll(const CZinkoDoc& doc) {
    GivenToAll devices;
    if (doc.comps.empty()) return devices;
    const devicesettings::RadioTestValues first =
        devicesettings::RadioTestValuesOf(*doc.comps.front());
    for (const auto& comp : doc.comps) {
        devices.now.emplace_back(*comp);
        devices.expected.emplace_back(*comp);
        devicesettings::TakeRadioTestValues(devices.expected.back(), first);
        devices.expected.back().pendingMask |= loadblocks::kRadioTest;
    }
    return devices;
}

class MenuWindowCommitWalk : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        SetDeviceDialogRunHook(TestState(), [this](const DeviceDialogRun& run) { runs_.push_back(run); });
    }
    void TearDown() override {
        SetDeviceDialogRunHook(TestState(), {});
        PopupMenu::SetTrackHook(TestState(), {});
        ProgramFixture::TearDown();
    }

    // The device windows the last command opened without the commit that holds their device,
    // in words; empty when none. A device dialog that came up while the runner ran none counts.
    std::string UncommittedWindows() {
        std::string found;
        for (const DeviceDialogRun& run : runs_) {
            if (run.committed || IsAskingDeviceDialog(run.resource)) continue;
            found += " window " + std::to_string(run.resource) + " ran without its commit;";
        }
        for (const std::string& window : unrunWindows_) {
            found += " device window \"" + window + "\" came up outside the dialog runner;";
        }
        runs_.clear();
        unrunWindows_.clear();
        return found;
    }

    // "Delay Settings..." at "Laden": every device holds what `expected` holds of the radio test
    // values and their mark, the project is modified and one undo step on; apart from those
    // values and marks, the project keeps every byte.
    void ExpectRadioTestValuesGivenToAll(const ProjectState& before, const GivenToAll& given) {
        const std::vector<CComp>& expected = given.expected;
        ASSERT_EQ(doc->comps.size(), expected.size());
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(UndoIndex(), before.undoIndex + 1);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            CComp& comp = *doc->comps[i];
            const auto held = devicesettings::RadioTestValuesOf(comp);
            const auto wanted = devicesettings::RadioTestValuesOf(expected[i]);
            EXPECT_EQ(std::tie(held.classSpacing, held.minWait, held.minRssiLearning,
                               held.minRssiRouting, held.maxHops, held.ackTimeout),
                      std::tie(wanted.classSpacing, wanted.minWait, wanted.minRssiLearning,
                               wanted.minRssiRouting, wanted.maxHops, wanted.ackTimeout))
                << comp.GetName();
            EXPECT_EQ(comp.pendingMask, expected[i].pendingMask) << comp.GetName();
        }
        // The rest as it was: the values and marks taken back, the file's bytes are the old ones.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            CComp& comp = *doc->comps[i];
            for (const int aux : {8, 9, 11, 12, 13, 14}) comp.Aux(aux) = given.now[i].Aux(aux);
            comp.pendingMask = given.now[i].pendingMask;
        }
        EXPECT_EQ(doc->WriteProjectBytes(), before.project) << "more than the values changed";
    }

    ProjectState State() {
        ProjectState state;
        state.project = doc->WriteProjectBytes();
        for (const auto& comp : doc->comps) state.images.push_back(FullImage(*comp));
        state.modified = doc->IsModified();
        state.undoIndex = UndoIndex();
        return state;
    }

    // A device of the type, read in whole, with a sensor on its table, and that sensor; a real
    // device (found on the radio, not planned) gets the menu's service windows too.
    void PlaceDevices(int type, bool real = false) {
        const std::uint32_t sensor = Place(2, "Taster").id;
        CComp& comp = Place(type, "Gerät");
        if (real) comp.planned = 0;
        comp.swMajor = 200;
        comp.readMask = loadblocks::kAll;
        comp.AppendSensorEntry(sensor, 0, 0);
        comp.pendingMask = 0;
        // As a device the user inserts: the project's list of interfaces knows an interface.
        doc->UpdateEciList();
        deviceId_ = comp.id;
        original_ = std::make_unique<CComp>(comp);
        app->Frame()->View()->UpdateAllViews();
    }

    CComp* Device() { return doc->FindCompById(deviceId_); }

    // The device as the walk placed it, on the plan again if an entry removed it; the plan out of
    // any pick an entry started; the project unmodified.
    void PutBack() {
        if (IsPicking(Modes(TestState()))) QTest::keyClick(plan, Qt::Key_Escape);
        doc = app->Document();
        if (!Device()) {
            CComp& again = Place(original_->type, "Gerät");
            deviceId_ = again.id;
        }
        Device()->CopyFrom(*original_, true);
        Modes(TestState()).connection = false;
        Plan(TestState()).viewFilter = kFilterAllConnections;
        Plan(TestState()).highlighted = nullptr;
        app->Frame()->View()->UpdateAllViews();
        doc->SetModifiedFlag(false);
    }

    QPoint DeviceCentre() {
        int item = -1;
        plan->FindItemByCompId(deviceId_, &item);
        return QRect(plan->ItemPosition(item), QSize(32, 32)).center();
    }

    static void RightClick(QWidget* target, QPoint at) {
        Mouse(target, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(target, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }

    // The enabled entries of the menu the right click opens; the menu is closed without a choice,
    // which must leave the project as it was.
    std::vector<Entry> EntriesAt(const std::function<QPoint()>& at) {
        std::vector<Entry> entries;
        bool shown = false;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            shown = true;
            CollectEnabled(menu, {}, entries);
            return 0;
        });
        const ProjectState before = State();
        RightClick(plan, at());
        PopupMenu::SetTrackHook(TestState(), {});
        EXPECT_TRUE(shown) << "no menu came up";
        EXPECT_EQ(Differences(before, State()), "") << "menu closed without a choice";
        return entries;
    }

    // Chooses the entry by a right click; every window that comes up is answered with the button
    // (IDOK or IDCANCEL) untouched (or, `changed`, the first window after one change in it), or
    // closed when it has none or stays up. Whether one came up.
    bool Choose(const std::function<QPoint()>& at, int id, int button, bool changed = false) {
        return Answer(button, changed, [&] {
            PopupMenu::SetTrackHook(TestState(), [id](const PopupMenu&) { return id; });
            RightClick(plan, at());
            PopupMenu::SetTrackHook(TestState(), {});
        });
    }

    // Runs the command; every window that comes up meanwhile is answered as Choose does.
    bool Answer(int button, const std::function<void()>& command) {
        return Answer(button, false, command);
    }
    bool Answer(int button, bool changed, const std::function<void()>& command) {
        int windows = 0;
        std::set<QWidget*> answered;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                if (IsPicking(Modes(TestState()))) QTest::keyClick(plan, Qt::Key_Escape);
                return;
            }
            if (!answered.insert(modal).second || windows > 8) {
                modal->close();
                return;
            }
            if (changed && windows == 0) {
                std::vector<windowinputs::Input> inputs = windowinputs::InputsOf(*modal, *modal);
                if (!inputs.empty()) inputs.front().give();
            }
            ++windows;
            if (qobject_cast<DeviceDialog*>(modal) && runs_.empty()) {
                unrunWindows_.push_back(modal->windowTitle().toStdString());
            }
            auto* press = modal->findChild<QAbstractButton*>(QString::number(button));
            if (press && press->isEnabled() && press->isVisible()) {
                press->click();
            } else {
                modal->close();
            }
        });
        poll.start(0);
        command();
        poll.stop();
        return windows > 0;
    }

    // Walks every entry of the menu at the point: each is chosen twice, its windows answered
    // with OK and with Cancel; an entry that opened a window must leave the project as it was.
    void Walk(const std::string& menuName, const std::function<QPoint()>& at,
              const std::function<void()>& prepare) {
        WalkAnswering(menuName, at, prepare, {IDOK, IDCANCEL}, false);
    }

    // The same with the given answers; `changed`: the first window gets one change before it.
    // `afterWindow` looks at the project after an entry that opened a window.
    void WalkAnswering(const std::string& menuName, const std::function<QPoint()>& at,
                       const std::function<void()>& prepare, std::initializer_list<int> buttons,
                       bool changed,
                       const std::function<void(const std::string&)>& afterWindow = {}) {
        prepare();
        const std::vector<Entry> entries = EntriesAt(at);
        EXPECT_FALSE(entries.empty()) << menuName;
        for (const Entry& entry : entries) {
            for (const int button : buttons) {
                PutBack();
                prepare();
                const ProjectState before = State();
                const bool opened = Choose(at, entry.id, button, changed);
                if (opened) {
                    EXPECT_EQ(Differences(before, State()), "")
                        << menuName << " \"" << entry.path.toStdString() << "\" answered with "
                        << (changed ? "a change and " : "") << AnswerName(button);
                    if (afterWindow)
                        afterWindow(menuName + " \"" + entry.path.toStdString() + "\"");
                }
                EXPECT_EQ(UncommittedWindows(), "")
                    << menuName << " \"" << entry.path.toStdString() << "\"";
            }
        }
        PutBack();
    }

    // Walks the menu's entries with every window given one change and cancelled (by its button,
    // and closed by its frame), after an edit of the project that took an undo step (the other
    // device renamed, on a fresh history): the project is as before the window, and Undo then
    // takes back that edit.
    void WalkChangedAndCancelled(const std::string& menuName, const std::function<QPoint()>& at,
                                 const std::function<void()>& prepare) {
        std::vector<std::uint8_t> beforeEdit;
        const auto editBefore = [&] {
            prepare();
            doc->comps.front()->name = "Taster";
            PushUndoSnapshot(TestServices(), true);
            beforeEdit = doc->WriteProjectBytes();
            doc->comps.front()->name = "Vorher";
            PushUndoSnapshot(TestServices(), false);
            doc->SetModifiedFlag(false);
        };
        const auto undoTheEdit = [&](const std::string& what) {
            EXPECT_EQ(UndoSteps(TestServices(), 1), 1) << what;
            doc = app->Document();
            EXPECT_EQ(doc->WriteProjectBytes(), beforeEdit) << what << ": Undo after Cancel";
            EXPECT_EQ(RedoSteps(TestServices(), 1), 1) << what;
            doc = app->Document();
        };
        WalkAnswering(menuName, at, editBefore, {IDCANCEL, kByFrame}, true, undoTheEdit);
    }

    std::uint32_t deviceId_ = 0;
    std::unique_ptr<CComp> original_;
    std::vector<DeviceDialogRun> runs_;
    std::vector<std::string> unrunWindows_;
};

// --- the device menu of every kind ---------------------------------------------------------------

class DeviceMenuWindowWalk : public MenuWindowCommitWalk,
                             public ::testing::WithParamInterface<std::tuple<int, bool>> {};

std::vector<int> KnownTypes() {
    std::vector<int> types;
    for (int type = 0; type <= 255; ++type) {
        if (devicetypes::IsKnownType(type)) types.push_back(type);
    }
    return types;
}

TEST_P(DeviceMenuWindowWalk, AnUntouchedWindowLeavesTheProjectAsItWas) {
    const auto [type, real] = GetParam();
    PlaceDevices(type, real);
    Walk(std::string(real ? "real" : "planned") + " device menu of type " + std::to_string(type),
         [this] { return DeviceCentre(); }, [] {});
}

INSTANTIATE_TEST_SUITE_P(EveryKnownType, DeviceMenuWindowWalk,
                         ::testing::Combine(::testing::ValuesIn(KnownTypes()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return "type" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_real" : "_planned");
                         });

// The same windows, each given one change and then cancelled, after an edit of the project that
// took an undo step: the project is as before the window, and Undo then takes back that edit.
TEST_P(DeviceMenuWindowWalk, AWindowChangedThenCancelledLeavesTheProjectAsItWas) {
    const auto [type, real] = GetParam();
    PlaceDevices(type, real);
    WalkChangedAndCancelled(
        std::string(real ? "real" : "planned") + " device menu of type " + std::to_string(type),
        [this] { return DeviceCentre(); }, [] {});
}

// --- the selection and background menus ----------------------------------------------------------

TEST_F(MenuWindowCommitWalk, SelectionMenuWindowsLeaveTheProjectAsTheyFoundIt) {
    constexpr int kSwitchActuator = 1;
    PlaceDevices(kSwitchActuator);
    Walk("selection menu", [this] { return DeviceCentre(); }, [this] {
        SetSelectionMode(true);
        Select({Device()});
    });
    SetSelectionMode(false);
}

TEST_F(MenuWindowCommitWalk, BackgroundMenuWindowsLeaveTheProjectAsTheyFoundIt) {
    constexpr int kSwitchActuator = 1;
    PlaceDevices(kSwitchActuator);
    Walk("background menu", [] { return QPoint(40, 420); }, [] {});
}

TEST_F(MenuWindowCommitWalk, SelectionAndBackgroundMenuWindowsChangedThenCancelledLeaveNoTrace) {
    constexpr int kSwitchActuator = 1;
    PlaceDevices(kSwitchActuator);
    WalkChangedAndCancelled(
        "selection menu", [this] { return DeviceCentre(); },
        [this] {
            SetSelectionMode(true);
            Select({Device()});
        });
    SetSelectionMode(false);
    WalkChangedAndCancelled(
        "background menu", [] { return QPoint(40, 420); }, [] {});
}

// --- the main menu ------------------------------------------------------------------------------

// Every entry of the main menu as its layout lists it, with the action that carries it out.
void CollectMainEntries(QMenu& menu, const QString& path,
                        std::vector<std::pair<QString, QAction*>>& entries) {
    emit menu.aboutToShow();
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString entry = path + "/" + action->text();
        if (QMenu* sub = action->menu()) {
            CollectMainEntries(*sub, entry, entries);
        } else {
            entries.emplace_back(entry, action);
        }
    }
}

TEST_F(MenuWindowCommitWalk, MainMenuWindowsLeaveTheProjectAsTheyFoundIt) {
    constexpr int kSwitchActuator = 1;
    PlaceDevices(kSwitchActuator);
    CMainFrame& frame = *app->Frame();
    std::vector<std::pair<QString, QAction*>> entries;
    for (const MenuItem& popup : MainMenuLayout()) {
        if (QMenu* menu = frame.Popup(QString::fromStdString(popup.text)))
            CollectMainEntries(*menu, menu->title(), entries);
    }
    ASSERT_FALSE(entries.empty());
    for (const auto& [path, action] : entries) {
        // "Beenden" ends the program the walk runs in.
        if (path.endsWith("Beenden")) {
            std::printf("not walked: %s (ends the program)\n", path.toStdString().c_str());
            continue;
        }
        // "Delay Settings..." shows the first device's values and at "Laden" gives them to every
        // device, also untouched: exactly that, and nothing else, is what its OK leaves.
        const bool givesToAll = path.endsWith("Delay Settings...");
        for (const int button : {IDOK, IDCANCEL}) {
            PutBack();
            frame.UpdateCommandStates();
            for (QMenu* menu : frame.findChildren<QMenu*>()) emit menu->aboutToShow();
            if (!action->isEnabled()) continue;
            // The history starts afresh, so that the step taken shows below its limit.
            if (givesToAll) PushUndoSnapshot(TestServices(), true);
            const ProjectState before = State();
            const GivenToAll expected = RadioTestValuesForAll(*doc);
            const bool opened = Answer(button, [action = action] { action->trigger(); });
            doc = app->Document();
            if (givesToAll) {
                EXPECT_TRUE(opened) << "\"Delay Settings...\" opened no window";
            }
            if (opened && givesToAll && button == IDOK) {
                ExpectRadioTestValuesGivenToAll(before, expected);
            } else if (opened) {
                EXPECT_EQ(Differences(before, State()), "")
                    << "main menu \"" << path.toStdString() << "\" answered with "
                    << (button == IDOK ? "OK" : "Cancel");
            }
            EXPECT_EQ(UncommittedWindows(), "") << "main menu \"" << path.toStdString() << "\"";
        }
    }
    PutBack();
}

// --- the area bar's menu -------------------------------------------------------------------------

// The enabled entries of the menu that is up.
void CollectAreaEntries(QMenu& menu, const QString& path, std::vector<QString>& entries) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isEnabled()) continue;
        if (QMenu* sub = action->menu()) {
            CollectAreaEntries(*sub, path + action->text() + "/", entries);
        } else {
            entries.push_back(path + action->text());
        }
    }
}

QAction* AreaEntry(QMenu& menu, const QString& path, const QString& wanted) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        if (QMenu* sub = action->menu()) {
            if (QAction* found = AreaEntry(*sub, path + action->text() + "/", wanted)) return found;
        } else if (path + action->text() == wanted) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(MenuWindowCommitWalk, AreaBarMenuWindowsLeaveTheProjectAsTheyFoundIt) {
    constexpr int kSwitchActuator = 1;
    PlaceDevices(kSwitchActuator);
    doc->rootLevel->AddChild(doc->FindOrAddArea(1, "Keller", true));
    Device()->area1 = 1;
    original_->area1 = 1;
    app->Frame()->ShowAreaBar(true);
    app->Frame()->RefreshAreaTree();
    AreaDialogBar& bar = *app->Frame()->AreaBar();
    doc->SetModifiedFlag(false);
    // Opens the area's menu; `act` gets it while it is up, and closes it or triggers an entry.
    auto withMenu = [&](const std::function<void(QMenu&)>& act) {
        bool shown = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || shown) return;
            shown = true;
            act(*menu);
        });
        look.start(0);
        QTreeWidgetItem* item = bar.ItemOfPath(1, 0, 0);
        ASSERT_NE(item, nullptr);
        bar.ShowAreaMenu(item, bar.mapToGlobal(QPoint(10, 10)));
        look.stop();
        EXPECT_TRUE(shown) << "no area menu came up";
    };
    std::vector<QString> entries;
    const ProjectState unchosen = State();
    withMenu([&](QMenu& menu) {
        CollectAreaEntries(menu, {}, entries);
        menu.close();
    });
    EXPECT_EQ(Differences(unchosen, State()), "") << "area menu closed without a choice";
    ASSERT_FALSE(entries.empty());
    for (const QString& entry : entries) {
        for (const int button : {IDOK, IDCANCEL}) {
            PutBack();
            const ProjectState before = State();
            const bool opened = Answer(button, [&] {
                withMenu([&](QMenu& menu) {
                    // Chosen as the user chooses it: the entry made current, then Enter.
                    QAction* action = AreaEntry(menu, {}, entry);
                    ASSERT_NE(action, nullptr) << entry.toStdString();
                    auto* owner = qobject_cast<QMenu*>(action->parent());
                    QMenu& holder = owner ? *owner : menu;
                    if (&holder != &menu) holder.popup(menu.pos());
                    holder.setActiveAction(action);
                    QTest::keyClick(&holder, Qt::Key_Return);
                    if (menu.isVisible()) menu.close();
                });
            });
            if (opened) {
                EXPECT_EQ(Differences(before, State()), "")
                    << "area bar menu \"" << entry.toStdString() << "\" answered with "
                    << (button == IDOK ? "OK" : "Cancel");
            }
            EXPECT_EQ(UncommittedWindows(), "")
                << "area bar menu \"" << entry.toStdString() << "\"";
        }
    }
    PutBack();
}

}  // namespace

}  // namespace menu_window_commit_walk_test
