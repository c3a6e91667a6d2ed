// An installer's week of several sittings: twin devices of the same memory read in from the
// simulated gateway; one gets its changes and its load in one sitting, the other the same changes
// spread over several sittings, with the project saved and opened again between them (in the
// same program start, or in a new start whose settings give other defaults), changes left
// waiting across the openings or loaded in between. Afterwards both devices hold the same
// bytes; a week without a change writes nothing at all. Every control of every window changed
// and left waiting across an opening (the Divo-Zovavez at every version), another program's
// projects saved and opened again, and the images a load leaves, the same way.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandIds.h"
#include "comm/Gateway.h"
#include "model/DeviceSettingsRules.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "platform/Settings.h"
#include "rmpages/PropPageRMSicherheitAllg.h"
#include "roommanager/RoomManagerVersions.h"
#include "support/SanitizerShare.h"
#include "support/TestPaths.h"
#include "support/qt/WeekFixture.h"
#include "ui/PropertySheet.h"

namespace week_of_many_openings_test {

namespace {

using namespace roundtrip;

// Random bytes everywhere but the password (none) and the delay class (one the load leaves
// alone): a name, a place, areas, a measurement and a sample-case record the device holds.
Bytes SeededWithHeader(std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(kMemoryBytes);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
    std::fill(bytes.begin() + imageaddr::kPassword, bytes.begin() + imageaddr::kName, 0);
    bytes[imageaddr::kDelayClass] = 1340 & 0xFF;
    bytes[imageaddr::kDelayClass + 1] = 1340 >> 8;
    return bytes;
}

int LastVersion(int type) {
    return IsRoomManager(type) ? RoomManagerGates(type).back() : LayoutVersions(type).back();
}

// One change made in a device's window: the page of a sheet, the control (counted among the
// page's controls of its kind) and what it was set to.
struct ControlChange {
    enum Kind { Field, Tick, List, Round };
    bool oem = false;
    int page = 0;
    Kind kind = Field;
    int index = 0;
    QString text;    // typed into a field
    int choice = 0;  // the entry of a list
    std::string name;
};

// The acts of a week, one letter each: C a change in the device's window (the next control),
// L "Änderungen laden...", X "Änderungen laden..." with the gateway pulled off the line at its
// second radio telegram, then plugged back and connected again, U one step undone, D one step
// redone, S the project saved and opened again, R the project saved, the program ended and
// started anew with other default codes in its settings, the project opened.
// The device of one sitting takes only the changes, the undo and redo steps and the loads.
struct Week {
    const char* name;
    const char* acts;
};

const Week kWeeks[] = {
    {"three changes, each saved waiting", "CSCSCSL"},
    {"a load, two openings, a change", "CLSSCL"},
    {"a change waiting across a new program start", "CRCSL"},
    {"a load cut by the gateway, saved, opened, loaded", "CXSL"},
    {"opened, a change, a load cut, a new start, loaded", "SCXRL"},
    {"a change after a new program start", "RCL"},
    {"a change saved, a second undone after the opening", "CSCUL"},
    {"two changes, one undone and redone, saved, opened", "CCUDSL"},
    {"opened, two changes undone, one redone, saved, opened", "SCCUUDSL"},
    {"no change across two openings", "SSL"},
    {"no change across a new program start", "RL"},
};

// The acts of an installer's week on the devices' windows and the program's starts.
class WeekActs : public WeekFixture {
protected:
    // Settings another start of the program leaves: other codes for new configurations.
    static void WriteOtherDefaults(const std::string& port) {
        WriteSettings(0);
        UseGatewayPort(port);
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
        file.beginGroup("zinko");
        file.setValue("RM-Bedienercode", 4321);
        file.setValue("RM-Sicherheitscode", 8765);
        file.setValue("RM-SMS-Passwort", "9876");
        file.setValue("RM-BT-Passkey", "5555");
        file.setValue("FB-Display-Bedienercode", 2468);
        file.setValue("LAN-Routing", 1);
        file.setValue("AutoPathSearch", 1);
        file.endGroup();
        file.sync();
    }

