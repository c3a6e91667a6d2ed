// The states a user brings a device window into before its buttons count:
//  - every software version at which a kind changes (the gates of VersionGates.h), just below the
//    gate and at it: an untouched OK changes no byte;
//  - every enabling state of a settings window (with and without a linked sensor, every operating
//    mode its radio buttons and lists offer that enables other fields): an untouched OK in the
//    state changes no byte, and a Cancel after changing every field gives everything back;
//  - every box clicked round (ticked and back) before one real change: the device gets exactly
//    what that change alone gives it;
//  - every sheet's "Übernehmen" then "Abbrechen": after each act the image bytes the load would
//    write, the project's modified flag and the undo history are as the user expects (an untouched
//    act leaves them, an Apply of a change takes one undo step and keeps it through Cancel).

#include <iostream>
#include <map>
#include <optional>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "app/RoutingEntryEditors.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/VersionGates.h"
#include "support/TestServices.h"
#include "support/TypeTable.h"
#include "support/qt/RoundTripSweep.h"
#include "support/qt/UntouchedSweep.h"
#include "ui/PropertySheet.h"

namespace window_states_sweep_test {

namespace {

using namespace untouched;
namespace ds = devicesettings;

bool HasSettingsDialog(int type) {
    const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
    return rule && rule->form == ds::SettingsForm::Dialog;
}

bool HasSheet(int type) {
    const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
    if (!rule) return false;
    return rule->form == ds::SettingsForm::DisplayRemoteSheet ||
           rule->form == ds::SettingsForm::MeterSheet ||
           rule->form == ds::SettingsForm::HeatingSheet;
}

// Every sheet has "Übernehmen", the Divo-Zovavez's too.
bool HasApply(int type) {
    const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
    return HasSheet(type) || (rule && rule->form == ds::SettingsForm::RoomManagerSheet);
}

// The kinds of the type table whose settings window is a sheet.
std::vector<int> KindsWithApply() {
    std::vector<int> kinds = typetable::NamedTypes();
    std::erase_if(kinds, [](int type) { return !HasApply(type); });
    return kinds;
}

bool HasOemWindow(int type) {
    const ds::OemRule* rule = ds::OemRuleOf(type);
    return rule && !rule->energyArchive;
}

// What an OK writes by design: the radiator thermostat's OK tells the device that its settings
// were accepted.
void MarksOfOk(int type, CComp& comp) {
    if (type == 65) comp.heizVentil.acceptedFlag = 1;
}

// ---- the version gates ---------------------------------------------------------------------------

struct Gate {
    const char* name;
    int version;
    std::vector<int> kinds;
};

#define ZK_GATE(name, ...) Gate{#name, version_gate::name, {__VA_ARGS__}}

// Every gate of a device's own software version with the kinds it belongs to. The Ethernet
// interface's minor-version gate and the old mains generation (a project check, no window) are
// not a window's.
const std::vector<Gate>& Gates() {
    static const std::vector<Gate> gates = {
        ZK_GATE(kPushButtonNewRadio, 1, 2, 3),
        ZK_GATE(kPushButtonSettings, 1, 2, 3),
        ZK_GATE(kPushButtonWideTelegrams, 1, 2, 3),
        ZK_GATE(kRoomControllerTwoThresholds, 5, 51),
        ZK_GATE(kRoomControllerHeatingBlock, 5, 51),
        ZK_GATE(kRoomControllerWideTelegrams, 5, 51),
        ZK_GATE(kActuatorNewFirmware, 16, 17, 18, 22),
        ZK_GATE(kBlindActuatorNewFirmware, 27),
        ZK_GATE(kActuatorWideTelegrams, 16, 17, 18, 27),
        ZK_GATE(kSwitchActuatorExtraBlock, 16),
        ZK_GATE(kSwitchActuatorNewRadio, 16),
        ZK_GATE(kDimmerTimeFlags, 17),
        ZK_GATE(kAnalogActuatorTimeFlags, 25),
        ZK_GATE(kSensorNewFirmware, 1, 2, 5, 20, 21, 23, 24),
        ZK_GATE(kBinaryInputNewFirmware, 19),
        ZK_GATE(kBinaryInputCyclicSending, 19),
        ZK_GATE(kZeviVavadurNewInputFirmware, 22),
        ZK_GATE(kSteppedBatteryCurve, 20, 29),
        ZK_GATE(kBatteryInputBlock84, 20),
        ZK_GATE(kMotionDetectorBlock84, 29),
        ZK_GATE(kTempSensorBothChannelsCyclic, 23),
        ZK_GATE(kAnalogInputBothChannelsCyclic, 24),
        ZK_GATE(kAnalogInputRoutingTable, 24),
        ZK_GATE(kEnergySensorExtraBlock, 54),
        ZK_GATE(kThermostatBlock270, 65),
        ZK_GATE(kEthernetTablesMajor, 70),
    };
    return gates;
}

#undef ZK_GATE

// The stored sets a gate is walked with: defaults, a memory of zeros and one of values between
// the controls' steps.
std::vector<StoredSet> GateSets() {
    std::vector<StoredSet> sets;
    for (const StoredSet& set : StoredSets()) {
        if (set.name == "defaults" || set.name == "zeros" || set.name == "between")
            sets.push_back(set);
    }
    return sets;
}

class VersionGateSweep : public UntouchedSweepFixture,
                         public ::testing::WithParamInterface<std::size_t> {};

// The versions the untouched sweeps walk anyway are not walked twice.
TEST_P(VersionGateSweep, AnUntouchedOkJustBelowAndAtTheGateChangesNoByte) {
    const Gate& gate = Gates()[GetParam()];
    const std::set<int> swept(SweptVersions().begin(), SweptVersions().end());
    bool walked = false;
    for (int version : {gate.version - 1, gate.version}) {
        for (int type : gate.kinds) {
            for (bool oem : {false, true}) {
                const bool window = oem ? HasOemWindow(type)
                                        : HasSettingsDialog(type) || HasSheet(type);
                if (!window) continue;
                walked = true;
                if (swept.count(version) != 0) continue;
                for (const StoredSet& set : GateSets()) {
                    CComp& comp = PlaceWith(type, version, set);
                    if (!oem) MarksOfOk(type, comp);
                    ExpectUntouchedOkKeepsEverything(
                        comp, oem,
                        std::string(gate.name) + (oem ? " oem " : " settings ") +
                            std::to_string(type) + " version " + std::to_string(version) + " " +
                            set.name);
                    std::erase_if(doc->comps, [&comp](const auto& c) { return c.get() == &comp; });
                }
            }
        }
    }
    if (!walked) std::cout << gate.name << ": none of its kinds has a window\n";
}

INSTANTIATE_TEST_SUITE_P(EveryGate, VersionGateSweep, ::testing::Range<std::size_t>(0, Gates().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(Gates()[info.param].name).substr(1);
                         });

// ---- a window's inputs ---------------------------------------------------------------------------

// The controls a user can use in the window: shown, enabled and named.
template <class T>
QList<T*> Usable(QWidget& window) {
    QList<T*> usable;
    for (T* w : window.findChildren<T*>()) {
        if (!w->objectName().isEmpty() && w->isVisibleTo(&window) && w->isEnabled()) usable << w;
    }
    return usable;
}

// The radio buttons that pick a mode; the slot choosers only show another slot.
QList<QRadioButton*> ModeRadios(QWidget& window) {
    QList<QRadioButton*> radios;
    for (QRadioButton* radio : Usable<QRadioButton>(window)) {
        if (!radio->objectName().startsWith(QLatin1String("slot"))) radios << radio;
    }
    return radios;
}

// Which controls the window offers for use now: the enabling state a mode leaves.
QString EnabledControls(QWidget& window) {
    QStringList names;
    for (QWidget* w : Usable<QWidget>(window)) names << w->objectName();
    names.sort();
    return names.join(',');
}

// One mode a user picks: a radio button clicked, a box ticked (or cleared) or a list's entry
// chosen.
struct Mode {
    static constexpr int kRadio = -1;
    static constexpr int kBox = -2;
    QString control;
    int entry = kRadio;  // the list's entry, or what kind of button
};

std::string Describe(const Mode& mode) {
    return mode.control.toStdString() +
           (mode.entry < 0 ? std::string() : " entry " + std::to_string(mode.entry));
}

bool Pick(QWidget& window, const Mode& mode) {
    if (mode.entry == Mode::kBox) {
        auto* box = window.findChild<QCheckBox*>(mode.control);
        if (!box || !box->isVisibleTo(&window) || !box->isEnabled()) return false;
        box->click();
        return true;
    }
    if (mode.entry == Mode::kRadio) {
        auto* radio = window.findChild<QRadioButton*>(mode.control);
        if (!radio || !radio->isVisibleTo(&window) || !radio->isEnabled()) return false;
        radio->click();
        return true;
    }
    auto* combo = window.findChild<QComboBox*>(mode.control);
    if (!combo || !combo->isVisibleTo(&window) || !combo->isEnabled() ||
        mode.entry >= combo->count())
        return false;
    combo->setCurrentIndex(mode.entry);
    emit combo->activated(mode.entry);
    return true;
}

// Every box clicked (round, back to what it showed, when `round`), every slider moved a step and every
// edit given a digit more: every field the user can change now, changed.
void ChangeEverything(QWidget& window, bool round) {
    for (QCheckBox* box : Usable<QCheckBox>(window)) {
        // A box that shows a stored value half ticked comes back after three clicks.
        const Qt::CheckState opening = box->checkState();
        box->click();
        for (int click = 1; round && click < 3 && box->checkState() != opening; ++click) box->click();
        if (round) {
            EXPECT_EQ(box->checkState(), opening) << box->objectName().toStdString();
        }
    }
    if (round) return;
    for (QSlider* slider : Usable<QSlider>(window)) {
        slider->setSliderPosition(slider->value() < slider->maximum() ? slider->value() + 1
                                                                       : slider->value() - 1);
        slider->triggerAction(QAbstractSlider::SliderMove);
    }
    for (QLineEdit* edit : Usable<QLineEdit>(window)) {
        if (edit->isReadOnly()) continue;
        const QString text = edit->text() + QLatin1Char('1');
        edit->setText(text);
        emit edit->textEdited(text);
    }
}

// The device's record, image and load marks.
struct Held {
    Bytes record;
    Bytes image;
    std::uint32_t pending;
    bool operator==(const Held&) const = default;
};

class WindowStatesSweep : public UntouchedSweepFixture, public ::testing::WithParamInterface<int> {
protected:
    static Held Take(CComp& comp) { return {Record(comp), Image(comp), comp.pendingMask}; }

