// The Divo-Zovavez (26, 67) and the display remote (50) read in from the simulated gateway, their
// windows opened from the plan and closed in each way a user closes them, then "Änderungen
// laden...": the simulated device's write log shows no write, or exactly the bytes of the one
// field the user changed. The acts on the Divo-Zovavez's sheet: OK untouched; every check box,
// radio and combo of every page brought back to what it showed, then Cancel, then OK; every box
// clicked once, "Übernehmen", Cancel; every page visited and left, Cancel; each control whose
// round changes what another control shows brought back alone, then OK; its OEM window's
// radios and combo brought back, Cancel. Memories: a seeded random one and a fixture device's
// image as a load builds it at each version gate, all ones (a fresh device) at the oldest and
// newest; seeds are chosen here and named on a failure.

#include <random>
#include <set>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "images/RoomManagerImage.h"
#include "rmpages/PropPageRMRaum.h"
#include "support/WalkSeed.h"
#include "support/qt/RoundTripSweep.h"
#include "ui/PropertySheet.h"

namespace sheet_read_in_walk_test {

namespace {

using namespace roundtrip;

constexpr int kDisplayRemote = 50;

Memory RandomMemory(std::uint32_t seed) {
    std::mt19937 random(seed);
    Memory m{"random seed " + std::to_string(seed), Bytes(kMemoryBytes)};
    for (auto& b : m.bytes) b = static_cast<std::uint8_t>(random());
    return m;
}

// A Divo-Zovavez of the fixture projects as its load builds it (another variant's image where
// the projects hold none of the type).
Memory FixtureMemory(int type) {
    static const std::vector<FixtureDevice> devices = FixtureDevices();
    const FixtureDevice* found = nullptr;
    for (const FixtureDevice& d : devices) {
        if (!IsRoomManager(d.type)) continue;
        if (!found || d.type == type) found = &d;
        if (d.type == type) break;
    }
    if (!found) return {"no fixture", {}};
    return found->memory;
}

// --- what a page shows and how a control is brought back ---------------------------------------

std::string Shown(const QWidget& page) {
    QString shown;
    for (const QWidget* w : page.findChildren<QWidget*>()) {
        if (auto* edit = qobject_cast<const QLineEdit*>(w)) shown += edit->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
            shown += QString::number(button->isChecked());
        if (auto* box = qobject_cast<const QCheckBox*>(w)) shown += QString::number(box->checkState());
        if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            shown += combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText();
        }
        shown += QLatin1Char('|');
    }
    return shown.toStdString();
}

bool Usable(const QWidget* w) {
    return w->isVisible() && w->isEnabled();
}

// A control the walk works on: a check box, a checked radio with a usable neighbour, or a combo
// with a choice to make.
bool Walkable(QWidget* w) {
    if (!Usable(w)) return false;
    if (qobject_cast<QCheckBox*>(w)) return true;
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentIndex() >= 0 && combo->count() > 1;
    auto* radio = qobject_cast<QRadioButton*>(w);
    return radio && radio->isChecked();
}

QRadioButton* OtherRadio(QRadioButton* radio) {
    QList<QAbstractButton*> group;
    if (radio->group()) {
        group = radio->group()->buttons();
    } else if (radio->parentWidget()) {
        for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(
                 Qt::FindDirectChildrenOnly)) {
            group.push_back(r);
        }
    }
    for (QAbstractButton* b : group) {
        if (b != radio && Usable(b)) return qobject_cast<QRadioButton*>(b);
    }
    return nullptr;
}

void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Changes the control once as the user does; false when there is nothing to change to.
bool ChangeOnce(QWidget* w) {
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        box->click();
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        Choose(combo, (combo->currentIndex() + 1) % combo->count());
        return true;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QRadioButton* other = OtherRadio(radio);
        if (!other) return false;
        other->click();
        return true;
    }
    return false;
}

// Changes the control and brings it back to what it showed (a three-state box takes up to three
// clicks).
void BringRound(QWidget* w) {
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        const Qt::CheckState opening = box->checkState();
        for (int click = 0; click < 3; ++click) {
            box->click();
            if (box->checkState() == opening) break;
        }
        EXPECT_EQ(box->checkState(), opening) << w->objectName().toStdString() << " does not come back";
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int opening = combo->currentIndex();
        Choose(combo, (opening + 1) % combo->count());
        if (combo->count() > opening) Choose(combo, opening);
        return;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        if (QRadioButton* other = OtherRadio(radio)) {
            other->click();
            radio->click();
        }
    }
}