    // The project saved, the program ended and started again on the other settings, connected
    // to the simulated gateway, the project opened.
    void SaveRestartAndOpen() {
        ASSERT_TRUE(doc->OnSaveDocument(WeekFile()));
        if (app) SetSelectionMode(false);
        CloseProgram(app);
        WriteOtherDefaults(sim.StablePath());
        StartWithSimulatedTiming(
            [this] { app = ::StartProgram(&ui, ProgramStart().OnSettingsLeft()); });
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        app->Frame()->show();
        ASSERT_TRUE(doc->IsGatewayConnected());
        ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(WeekFile().string())));
    }

    // Makes `replay` in the device's settings (or OEM) window, or else the first change the
    // window takes from its `first` control on (on a sheet, on page `page` modulo its pages): a
    // number field one up (or one down, 1 or 2 where the window refuses that), a tick box the
    // other way, a list's next entry, a round button not chosen. The change made; none when the
    // window took none. `shape`, when given, gets the window's pages and the controls offered.
    struct Shape {
        int pages = 1;
        std::size_t controls = 0;
    };
    std::optional<ControlChange> ChangeControl(CComp& comp, bool oem, int page, int first,
                                               const std::optional<ControlChange>& replay,
                                               Shape* shape = nullptr) {
        std::optional<ControlChange> made;
        if (replay) {
            oem = replay->oem;
            page = replay->page;
        }
        OpenFromPlan(comp, oem, [&](Dialog& window) {
            QWidget* scope = &window;
            if (auto* sheet = dynamic_cast<PropertySheet*>(&window); sheet && sheet->PageCount()) {
                if (shape) shape->pages = sheet->PageCount();
                page %= sheet->PageCount();
                sheet->SetActivePage(page);
                scope = sheet->Page(page);
            } else {
                page = 0;
            }
            // A tool window without "OK" keeps nothing it shows.
            if (!HasOk(window)) return;
            const Controls controls{scope->findChildren<QLineEdit*>(),
                                    scope->findChildren<QCheckBox*>(),
                                    scope->findChildren<QComboBox*>(),
                                    scope->findChildren<QRadioButton*>()};
            const std::vector<std::vector<ControlChange>> offered =
                replay ? std::vector<std::vector<ControlChange>>{{*replay}}
                       : Offered(window, controls, oem, page);
            if (shape) shape->controls = offered.size();
            for (std::size_t k = 0; k < offered.size() && !made; ++k) {
                for (const ControlChange& t :
                     offered[(k + static_cast<std::size_t>(first)) % offered.size()]) {
                    if (TryChange(window, controls, t)) {
                        made = t;
                        break;
                    }
                }
            }
        });
        return made;
    }

    struct Controls {
        QList<QLineEdit*> fields;
        QList<QCheckBox*> ticks;
        QList<QComboBox*> lists;
        QList<QRadioButton*> rounds;
    };

    // Makes the change and presses OK: true when the window took it and closed; else the control
    // gets its value back.
    bool TryChange(Dialog& window, const Controls& c, const ControlChange& t) {
        const auto fits = [&](const auto& list) { return t.index < list.size(); };
        switch (t.kind) {
            case ControlChange::Field: {
                if (!fits(c.fields)) return false;
                const QString shown = c.fields[t.index]->text();
                c.fields[t.index]->setText(t.text);
                if (PressedOkAndClosed(window)) return true;
                c.fields[t.index]->setText(shown);
                return false;
            }
            case ControlChange::Tick:
                if (!fits(c.ticks)) return false;
                c.ticks[t.index]->click();
                if (PressedOkAndClosed(window)) return true;
                c.ticks[t.index]->click();
                return false;
            case ControlChange::List: {
                if (!fits(c.lists)) return false;
                const int shown = c.lists[t.index]->currentIndex();
                c.lists[t.index]->setCurrentIndex(t.choice);
                if (PressedOkAndClosed(window)) return true;
                c.lists[t.index]->setCurrentIndex(shown);
                return false;
            }
            case ControlChange::Round: {
                if (!fits(c.rounds)) return false;
                QRadioButton* before = nullptr;
                for (QRadioButton* r : c.rounds) {
                    if (r->isChecked() && r->group() == c.rounds[t.index]->group() &&
                        r->parentWidget() == c.rounds[t.index]->parentWidget()) {
                        before = r;
                    }
                }
                c.rounds[t.index]->click();
                if (PressedOkAndClosed(window)) return true;
                if (before) before->click();
                return false;
            }
        }
        return false;
    }