    // Runs the settings window once: `act` works on it and says whether to press OK (else the
    // window is cancelled). Whether the window opened.
    bool Run(CComp& comp, const std::function<bool(Dialog&)>& act) {
        ui.calls.clear();
        return OpenFromPlan(comp, false, [&](Dialog& window) {
            if (act(window)) {
                PressOk(window);
                ExpectClosed(window, "settings");
            }
        });
    }

    // The modes the window offers, each leaving another enabling state, found by picking them in
    // turn in one opening (a box that enables others counts as a mode).
    std::vector<Mode> ModesOf(CComp& comp) {
        std::vector<Mode> modes;
        Run(comp, [&](Dialog& window) {
            std::set<QString> states{EnabledControls(window)};
            std::vector<Mode> candidates;
            for (QRadioButton* radio : ModeRadios(window)) candidates.push_back({radio->objectName()});
            for (QCheckBox* box : Usable<QCheckBox>(window))
                candidates.push_back({box->objectName(), Mode::kBox});
            for (QComboBox* combo : Usable<QComboBox>(window)) {
                for (int entry = 0; entry < combo->count(); ++entry)
                    candidates.push_back({combo->objectName(), entry});
            }
            for (const Mode& mode : candidates) {
                if (Pick(window, mode) && states.insert(EnabledControls(window)).second)
                    modes.push_back(mode);
            }
            return false;
        });
        return modes;
    }

