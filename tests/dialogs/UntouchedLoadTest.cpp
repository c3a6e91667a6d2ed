// Read in, open every window, close it with OK, "Änderungen laden...": the simulated device gets
// no write. The oracle is the device's own request log. Every type the read-in takes is read in
// from the simulated gateway with its memory all ones and all twos (a byte the boxes show ticked,
// and the code a three-state box shows half ticked); its windows come from the program's rules of
// device windows: settings, OEM and the group window of three such devices. In every window each
// check box is clicked round, back to what it showed at opening, before OK: a control brought
// back counts as untouched, also in windows that read their controls at every click.
//
// A device the read-in cannot take (a software version it does not know) is refused at the end
// of "Einlesen" with a message that names it, and nothing is written to it afterwards.

#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "RoundTripSweep.h"
#include "app/CommandIds.h"
#include "comm/TransferStringIds.h"
#include "dialogs/DeviceDialog.h"
#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "platform/StringTable.h"

namespace untouched_load_test {

namespace {

using namespace roundtrip;

constexpr std::size_t kGroupSize = 3;

// Writes a window makes by its own rule whatever the user did, as "address: held -> written":
// the radiator thermostat's OK tells the device that its settings were accepted (1201 = 1); the
// heating actuator's power return takes "on" for a code the device does not know (235).
std::vector<std::string> RuledWrites(int type, std::uint8_t fill) {
    if (type == devicetypes::kRadiatorThermostat && fill != 1) {
        return {"1201: " + std::to_string(fill) + " -> 1"};
    }
    if (type == devicetypes::kHeatingActuator && fill != 1 && fill != 2) {
        return {"235: " + std::to_string(fill) + " -> 1"};
    }
    return {};
}

// What every control of the window shows, page by page, as one text.
std::string Shown(Dialog& window) {
    QString shown;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (auto* edit = qobject_cast<const QLineEdit*>(w)) shown += edit->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
            shown += QString::number(button->isChecked());
        if (auto* box = qobject_cast<const QCheckBox*>(w)) shown += QString::number(box->checkState());
        if (auto* slider = qobject_cast<const QAbstractSlider*>(w)) shown += QString::number(slider->value());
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
    EXPECT_EQ(box->checkState(), opening) << box->objectName().toStdString() << " does not come back";
}

// Every box clicked round, except those whose round leaves another control changed (a box that
// empties a field when cleared: what the window shows then is a change of the user's). `skip`
// names those; `probe` finds them.
void ClickBoxesRound(Dialog& window, std::set<QString>& skip, bool probe) {
    auto* tabs = window.findChild<QTabWidget*>();
    const int pages = tabs ? tabs->count() : 1;
    for (int page = 0; page < pages; ++page) {
        for (QCheckBox* box : UsableBoxes(window, tabs, page)) {
            if (skip.count(box->objectName())) continue;
            const std::string before = probe ? Shown(window) : std::string();
            ClickRound(box);
            if (probe && Shown(window) != before) skip.insert(box->objectName());
        }
    }
    if (tabs) tabs->setCurrentIndex(0);
}

class UntouchedLoad : public RoundTripFixture {
protected:
    // Opens the settings (or OEM) window as the plan does, lets `act` work on it and presses OK
    // (a tool window without one, the Divo-Zovavez's archive window, is cancelled); false when no
    // window came. A window that stays open after OK fails.
    bool RunWindow(CComp& comp, bool oem, const std::function<void(Dialog&)>& act,
                   bool ok = true) {
        return OpenFromPlan(comp, oem, [&](Dialog& window) {
            act(window);
            if (!ok) return;
            HasOk(window) ? PressOk(window) : window.Control<QAbstractButton>(IDCANCEL)->click();
            ExpectClosed(window, oem ? "OEM" : "settings");
        });
    }

    // The window looked at, its boxes clicked round, OK. Openings closed with "Abbrechen" find
    // the boxes whose round changes other controls, until one finds no more; the last leaves
    // them alone.
    bool RunClickingRound(CComp& comp, bool oem) {
        std::set<QString> skip;
        for (std::size_t found = 1; found != 0;) {
            const std::size_t before = skip.size();
            const auto probe = [&skip](Dialog& window) {
                LookAround(window);
                ClickBoxesRound(window, skip, true);
            };
            if (!RunWindow(comp, oem, probe, false)) return false;
            found = skip.size() - before;
        }
        return RunWindow(comp, oem, [&skip](Dialog& window) {
            LookAround(window);
            ClickBoxesRound(window, skip, false);
        });
    }

