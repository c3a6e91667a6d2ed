// The group windows: in the plan's selection mode a device's settings window edits every selected
// device of its kind at once ("Gruppe (...)"). Every kind with a settings window is swept with
// four devices read in from different memories, each of them once the device whose window opens
// (the lead) and otherwise a member:
//  - OK without touching anything changes no byte of any of the three;
//  - a value typed, moved, ticked or chosen in the lead's window reaches every member exactly as
//    the member's own window stores the same input, and nothing else of the member changes; a
//    window that edits only its own device (its kind copies nothing) leaves every member as it was.
// The second check runs every input twice on devices placed alike (same ids, names and places):
// once through the group window, once through each member's own window.
// The selection menu's "Gruppe Grundeinstellung konfigurieren" opens the same group window by
// another way (its own commit): its untouched OK is walked beside the settings command's, and
// neither takes an undo step or marks the project modified; a Cancel after every input gives
// every device back, by either way.

#include <array>
#include <iostream>
#include <optional>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "model/LoadBlocks.h"
#include "support/TypeTable.h"
#include "support/qt/UntouchedSweep.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace group_window_sweep_test {

namespace {

using namespace untouched;
namespace ds = devicesettings;

constexpr std::size_t kGroupSize = 4;

bool SweptHere(int type) {
    const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
    return rule && rule->form != ds::SettingsForm::RoomManagerSheet;
}

// Memories of all ones (send parameters on no step, every flag set), of 61 in every byte, of zeros
// and of twos, as read in: where a read-in repairs the first three to one code, the twos hold
// another (a list's second entry), so a member's own value shows against the lead's.
const std::vector<StoredSet>& GroupSets() {
    static const std::vector<StoredSet> sets = [] {
        std::vector<StoredSet> chosen;
        for (const char* name : {"ones", "sixtyOne", "zeros", "two"}) {
            for (const StoredSet& set : StoredSets()) {
                if (set.name == name) chosen.push_back(set);
            }
        }
        return chosen;
    }();
    return sets;
}

// One input of the lead's window, found by the control's name, and what it is set to.
struct Input {
    enum class Kind { Edit, Slider, Check, Radio } kind;
    QString name;
    QString text;      // Edit: the text typed
    int position = 0;  // Slider: the position moved to; Check: the state clicked to
};

std::string Describe(const Input& input) {
    return input.name.toStdString() + " -> " +
           (input.kind == Input::Kind::Edit ? input.text.toStdString()
                                            : std::to_string(input.position));
}

// Inputs that stay the lead's own by design: the radiator thermostat's frost protection is not
// copied to its group, nor are the dimming and analog actuators' limits (their group takes the
// power-return behaviour and the battery blink only).
bool LeadOnly(int type, const Input& input) {
    if (type == 65) return input.name == QLatin1String("1008");
    return (type == 17 || type == 25) &&
           (input.name == QLatin1String("upperLimit") || input.name == QLatin1String("lowerLimit"));
}

// Texts typed into an edit, tried in turn until the group window takes one.
const QStringList& TypedTexts() {
    static const QStringList texts{"5", "1", "20", "0,5", "21,5", "100", "0"};
    return texts;
}

class GroupWindowSweep : public UntouchedSweepFixture, public ::testing::WithParamInterface<int> {
protected:
    using Group = std::array<CComp*, kGroupSize>;

    // The three devices, placed in the same order every time (so with the same ids and places).
    Group PlaceGroup(int type, int version) {
        Group group{};
        for (std::size_t i = 0; i < kGroupSize; ++i) {
            group[i] = &PlaceWith(type, version, GroupSets()[i]);
        }
        return group;
    }
    void RemoveGroup(const Group& group) {
        auto& comps = doc->comps;
        for (const CComp* comp : group) {
            comps.erase(std::find_if(comps.begin(), comps.end(),
                                     [comp](const auto& c) { return c.get() == comp; }));
        }
        app->Frame()->View()->UpdateAllViews();
    }

    // Opens the device's settings as the plan does (in selection mode: the group window), lets
    // `act` work on it and presses OK. Nothing when the kind offers no window at this version;
    // else whether OK closed it without a message.
    std::optional<bool> RunWindow(CComp& comp, const std::function<bool(Dialog&)>& act) {
        ui.calls.clear();
        bool closed = false;
        const bool opened = OpenFromPlan(comp, false, [&](Dialog& window) {
            title = window.windowTitle();
            if (act(window)) PressOk(window);
            closed = !window.isVisible();
        });
        if (!opened) return std::nullopt;
        const bool quiet = std::none_of(ui.calls.begin(), ui.calls.end(),
                                        [](const auto& call) { return call.kind == "message"; });
        return closed && quiet;
    }