    // In the state the device is in: an untouched OK changes no byte, takes no undo step and
    // leaves the project unmodified; a Cancel after changing every field gives everything back.
    void ExpectStateKept(CComp& comp, const std::string& what) {
        SCOPED_TRACE(what);
        const Held before = Take(comp);
        const int undo = UndoIndex();
        doc->SetModifiedFlag(false);
        Run(comp, [](Dialog&) { return true; });
        EXPECT_EQ(FirstDifference(before.record, Record(comp)), "") << "untouched OK: record";
        EXPECT_EQ(FirstDifference(before.image, Image(comp)), "") << "untouched OK: image";
        EXPECT_EQ(comp.pendingMask, before.pending) << "untouched OK: load marks";
        Run(comp, [](Dialog& window) {
            ChangeEverything(window, false);
            return false;
        });
        EXPECT_EQ(FirstDifference(before.record, Record(comp)), "") << "Cancel: record";
        EXPECT_EQ(FirstDifference(before.image, Image(comp)), "") << "Cancel: image";
        EXPECT_EQ(comp.pendingMask, before.pending) << "Cancel: load marks";
        EXPECT_EQ(UndoIndex(), undo) << "undo step";
        EXPECT_FALSE(doc->IsModified()) << "project modified";
    }
};

TEST_P(WindowStatesSweep, EveryEnablingStateKeepsItsBytesOnAnUntouchedOkAndOnCancel) {
    const int type = GetParam();
    if (!HasSettingsDialog(type)) GTEST_SKIP() << "no settings dialog";
    for (bool linked : {true, false}) {
        const std::string linking = linked ? "with a linked sensor" : "without a linked sensor";
        CComp& comp = PlaceWith(type, 200, StoredSets()[0]);
        if (!linked) comp.sensorEntries.clear();
        MarksOfOk(type, comp);
        const auto original = std::make_unique<CComp>(comp);
        ExpectStateKept(comp, linking);
        for (const Mode& mode : ModesOf(comp)) {
            comp.CopyFrom(*original, true);
            // The mode stored by OK, as the user leaves the device in it.
            bool picked = false;
            Run(comp, [&](Dialog& window) {
                picked = Pick(window, mode);
                return picked;
            });
            if (!picked) continue;
            comp.pendingMask = 0;
            ExpectStateKept(comp, linking + ", " + Describe(mode));
        }
        std::erase_if(doc->comps, [&comp](const auto& c) { return c.get() == &comp; });
    }
}

// The real change a user makes after clicking the boxes round: a slider moved a step, or else the
// first box ticked.
bool OneRealChange(Dialog& window) {
    const QList<QSlider*> sliders = Usable<QSlider>(window);
    if (!sliders.isEmpty()) {
        QSlider* slider = sliders.front();
        slider->setSliderPosition(slider->value() < slider->maximum() ? slider->value() + 1
                                                                       : slider->value() - 1);
        slider->triggerAction(QAbstractSlider::SliderMove);
        return true;
    }
    const QList<QCheckBox*> boxes = Usable<QCheckBox>(window);
    if (boxes.isEmpty()) return false;
    boxes.front()->click();
    return true;
}

TEST_P(WindowStatesSweep, BoxesClickedRoundAddNothingToOneRealChange) {
    const int type = GetParam();
    if (!HasSettingsDialog(type)) GTEST_SKIP() << "no settings dialog";
    for (const StoredSet& set : GateSets()) {
        SCOPED_TRACE(set.name);
        CComp& comp = PlaceWith(type, 200, set);
        MarksOfOk(type, comp);
        const auto original = std::make_unique<CComp>(comp);
        bool changed = false;
        Run(comp, [&](Dialog& window) {
            ChangeEverything(window, true);
            changed = OneRealChange(window);
            return changed;
        });
        if (!changed) {
            std::erase_if(doc->comps, [&comp](const auto& c) { return c.get() == &comp; });
            continue;
        }
        const Held roundThenChange = Take(comp);
        comp.CopyFrom(*original, true);
        comp.pendingMask = 0;
        Run(comp, [](Dialog& window) { return OneRealChange(window); });
        const Held changeAlone = Take(comp);
        EXPECT_EQ(FirstDifference(changeAlone.record, roundThenChange.record), "") << "record";
        EXPECT_EQ(FirstDifference(changeAlone.image, roundThenChange.image), "") << "image";
        EXPECT_EQ(roundThenChange.pending, changeAlone.pending) << "load marks";
        std::erase_if(doc->comps, [&comp](const auto& c) { return c.get() == &comp; });
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WindowStatesSweep, ::testing::ValuesIn(typetable::NamedTypes()),
                         typetable::ParamName);

// ---- a sheet's Apply then Cancel -----------------------------------------------------------------

// An input of a page: its name, giving it, and taking it back as the user does.
struct SheetInput {
    std::string name;
    std::function<void()> give;
    std::function<void()> takeBack;
};
std::vector<SheetInput> SheetInputs(QWidget& page) {
    std::vector<SheetInput> inputs;
    for (QCheckBox* box : Usable<QCheckBox>(page)) {
        inputs.push_back({box->objectName().toStdString(), [box] { box->click(); },
                          [box] { box->click(); }});
    }
    for (QSlider* slider : Usable<QSlider>(page)) {
        const int was = slider->value();
        const int to = was < slider->maximum() ? was + 1 : was - 1;
        auto move = [slider](int position) {
            slider->setSliderPosition(position);
            slider->triggerAction(QAbstractSlider::SliderMove);
        };
        inputs.push_back({slider->objectName().toStdString(), [move, to] { move(to); },
                          [move, was] { move(was); }});
    }
    for (QComboBox* combo : Usable<QComboBox>(page)) {
        if (combo->count() < 2) continue;
        const int was = combo->currentIndex();
        const int to = was + 1 < combo->count() ? was + 1 : 0;
        auto choose = [combo](int entry) {
            combo->setCurrentIndex(entry);
            emit combo->activated(entry);
        };
        inputs.push_back({combo->objectName().toStdString(), [choose, to] { choose(to); },
                          [choose, was] { choose(was); }});
    }
    // Texts last: one the page refuses keeps every later Apply from being taken.
    for (QLineEdit* edit : Usable<QLineEdit>(page)) {
        if (edit->isReadOnly()) continue;
        const QString was = edit->text();
        const QString to = was == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
        auto type = [edit](const QString& text) {
            edit->setText(text);
            emit edit->textEdited(text);
        };
        inputs.push_back({edit->objectName().toStdString(), [type, to] { type(to); },
                          [type, was] { type(was); }});
    }
    return inputs;
}

class SheetApplySweep : public UntouchedSweepFixture, public ::testing::WithParamInterface<int> {
protected:
    struct State {
        Held held;
        int undo;
        bool canUndo;
        bool modified;
    };
    State Now(CComp& comp) const {
        return {Take(comp), UndoIndex(), ModelServicesOf(TestServices()).undoHistory->CanUndo(TestState()),
                doc->IsModified()};
    }
    static Held Take(CComp& comp) { return {Record(comp), Image(comp), comp.pendingMask}; }

    void ExpectAsBefore(CComp& comp, const State& before, const std::string& act) {
        SCOPED_TRACE(act);
        const State now = Now(comp);
        EXPECT_EQ(FirstDifference(before.held.record, now.held.record), "") << "record";
        EXPECT_EQ(FirstDifference(before.held.image, now.held.image), "") << "image";
        EXPECT_EQ(now.held.pending, before.held.pending) << "load marks";
        EXPECT_EQ(now.undo, before.undo) << "undo steps";
        EXPECT_EQ(now.canUndo, before.canUndo) << "Undo offered";
        EXPECT_EQ(now.modified, before.modified) << "project modified";
    }

    // Opens the sheet; `act` works on it and a sheet still open afterwards is cancelled.
    void Run(CComp& comp, const std::function<void(PropertySheet&)>& act) {
        OpenFromPlan(comp, false, [&](Dialog& window) {
            auto* sheet = qobject_cast<PropertySheet*>(&window);
            ASSERT_NE(sheet, nullptr) << "not a sheet";
            act(*sheet);
        });
    }
    static void Press(PropertySheet& sheet, int id) { sheet.Control<QPushButton>(id)->click(); }

    static void ShowPage(PropertySheet& sheet, int page) {
        sheet.findChild<QTabWidget*>()->setCurrentIndex(page);
        QApplication::processEvents();
    }
};

TEST_P(SheetApplySweep, ApplyTakesOneUndoStepAndCancelAfterwardsKeepsIt) {
    const int type = GetParam();
    CComp& comp = PlaceWith(type, 200, StoredSets()[0]);
    doc->SetModifiedFlag(false);
    const State opened = Now(comp);
    // Untouched: Cancel, OK, and Apply then Cancel leave everything as it was.
    Run(comp, [](PropertySheet& sheet) { Press(sheet, IDCANCEL); });
    ExpectAsBefore(comp, opened, "untouched Cancel");
    Run(comp, [](PropertySheet& sheet) { Press(sheet, IDOK); });
    ExpectAsBefore(comp, opened, "untouched OK");
    Run(comp, [](PropertySheet& sheet) {
        Press(sheet, kIdApply);
        Press(sheet, IDCANCEL);
    });
    ExpectAsBefore(comp, opened, "untouched Apply, Cancel");

    // An input on some page, applied: the first that changes the device's record (a box
    // clicked, a slider moved a step, a list's next entry chosen). Every Apply before it changed
    // nothing and took no step.
    std::optional<State> applied;
    Run(comp, [&](PropertySheet& sheet) {
        for (int page = 0; page < sheet.PageCount() && !applied; ++page) {
            ShowPage(sheet, page);
            for (const auto& [name, give, takeBack] : SheetInputs(*sheet.Page(page))) {
                give();
                Press(sheet, kIdApply);
                if (Record(comp) != opened.held.record) {
                    applied = Now(comp);
                    SCOPED_TRACE("Apply of " + name);
                    EXPECT_EQ(applied->undo, opened.undo + 1) << "one undo step";
                    EXPECT_TRUE(applied->canUndo) << "Undo offered";
                    EXPECT_TRUE(applied->modified) << "project modified";
                    if (applied->held.image != opened.held.image) {
                        EXPECT_NE(applied->held.pending, 0u) << "the changed bytes are not marked";
                    }
                    // Taken back after the Apply, then cancelled: what Apply took stays.
                    takeBack();
                    break;
                }
                ExpectAsBefore(comp, opened, "Apply of " + name);
            }
        }
        Press(sheet, IDCANCEL);
    });
    if (!applied) {
        std::cout << "type " << type << ": the sheet only shows, no input of it changes the device\n";
        return;
    }
    ExpectAsBefore(comp, *applied, "Apply, change back, Cancel");
    // An untouched OK afterwards keeps it too.
    Run(comp, [](PropertySheet& sheet) { Press(sheet, IDOK); });
    ExpectAsBefore(comp, *applied, "untouched OK after the Apply");
}

// Every box of every page clicked round (back to what it showed), then one input really changed
// and OK: the device's record (the Divo-Zovavez's change words in it), image and load marks are
// those of the same input given alone.
TEST_P(SheetApplySweep, BoxesClickedRoundAddNothingToOneRealChange) {
    const int type = GetParam();
    CComp& comp = PlaceWith(type, 200, StoredSets()[0]);
    const auto original = std::make_unique<CComp>(comp);
    const Bytes opened = Record(comp);
    // The input: the first that changes the record when applied.
    int inputPage = -1;
    std::string inputName;
    Run(comp, [&](PropertySheet& sheet) {
        for (int page = 0; page < sheet.PageCount() && inputPage < 0; ++page) {
            ShowPage(sheet, page);
            for (const auto& [name, give, takeBack] : SheetInputs(*sheet.Page(page))) {
                give();
                Press(sheet, kIdApply);
                if (Record(comp) != opened) {
                    inputPage = page;
                    inputName = name;
                    break;
                }
            }
        }
        Press(sheet, IDCANCEL);
    });
    if (inputPage < 0) {
        std::cout << "type " << type << ": the sheet only shows, no input of it changes the device\n";
        return;
    }
    SCOPED_TRACE("input " + inputName + " on page " + std::to_string(inputPage));
    const auto giveTheInput = [&](PropertySheet& sheet) {
        ShowPage(sheet, inputPage);
        bool given = false;
        for (const auto& [name, give, takeBack] : SheetInputs(*sheet.Page(inputPage))) {
            if (name != inputName) continue;
            give();
            given = true;
            break;
        }
        EXPECT_TRUE(given) << "the input is not offered again";
        Press(sheet, IDOK);
    };
    comp.CopyFrom(*original, true);
    comp.pendingMask = 0;
    Run(comp, [&](PropertySheet& sheet) {
        for (int page = 0; page < sheet.PageCount(); ++page) {
            ShowPage(sheet, page);
            ChangeEverything(*sheet.Page(page), true);
        }
        giveTheInput(sheet);
    });
    const Held roundThenChange = Take(comp);
    comp.CopyFrom(*original, true);
    comp.pendingMask = 0;
    Run(comp, giveTheInput);
    const Held changeAlone = Take(comp);
    EXPECT_NE(changeAlone.record, opened) << "the input changed nothing given alone";
    EXPECT_EQ(FirstDifference(changeAlone.record, roundThenChange.record), "") << "record";
    EXPECT_EQ(FirstDifference(changeAlone.image, roundThenChange.image), "") << "image";
    EXPECT_EQ(roundThenChange.pending, changeAlone.pending) << "load marks";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SheetApplySweep, ::testing::ValuesIn(KindsWithApply()),
                         typetable::ParamName);

// The routing-entry editor of the device menu: an entry added and applied, then the window
// cancelled. While the modal window is open nothing outside it can be reached, so the project
// learns the applied change when the window closes: one undo step, the table marked, modified.
TEST_F(SheetApplySweep, RoutingEntryEditorKeepsWhatApplyTookThroughCancel) {
    CComp& comp = PlaceWith(16, 200, StoredSets()[0]);
    const State opened = Now(comp);
    std::optional<State> whileOpen;
    std::size_t entries = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<CEntryEditorDlg*>(QApplication::activeModalWidget());
        if (!editor || whileOpen) return;
        editor->Control<QPushButton>(CEntryEditorDlg::kButtonNew)->click();
        editor->Control<QPushButton>(CEntryEditorDlg::kButtonApply)->click();
        whileOpen = Now(comp);
        entries = comp.routingEntries.size();
        editor->Control<QPushButton>(CEntryEditorDlg::kButtonClose)->click();
    });
    poll.start(0);
    plan->EditRoutingEntries(comp);
    poll.stop();
    ASSERT_TRUE(whileOpen.has_value()) << "the editor did not open";
    EXPECT_NE(whileOpen->held.record, opened.held.record) << "Apply took nothing";
    const State closed = Now(comp);
    EXPECT_EQ(comp.routingEntries.size(), entries) << "Cancel after Apply dropped the entry";
    EXPECT_EQ(FirstDifference(closed.held.record, whileOpen->held.record), "") << "record";
    // A blank entry writes no byte: the table is marked exactly where its bytes changed.
    EXPECT_EQ(closed.held.pending != opened.held.pending, closed.held.image != opened.held.image)
        << "load marks";
    EXPECT_EQ(closed.undo, opened.undo + 1) << "undo steps";
    EXPECT_TRUE(closed.canUndo) << "Undo offered";
    EXPECT_TRUE(closed.modified) << "project modified";
}

// ---- once per sheet kind: the load after Apply then Cancel ---------------------------------------

// The first input of the sheet that changes the device's record, given and applied, taken back
// and the sheet cancelled; whether one did.
bool ApplyOneChangeThenCancel(PropertySheet& sheet, CComp& comp) {
    const Bytes opened = Record(comp);
    bool applied = false;
    for (int page = 0; page < sheet.PageCount() && !applied; ++page) {
        sheet.findChild<QTabWidget*>()->setCurrentIndex(page);
        QApplication::processEvents();
        for (const auto& [name, give, takeBack] : SheetInputs(*sheet.Page(page))) {
            give();
            sheet.Control<QPushButton>(kIdApply)->click();
            if (Record(comp) != opened) {
                takeBack();
                applied = true;
                break;
            }
        }
    }
    sheet.Control<QPushButton>(IDCANCEL)->click();
    return applied;
}

class SheetApplyLoad : public roundtrip::RoundTripFixture,
                       public ::testing::WithParamInterface<int> {};

// A device read in, one change applied in its sheet and the sheet cancelled, "Änderungen
// laden...": the bytes the Apply changed hold the applied values in the simulated device, every
// other byte what it held (or what a listed rule makes of it).
TEST_P(SheetApplyLoad, TheDeviceGetsWhatApplyTookAndNothingElse) {
    const int type = GetParam();
    const int version = roundtrip::LayoutVersions(type).back();
    const std::uint32_t serial = nextSerial++;
    const Bytes held = AddDevice(serial, type, version, roundtrip::Filled("ones", 0xFF).bytes);
    CComp& comp = ReadIn(serial, type);
    ASSERT_EQ(readResult, 1) << ExchangeSummary(serial);
    ASSERT_EQ(comp.badVersion, 0);
    const Bytes opened = Image(comp);
    bool applied = false;
    OpenFromPlan(comp, false, [&](Dialog& window) {
        auto* sheet = qobject_cast<PropertySheet*>(&window);
        ASSERT_NE(sheet, nullptr) << "not a sheet";
        applied = ApplyOneChangeThenCancel(*sheet, comp);
    });
    const Bytes image = Image(comp);
    const std::size_t end = std::min({held.size(), image.size(), opened.size()});
    // The load writes a block where the Apply changed a byte of it.
    const auto written = [&](std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count && i < end; ++i) {
            if (opened[i] != image[i]) return true;
        }
        return false;
    };
    Bytes expected = roundtrip::AfterBlockEncodingRules(
        comp,
        roundtrip::AfterLoadRules(
            comp, roundtrip::AfterWindowRules(comp, roundtrip::AfterProgramRules(comp, held))),
        image, written);
    for (std::size_t i = 0; i < end; ++i) {
        if (opened[i] != image[i]) expected[i] = image[i];
    }
    if (!applied) std::cout << "type " << type << ": the sheet only shows\n";
    LoadChanges();
    const Bytes after = sim.DeviceMemory(serial, 0, held.size());
    // Every byte the Apply did not change is the device's, but for the listed rules.
    EXPECT_EQ(roundtrip::Departures({{0, held.size()}}, expected, after), "")
        << "device memory after the load";
    // The bytes the Apply changed hold the applied values, not what the sheet opened with.
    for (std::size_t i = 0; i < end && i < after.size(); ++i) {
        if (opened[i] != image[i]) {
            EXPECT_EQ(after[i], image[i]) << "byte " << i << " changed by the Apply";
        }
    }
}