    bool PressedOkAndClosed(Dialog& window) {
        ui.calls.clear();
        PressOk(window);
        return !window.isVisible();
    }

    // The changes a window offers, control by control in the order of their kinds: number
    // fields shown and enabled (each with the values to try), tick boxes, lists, round buttons
    // not chosen.
    static std::vector<std::vector<ControlChange>> Offered(const Dialog& window,
                                                          const Controls& c, bool oem,
                                                          int page) {
        std::vector<std::vector<ControlChange>> out;
        const auto usable = [&window](const QWidget* w) {
            return w->isVisibleTo(&window) && w->isEnabled();
        };
        const std::string on = (oem ? "OEM page " : "page ") + std::to_string(page) + " ";
        for (int i = 0; i < c.fields.size(); ++i) {
            bool number = false;
            const qlonglong value = c.fields[i]->text().toLongLong(&number);
            if (!number || !usable(c.fields[i]) || c.fields[i]->isReadOnly()) continue;
            std::vector<ControlChange> values;
            for (const qlonglong next : {value + 1, value - 1, qlonglong{1}, qlonglong{2}}) {
                if (next == value) continue;
                values.push_back({oem, page, ControlChange::Field, i, QString::number(next), 0,
                                  on + "field " + std::to_string(i) + " to " +
                                      std::to_string(next)});
            }
            out.push_back(std::move(values));
        }
        for (int i = 0; i < c.ticks.size(); ++i) {
            if (!usable(c.ticks[i])) continue;
            out.push_back({{oem, page, ControlChange::Tick, i, {}, 0,
                            on + "tick box " + c.ticks[i]->text().toStdString()}});
        }
        for (int i = 0; i < c.lists.size(); ++i) {
            if (!usable(c.lists[i]) || c.lists[i]->count() < 2) continue;
            const int next = (c.lists[i]->currentIndex() + 1) % c.lists[i]->count();
            out.push_back({{oem, page, ControlChange::List, i, {}, next,
                            on + "list " + std::to_string(i) + " to entry " +
                                std::to_string(next)}});
        }
        for (int i = 0; i < c.rounds.size(); ++i) {
            if (!usable(c.rounds[i]) || c.rounds[i]->isChecked()) continue;
            out.push_back({{oem, page, ControlChange::Round, i, {}, 0,
                            on + "round button " + c.rounds[i]->text().toStdString()}});
        }
        return out;
    }

    // "Änderungen laden..." with the gateway pulled at the load's second radio telegram (a load
    // that needs fewer is not cut), then plugged back and connected again.
    void LoadCutByTheGateway() {
        sim.UnplugAtCommand(sim::kFrameSendTelegram, 2);
        LoadChanges();
        sim.UnplugAtCommand(sim::kFrameSendTelegram, 0);
        if (sim.IsPlugged()) return;
        ++cuts;
        sim.Replug();
        // The line plugged back may get another pseudo-terminal: the name that stays with it.
        SettingsOf(TestServices()).SetString("com", sim.StablePath());
        app->Frame()->UpdateCommandStates();
        if (!doc->IsGatewayConnected()) TriggerEnabled(*app->Frame(), cmd::kConnectGateway);
        ASSERT_TRUE(doc->IsGatewayConnected());
    }

    int cuts = 0;



};

