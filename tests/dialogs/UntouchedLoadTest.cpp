// Read in, open every window, close it, "Änderungen laden...": the simulated device gets no write.
// The oracle is the device's own request log. Every type of the type table, at every version where
// its image changes, is read in from the simulated gateway with several memories side by side: all
// ones (a fresh device), all twos (a byte the boxes show ticked, and the code a three-state box
// shows half ticked), all zeros (an erased device), each fixture device's image as a load builds
// it, and a random memory (its seed named on a failure). Its windows come from the program's rules
// of device windows: settings, OEM and the group window of all the devices read in, led by one
// device after another, so that its members hold other values than its lead. Each window is closed
// in each act: OK untouched; every check box, radio button and combo box changed, then "Abbrechen";
// each of them brought back to what it showed at opening, then OK, and the same then "Abbrechen". A
// control brought back counts as untouched, also in windows that read their controls at every
// click.
//
// A device the read-in cannot take (a software version it does not know) is refused at the end
// of "Einlesen" with a message that names it, and nothing is written to it afterwards.

#include <random>
#include <set>
#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "app/CommandIds.h"
#include "comm/DocReadIn.h"
#include "comm/TransferStringIds.h"
#include "dialogs/DeviceDialog.h"
#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "platform/StringTable.h"
#include "support/TestServices.h"
#include "support/qt/RoundTripSweep.h"

namespace untouched_load_test {

namespace {

using namespace roundtrip;

constexpr std::size_t kGroupSize = 3;

// Writes a window makes by its own rule whatever the user did, as "address: held -> written":
// the radiator thermostat's OK tells the device that its settings were accepted (1201 = 1); the
// heating actuator's power return takes "on" for a code the device does not know (235).
std::vector<std::string> RuledWrites(const CComp& comp, const Bytes& held) {
    const auto ruled = [&held](std::size_t at) {
        return std::to_string(at) + ": " + std::to_string(held[at]) + " -> 1";
    };
    if (comp.type == devicetypes::kRadiatorThermostat && held[1201] != 1) return {ruled(1201)};
    if (comp.type == devicetypes::kHeatingActuator && held[235] != 1 && held[235] != 2) {
        return {ruled(235)};
    }
    return {};
}

// Every load gives a device without a delay class (16 and 17 both 0) the one the program
// assigned it, as one write: taken out of the device's writes.
void TakeOutDelayClass(const Bytes& held, std::vector<std::string>& changing,
                       std::vector<std::string>& writes) {
    constexpr std::size_t kAt = imageaddr::kDelayClass;
    if (held[kAt] != 0 || held[kAt + 1] != 0) return;
    std::erase_if(changing, [](const std::string& w) {
        return w.starts_with(std::to_string(kAt) + ": ") ||
               w.starts_with(std::to_string(kAt + 1) + ": ");
    });
    std::erase(writes, std::to_string(kAt) + ",2");
}

// What the shown controls of the window show, as one text.
std::string Shown(Dialog& window) {
    QString shown;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* edit = qobject_cast<const QLineEdit*>(w)) shown += edit->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
            shown += QString::number(button->isChecked());
        if (auto* box = qobject_cast<const QCheckBox*>(w))
            shown += QString::number(box->checkState());
        if (auto* slider = qobject_cast<const QAbstractSlider*>(w))
            shown += QString::number(slider->value());
        if (auto* combo = qobject_cast<const QComboBox*>(w)) shown += combo->currentText();
        shown += QLatin1Char('|');
    }
    return shown.toStdString();
}

// The check boxes of the window (of every page) that the user can click, by name.
std::vector<QCheckBox*> UsableBoxes(Dialog& window, QTabWidget* tabs, int page) {
    if (tabs) tabs->setCurrentIndex(page);
    std::vector<QCheckBox*> boxes;
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->isVisible() && box->isEnabled()) boxes.push_back(box);
    }
    return boxes;
}