// Two devices of the first sheet kind read in, one change applied in each one's sheet and the
// sheet cancelled, then "Rückgängig": the first device's change comes back with "Wiederholen"
// and reaches the device with the load; the second's stays undone, and the load leaves the bytes
// the Apply had changed as the device held them.
TEST_F(SheetApplyLoad, UndoAndRedoAfterApplyThenCancelReachTheDeviceAsTheyLeaveTheProject) {
    const int type = KindsWithApply().front();
    const int version = roundtrip::LayoutVersions(type).back();
    const std::uint32_t first = nextSerial++;
    const std::uint32_t second = nextSerial++;
    const Bytes heldFirst = AddDevice(first, type, version, roundtrip::Filled("ones", 0xFF).bytes);
    const Bytes heldSecond =
        AddDevice(second, type, version, roundtrip::Filled("ones", 0xFF).bytes);
    ReadIn(first, type);
    ASSERT_EQ(readResult, 1) << ExchangeSummary(first);
    ReadIn(second, type);
    ASSERT_EQ(readResult, 1) << ExchangeSummary(second);
    PushUndoSnapshot(TestServices(), true);  // as a read-in leaves the history
    const auto device = [&](std::uint32_t id) -> CComp& {
        CComp* comp = doc->FindCompById(id);
        EXPECT_NE(comp, nullptr);
        return *comp;
    };
    const Bytes openedFirst = Image(device(first));
    const Bytes openedSecond = Image(device(second));
    const std::uint32_t marksOpened = device(first).pendingMask;
    bool applied = false;
    OpenFromPlan(device(first), false, [&](Dialog& window) {
        applied = ApplyOneChangeThenCancel(*qobject_cast<PropertySheet*>(&window), device(first));
    });
    ASSERT_TRUE(applied);
    const Bytes appliedFirst = Image(device(first));
    const Bytes recordFirst = Record(device(first));
    const std::uint32_t marksApplied = device(first).pendingMask;
    OpenFromPlan(device(second), false, [&](Dialog& window) {
        applied = ApplyOneChangeThenCancel(*qobject_cast<PropertySheet*>(&window), device(second));
    });
    ASSERT_TRUE(applied);
    const Bytes appliedSecond = Image(device(second));
    ASSERT_NE(appliedFirst, openedFirst) << "the Apply changed no byte of type " << type;
    ASSERT_NE(appliedSecond, openedSecond) << "the Apply changed no byte of type " << type;

    ASSERT_EQ(UndoSteps(TestServices(), 2), 2);
    EXPECT_EQ(Image(device(first)), openedFirst);
    EXPECT_EQ(device(first).pendingMask, marksOpened);
    EXPECT_EQ(Image(device(second)), openedSecond);
    ASSERT_EQ(RedoSteps(TestServices(), 1), 1);
    EXPECT_EQ(FirstDifference(recordFirst, Record(device(first))), "") << "record after Redo";
    EXPECT_EQ(device(first).pendingMask, marksApplied);
    EXPECT_EQ(Image(device(second)), openedSecond);

    LoadChanges();
    const Bytes afterFirst = sim.DeviceMemory(first, 0, heldFirst.size());
    const Bytes afterSecond = sim.DeviceMemory(second, 0, heldSecond.size());
    for (std::size_t i = 0;
         i < std::min({appliedFirst.size(), openedFirst.size(), afterFirst.size()}); ++i) {
        if (openedFirst[i] != appliedFirst[i]) {
            EXPECT_EQ(afterFirst[i], appliedFirst[i]) << "first device, byte " << i;
        }
    }
    for (std::size_t i = 0;
         i < std::min({appliedSecond.size(), openedSecond.size(), afterSecond.size()}); ++i) {
        if (openedSecond[i] != appliedSecond[i]) {
            EXPECT_EQ(afterSecond[i], heldSecond[i]) << "second device, byte " << i;
        }
    }
}

// Only the sheets' kinds: each instance starts the program on the simulated gateway.
INSTANTIATE_TEST_SUITE_P(EveryKind, SheetApplyLoad, ::testing::ValuesIn(KindsWithApply()),
                         typetable::ParamName);

}  // namespace

}  // namespace window_states_sweep_test