class ManyOpenings : public WeekActs, public ::testing::WithParamInterface<int> {
protected:
    // The device of one sitting: its changes made one after the other, then loaded. The changes
    // made, in order; empty when the window took none (or the type has none).
    std::vector<ControlChange> OneSitting(std::uint32_t serial, const Week& week) {
        std::vector<ControlChange> changes;
        int nth = 0;
        for (const char* act = week.acts; *act; ++act) {
            // A change that takes no undo step (one the device does not get) cannot be undone:
            // the week is left out.
            if (*act == 'U' && UndoSteps(TestServices(), 1) != 1) return {};
            if (*act == 'D' && RedoSteps(TestServices(), 1) != 1) return {};
            if (*act != 'C') continue;
            const std::optional<ControlChange> made =
                ChangeControl(*doc->FindCompById(serial), false, nth, nth, {});
            ++nth;
            if (!made) return {};
            changes.push_back(*made);
        }
        LoadChanges();
        return changes;
    }

    // The device of the week: the changes of the sitting made again, act by act.
    void AcrossTheWeek(std::uint32_t serial, const Week& week,
                       const std::vector<ControlChange>& changes) {
        std::size_t next = 0;
        for (const char* act = week.acts; *act; ++act) {
            SCOPED_TRACE(std::string("act ") + *act);
            switch (*act) {
                case 'C':
                    ASSERT_LT(next, changes.size());
                    ASSERT_NE(doc->FindCompById(serial), nullptr);
                    EXPECT_TRUE(
                        ChangeControl(*doc->FindCompById(serial), false, 0, 0, changes[next]))
                        << changes[next].name;
                    ++next;
                    break;
                case 'L':
                    LoadChanges();
                    break;
                case 'X':
                    LoadCutByTheGateway();
                    break;
                case 'U':
                    EXPECT_EQ(UndoSteps(TestServices(), 1), 1);
                    break;
                case 'D':
                    EXPECT_EQ(RedoSteps(TestServices(), 1), 1);
                    break;
                case 'S':
                    SaveAndReopen(serial);
                    break;
                case 'R':
                    SaveRestartAndOpen();
                    break;
            }
            if (HasFatalFailure()) return;
        }
    }

    // Twin devices of the type at its last version holding the memory: the one of the sitting
    // and the one of the week, then compared.
    void WalkTheWeek(int type, const Bytes& memory, const Week& week) {
        const auto [sitting, other] = ReadInPair(type, LastVersion(type), memory, memory);
        if (readResult != 1 || doc->FindCompById(sitting)->badVersion != 0) return;
        const devicesettings::SettingsRule* rule = devicesettings::SettingsRuleOf(type);
        if (std::string(week.acts).find('U') != std::string::npos &&
            (!rule || !rule->followUp.snapshot)) {
            std::cout << "[ LEFT OUT ] type " << type << ", " << week.name
                      << ": its window's OK takes no undo step\n";
            ForgetById(sitting);
            ForgetById(other);
            return;
        }
        const std::vector<ControlChange> changes = OneSitting(sitting, week);
        // No window, or none that takes a change: nothing to walk.
        if (!HasChange(week) || !changes.empty()) {
            std::cout << "[ SWEPT ] type " << type << ", " << week.name << ":";
            for (const ControlChange& c : changes) std::cout << " " << c.name << ";";
            std::cout << " (" << cuts << " loads cut so far)\n";
            const std::size_t readIn = sim.DeviceRequests(other).size();
            AcrossTheWeek(other, week, changes);
            if (HasFatalFailure()) return;
            ExpectSameMemoryButTheDelayClass(sitting, other, "changed");
            if (!HasChange(week)) {
                EXPECT_EQ(MemoryWrites(other, readIn), std::vector<std::string>{})
                    << "a week without a change";
            }
        }
        ForgetById(sitting);
        ForgetById(other);
    }