// Clicks the box until it shows again what it showed at opening: at most three clicks for a
// three-state box.
void ClickRound(QCheckBox* box) {
    const Qt::CheckState opening = box->checkState();
    for (int click = 0; click < 3; ++click) {
        box->click();
        if (box->checkState() == opening) break;
    }
    EXPECT_EQ(box->checkState(), opening)
        << box->objectName().toStdString() << " does not come back";
}

// The radio buttons the user can click that choose a value (a slot switch chooses what the
// window shows) and that stand with another usable one of their group.
bool IsSlotSwitch(const QRadioButton* radio) {
    return radio->objectName().startsWith(QStringLiteral("slot"));
}

std::vector<QRadioButton*> GroupOf(QRadioButton* radio) {
    std::vector<QRadioButton*> group;
    if (QButtonGroup* buttons = radio->group()) {
        for (QAbstractButton* b : buttons->buttons()) {
            if (auto* r = qobject_cast<QRadioButton*>(b)) group.push_back(r);
        }
        return group;
    }
    for (QObject* sibling : radio->parent()->children()) {
        auto* r = qobject_cast<QRadioButton*>(sibling);
        if (r && !r->group() && r->autoExclusive()) group.push_back(r);
    }
    return group;
}

QRadioButton* OtherUsable(QRadioButton* radio) {
    for (QRadioButton* other : GroupOf(radio)) {
        if (other != radio && other->isVisible() && other->isEnabled()) return other;
    }
    return nullptr;
}

void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A control the user can change, and how to change it: once (a change), and round (changed,
// then brought back to what it showed at opening).
struct Usable {
    QPointer<QWidget> control;
    std::function<void()> change;
    std::function<void()> round;
};

// The usable boxes, value radios and combo boxes of the shown page.
std::vector<Usable> UsableControls(Dialog& window) {
    std::vector<Usable> usable;
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (!box->isVisible() || !box->isEnabled()) continue;
        usable.push_back({box, [box] { box->click(); }, [box] { ClickRound(box); }});
    }
    for (QRadioButton* radio : window.findChildren<QRadioButton*>()) {
        if (!radio->isVisible() || !radio->isEnabled() || !radio->isChecked() ||
            IsSlotSwitch(radio)) {
            continue;
        }
        QRadioButton* other = OtherUsable(radio);
        if (!other) continue;
        const QPointer<QRadioButton> back(radio);
        const QPointer<QRadioButton> away(other);
        usable.push_back({radio,
                          [away] {
                              if (away) away->click();
                          },
                          [back, away] {
                              if (away) away->click();
                              if (back) back->click();
                          }});
    }
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        const int opening = combo->currentIndex();
        if (!combo->isVisible() || !combo->isEnabled() || combo->count() < 2 || opening < 0) {
            continue;
        }
        const int other = opening == 0 ? 1 : 0;
        const QPointer<QComboBox> c(combo);
        usable.push_back({combo,
                          [c, other] {
                              if (c) Choose(c, other);
                          },
                          [c, other, opening] {
                              if (!c) return;
                              Choose(c, other);
                              if (c) Choose(c, opening);
                          }});
    }
    return usable;
}

// The name of a control in a failure: its class and object name.
std::string NameOf(const QWidget* control) {
    return std::string(control->metaObject()->className()) + " '" +
           control->objectName().toStdString() + "'";
}

// While a step runs, a window one of its controls opens (a notice, a choice) is closed again.
class OtherWindowCloser {
public:
    explicit OtherWindowCloser(const QWidget& window) : window_(window) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == &window_) return;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        poll_.start(0);
    }

private:
    const QWidget& window_;
    QTimer poll_;
};