    std::optional<bool> RunGroupWindow(const Group& group, std::size_t lead,
                                       const std::function<bool(Dialog&)>& act) {
        SetSelectionMode(true);
        for (const CComp* comp : group) Select({comp});
        const std::optional<bool> result = RunWindow(*group[lead], act);
        SetSelectionMode(false);
        return result;
    }

    // The same group window as the selection menu opens it: the devices read in whole (else the
    // menu offers only their removal), selected, and "Gruppe Grundeinstellung konfigurieren"
    // chosen in the menu of a right click on the lead. Nothing when the kind has no group window
    // (the menu says so); else whether OK closed it without a message.
    std::optional<bool> RunMenuGroupWindow(const Group& group, std::size_t lead,
                                           const std::function<bool(Dialog&)>& act) {
        SetSelectionMode(true);
        for (const CComp* comp : group) Select({comp});
        PopupMenu::SetTrackHook(TestState(), [](const PopupMenu& menu) {
            return FindEntry(menu, QStringLiteral("Gruppe Grundeinstellung konfigurieren"));
        });
        ui.calls.clear();
        bool opened = false;
        bool closed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window || opened) return;
            opened = true;
            if (act(*window)) PressOk(*window);
            closed = !window->isVisible();
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        });
        poll.start(0);
        int item = -1;
        plan->FindItemByCompId(group[lead]->id, &item);
        const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        Mouse(plan, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        poll.stop();
        PopupMenu::SetTrackHook(TestState(), {});
        SetSelectionMode(false);
        if (!opened) return std::nullopt;
        const bool quiet = std::none_of(ui.calls.begin(), ui.calls.end(),
                                        [](const auto& call) { return call.kind == "message"; });
        return closed && quiet;
    }

    // The inputs the lead's group window offers: every shown and enabled edit, slider, check box
    // and radio button that is not chosen yet.
    std::vector<Input> InputsOf(Dialog& window) {
        std::vector<Input> inputs;
        auto usable = [&window](const QWidget* w) {
            return !w->objectName().isEmpty() && w->isVisibleTo(&window) && w->isEnabled();
        };
        for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
            if (!usable(edit) || edit->isReadOnly()) continue;
            inputs.push_back({Input::Kind::Edit, edit->objectName(), {}, 0});
        }
        for (const QSlider* slider : window.findChildren<QSlider*>()) {
            if (!usable(slider)) continue;
            const int to =
                slider->value() < slider->maximum() ? slider->value() + 1 : slider->value() - 1;
            inputs.push_back({Input::Kind::Slider, slider->objectName(), {}, to});
        }
        for (const QCheckBox* box : window.findChildren<QCheckBox*>()) {
            if (!usable(box)) continue;
            inputs.push_back({Input::Kind::Check, box->objectName(), {}, box->isChecked() ? 0 : 1});
        }
        for (const QRadioButton* radio : window.findChildren<QRadioButton*>()) {
            if (!usable(radio) || radio->isChecked()) continue;
            inputs.push_back({Input::Kind::Radio, radio->objectName(), {}, 1});
        }
        return inputs;
    }

    // Gives the input as the user does; false when the window has no such control to use.
    static bool Give(Dialog& window, const Input& input) {
        QWidget* control = window.findChild<QWidget*>(input.name);
        if (!control || !control->isVisibleTo(&window) || !control->isEnabled()) return false;
        switch (input.kind) {
            case Input::Kind::Edit:
                Type(static_cast<QLineEdit*>(control), input.text);
                return true;
            case Input::Kind::Slider: {
                auto* slider = static_cast<QSlider*>(control);
                slider->setSliderPosition(input.position);
                slider->triggerAction(QAbstractSlider::SliderMove);
                return true;
            }
            case Input::Kind::Check: {
                // A box shown half ticked (a stored value it cannot show) is clicked on until it
                // stands as the input has it, as the user does: its first click ticks it.
                auto* box = static_cast<QCheckBox*>(control);
                const Qt::CheckState wanted = input.position != 0 ? Qt::Checked : Qt::Unchecked;
                for (int click = 0; click < 3 && box->checkState() != wanted; ++click) box->click();
                return box->checkState() == wanted;
            }
            case Input::Kind::Radio:
                static_cast<QRadioButton*>(control)->click();
                return true;
        }
        return false;
    }

    struct Result {
        std::array<Bytes, kGroupSize> records;
        std::array<Bytes, kGroupSize> images;
    };
    struct Grouped {
        Result before;
        Result after;
    };
    static Result Take(const Group& group) {
        Result result;
        for (std::size_t i = 0; i < kGroupSize; ++i) {
            result.records[i] = Record(*group[i]);
            result.images[i] = Image(*group[i]);
        }
        return result;
    }

    // Runs the input through the lead's group window; the members' values afterwards, or nothing
    // when the window does not take it.
    std::optional<Grouped> ThroughGroup(int type, int version, const Input& input) {
        const Group group = PlaceGroup(type, version);
        const Result before = Take(group);
        const std::optional<bool> taken =
            RunGroupWindow(group, 0, [&](Dialog& w) { return Give(w, input); });
        std::optional<Grouped> result;
        if (taken.value_or(false)) result = Grouped{before, Take(group)};
        RemoveGroup(group);
        return result;
    }

    // The same input in each member's own window, on devices placed as before; a member whose
    // window lacks the control or refuses the input is left out. A member the group left as it
    // was, whose own window takes the input, is noted in `missed` (the kind's group window may
    // copy nothing at all: the test decides once every input was tried).
    void ExpectMembersAsTheirOwnWindows(int type, int version, const Input& input,
                                        const Grouped& run, std::vector<std::string>& missed) {
        const Result& grouped = run.after;
        const Group group = PlaceGroup(type, version);
        for (std::size_t m = 1; m < kGroupSize; ++m) {
            SCOPED_TRACE("member read in from " + GroupSets()[m].name);
            const bool kept = run.before.records[m] == grouped.records[m] &&
                              run.before.images[m] == grouped.images[m];
            if (!kept) copied = true;
            bool given = false;
            const std::optional<bool> taken = RunWindow(*group[m], [&](Dialog& w) {
                given = Give(w, input);
                return given;
            });
            if (!given || !taken.value_or(false)) continue;
            const std::string record = FirstDifference(Record(*group[m]), grouped.records[m]);
            const std::string image = FirstDifference(Image(*group[m]), grouped.images[m]);
            if (kept && !record.empty()) {
                missed.push_back("version " + std::to_string(version) + " " + Describe(input) +
                                 " (member " + GroupSets()[m].name + ", " + record + ")");
                continue;
            }
            EXPECT_EQ(record, "") << "record";
            EXPECT_EQ(image, "") << "image";
        }
        RemoveGroup(group);
    }

    bool copied = false;  // some input of the kind reached a member through the group window
};