    // Twin devices of the type and version holding the memory: every control of every page of
    // the sitting's windows changed and loaded; the same changes on the week's device, saved,
    // opened, loaded; then compared.
    void EveryControlAcrossAnOpening(int type, int version, const Bytes& memory) {
        const auto [sitting, other] = ReadInPair(type, version, memory, memory);
        if (readResult != 1 || doc->FindCompById(sitting)->badVersion != 0) return;
        std::vector<ControlChange> changes;
        for (const bool oem : {false, true}) {
            if (!OffersWindow(*doc->FindCompById(sitting), oem)) continue;
            Shape shape;
            for (int page = 0; page < shape.pages; ++page) {
                for (int k = 0;; ++k) {
                    const std::optional<ControlChange> made =
                        ChangeControl(*doc->FindCompById(sitting), oem, page, k, {}, &shape);
                    if (made) changes.push_back(*made);
                    if (static_cast<std::size_t>(k) + 1 >= shape.controls) break;
                }
            }
        }
        std::cout << "[ SWEPT ] type " << type << " version " << version << ": "
                  << changes.size() << " changes\n";
        if (!changes.empty()) {
            LoadChanges();
            for (const ControlChange& change : changes) {
                EXPECT_TRUE(ChangeControl(*doc->FindCompById(other), false, 0, 0, change))
                    << change.name;
            }
            SaveAndReopen(other);
            LoadChanges();
            ExpectSameMemoryButTheDelayClass(sitting, other, "changed");
        }
        ForgetById(sitting);
        ForgetById(other);
    }

    static bool HasChange(const Week& week) {
        return std::string(week.acts).find('C') != std::string::npos;
    }
};

// Every type the read-in takes, at its last version, with seeded memories (the common header
// empty, and seeded too), through every week of the table.
TEST_P(ManyOpenings, TheWeekWritesWhatOneSittingDoes) {
    const int type = GetParam();
    const std::uint32_t seed = static_cast<std::uint32_t>(type) * 7 + 1;
    const Memory memories[] = {{"seeded", SeededMemory(seed)},
                               {"seeded with its header", SeededWithHeader(seed)}};
    for (const Memory& memory : memories) {
        for (const Week& week : kWeeks) {
            SCOPED_TRACE("type " + std::to_string(type) + ", " + memory.name + ": " + week.name);
            WalkTheWeek(type, memory.bytes, week);
            if (HasFatalFailure()) return;
        }
    }
}

// Every control of every page of the device's windows changed, one after the other, the changes
// left waiting across a save and an opening, then loaded: the device gets what the same changes
// loaded in one sitting give it.
TEST_P(ManyOpenings, EveryControlChangedAndSavedWaitingWritesWhatOneSittingDoes) {
    const int type = GetParam();
    EveryControlAcrossAnOpening(type, LastVersion(type),
                                SeededMemory(static_cast<std::uint32_t>(type) * 13 + 5));
}

// The same for the Divo-Zovavez at every version where its pages or records change.
// Under the sanitizers a share of the cases.
TEST_F(ManyOpenings, EveryControlOfTheDivoZovavezAtEveryVersionAcrossAnOpening) {
    std::vector<std::pair<int, int>> cases;
    for (const int type : {26, 67}) {
        for (const int version : RoomManagerGates(type)) cases.emplace_back(type, version);
    }
    for (const std::size_t i : sanitizershare::WalkedCases(
             "ManyOpenings.EveryControlOfTheDivoZovavezAtEveryVersionAcrossAnOpening",
             cases.size())) {
        const auto [type, version] = cases[i];
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
        EveryControlAcrossAnOpening(type, version,
                                    SeededMemory(static_cast<std::uint32_t>(version)));
        if (HasFatalFailure()) return;
    }
}