// Every usable control of every page changed, or (`round`) changed and brought back: then the
// window shows again what it showed before, every other control included (a control the round
// reset has to come back with it).
void WorkEveryPage(Dialog& window, bool round) {
    OtherWindowCloser closer(window);
    auto* tabs = window.findChild<QTabWidget*>();
    const int pages = tabs ? tabs->count() : 1;
    for (int page = 0; page < pages; ++page) {
        if (tabs) tabs->setCurrentIndex(page);
        for (const Usable& u : UsableControls(window)) {
            if (!u.control || !window.isVisible()) continue;
            const std::string name = NameOf(u.control);
            const std::string before = round ? Shown(window) : std::string();
            (round ? u.round : u.change)();
            if (round) {
                EXPECT_EQ(Shown(window), before) << name << " brought back";
            }
        }
    }
    if (tabs && window.isVisible()) tabs->setCurrentIndex(0);
}

// What is done with a window before it closes.
enum class Act { UntouchedOk, ChangedThenCancel, RoundThenOk, RoundThenCancel };

const char* NameOf(Act act) {
    switch (act) {
        case Act::UntouchedOk:
            return "untouched OK";
        case Act::ChangedThenCancel:
            return "changed, then Abbrechen";
        case Act::RoundThenOk:
            return "brought back, then OK";
        case Act::RoundThenCancel:
            return "brought back, then Abbrechen";
    }
    return "";
}

// A memory the devices of one walk are read in with.
using roundtrip::Memory;