// The page the window shows now: a sheet's active page, else the window.
QWidget& ShownPage(Dialog& window) {
    if (auto* sheet = qobject_cast<PropertySheet*>(&window)) return *sheet->ActivePage();
    return window;
}

// Runs `step` on every page of the window in turn, with the page shown.
void ForEveryPage(Dialog& window, const std::function<void(QWidget& page)>& step) {
    auto* sheet = qobject_cast<PropertySheet*>(&window);
    const int pages = sheet ? sheet->PageCount() : 1;
    for (int i = 0; i < pages; ++i) {
        if (sheet) {
            EXPECT_TRUE(sheet->SetActivePage(i)) << "page " << i << " not shown";
        }
        step(ShownPage(window));
    }
    if (sheet) sheet->SetActivePage(0);
}

// The controls of the page the walk works on, by their place in the page.
std::vector<QWidget*> WalkableControls(QWidget& page) {
    std::vector<QWidget*> controls;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if (Walkable(w)) controls.push_back(w);
    }
    return controls;
}

std::string NameOf(const QWidget& page, const QWidget* w) {
    return page.objectName().toStdString() + "/" + w->objectName().toStdString();
}

// --- the fixture -------------------------------------------------------------------------------

class SheetReadInWalk : public RoundTripFixture {
protected:
    void SetUp() override {
        RoundTripFixture::SetUp();
        // A window the walk's clicks bring up over the sheet (a file chooser, a sub-window) is
        // closed as the user closes it, and named.
        guard.setInterval(20);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == walked || !walked) return;
            unexpected.push_back(modal->windowTitle().toStdString());
            static_cast<QDialog*>(modal)->reject();
        });
    }

    // The device read in; null when the read-in refused it.
    CComp* ReadInDevice(int type, int version, const Memory& memory) {
        serial = nextSerial++;
        AddDevice(serial, type, version, memory.bytes);
        CComp& comp = ReadIn(serial, type);
        EXPECT_EQ(readResult, 1) << "read-in failed";
        if (readResult != 1 || comp.badVersion != 0) {
            Forget(comp);
            return nullptr;
        }
        return &comp;
    }

    // Opens the window as the plan does and lets `act` close it; then "Änderungen laden...". The
    // device's log afterwards: only the writes `allowed` names (as "address: held -> written")
    // besides those at the addresses the program sets by its own rule (`ruled`), or none at all.
    void ExpectAct(CComp& comp, const std::string& what, bool oem,
                   const std::function<void(Dialog&)>& act,
                   const std::vector<std::string>& allowed = {},
                   const std::set<std::size_t>& ruled = {}) {
        SCOPED_TRACE(what);
        const Bytes held = sim.DeviceMemory(serial, 0, kMemoryBytes);
        const std::size_t before = sim.DeviceRequests(serial).size();
        unexpected.clear();
        ui.calls.clear();
        const bool opened = OpenFromPlan(comp, oem, [&](Dialog& window) {
            walked = &window;
            guard.start();
            act(window);
            guard.stop();
            walked = nullptr;
            EXPECT_FALSE(window.isVisible()) << "window stayed open"
                                             << (ui.calls.empty() ? "" : ": " + ui.calls.back().text);
        });
        ASSERT_TRUE(opened) << "window did not open";
        EXPECT_EQ(unexpected, std::vector<std::string>{}) << "windows brought up by the walk";
        LoadChanges();
        std::vector<std::string> changed = ChangingWrites(serial, before, held);
        std::erase_if(changed, [&ruled](const std::string& write) {
            return ruled.count(std::stoul(write.substr(0, write.find(':')))) != 0;
        });
        EXPECT_EQ(changed, allowed);
        if (allowed.empty() && ruled.empty()) {
            EXPECT_EQ(MemoryWrites(serial, before), std::vector<std::string>{});
        }
    }

    static void Press(Dialog& window, int id) {
        auto* button = window.Control<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    // Every walkable control of every page brought back; a control whose round leaves another
    // control of its page changed (an action box that refills its output list) goes into `moves`
    // and is left alone by later rounds, since what the window shows then is a change of the
    // user's; each of them is brought back alone in an act of its own.
    void RoundsOnEveryPage(Dialog& window, std::set<std::string>& moves, bool probe) {
        ForEveryPage(window, [&](QWidget& page) {
            for (QWidget* w : WalkableControls(page)) {
                const std::string name = NameOf(page, w);
                if (moves.count(name)) continue;
                const std::string shownBefore = probe ? Shown(page) : std::string();
                BringRound(w);
                if (probe && Shown(page) != shownBefore) moves.insert(name);
            }
        });
    }

    // The control of that name brought back on its page, as the rounds do; false when no page
    // has it.
    static bool BringRoundByName(Dialog& window, const std::string& name) {
        bool found = false;
        ForEveryPage(window, [&](QWidget& page) {
            for (QWidget* w : WalkableControls(page)) {
                if (found || NameOf(page, w) != name) continue;
                BringRound(w);
                found = true;
            }
        });
        return found;
    }

    // Openings closed with Cancel (each an act of its own) find the controls whose round leaves
    // another changed, until one finds no more: leaving one alone may let the next show it.
    std::set<std::string> FindMoves(CComp& comp) {
        std::set<std::string> moves;
        for (std::size_t found = 1, round = 0; found != 0 && round < 4; ++round) {
            const std::size_t before = moves.size();
            ExpectAct(comp, "every control brought back, Cancel", false, [&](Dialog& window) {
                RoundsOnEveryPage(window, moves, true);
                Press(window, IDCANCEL);
            });
            found = moves.size() - before;
        }
        return moves;
    }

    // The sheet's acts, one after the other on the device read in.
    void WalkSheet(CComp& comp) {
        ExpectAct(comp, "OK untouched", false, [](Dialog& window) {
            LookAround(window);
            PressOk(window);
        });
        std::set<std::string> moves = FindMoves(comp);
        ExpectAct(comp, "every control brought back, OK", false, [&](Dialog& window) {
            RoundsOnEveryPage(window, moves, false);
            PressOk(window);
        });
        for (const std::string& move : moves) {
            ExpectAct(comp, move + " brought back alone, OK", false, [&](Dialog& window) {
                EXPECT_TRUE(BringRoundByName(window, move)) << move << " not found again";
                PressOk(window);
            });
        }
        ExpectAct(comp, "every box changed, Cancel", false, [](Dialog& window) {
            ForEveryPage(window, [](QWidget& page) {
                for (QWidget* w : WalkableControls(page)) {
                    if (qobject_cast<QCheckBox*>(w)) ChangeOnce(w);
                }
            });
            Press(window, IDCANCEL);
        });
        ExpectAct(comp, "every control brought back, Übernehmen, Cancel", false,
                  [&](Dialog& window) {
                      RoundsOnEveryPage(window, moves, false);
                      window.OnCommand(kIdApply);
                      Press(window, IDCANCEL);
                  });
        ExpectAct(comp, "every page visited and left, Cancel", false, [](Dialog& window) {
            auto* sheet = qobject_cast<PropertySheet*>(&window);
            ASSERT_NE(sheet, nullptr);
            for (int i = 1; i < sheet->PageCount(); ++i) {
                EXPECT_TRUE(sheet->SetActivePage(i));
                EXPECT_TRUE(sheet->SetActivePage(0));
            }
            Press(window, IDCANCEL);
        });
    }

    void WalkOemWindow(CComp& comp) {
        const devicesettings::OemRule* rule = devicesettings::OemRuleOf(comp.type);
        if (!rule || comp.swMajor < rule->minVersion) return;
        std::set<std::string> none;
        ExpectAct(comp, "OEM window brought back, Cancel", true, [&](Dialog& window) {
            RoundsOnEveryPage(window, none, false);
            Press(window, IDCANCEL);
        });
    }

    void WalkRoomManager(int type, int version, const Memory& memory) {
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version) +
                     ", " + memory.name);
        ASSERT_EQ(memory.bytes.size(), kMemoryBytes) << memory.name;
        CComp* comp = ReadInDevice(type, version, memory);
        if (!comp) return;
        WalkSheet(*comp);
        WalkOemWindow(*comp);
        Forget(*comp);
    }

    QTimer guard;
    Dialog* walked = nullptr;
    std::vector<std::string> unexpected;
    std::uint32_t serial = 0;
};