// A Divo-Zovavez below the version whose security settings the read-in takes (it writes them
// all the same): the low-battery beeper switched on in "Sicherheit Allgemein", saved waiting for
// its load, opened again: the page still shows it on and the load writes it.
TEST_F(ManyOpenings, TheLowBatteryBeeperChosenBelowTheSecurityReadInOutlastsAnOpening) {
    constexpr std::size_t kBeeper = 19838;
    for (const int type : {26, 67}) {
        for (const int version : RoomManagerGates(type)) {
            if (version >= rm_version::kSecurity) continue;
            SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
            const std::uint32_t serial = nextSerial++;
            // A memory whose inputs call for the security page at these versions.
            AddDevice(serial, type, version, SeededMemory(26));
            ReadIn(serial, type);
            ASSERT_EQ(readResult, 1);
            const auto beeperBox = [&](CComp& rm, bool tick) {
                bool found = false;
                EXPECT_TRUE(OpenFromPlan(rm, false, [&](Dialog& window) {
                    auto& sheet = static_cast<PropertySheet&>(window);
                    for (int i = 0; i < sheet.PageCount() && !found; ++i) {
                        auto* page = dynamic_cast<CPropPageRMSicherheitAllg*>(sheet.Page(i));
                        if (!page || !sheet.SetActivePage(i)) continue;
                        found = true;
                        auto* box = page->Control<QCheckBox>(
                            CPropPageRMSicherheitAllg::kLowBatteryBeeper);
                        EXPECT_EQ(box->isChecked(), !tick) << "the beeper as the page shows it";
                        if (tick) box->click();
                    }
                    PressOk(window);
                }));
                EXPECT_TRUE(found) << "no page of the security settings";
            };
            beeperBox(*doc->FindCompById(serial), true);
            CComp& opened = SaveAndReopen(serial);
            beeperBox(opened, false);
            LoadChanges();
            EXPECT_EQ(MemoryOf(serial)[kBeeper], 1) << "the beeper the device got";
            ForgetById(serial);
        }
    }
}