// A seeded random memory; the seed is in its name.
Memory Seeded(std::uint32_t seed) {
    std::mt19937 random(seed);
    Memory m{"random seed " + std::to_string(seed), Bytes(kMemoryBytes)};
    for (auto& b : m.bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
    return m;
}

// The fixture devices read in at the type's layout version `version`: those of the type whose
// version lies from it up to the next layout version.
std::vector<roundtrip::FixtureDevice> FixturesAt(int type, int version) {
    static const std::vector<roundtrip::FixtureDevice> all = FixtureDevices();
    const std::vector<int> versions = LayoutVersions(type);
    std::vector<roundtrip::FixtureDevice> out;
    for (const roundtrip::FixtureDevice& d : all) {
        if (d.type != type) continue;
        const auto at = std::upper_bound(versions.begin(), versions.end(), d.version);
        const int layout = at == versions.begin() ? versions.front() : *(at - 1);
        if (layout == version) out.push_back(d);
    }
    return out;
}

class UntouchedLoad : public RoundTripFixture {
protected:
    // Opens the settings (or OEM) window as the plan does, lets `act` work on it and presses OK
    // (a tool window without one, the Divo-Zovavez's archive window, is cancelled); false when no
    // window came. A window that stays open after OK fails.
    bool RunWindow(CComp& comp, bool oem, const std::function<void(Dialog&)>& act, bool ok = true) {
        return OpenFromPlan(comp, oem, [&](Dialog& window) {
            act(window);
            if (!ok || !window.isVisible()) return;
            HasOk(window) ? PressOk(window) : window.Control<QAbstractButton>(IDCANCEL)->click();
            ExpectClosed(window, oem ? "OEM" : "settings");
        });
    }

    // The window closed after the act: pressing OK, or "Abbrechen" (which the plan's opening
    // does for a window left open).
    bool RunAct(CComp& comp, bool oem, Act act) {
        SCOPED_TRACE(NameOf(act));
        const bool ok = act == Act::UntouchedOk || act == Act::RoundThenOk;
        const bool round = act == Act::RoundThenOk || act == Act::RoundThenCancel;
        return RunWindow(
            comp, oem,
            [act, round](Dialog& window) {
                LookAround(window);
                if (act != Act::UntouchedOk) WorkEveryPage(window, round);
            },
            ok);
    }

    // Every window the rules offer for the device, in the act.
    void OpenEveryWindowIn(CComp& comp, Act act) {
        namespace ds = devicesettings;
        if (ds::SettingsRuleOf(comp.type)) {
            EXPECT_TRUE(RunAct(comp, false, act)) << "settings window did not open";
        }
        if (const ds::OemRule* oem = ds::OemRuleOf(comp.type);
            oem && comp.swMajor >= oem->minVersion) {
            EXPECT_TRUE(RunAct(comp, true, act)) << "OEM window did not open";
        }
    }

    // The group window, opened on `lead` with all of the devices selected.
    void OpenGroupWindow(const std::vector<CComp*>& group, CComp& lead, Act act) {
        if (!devicesettings::SettingsRuleOf(lead.type) || group.size() < 2) return;
        SCOPED_TRACE("group window on device " + std::to_string(lead.id));
        SetSelectionMode(true);
        for (const CComp* comp : group) Select({comp});
        EXPECT_TRUE(RunAct(lead, false, act)) << "group window did not open";
        SetSelectionMode(false);
    }

    // A device of the type read in from each memory; every window of each in every act, the
    // group window of all of them with each of the first devices as its lead; "Änderungen
    // laden...". The device log of each shows no write, but for the listed rules.
    void ExpectNoWrite(int type, int version, const std::vector<Memory>& memories) {
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
        std::vector<CComp*> group;
        std::vector<Bytes> held;
        std::vector<std::size_t> before;
        std::vector<std::string> names;
        for (const Memory& memory : memories) {
            const std::uint32_t serial = nextSerial++;
            AddDevice(serial, type, version, memory.bytes);
            CComp& comp = ReadIn(serial, type);
            ASSERT_EQ(readResult, 1) << "read-in failed: " << memory.name;
            if (comp.badVersion != 0) {  // refused: its own test below
                Forget(comp);
                continue;
            }
            comp.x = 100 + 90 * static_cast<int>(group.size());
            group.push_back(&comp);
            names.push_back(memory.name);
        }
        // What the read-in itself leaves to load (the project's list of interfaces for an
        // interface that holds another, a delay class for a device without one) goes first:
        // the windows are to add nothing to it.
        LoadChanges();
        for (const CComp* comp : group) {
            held.push_back(sim.DeviceMemory(comp->id, 0, kMemoryBytes));
            before.push_back(sim.DeviceRequests(comp->id).size());
        }
        // Which act first left a device with a block to load: a failure names it.
        std::vector<std::string> firstMarked(group.size());
        const auto note = [&](const std::string& what) {
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (firstMarked[i].empty() && group[i]->pendingMask != 0) firstMarked[i] = what;
            }
        };
        for (std::size_t i = 0; i < group.size(); ++i) {
            SCOPED_TRACE("memory " + names[i]);
            for (const Act act : {Act::UntouchedOk, Act::ChangedThenCancel, Act::RoundThenCancel,
                                  Act::RoundThenOk}) {
                OpenEveryWindowIn(*group[i], act);
                note(std::string(NameOf(act)) + " on " + names[i]);
            }
        }
        const Act groupActs[] = {Act::RoundThenOk, Act::ChangedThenCancel, Act::UntouchedOk};
        for (std::size_t lead = 0; lead < std::min(group.size(), std::size(groupActs)); ++lead) {
            OpenGroupWindow(group, *group[lead], groupActs[lead]);
            note(std::string("group window ") + NameOf(groupActs[lead]) + " led by " + names[lead]);
        }
        LoadChanges();
        for (std::size_t i = 0; i < group.size(); ++i) {
            SCOPED_TRACE("device read in from " + names[i] + ", first marked by " +
                         (firstMarked[i].empty() ? "nothing" : firstMarked[i]));
            const std::vector<std::string> ruled = RuledWrites(*group[i], held[i]);
            std::vector<std::string> changing = ChangingWrites(group[i]->id, before[i], held[i]);
            std::vector<std::string> writes = MemoryWrites(group[i]->id, before[i]);
            TakeOutDelayClass(held[i], changing, writes);
            EXPECT_EQ(changing, ruled);
            if (ruled.empty()) {
                EXPECT_EQ(writes, std::vector<std::string>{});
            }
        }
        for (CComp* comp : group) Forget(*comp);
    }
};