TEST_P(GroupWindowSweep, AnUntouchedGroupOkChangesNoByteOfAnyDevice) {
    const int type = GetParam();
    if (!SweptHere(type)) GTEST_SKIP() << "no settings window";
    // The settings command with every device as the lead; the selection menu with one lead per
    // version, in turn, which walks the menu's own commit at every version.
    bool menuOpened = false;
    for (std::size_t v = 0; v < SweptVersions().size(); ++v) {
        const int version = SweptVersions()[v];
        for (std::size_t lead = 0; lead <= kGroupSize; ++lead) {
            const bool byMenu = lead == kGroupSize;
            const std::size_t leading = byMenu ? v % kGroupSize : lead;
            SCOPED_TRACE("version " + std::to_string(version) + ", lead read in from " +
                         GroupSets()[leading].name + (byMenu ? ", from the selection menu" : ""));
            const Group group = PlaceGroup(type, version);
            for (CComp* comp : group) {
                // The radiator thermostat's OK tells the devices that their settings were
                // accepted.
                if (type == 65) comp->heizVentil.acceptedFlag = 1;
                if (byMenu) comp->readMask = loadblocks::kAll;
            }
            const Result before = Take(group);
            const int undo = UndoIndex();
            doc->SetModifiedFlag(false);
            const auto untouched = [](Dialog&) { return true; };
            const std::optional<bool> taken = byMenu
                                                  ? RunMenuGroupWindow(group, leading, untouched)
                                                  : RunGroupWindow(group, leading, untouched);
            if (taken) {
                menuOpened = menuOpened || byMenu;
                EXPECT_TRUE(*taken) << "OK was refused or said something";
                const Result after = Take(group);
                for (std::size_t i = 0; i < kGroupSize; ++i) {
                    SCOPED_TRACE("device read in from " + GroupSets()[i].name);
                    EXPECT_EQ(FirstDifference(before.records[i], after.records[i]), "");
                    EXPECT_EQ(FirstDifference(before.images[i], after.images[i]), "");
                }
                EXPECT_EQ(UndoIndex(), undo) << "undo step";
                EXPECT_FALSE(doc->IsModified()) << "project modified";
            }
            RemoveGroup(group);
        }
    }
    if (!menuOpened) std::cout << "type " << type << ": the selection menu has no group window\n";
}