// The image the project keeps of a device holds the device's bytes, which a later load keeps
// where the user changed nothing: a load of one device's change (the other device of the pair
// getting its delay class) changes each device's image only where it writes that device, and
// there to what the device then holds.
TEST_P(ManyOpenings, ALoadChangesAnImageOnlyWhereItWritesTheDevice) {
    const int type = GetParam();
    const Bytes memory = SeededMemory(static_cast<std::uint32_t>(type) * 13 + 5);
    const auto [changed, other] = ReadInPair(type, LastVersion(type), memory, memory);
    if (readResult != 1 || doc->FindCompById(changed)->badVersion != 0) return;
    if (OffersWindow(*doc->FindCompById(changed), false)) {
        ChangeControl(*doc->FindCompById(changed), false, 0, 0, {});
    }
    std::vector<std::pair<std::uint32_t, Bytes>> before;
    std::vector<std::size_t> from;
    for (const std::uint32_t id : {changed, other}) {
        before.emplace_back(id, doc->FindCompById(id)->parameterImage);
        from.push_back(sim.DeviceRequests(id).size());
    }
    LoadChanges();
    for (std::size_t d = 0; d < before.size(); ++d) {
        const auto& [id, image] = before[d];
        SCOPED_TRACE("device " + std::to_string(id));
        std::vector<bool> written(image.size(), false);
        for (const std::string& write : MemoryWrites(id, from[d])) {
            const std::size_t address = std::stoul(write);
            const std::size_t count = std::stoul(write.substr(write.find(',') + 1));
            for (std::size_t at = address; at < address + count && at < image.size(); ++at) {
                written[at] = true;
            }
        }
        const Bytes& now = doc->FindCompById(id)->parameterImage;
        const Bytes device = MemoryOf(id);
        std::string departures;
        for (std::size_t at = 0; at < image.size() && at < now.size(); ++at) {
            const std::uint8_t expected = written[at] ? device[at] : image[at];
            if (now[at] == expected || departures.size() > 400) continue;
            departures += " " + std::to_string(at) + ": " + std::to_string(expected) + " -> " +
                          std::to_string(now[at]) + (written[at] ? " (written)" : "") + ";";
        }
        EXPECT_EQ(departures, "") << "the image after the load";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, ManyOpenings, ::testing::ValuesIn(SweptTypes()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "type" + std::to_string(info.param);
                         });

// A project file written by another program: each of its devices changed in its window and
// loaded straight after opening the file, and the same after the file was saved by this program
// and opened again, get the same bytes.
class ProjectsOfAnotherProgram : public WeekActs {
protected:
    // Opens the file; the devices it holds join the installation the first time, each with a
    // seeded memory, and hold that memory again before every load. The project before is
    // dropped unsaved.
    std::vector<std::uint32_t> OpenAndSeed(const std::filesystem::path& file) {
        doc->SetModifiedFlag(false);
        EXPECT_TRUE(app->OpenDocumentFile(QString::fromStdString(file.string())));
        std::vector<std::uint32_t> ids;
        for (const auto& c : doc->comps) {
            const std::uint32_t id = c->id;
            if (!held_.contains(id)) {
                const int version =
                    IsRoomManager(c->type) ? c->roomManager.SoftwareVersion() : c->swMajor;
                held_[id] = AddDevice(id, c->type, version,
                                      SeededMemory(static_cast<std::uint32_t>(c->type)));
            }
            sim.SetDeviceMemory(id, 0, held_[id]);
            // The file's devices were planned: here they are the installation's, mains-powered
            // as the simulated ones are.
            c->planned = 0;
            c->batteryState = 7;
            ids.push_back(id);
        }
        return ids;
    }

    // Each device's window given its change (the first it takes, or `made`'s), then
    // "Änderungen laden...": the devices' memories.
    std::map<std::uint32_t, Bytes> ChangeAndLoad(const std::vector<std::uint32_t>& ids,
                                                 std::map<std::uint32_t, ControlChange>& made) {
        for (const std::uint32_t id : ids) {
            CComp& comp = *doc->FindCompById(id);
            if (!OffersWindow(comp, false)) continue;
            const auto known = made.find(id);
            const std::optional<ControlChange> change =
                ChangeControl(comp, false, 0, 0, known == made.end() ? std::nullopt
                                                           : std::optional(known->second));
            if (known == made.end() && change) made[id] = *change;
            EXPECT_EQ(change.has_value(), known != made.end() || change.has_value());
        }
        LoadChanges();
        std::map<std::uint32_t, Bytes> memories;
        for (const std::uint32_t id : ids) memories[id] = MemoryOf(id);
        return memories;
    }

    std::map<std::uint32_t, Bytes> held_;
};

TEST_F(ProjectsOfAnotherProgram, SavedAndOpenedAgainTheyLoadWhatTheyLoadStraightAway) {
    const std::filesystem::path folder = std::filesystem::path(ZK_FIXTURES_DIR) / "projects";
    for (const char* name : {"v163-mixed.vyr", "v153-basic.vyr", "v119-basic.vyr"}) {
        SCOPED_TRACE(name);
        std::map<std::uint32_t, ControlChange> made;
        const std::vector<std::uint32_t> ids = OpenAndSeed(folder / name);
        ASSERT_FALSE(ids.empty());
        const std::map<std::uint32_t, Bytes> straight = ChangeAndLoad(ids, made);
        EXPECT_FALSE(made.empty());
        OpenAndSeed(folder / name);
        ASSERT_TRUE(doc->OnSaveDocument(WeekFile()));
        OpenAndSeed(WeekFile());
        const std::map<std::uint32_t, Bytes> week = ChangeAndLoad(ids, made);
        for (const std::uint32_t id : ids) {
            const Bytes& held = held_[id];
            std::cout << "[ SWEPT ] " << name << " device " << id << ": "
                      << (made.contains(id) ? made[id].name : "no change") << ", "
                      << Changes(held, straight.at(id)).size() << " bytes loaded\n";
            EXPECT_EQ(Departures({{0, held.size()}}, straight.at(id), week.at(id)), "")
                << "device " << id << ": saved and opened again, against loaded straight away";
        }
    }
}

}  // namespace

}  // namespace week_of_many_openings_test