// One instance per type, so that the parts of the test program share the types out; each walks
// the type's layout versions.
class UntouchedLoadSweep : public UntouchedLoad, public ::testing::WithParamInterface<int> {};

// The Divo-Zovavez (26, 67): its sheet's pages, read in from the same kinds of memories, are
// walked act by act by their own tests (SheetReadInWalkTest.cpp).
constexpr int kNotYetWalked[] = {26, 67};

// The memories of one walk: all ones (a fresh device), all twos (a byte shown ticked that is
// not 1, and the code a three-state box shows half ticked), all zeros, each fixture device of the
// type at this layout, and a random memory whose seed the type and version choose.
std::vector<Memory> WalkedMemories(int type, int version) {
    std::vector<Memory> memories{roundtrip::Filled("all 255", 0xFF), roundtrip::Filled("all 2", 2),
                                 roundtrip::Filled("all 0", 0)};
    for (const roundtrip::FixtureDevice& d : FixturesAt(type, version)) {
        memories.push_back(d.memory);
    }
    memories.push_back(Seeded(static_cast<std::uint32_t>(type * 1000 + version)));
    return memories;
}

TEST_P(UntouchedLoadSweep, EveryWindowInEveryActWritesNothing) {
    const int type = GetParam();
    if (std::find(std::begin(kNotYetWalked), std::end(kNotYetWalked), type) !=
        std::end(kNotYetWalked)) {
        GTEST_SKIP() << "the Divo-Zovavez's sheet is walked by its own tests";
    }
    for (const int version : LayoutVersions(type)) {
        ExpectNoWrite(type, version, WalkedMemories(type, version));
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, UntouchedLoadSweep, ::testing::ValuesIn(SweptTypes()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "type" + std::to_string(info.param);
                         });

// Heating actuators whose "Netzwiederkehr" (235) differ, each a code the device knows: the group
// window opened on the lead and closed with OK untouched gives no member the lead's code, with
// the lead holding either code.
TEST_F(UntouchedLoad, AnUntouchedGroupOkOfHeatingActuatorsWithOtherPowerReturnsWritesNothing) {
    constexpr int kHeatingActuator = devicetypes::kHeatingActuator;
    constexpr std::size_t kPowerReturn = 235;
    for (const std::vector<std::uint8_t>& codes :
         {std::vector<std::uint8_t>{1, 2, 2}, std::vector<std::uint8_t>{2, 1, 1}}) {
        for (const int version : LayoutVersions(kHeatingActuator)) {
            SCOPED_TRACE("version " + std::to_string(version) + ", lead's code " +
                         std::to_string(codes[0]));
            std::vector<CComp*> group;
            std::vector<Bytes> held;
            std::vector<std::size_t> before;
            for (std::size_t i = 0; i < codes.size(); ++i) {
                const std::uint32_t serial = nextSerial++;
                Bytes memory(kMemoryBytes, 0xFF);
                memory[kPowerReturn] = codes[i];
                held.push_back(AddDevice(serial, kHeatingActuator, version, memory));
                CComp& comp = ReadIn(serial, kHeatingActuator);
                ASSERT_EQ(readResult, 1);
                comp.x = 100 + 90 * static_cast<int>(i);
                group.push_back(&comp);
                before.push_back(sim.DeviceRequests(serial).size());
            }
            SetSelectionMode(true);
            Select({group[0], group[1], group[2]});
            EXPECT_TRUE(RunWindow(*group[0], false, [](Dialog& window) { LookAround(window); }))
                << "group window did not open";
            SetSelectionMode(false);
            LoadChanges();
            for (std::size_t i = 0; i < group.size(); ++i) {
                SCOPED_TRACE("device " + std::to_string(i));
                EXPECT_EQ(ChangingWrites(group[i]->id, before[i], held[i]),
                          std::vector<std::string>{});
                EXPECT_EQ(MemoryWrites(group[i]->id, before[i]), std::vector<std::string>{});
            }
            for (CComp* comp : group) Forget(*comp);
        }
    }
}

// A Divo-Zovavez's sheet: on every page each usable box clicked once (a change), then
// "Abbrechen"; "Änderungen laden..." writes nothing to the device.
TEST_F(UntouchedLoad, ADivoZovavezSheetChangedThenCancelledWritesNothing) {
    for (const int type : {26, 67}) {
        for (const int version : {30, 37, 39}) {
            for (const std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{2}}) {
                SCOPED_TRACE("type " + std::to_string(type) + " version " +
                             std::to_string(version) + " memory all " + std::to_string(fill));
                const std::uint32_t serial = nextSerial++;
                const Bytes held = AddDevice(serial, type, version, Bytes(kMemoryBytes, fill));
                CComp& comp = ReadIn(serial, type);
                ASSERT_EQ(readResult, 1);
                if (comp.badVersion != 0) {
                    Forget(comp);
                    continue;
                }
                const std::size_t before = sim.DeviceRequests(serial).size();
                int clicked = 0;
                const bool opened = OpenFromPlan(comp, false, [&clicked](Dialog& window) {
                    auto* tabs = window.findChild<QTabWidget*>();
                    const int pages = tabs ? tabs->count() : 1;
                    for (int page = 0; page < pages; ++page) {
                        for (QCheckBox* box : UsableBoxes(window, tabs, page)) {
                            box->click();
                            ++clicked;
                        }
                    }
                    auto* cancel = window.Control<QAbstractButton>(IDCANCEL);
                    ASSERT_NE(cancel, nullptr);
                    cancel->click();
                });
                ASSERT_TRUE(opened);
                EXPECT_GT(clicked, 0);
                LoadChanges();
                EXPECT_EQ(ChangingWrites(serial, before, held), std::vector<std::string>{});
                EXPECT_EQ(MemoryWrites(serial, before), std::vector<std::string>{});
                Forget(comp);
            }
        }
    }
}