// Every input the group window offers given, then "Abbrechen": every device of the group is as it
// was, marks included, and the project has no undo step and no change to save; by the settings
// command and by the selection menu.
TEST_P(GroupWindowSweep, ACancelledGroupWindowGivesEveryDeviceBack) {
    const int type = GetParam();
    if (!SweptHere(type)) GTEST_SKIP() << "no settings window";
    for (int version : {0, 7, 13, 200}) {
        for (bool byMenu : {false, true}) {
            SCOPED_TRACE("version " + std::to_string(version) +
                         (byMenu ? ", from the selection menu" : ", from the settings command"));
            const Group group = PlaceGroup(type, version);
            std::array<std::uint32_t, kGroupSize> marks{};
            for (std::size_t i = 0; i < kGroupSize; ++i) {
                if (byMenu) group[i]->readMask = loadblocks::kAll;
                marks[i] = group[i]->pendingMask;
            }
            const Result before = Take(group);
            const int undo = UndoIndex();
            doc->SetModifiedFlag(false);
            const auto changeAll = [this](Dialog& w) {
                for (Input input : InputsOf(w)) {
                    input.text = QStringLiteral("1");
                    Give(w, input);
                }
                return false;  // cancelled
            };
            if (byMenu) {
                RunMenuGroupWindow(group, 0, changeAll);
            } else {
                RunGroupWindow(group, 0, changeAll);
            }
            const Result after = Take(group);
            for (std::size_t i = 0; i < kGroupSize; ++i) {
                SCOPED_TRACE("device read in from " + GroupSets()[i].name);
                EXPECT_EQ(FirstDifference(before.records[i], after.records[i]), "");
                EXPECT_EQ(FirstDifference(before.images[i], after.images[i]), "");
                EXPECT_EQ(group[i]->pendingMask, marks[i]) << "load marks";
            }
            EXPECT_EQ(UndoIndex(), undo) << "undo step";
            EXPECT_FALSE(doc->IsModified()) << "project modified";
            RemoveGroup(group);
        }
    }
}

TEST_P(GroupWindowSweep, AnInputInTheLeadReachesEveryMemberAsItsOwnWindowStoresIt) {
    const int type = GetParam();
    if (!SweptHere(type)) GTEST_SKIP() << "no settings window";
    std::vector<std::string> missed;
    for (int version : {0, 7, 13}) {
        SCOPED_TRACE("version " + std::to_string(version));
        std::vector<Input> inputs;
        {
            const Group group = PlaceGroup(type, version);
            RunGroupWindow(group, 0, [&](Dialog& w) {
                inputs = InputsOf(w);
                return false;
            });
            RemoveGroup(group);
        }
        for (Input input : inputs) {
            if (LeadOnly(type, input)) continue;
            std::optional<Grouped> grouped;
            if (input.kind == Input::Kind::Edit) {
                for (const QString& text : TypedTexts()) {
                    input.text = text;
                    grouped = ThroughGroup(type, version, input);
                    if (grouped) break;
                }
            } else {
                grouped = ThroughGroup(type, version, input);
            }
            if (!grouped) continue;  // the window refuses every such input here
            SCOPED_TRACE(Describe(input));
            ExpectMembersAsTheirOwnWindows(type, version, input, *grouped, missed);
        }
    }
    // A group window that copies to its members copies every input the members' own windows
    // take, but those that stay the lead's own by design.
    if (copied) {
        EXPECT_EQ(missed, std::vector<std::string>{}) << "inputs that missed the members";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, GroupWindowSweep, ::testing::ValuesIn(typetable::NamedTypes()),
                         typetable::ParamName);

}  // namespace

}  // namespace group_window_sweep_test