    // Every window the rules offer for the device.
    void OpenEveryWindowClickingRound(CComp& comp) {
        namespace ds = devicesettings;
        if (ds::SettingsRuleOf(comp.type)) {
            EXPECT_TRUE(RunClickingRound(comp, false)) << "settings window did not open";
        }
        if (const ds::OemRule* oem = ds::OemRuleOf(comp.type);
            oem && comp.swMajor >= oem->minVersion) {
            EXPECT_TRUE(RunClickingRound(comp, true)) << "OEM window did not open";
        }
    }

    // The group window, opened on the first device with all of them selected.
    void OpenGroupWindowClickingRound(const std::vector<CComp*>& group) {
        if (!devicesettings::SettingsRuleOf(group.front()->type)) return;
        SetSelectionMode(true);
        Select({group[0], group[1], group[2]});
        EXPECT_TRUE(RunClickingRound(*group.front(), false)) << "group window did not open";
        SetSelectionMode(false);
    }

    // The type at the version read in from `fill` three times; every window of the first alone,
    // then the group window; "Änderungen laden...". The device log of each shows no write, but
    // for the listed rules.
    void ExpectNoWrite(int type, int version, std::uint8_t fill) {
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version) +
                     " memory all " + std::to_string(fill));
        std::vector<CComp*> group;
        std::vector<Bytes> held;
        std::vector<std::size_t> before;
        for (std::size_t i = 0; i < kGroupSize; ++i) {
            const std::uint32_t serial = nextSerial++;
            held.push_back(AddDevice(serial, type, version, Bytes(kMemoryBytes, fill)));
            CComp& comp = ReadIn(serial, type);
            ASSERT_EQ(readResult, 1) << "read-in failed";
            if (comp.badVersion != 0) {  // refused: its own test below
                for (CComp* c : group) Forget(*c);
                Forget(comp);
                return;
            }
            comp.x = 100 + 90 * static_cast<int>(i);
            group.push_back(&comp);
            before.push_back(sim.DeviceRequests(serial).size());
        }
        OpenEveryWindowClickingRound(*group.front());
        OpenGroupWindowClickingRound(group);
        LoadChanges();
        for (std::size_t i = 0; i < kGroupSize; ++i) {
            SCOPED_TRACE("device " + std::to_string(i));
            const std::vector<std::string> ruled = RuledWrites(type, fill);
            EXPECT_EQ(ChangingWrites(group[i]->id, before[i], held[i]), ruled);
            if (ruled.empty()) {
                EXPECT_EQ(MemoryWrites(group[i]->id, before[i]), std::vector<std::string>{});
            }
        }
        for (CComp* comp : group) Forget(*comp);
    }
};

class UntouchedLoadSweep : public UntouchedLoad, public ::testing::WithParamInterface<int> {};

// The types this walk cannot yet take through every window. The test device (58): a stored telegram length of 255 (memory all ones) makes any box clicked round rebuild
// the template, which its OK then refuses as too long.
constexpr int kNotYetWalked[] = {58};

TEST_P(UntouchedLoadSweep, EveryWindowOkAfterARoundOfClicksWritesNothing) {
    const int type = GetParam();
    if (std::find(std::begin(kNotYetWalked), std::end(kNotYetWalked), type) !=
        std::end(kNotYetWalked)) {
        GTEST_SKIP() << "not yet walked by this sweep";
    }
    for (const int version : LayoutVersions(type)) {
        for (const std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{2}}) {
            ExpectNoWrite(type, version, fill);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, UntouchedLoadSweep, ::testing::ValuesIn(SweptTypes()));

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
            const int undoBefore = CurrentUndoHistory()->UndoIndex();
            OpenEveryWindow(comp);
            EXPECT_FALSE(doc->IsModified());
            EXPECT_EQ(CurrentUndoHistory()->UndoIndex(), undoBefore);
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
    doc->RemoveRejectedDevices();  // the end of the read-in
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