// Read in, every window opened and closed with OK untouched: the project is no more modified
// than before and there is no step to undo, for every type (its newest layout, memory all ones:
// a code every window knows).
TEST_F(UntouchedLoad, AnUntouchedOkLeavesTheProjectUnmodifiedWithNothingToUndo) {
    for (const int type : SweptTypes()) {
        const int version = LayoutVersions(type).back();
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
        const std::uint32_t serial = nextSerial++;
        AddDevice(serial, type, version, Bytes(kMemoryBytes, 1));
        CComp& comp = ReadIn(serial, type);
        ASSERT_EQ(readResult, 1);
        if (comp.badVersion == 0) {
            doc->SetModifiedFlag(false);
            const int undoBefore = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
            OpenEveryWindow(comp);
            EXPECT_FALSE(doc->IsModified());
            EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), undoBefore);
        }
        Forget(comp);
    }
}

// A change does reach the device: the round is no blanket that keeps every OK from loading.
TEST_F(UntouchedLoad, ABoxClickedOnceIsWritten) {
    constexpr int kTempSensor = 23;
    const std::uint32_t serial = nextSerial++;
    const Bytes held = AddDevice(serial, kTempSensor, 7, Bytes(kMemoryBytes, 0xFF));
    CComp& comp = ReadIn(serial, kTempSensor);
    ASSERT_EQ(readResult, 1);
    const std::size_t before = sim.DeviceRequests(serial).size();
    const bool opened = RunWindow(comp, false, [](Dialog& window) {
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("cyclicA"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isChecked());  // 255 shows ticked
        box->click();
    });
    ASSERT_TRUE(opened);
    LoadChanges();
    const std::vector<std::string> changed = ChangingWrites(serial, before, held);
    EXPECT_FALSE(changed.empty()) << "the cleared box was not loaded";
    Forget(comp);
}