// The bytes a load sets by the program's own rule, whatever the device held: the activation
// byte and the bytes the Divo-Zovavez's builder works out.
std::set<std::size_t> RuledBytes(const CComp& comp) {
    constexpr std::size_t kActivation = 222;
    const std::vector<std::size_t> listed = RoomManagerRuleBytes(comp);
    std::set<std::size_t> ruled(listed.begin(), listed.end());
    ruled.insert(kActivation);
    return ruled;
}

// The sheet shows its first room's page; that page, or null when the sheet has none.
QWidget* ShowFirstRoom(Dialog& window) {
    auto* sheet = qobject_cast<PropertySheet*>(&window);
    if (!sheet) return nullptr;
    for (int i = 0; i < sheet->PageCount(); ++i) {
        if (sheet->Page(i)->objectName().toInt() != CPropPageRMRaum::kResource) continue;
        return sheet->SetActivePage(i) ? sheet->Page(i) : nullptr;
    }
    return nullptr;
}

// --- the Divo-Zovavez at each version gate ------------------------------------------------------

struct Gate {
    int type;
    int version;
};

std::vector<Gate> RoomManagerGates() {
    std::vector<Gate> gates;
    for (const int type : SweptTypes()) {
        if (!IsRoomManager(type)) continue;
        for (const int version : roundtrip::RoomManagerGates(type)) {
            gates.push_back({type, version});
        }
    }
    return gates;
}