// "OK + Laden" without a change: nothing to load, said so; the device is no target of a later
// load, which then serves the device that does have a change.
TEST_F(UntouchedLoad, AnUntouchedOkAndLoadLoadsNothingAndKeepsNoTarget) {
    constexpr int kDimmingActuator = 17;  // its OEM window offers "OK + Laden"
    std::vector<CComp*> comps;
    std::vector<Bytes> held;
    for (int i = 0; i < 2; ++i) {
        const std::uint32_t serial = nextSerial++;
        held.push_back(AddDevice(serial, kDimmingActuator, 7, Bytes(kMemoryBytes, 0xFF)));
        comps.push_back(&ReadIn(serial, kDimmingActuator));
        ASSERT_EQ(readResult, 1);
    }
    const std::size_t before = sim.DeviceRequests(comps[0]->id).size();
    bool pressed = false;
    ui.calls.clear();
    const bool opened = OpenFromPlan(*comps[0], true, [&pressed](Dialog& window) {
        auto* okAndLoad = window.Control<QPushButton>(DeviceDialog::kOkAndLoad);
        pressed = qobject_cast<DeviceDialog*>(&window) && okAndLoad &&
                  okAndLoad->isVisibleTo(&window) && okAndLoad->isEnabled();
        if (pressed) okAndLoad->click();
    });
    ASSERT_TRUE(opened);
    ASSERT_TRUE(pressed) << "no usable \"OK + Laden\"";
    EXPECT_EQ(comps[0]->pendingMask, 0u);
    EXPECT_TRUE(IdleUntilLoaded());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{transfer_text::kNothingToLoad});
    EXPECT_EQ(MemoryWrites(comps[0]->id, before), std::vector<std::string>{});
    EXPECT_EQ(doc->singleTarget, nullptr);

    // The other device's name changed: "Änderungen laden..." reaches it.
    const std::size_t otherBefore = sim.DeviceRequests(comps[1]->id).size();
    comps[1]->name = "Flur";
    comps[1]->pendingMask |= loadblocks::kName;
    LoadChanges();
    EXPECT_NE(MemoryWrites(comps[1]->id, otherBefore), std::vector<std::string>{});
    for (CComp* comp : comps) Forget(*comp);
}

// A device whose software version the program does not know, read in by the read-in's step for
// one device: the read-in's end names it when it tells of the refusal, and "Änderungen
// laden..." writes nothing to it, neither during the read-in nor afterwards.
TEST_F(UntouchedLoad, AnUnknownVersionIsRefusedByNameAndNeverWritten) {
    constexpr int kSwitchingActuator = 16;
    const int version = UnknownVersion(kSwitchingActuator);
    ASSERT_GT(version, 0);
    const std::uint32_t serial = nextSerial++;
    AddDevice(serial, kSwitchingActuator, version, Bytes(kMemoryBytes, 0));
    CComp& comp = ReadIn(serial, kSwitchingActuator);
    ASSERT_EQ(readResult, 1);
    ASSERT_NE(comp.badVersion, 0);
    comp.name = "Licht Flur";
    comp.pendingMask |= loadblocks::kAll;  // all it would be given, waiting
    ui.calls.clear();
    RemoveRejectedDevices(*doc);  // the end of the read-in
    EXPECT_EQ(doc->FindCompById(serial), nullptr);
    ASSERT_EQ(ui.MessageIds().size(), 1u);
    const std::string told = ui.calls.back().text;
    EXPECT_EQ(told.find(LoadString(docsvc_text::kOneIncompatible)), 0u) << told;
    EXPECT_NE(told.find("Licht Flur (Seriennummer " + std::to_string(serial) + ", Gerätetyp 16, " +
                        "Softwareversion " + std::to_string(version) + ")"),
              std::string::npos)
        << told;
    LoadChanges();
    EXPECT_EQ(MemoryWrites(serial), std::vector<std::string>{});
}

}  // namespace

}  // namespace untouched_load_test