class RoomManagerWalk : public SheetReadInWalk, public ::testing::WithParamInterface<Gate> {};

// A random memory and a fixture device's image; all ones at the oldest and the newest gate.
TEST_P(RoomManagerWalk, EveryActLeavesTheDeviceAsItWas) {
    const Gate gate = GetParam();
    const std::vector<int> versions = roundtrip::RoomManagerGates(gate.type);
    SCOPED_TRACE("seed " + std::to_string(WalkSeed()));
    WalkRoomManager(gate.type, gate.version, RandomMemory(WalkSeed() + gate.version));
    WalkRoomManager(gate.type, gate.version, FixtureMemory(gate.type));
    if (gate.version == versions.front() || gate.version == versions.back()) {
        WalkRoomManager(gate.type, gate.version, Filled("all ones", 0xFF));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGate, RoomManagerWalk, ::testing::ValuesIn(RoomManagerGates()),
                         [](const ::testing::TestParamInfo<Gate>& info) {
                             return "type" + std::to_string(info.param.type) + "_v" +
                                    std::to_string(info.param.version);
                         });

// Seeded memories on which a control brought back alone, then OK, once changed the device: a
// logic row's operator, a scene's start kind, an alarm's event kind, a call's kinds, the
// smoke-detector output chosen away and back, an arming source's kind, "Freigeben" of a row
// released anew clicked off again; a modem alarm's first wait clicked on where the device held
// the second wait alone. Each is walked through every act.
struct KnownMemory {
    int version;
    std::uint32_t seed;
};

class KnownMemoryWalk : public SheetReadInWalk, public ::testing::WithParamInterface<KnownMemory> {
};

TEST_P(KnownMemoryWalk, ChoicesBroughtBackWriteNothing) {
    const KnownMemory known = GetParam();
    for (const int type : SweptTypes()) {
        if (IsRoomManager(type)) WalkRoomManager(type, known.version, RandomMemory(known.seed));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KnownMemoryWalk,
                         ::testing::Values(KnownMemory{29, 4030254447u}, KnownMemory{37, 4030254418u},
                                           KnownMemory{30, 31u}, KnownMemory{39, 40u},
                                           KnownMemory{37, 39u}, KnownMemory{36, 39u},
                                           KnownMemory{32, 35u}, KnownMemory{39, 399950720u},
                                           KnownMemory{39, 51u}, KnownMemory{31, 691912416u},
                                           KnownMemory{37, 48102407u}),
                         [](const ::testing::TestParamInfo<KnownMemory>& info) {
                             return "v" + std::to_string(info.param.version) + "_seed" +
                                    std::to_string(info.param.seed);
                         });

// A fresh device's room record (all ones) with one box of the first room's page cleared: the
// load writes that byte and, of the device's other bytes, only those the builder sets by its own
// rule (the links' use bytes, the room's features and connections) and the activation byte.
TEST_F(SheetReadInWalk, OneChangeToAFreshRoomRecordWritesOnlyThatField) {
    constexpr std::size_t kFirstRoomLocalKeys = 14105;
    for (const int type : {26, 67}) {
        const int version = roundtrip::RoomManagerGates(type).back();
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
        CComp* comp = ReadInDevice(type, version, Filled("all ones", 0xFF));
        ASSERT_NE(comp, nullptr);
        ExpectAct(
            *comp, "first room's local keys cleared, OK", false,
            [](Dialog& window) {
                QWidget* room = ShowFirstRoom(window);
                ASSERT_NE(room, nullptr) << "no room page";
                auto* box =
                    room->findChild<QCheckBox*>(QString::number(CPropPageRMRaum::kLocalKeys));
                ASSERT_NE(box, nullptr);
                ASSERT_TRUE(box->isChecked());
                box->click();
                PressOk(window);
            },
            {std::to_string(kFirstRoomLocalKeys) + ": 255 -> 0"}, RuledBytes(*comp));
        Forget(*comp);
    }
}

// A box of the first room that the device holds set, clicked off, "Übernehmen", clicked on again
// (the room's page left and shown again in between, or not), OK: the window shows it set, and so
// the device keeps it set. Übernehmen had stored it cleared; the rest of the room, written again
// for that change, keeps the device's bytes but for those the builder sets by its own rule.
TEST_F(SheetReadInWalk, BoxAppliedOffAndClickedOnAgainKeepsItSet) {
    constexpr std::size_t kFirstRoom = 14000;
    struct Box {
        int id;
        std::size_t offset;
    };
    const Box boxes[] = {{CPropPageRMRaum::kLocalKeys, 105}, {CPropPageRMRaum::kOptimise, 67}};
    for (const int type : {26, 67}) {
        const int version = roundtrip::RoomManagerGates(type).back();
        for (const Box& b : boxes) {
            for (const bool leavePage : {false, true}) {
                SCOPED_TRACE("type " + std::to_string(type) + " box " + std::to_string(b.id) +
                             (leavePage ? ", page left and shown again" : ""));
                Memory memory = Filled("all ones", 0xFF);
                memory.bytes[kFirstRoom + b.offset] = 1;
                CComp* comp = ReadInDevice(type, version, memory);
                ASSERT_NE(comp, nullptr);
                ExpectAct(
                    *comp, "box off, Übernehmen, box on, OK", false,
                    [&](Dialog& window) {
                        QWidget* room = ShowFirstRoom(window);
                        ASSERT_NE(room, nullptr) << "no room page";
                        auto* box = room->findChild<QCheckBox*>(QString::number(b.id));
                        ASSERT_NE(box, nullptr);
                        ASSERT_TRUE(box->isChecked());
                        ASSERT_TRUE(Usable(box));
                        box->click();
                        window.OnCommand(kIdApply);
                        if (leavePage) {
                            auto& sheet = static_cast<PropertySheet&>(window);
                            ASSERT_TRUE(sheet.SetActivePage(sheet.PageCount() - 1));
                            ASSERT_NE(ShowFirstRoom(window), nullptr);
                        }
                        box->click();
                        ASSERT_TRUE(box->isChecked());
                        PressOk(window);
                    },
                    {}, RuledBytes(*comp));
                Forget(*comp);
            }
        }
    }
}

// --- the display remote ------------------------------------------------------------------------

class DisplayRemoteWalk : public SheetReadInWalk, public ::testing::WithParamInterface<int> {};

// Read in from a seeded random memory at each layout version: the sheet untouched, then every
// box, radio and combo brought back, OK; nothing is written.
TEST_P(DisplayRemoteWalk, ControlsBroughtBackThenOkWriteNothing) {
    const int version = GetParam();
    for (const std::uint32_t k : {0u, 1u}) {
        const Memory memory = RandomMemory(WalkSeed() + k);
        SCOPED_TRACE("version " + std::to_string(version) + ", " + memory.name);
        CComp* comp = ReadInDevice(kDisplayRemote, version, memory);
        ASSERT_NE(comp, nullptr);
        ExpectAct(*comp, "OK untouched", false, [](Dialog& window) {
            LookAround(window);
            PressOk(window);
        });
        std::set<std::string> moves = FindMoves(*comp);
        ExpectAct(*comp, "every control brought back, OK", false, [&](Dialog& window) {
            RoundsOnEveryPage(window, moves, false);
            PressOk(window);
        });
        Forget(*comp);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, DisplayRemoteWalk,
                         ::testing::ValuesIn(LayoutVersions(kDisplayRemote)));

}  // namespace

}  // namespace sheet_read_in_walk_test
