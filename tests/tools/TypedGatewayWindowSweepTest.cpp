// The windows that only a program connected to a gateway opens go through the number-field sweep
// (dialogs/NumberFieldSweep.h): the entries of a device's context menu that a device on the radio
// offers with a gateway connected and a planned device without one does not, and the entries of
// the main menu's "Gateway" menu that need the gateway. Each entry is chosen as the user chooses
// it, on the simulated gateway; a window with number fields gets every probe typed into every
// field, and must store exactly what was typed (a device's record, or the gateway's configuration
// read back into the window) or refuse it by name and store nothing. The monitor's message filter
// and the data-point list's settings, whose values are hexadecimal or go out by radio at once,
// have tables of their own with the simulated gateway and device as the oracle; so has the
// "RF-Settings" window of both the gateway and a device, in either number base of serial numbers.

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <set>

#include "ToolsTestSupport.h"
#include "app/CommandIds.h"
#include "app/CommandStates.h"
#include "app/DataPointListSettingsDlg.h"
#include "app/MenuLayout.h"
#include "app/PlanListCtrl.h"
#include "app/ValueDlg.h"
#include "app/ZinkoView.h"
#include "comm/DatapointListStringIds.h"
#include "comm/GatewayRfSettings.h"
#include "comm/MonitorRows.h"
#include "comm/ServiceStringIds.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/RfSettings.h"
#include "support/OperationStates.h"
#include "support/TestServices.h"
#include "support/TypeTable.h"
#include "support/qt/ModalAndIdleTurns.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/SweepShares.h"
#include "tools/MonitorDlg.h"
#include "tools/RfSettingsDlg.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace typed_gateway_window_sweep_test {

namespace {

// The stored sets each window is swept in: a new device, one read in with its memory all zeros,
// and one read in with bytes that lie between the steps of its controls.
const untouched::StoredSet& SweptSet(int index) {
    static const std::vector<untouched::StoredSet> sets = {
        untouched::StoredSets()[0], untouched::StoredSets()[1],
        untouched::ReadInFilled("between", 0x79)};
    return sets[index];
}

struct Entry {
    int id;
    std::vector<std::string> path;  // submenus' titles, then the entry's text
    QString Text() const {
        QStringList parts;
        for (const std::string& p : path) parts << QString::fromStdString(p);
        return parts.join('/');
    }
};

// Whether the command table keeps the main menu's command for a connected program.
bool NeedsTheGateway(int id) {
    CommandContext without;
    CommandContext with;
    with.gatewayOpen = true;
    return SituationAllows(id, with) && !SituationAllows(id, without);
}

void CollectEntries(const PopupMenu& menu, std::vector<std::string> path,
                    std::vector<Entry>& entries) {
    for (const PopupMenu::Entry& e : menu.Entries()) {
        if (e.separator || !e.enabled) continue;
        std::vector<std::string> here = path;
        here.push_back(e.text.toStdString());
        if (e.submenu) {
            CollectEntries(*e.submenu, here, entries);
        } else if (e.id != 0) {
            entries.push_back({e.id, here});
        }
    }
}

// A field in a group with a button of its own ("Calculate", "GW F. laden") is that command's
// input: the window's OK does not keep it.
bool FeedsNoCommand(const QWidget& field) {
    for (const QWidget* w = field.parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QGroupBox*>(w)) return w->findChildren<QPushButton*>().isEmpty();
    }
    return true;
}

class TypedGatewayWindowSweep : public ConnectedProgram {
protected:
    void SetUp() override {
        // Serial numbers in decimal, as the sweep reads what is typed.
        ConnectedProgram::SetUp();
        SetAddressNamesInHex(TestState(), false);
        if (HasFatalFailure()) return;
        app->Frame()->resize(900, 600);
        app->Frame()->show();
        RunLoop(10);
        config_ = gateway->Config();
    }

    CPlanListCtrl* Plan() { return app->Frame()->View()->Plan(); }
    CComp* Comp() { return doc->FindCompById(compId_); }

    // A device of the type that the project holds in full, alone on the plan with a push button
    // linked to it, in the stored set, powered as its type is; known to the simulated gateway.
    void PlaceDevice(int type, const untouched::StoredSet& set) {
        EndAllOperations();
        doc->comps.clear();
        CComp& sensor = AddComp(*doc, 2, 300, 100, "Taster");
        sensor.planned = 0;
        CComp& comp = AddComp(*doc, type, 100, 100, "Gerät");
        comp.planned = 0;
        comp.swMajor = 200;
        comp.AppendSensorEntry(sensor.id, 0, 0);
        set.make(comp);
        comp.readMask = loadblocks::kAll;
        comp.pendingMask = 0;
        gateway->AddDevice(comp.id);
        compId_ = comp.id;
        original_ = std::make_unique<CComp>(comp);
        app->Frame()->View()->UpdateAllViews();
    }

    // What the windows keep: the device's record with its marks for loading, whether a transfer
    // was armed, and the gateway's configuration, serial number and name.
    std::vector<std::uint8_t> Stored() {
        std::vector<std::uint8_t> bytes;
        if (CComp* comp = Comp()) {
            const std::uint32_t mask = comp->pendingMask;
            bytes = untouched::Record(*comp);
            bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&mask),
                         reinterpret_cast<const std::uint8_t*>(&mask) + sizeof mask);
        }
        bytes.push_back(doc->deferredLoadRequest);
        bytes.push_back(doc->deferredReadInRequest);
        const sim::Bytes config = gateway->Config();
        bytes.insert(bytes.end(), config.begin(), config.end());
        const std::uint32_t serial = gateway->Serial();
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&serial),
                     reinterpret_cast<const std::uint8_t*>(&serial) + sizeof serial);
        const std::string name = gateway->Name();
        bytes.insert(bytes.end(), name.begin(), name.end());
        return bytes;
    }

    // Back to where the sweep started: the device as placed, no transfer armed or running, the
    // gateway's configuration as it was.
    void Restore() {
        doc->deferredLoadRequest = 0;
        doc->deferredReadInRequest = 0;
        EndAllOperations();
        if (CComp* comp = Comp(); comp && original_) comp->CopyFrom(*original_, true);
        gateway->SetConfig(config_);
        app->Frame()->View()->UpdateAllViews();
    }

    // Right click on the device's icon; `choose` picks from the menu the plan shows.
    void RightClickDevice(const std::function<int(const PopupMenu&)>& choose) {
        PopupMenu::SetTrackHook(TestState(), choose);
        int item = -1;
        if (CComp* comp = Comp(); comp && Plan()->FindItemByCompId(comp->id, &item)) {
            const QPoint at = QRect(Plan()->ItemPosition(item), QSize(32, 32)).center();
            Mouse(Plan(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
            Mouse(Plan(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        }
        PopupMenu::SetTrackHook(TestState(), {});
    }

    // The entries of the device's menu that a device on the radio offers with the gateway
    // connected, and the same device as a planned one without it does not (the sweep of the
    // menu windows walks those).
    std::vector<Entry> RadioEntries() {
        CComp planned(*Comp());
        planned.planned = 1;
        PopupMenu plannedMenu;
        Plan()->BuildDeviceMenu(plannedMenu, planned, false);
        std::vector<Entry> elsewhere;
        CollectEntries(plannedMenu, {}, elsewhere);
        std::set<std::vector<std::string>> reached;
        for (const Entry& e : elsewhere) reached.insert(e.path);
        std::vector<Entry> entries;
        RightClickDevice([&](const PopupMenu& menu) {
            CollectEntries(menu, {}, entries);
            return 0;
        });
        std::erase_if(entries, [&](const Entry& e) { return reached.contains(e.path); });
        return entries;
    }

    // Chooses the entry on the device's menu; `act` gets the window that comes up.
    bool ChooseEntry(const Entry& entry, const std::function<void(QWidget&)>& act) {
        const std::string text = entry.path.back();
        return WithModal<QWidget>(
            [&] {
                RightClickDevice([&](const PopupMenu& menu) {
                    const int id = FindEntry(menu, QString::fromStdString(text));
                    return id != 0 ? id : entry.id;
                });
            },
            act);
    }

    // Triggers the main menu's action as the user does.
    bool TriggerAction(QAction* action, const std::function<void(QWidget&)>& act) {
        return WithModal<QWidget>(
            [&] {
                app->Frame()->UpdateCommandStates();
                if (action->isEnabled()) action->trigger();
            },
            act);
    }

    // The window's number fields as "window: field, field"; empty when it has none or is not a
    // dialog of the program that keeps values. Left to other tests: a transfer's own window,
    // which has no OK and keeps nothing (the firmware download's start address), and the question
    // of a single value that one command sends at once ("Gewünschte Helligkeit").
    static QString Kind(QWidget& window) {
        auto* dialog = qobject_cast<Dialog*>(&window);
        if (!dialog || qobject_cast<CValueDlg*>(dialog) ||
            (!dialog->Control<QAbstractButton>(IDOK) &&
             !dialog->Control<QAbstractButton>(DeviceDialog::kOkOnly)))
            return {};
        QStringList names;
        const FieldNames naming(dialog);
        for (QWidget* field : numbersweep::NumberFields(*dialog)) names << naming.Of(field);
        if (names == QStringList{QString()}) return {};
        return names.isEmpty() ? QString() : window.objectName() + ": " + names.join(", ");
    }

    // Sweeps the window that `choose` opens.
    // `everyWidth`: the probes past the common storage widths too; the sweeps in a second and
    // third stored set leave them to the first.
    void Sweep(const std::function<bool(const std::function<void(QWidget&)>&)>& choose,
               const std::string& what, bool everyWidth) {
        SCOPED_TRACE(what);
        numbersweep::Target target{[&](const numbersweep::Target::Act& act) {
                                       bool up = false;
                                       choose([&](QWidget& window) {
                                           auto* dialog = qobject_cast<Dialog*>(&window);
                                           up = dialog != nullptr;
                                           if (dialog) act(*dialog, *dialog);
                                       });
                                       ASSERT_TRUE(up) << what << " opened no window";
                                   },
                                   [this] { return Stored(); }, [this] { Restore(); }, nullptr,
                                   FeedsNoCommand};
        numbersweep::Sweeper(target, ui, everyWidth).Run();
        Restore();
    }

    std::uint32_t compId_ = 0;
    std::unique_ptr<CComp> original_;
    sim::Bytes config_;
};

class DeviceMenuWindows : public TypedGatewayWindowSweep,
                          public ::testing::WithParamInterface<int> {
protected:
    // What the window's number fields show.
    static QStringList Shown(QWidget& window) {
        QStringList texts;
        for (QWidget* field : numbersweep::NumberFields(window)) {
            texts << numbersweep::FieldText(field);
        }
        return texts;
    }

    // What the entry's window shows for the type's device in its defaults; the device is placed
    // again in the set swept. A window that shows a set as it shows the defaults has been swept
    // with the defaults' probes: the set's are the same.
    QStringList ShownInDefaults(int type, const Entry& entry, int set) {
        const untouched::StoredSet& swept = SweptSet(set);
        PlaceDevice(type, SweptSet(0));
        QStringList shown;
        ChooseEntry(entry, [&](QWidget& window) { shown = Shown(window); });
        Restore();
        PlaceDevice(type, swept);
        return shown;
    }
};

// Every type's device menu: each entry only a device on the radio with the gateway connected
// offers is chosen, and each window
// with number fields it opens is swept, once per stored set and power supply where the same
// window with the same fields comes for many types, and in the other sets only where it shows
// them otherwise than in the defaults. Each stored set is walked in shares, each its own test: a
// share sweeps every n-th of those windows.
constexpr int kMenuWindowShares = 4;

TEST_P(DeviceMenuWindows, EveryNumberFieldTakesExactlyWhatWasTypedOrRefusesByName) {
    const int set = GetParam() / kMenuWindowShares;
    const int share = GetParam() % kMenuWindowShares;
    std::map<QString, std::set<QString>> sweptFields;  // by window and power supply
    int windows = 0;
    for (const int type : typetable::NamedTypes()) {
        PlaceDevice(type, SweptSet(set));
        for (const Entry& entry : RadioEntries()) {
            QString kind, window;
            QStringList shown, names;
            ChooseEntry(entry, [&](QWidget& w) {
                kind = Kind(w);
                shown = Shown(w);
                window = w.objectName();
                const FieldNames naming(w.window());
                for (QWidget* field : numbersweep::NumberFields(w)) names << naming.Of(field);
            });
            Restore();
            if (kind.isEmpty()) continue;
            // What a window keeps may depend on the device's power supply. A window whose fields
            // were all probed in the same window of another type is left: they share its reader.
            const bool mains = Comp()->IsMainsPowered();
            std::set<QString>& probed = sweptFields[window + (mains ? " mains" : " battery")];
            if (std::all_of(names.begin(), names.end(),
                            [&](const QString& n) { return probed.contains(n); }))
                continue;
            probed.insert(names.begin(), names.end());
            if (set > 0 && shown == ShownInDefaults(type, entry, set)) continue;
            if (!sweepshares::InShare(windows++, share, kMenuWindowShares)) continue;
            Sweep([&](const std::function<void(QWidget&)>& act) { return ChooseEntry(entry, act); },
                  entry.Text().toStdString() + ", type " + std::to_string(type) + ", " +
                      SweptSet(set).name + " (" + kind.toStdString() + ")",
                  set == 0);
        }
    }
    EXPECT_GT(windows, 0);
}

INSTANTIATE_TEST_SUITE_P(StoredSets, DeviceMenuWindows, ::testing::Range(0, 3 * kMenuWindowShares),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return SweptSet(info.param / kMenuWindowShares).name + "_share" +
                                    std::to_string(info.param % kMenuWindowShares);
                         });

// The gateway's stored sets: as it came, every byte of its configuration and its serial number
// 0, and every byte at a value between the steps of the fields (0x79).
struct GatewaySet {
    const char* name;
    std::optional<std::uint8_t> fill;
};
constexpr GatewaySet kGatewaySets[] = {
    {"asItCame", std::nullopt}, {"zeros", 0x00}, {"between", 0x79}};

class GatewayMenuWindows : public TypedGatewayWindowSweep,
                           public ::testing::WithParamInterface<int> {
protected:
    // The program connects again to learn what the gateway holds now.
    void SetGatewayHolding(std::uint8_t fill) {
        gateway->SetConfig(sim::Bytes(GatewayRfSettings::kConfigSize, fill));
        gateway->SetSerial(fill * 0x01010101u);
        config_ = gateway->Config();
        TriggerAction(app->Frame()->Action(cmd::kDisconnectGateway), [](QWidget&) {});
        ASSERT_FALSE(GatewayIsOpen(TestState()));
        TriggerAction(app->Frame()->Action(cmd::kConnectGateway), [](QWidget&) {});
        ASSERT_TRUE(RunUntil([] { return GatewayIsOpen(TestState()); }, 10000));
    }
};

// The main menu's "Gateway" menu: each entry the command table keeps for a connected program whose
// window has number fields is swept; the gateway's configuration is what its window stores. An
// entry that ends the connection ("Trennen") is followed by "Verbinden".
TEST_P(GatewayMenuWindows, EveryNumberFieldTakesExactlyWhatWasTypedOrRefusesByName) {
    PlaceDevice(16, SweptSet(0));
    if (const auto fill = kGatewaySets[GetParam()].fill) SetGatewayHolding(*fill);
    if (HasFatalFailure()) return;
    const MenuItem* gatewayMenu = nullptr;
    for (const MenuItem& popup : MainMenuLayout()) {
        if (QString::fromStdString(popup.text).remove('&') == "Gateway") gatewayMenu = &popup;
    }
    ASSERT_NE(gatewayMenu, nullptr);
    int windows = 0;
    for (const MenuItem& item : gatewayMenu->children) {
        if (item.IsSeparator() || item.IsPopup() || !NeedsTheGateway(item.id)) continue;
        QAction* action = app->Frame()->Action(item.id);
        ASSERT_NE(action, nullptr) << item.text;
        QString kind;
        TriggerAction(action, [&](QWidget& window) { kind = Kind(window); });
        Restore();
        if (!GatewayIsOpen(TestState())) {
            TriggerAction(app->Frame()->Action(cmd::kConnectGateway), [](QWidget&) {});
            ASSERT_TRUE(RunUntil([] { return GatewayIsOpen(TestState()); }, 10000)) << item.text;
        }
        if (kind.isEmpty()) continue;
        ++windows;
        Sweep([&](const std::function<void(QWidget&)>& act) { return TriggerAction(action, act); },
              item.text + " (" + kind.toStdString() + ")", GetParam() == 0);
    }
    EXPECT_GT(windows, 0);
}

INSTANTIATE_TEST_SUITE_P(StoredSets, GatewayMenuWindows, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return kGatewaySets[info.param].name;
                         });

// The test's own reading of a message type typed in hexadecimal: blanks around, "0x" before
// the digits allowed, at most 0xffff; "alle" and nothing mean every type. Nothing for no type.
std::optional<int> HexType(const QString& typed) {
    QString text = typed.trimmed();
    if (text.isEmpty() || text == "alle") return 0;
    if (text == "gateway") return kMonitorFilterGateway;
    if (text.startsWith("0x", Qt::CaseInsensitive)) text.remove(0, 2);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    if (!hex.match(text).hasMatch()) return std::nullopt;
    text.remove(QRegularExpression(QStringLiteral("^0+")));
    if (text.size() > 4) return std::nullopt;
    return text.isEmpty() ? 0 : text.toInt(nullptr, 16);
}

// "Aufzeichnen..." of the "Gateway" menu: the message filter takes a type typed in hexadecimal,
// with the words for every type and the gateway's notices, when "Übernehmen" is pressed. What it
// applies is shown back in its own form ("0x51"), which is the test's reading of what was typed;
// anything else is refused by the field's name and stays as typed.
TEST_F(TypedGatewayWindowSweep, TheMonitorFilterTakesTheTypedTypeOrRefusesByName) {
    const QStringList probes = {
        "51",    "0x51",    " 1f ", "0X00ff", "ffff",  "0xffff",
        "10000", "0x10000", "0",    "1",      "00001", "",
        "alle",  "gateway", "1,5",  "1.000",  "0x1.8", "-1",
        "+5",    "12o4",    "0x",   "NaN",    "1e3",   "123456789012345678901234567890"};
    bool seen = false;
    TriggerAction(app->Frame()->Action(cmd::kRecord), [&](QWidget& window) {
        auto* monitor = qobject_cast<CMonitorDlg*>(&window);
        ASSERT_NE(monitor, nullptr);
        seen = true;
        auto* edit = monitor->Control<QLineEdit>(CMonitorDlg::kEditFilter);
        for (const QString& probe : probes) {
            const std::string what = "\"" + probe.toStdString() + "\"";
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, probe);
            ui.calls.clear();
            QTest::keyClick(edit, Qt::Key_Return);  // "Übernehmen" is the default while typing
            const std::optional<int> must = HexType(probe);
            const std::vector<int> told = ui.MessageIds();
            if (must) {
                EXPECT_TRUE(told.empty()) << what;
                EXPECT_EQ(edit->text().toStdString(), MonitorFilterText(*must)) << what;
            } else {
                ASSERT_EQ(told, std::vector<int>{service_text::kBadFilter}) << what;
                EXPECT_NE(ui.calls.back().text.find("\"Nachrichtenfilter\""), std::string::npos)
                    << what;
                EXPECT_EQ(edit->text(), probe) << what;
            }
        }
        monitor->Control<QAbstractButton>(IDOK)->click();
    });
    EXPECT_TRUE(seen);
}

// The test's own reading of a device address typed in hexadecimal: blanks around, "0x" before
// up to eight digits.
std::optional<std::uint32_t> HexAddress(const QString& typed) {
    QString text = typed.trimmed();
    if (text.startsWith("0x", Qt::CaseInsensitive) && text.size() > 2) text.remove(0, 2);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    if (!hex.match(text).hasMatch()) return std::nullopt;
    text.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
    if (text.size() > 8) return std::nullopt;
    return text.toUInt(nullptr, 16);
}

class DatapointListSettings : public TypedGatewayWindowSweep {
protected:
    // "Datenpunktliste erstellen" on the device, with `typeInto` typing into the settings window,
    // then OK. Whether the window took the settings; `field` tells which field was typed into.
    struct Pass {
        bool taken = false;
        QString name;              // the field's, as the window labels it
        QString kept;              // the field's text after a refusal
        std::vector<int> told;     // messages, from OK on
        std::string firstMessage;  // the first one's text
    };
    Pass Run(int fieldId, const QString& typed) {
        Pass pass;
        const Entry entry{0, {"Datenpunktliste erstellen"}};
        const bool up = ChooseEntry(entry, [&](QWidget& window) {
            auto* dialog = qobject_cast<CDataPointListSettingsDlg*>(&window);
            ASSERT_NE(dialog, nullptr) << window.objectName().toStdString();
            auto* manual =
                dialog->Control<QCheckBox>(CDataPointListSettingsDlg::kCheckManualAddress);
            ASSERT_TRUE(manual->isEnabled());
            if (!manual->isChecked()) manual->click();
            auto* edit = dialog->Control<QLineEdit>(fieldId);
            pass.name = FieldName(edit);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, typed);
            ui.calls.clear();
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{}) << "on leaving the field";
            dialog->Control<QAbstractButton>(IDOK)->click();
            pass.taken = !dialog->isVisible();
            pass.kept = edit->text();
            if (!pass.taken) {
                pass.told = ui.MessageIds();
                if (!ui.calls.empty()) pass.firstMessage = ui.calls.front().text;
                dialog->Control<QAbstractButton>(IDCANCEL)->click();
            }
        });
        EXPECT_TRUE(up) << "no settings window";
        if (pass.taken) {
            pass.told = ui.MessageIds();
            if (!ui.calls.empty()) pass.firstMessage = ui.calls.front().text;
        }
        return pass;
    }

    bool Loaded(const Pass& pass) const {
        return std::find(pass.told.begin(), pass.told.end(), dpl_text::kTransferred) !=
               pass.told.end();
    }
    bool ListAt(std::uint32_t address) const {
        const sim::Bytes head = gateway->DeviceMemory(compId_, address, 4);
        return std::any_of(head.begin(), head.end(), [](std::uint8_t b) { return b != 0xFF; });
    }

    // The first type whose device menu offers the list with an address of the user's choice.
    int TypeWithManualAddress() {
        for (const int type : typetable::NamedTypes()) {
            PlaceDevice(type, SweptSet(0));
            bool manual = false;
            ChooseEntry({0, {"Datenpunktliste erstellen"}}, [&](QWidget& window) {
                if (auto* d = qobject_cast<CDataPointListSettingsDlg*>(&window)) {
                    manual = d->Control<QCheckBox>(CDataPointListSettingsDlg::kCheckManualAddress)
                                 ->isEnabled();
                }
            });
            Restore();
            if (manual) return type;
        }
        return -1;
    }
};

// The settings of a list loaded by radio: a typed address is where the list lands in the
// simulated device, read by the test's own hexadecimal reading, or it is refused by the name of
// "manuelle Adresse" with the text kept and nothing sent.
TEST_F(DatapointListSettings, TheListLandsAtTheTypedAddressOrTheAddressIsRefusedByName) {
    const int type = TypeWithManualAddress();
    ASSERT_GE(type, 0);
    const QStringList probes = {"1000",     "0x2000", " 3a00 ", "0000ABCD",  "0x80010000",
                                "80020000", "12o4",   "0x",     "",          "-1",
                                "1,5",      "1.000",  "1e3",    "123456789", "NaN"};
    for (const QString& probe : probes) {
        const std::string what = "\"" + probe.toStdString() + "\"";
        PlaceDevice(type, SweptSet(0));
        const std::size_t sentBefore = gateway->DeviceRequests(compId_).size();
        const Pass pass = Run(CDataPointListSettingsDlg::kEditAddress, probe);
        const std::optional<std::uint32_t> must = HexAddress(probe);
        if (!must) {
            EXPECT_FALSE(pass.taken) << what;
            EXPECT_EQ(pass.kept, probe) << what;
            EXPECT_EQ(pass.told, std::vector<int>{service_text::kBadField}) << what;
            EXPECT_NE(pass.firstMessage.find("\"manuelle Adresse\""), std::string::npos)
                << what << ": " << pass.firstMessage;
            EXPECT_EQ(gateway->DeviceRequests(compId_).size(), sentBefore) << what;
        } else {
            ASSERT_TRUE(pass.taken) << what << ": " << pass.firstMessage;
            // Loaded where it was typed, or a message said why not.
            if (Loaded(pass)) {
                EXPECT_TRUE(ListAt(*must)) << what << " not at 0x" << std::hex << *must;
            } else {
                EXPECT_FALSE(pass.told.empty()) << what;
            }
        }
        Restore();
    }
}

// The largest size typed is the limit the list is held to: a list loads under every limit above
// one it loads under, and a size the field cannot take is refused by the field's name.
TEST_F(DatapointListSettings, TheTypedLimitHoldsTheListOrIsRefusedByName) {
    const int type = TypeWithManualAddress();
    ASSERT_GE(type, 0);
    const QStringList probes = {"0",    "1",     "10",          "100",
                                "1000", "10000", "65535",       "65536",
                                "-1",   "1,5",   "1.000",       "1e3",
                                "",     "12o4",  "100,0000001", "123456789012345678901234567890"};
    std::map<long long, bool> loadedUnder;
    for (const QString& probe : probes) {
        const std::string what = "\"" + probe.toStdString() + "\"";
        PlaceDevice(type, SweptSet(0));
        const std::size_t sentBefore = gateway->DeviceRequests(compId_).size();
        const Pass pass = Run(CDataPointListSettingsDlg::kEditMaxSize, probe);
        const std::optional<long long> limit = numbersweep::WholeNumber(probe);
        const bool fits = limit && *limit >= 0 && *limit <= 65535;
        if (!pass.taken) {
            // Any value may be refused, by the field's name, with nothing sent.
            EXPECT_TRUE(numbersweep::Named(QString::fromStdString(pass.firstMessage), pass.name))
                << what << ": " << pass.firstMessage;
            EXPECT_EQ(pass.kept, probe) << what;
            EXPECT_EQ(gateway->DeviceRequests(compId_).size(), sentBefore) << what;
        } else {
            ASSERT_TRUE(fits) << what << " taken";
            loadedUnder[*limit] = Loaded(pass);
            if (!Loaded(pass)) {
                EXPECT_EQ(pass.told, std::vector<int>{dpl_text::kTooLarge}) << what;
            }
        }
        Restore();
    }
    ASSERT_FALSE(loadedUnder.empty());
    EXPECT_FALSE(loadedUnder.begin()->second) << "no list fits in 0 bytes";
    EXPECT_TRUE(loadedUnder.rbegin()->second) << "the largest limit holds the list";
    bool loaded = false;
    for (const auto& [limit, under] : loadedUnder) {
        EXPECT_TRUE(under || !loaded) << "a list loaded under a smaller limit, not under " << limit;
        loaded = loaded || under;
    }
}

// ---- "RF-Settings" in both number bases ---------------------------------------------------------

// The test's own reading of a hexadecimal number: blanks around, "0x" before the digits allowed,
// hexadecimal digits and nothing else. Past 15 digits it reads as the largest number.
std::optional<long long> HexNumber(const QString& typed) {
    QString text = typed.trimmed();
    if (text.startsWith("0x", Qt::CaseInsensitive)) text.remove(0, 2);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    if (!hex.match(text).hasMatch()) return std::nullopt;
    text.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
    if (text.size() > 15) return std::numeric_limits<long long>::max();
    return text.toLongLong(nullptr, 16);
}

struct RfProbe {
    QString text;
    bool mustTake = false;  // the field's own limit, written plainly
};

// A field of the window, the button that loads it, and what the test reads it to mean.
struct RfField {
    int id;
    QString name;  // its label, by which a refusal names it
    bool hex;
    long long lowest;
    long long highest;
    long long step;  // between the values kept, counted from `lowest`
    // What the gateway or the device holds for the field once its button ran; nothing for an
    // input of the calculator, which nothing keeps.
    std::function<std::optional<long long>()> held;
    // Puts another value than `value` where `held` reads, so that a write that never came shows.
    std::function<void(long long value)> spoil = {};

    // The value the field must take for `typed`, by the test's own reading; nothing when it must
    // refuse it.
    std::optional<long long> Meaning(const QString& typed) const {
        const std::optional<long long> value =
            hex ? HexNumber(typed) : numbersweep::WholeNumber(typed);
        if (!value || *value < lowest || *value > highest || (*value - lowest) % step != 0)
            return std::nullopt;
        return value;
    }
    QString Written(long long value, bool prefix = true) const {
        if (!hex) return QString::number(value);
        return (prefix ? "0x" : "") + QString::number(value, 16);
    }
    // Limits and one past them in both forms, "0x" forms, blanks, letters, nothing, a fraction,
    // a German thousands point and texts longer than any field keeps.
    std::vector<RfProbe> Probes() const {
        std::vector<RfProbe> probes = {{Written(lowest), true}, {Written(highest), true}};
        for (const QString& text :
             {Written(lowest - 1), Written(highest + 1), Written(lowest - 1, false),
              Written(highest + 1, false), Written(lowest + step, false),
              " " + Written(highest) + " ", "0X" + QString::number(highest, 16).toUpper(),
              "+" + Written(lowest), "0" + Written(highest, false),
              QString(22, '0') + Written(highest, false), QString(""), QString(" "),
              QString("0x"), QString("xyz"), QString("12o4"), QString("1,5"), QString("0x1.8"),
              QString("4.000"), QString("1e3"), QString("NaN"),
              QString("123456789012345678901234567890")}) {
            probes.push_back({text});
        }
        if (step > 1) probes.push_back({Written(lowest + step / 2)});
        return probes;
    }
};

class RfSettingsInBothBases : public TypedGatewayWindowSweep,
                              public ::testing::WithParamInterface<bool> {
protected:
    using Opener = std::function<bool(const std::function<void(QWidget&)>&)>;

    void SetUp() override {
        TypedGatewayWindowSweep::SetUp();
        if (HasFatalFailure()) return;
        SetAddressNamesInHex(TestState(), GetParam());
    }

    Opener GatewayForm() {
        return [this](const std::function<void(QWidget&)>& act) {
            return TriggerAction(app->Frame()->Action(cmd::kGatewayRfSettings), act);
        };
    }
    Opener ComponentForm() {
        return [this](const std::function<void(QWidget&)>& act) {
            return ChooseEntry({0, {"RF-Parameter"}}, act);
        };
    }

    // Opens the window as the user does and runs `act` on it; a window that does not come up
    // fails the sweep.
    static void WithWindow(const Opener& open, const std::function<void(CRfSettingsDlg&)>& act) {
        bool up = false;
        open([&](QWidget& window) {
            auto* dialog = qobject_cast<CRfSettingsDlg*>(&window);
            up = dialog != nullptr;
            if (dialog) act(*dialog);
        });
        ASSERT_TRUE(up) << "RF-Settings did not open";
    }

    static void Type(CRfSettingsDlg& d, int id, const QString& text) {
        auto* edit = d.Control<QLineEdit>(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The name a message gives: a quoted label ('bei "FREQ_2A"') or its first line.
    static QString NameIn(const QString& message) {
        const qsizetype quoted = message.indexOf(QStringLiteral("bei \""));
        if (quoted >= 0) {
            const qsizetype from = quoted + 5;
            return numbersweep::Bare(message.mid(from, message.indexOf('"', from) - from));
        }
        return numbersweep::Bare(message.section('\n', 0, 0));
    }

    // How many labels of the window read as the name.
    static int LabelsNamed(QWidget& window, const QString& name) {
        int count = 0;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            count += numbersweep::Bare(label->text()) == numbersweep::Bare(name);
        }
        return count;
    }

    // A refusal: its first message names the field by a label the window shows once, the field
    // keeps what was typed and nothing was stored.
    void ExpectRefused(CRfSettingsDlg& d, const RfField& f, const QString& typed,
                       const std::vector<std::uint8_t>& before, const std::string& what) {
        ASSERT_TRUE(d.isVisible()) << what << ": taken";
        ASSERT_FALSE(ui.calls.empty()) << what << ": refused without a word";
        const QString message = QString::fromStdString(ui.calls.front().text);
        EXPECT_EQ(NameIn(message), numbersweep::Bare(f.name)) << what << ": " << ui.calls[0].text;
        EXPECT_EQ(LabelsNamed(d, f.name), 1) << what;
        EXPECT_EQ(d.Control<QLineEdit>(f.id)->text(), typed) << what << ": the refusal changed it";
        EXPECT_EQ(untouched::FirstDifference(before, Stored()), "") << what << ": refused but stored";
    }

    // Every probe the test reads as no value for the field is typed, one after the other, in one
    // opening, and `button` pressed: each must be refused.
    void ExpectRefusals(const Opener& open, const std::vector<RfField>& fields, int button) {
        WithWindow(open, [&](CRfSettingsDlg& d) {
            for (const RfField& f : fields) {
                const QString shown = d.Control<QLineEdit>(f.id)->text();
                for (const RfProbe& probe : f.Probes()) {
                    if (f.Meaning(probe.text)) continue;
                    const std::string what = (f.name + " <- \"" + probe.text + "\"").toStdString();
                    Type(d, f.id, probe.text);
                    const std::vector<std::uint8_t> before = Stored();
                    ui.calls.clear();
                    d.Control<QAbstractButton>(button)->click();
                    ExpectRefused(d, f, probe.text, before, what);
                    if (!d.isVisible()) return;
                }
                d.Control<QLineEdit>(f.id)->setText(shown);
            }
        });
    }

    // The probes the test reads as values, typed into all fields at once, each field its own
    // probe in turn; `button` pressed. A refusal names one of them and stores nothing; that field
    // gets its highest value (a limit written plainly must not be refused), and the button is
    // pressed again. Once the window took them, every kept field holds the typed value.
    void ExpectTakenTogether(const Opener& open, const std::vector<RfField>& fields, int button,
                             const std::function<void()>& afterwards) {
        std::vector<std::vector<RfProbe>> valid;
        std::size_t rounds = 0;
        for (const RfField& f : fields) {
            valid.emplace_back();
            for (const RfProbe& probe : f.Probes()) {
                if (f.Meaning(probe.text)) valid.back().push_back(probe);
            }
            rounds = std::max(rounds, valid.back().size());
        }
        for (std::size_t round = 0; round < rounds; ++round) {
            std::map<int, QString> typed;  // by field's place
            bool taken = false;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const std::vector<RfProbe>& mine = valid[i];
                typed[int(i)] = mine[(round + i) % mine.size()].text;
            }
            WithWindow(open, [&](CRfSettingsDlg& d) {
                for (const auto& [place, text] : typed) {
                    const RfField& f = fields[std::size_t(place)];
                    if (f.spoil) f.spoil(*f.Meaning(text));
                    Type(d, f.id, text);
                }
                for (std::size_t tries = 0; tries <= fields.size(); ++tries) {
                    const std::vector<std::uint8_t> before = Stored();
                    ui.calls.clear();
                    d.Control<QAbstractButton>(button)->click();
                    taken = !d.isVisible();
                    if (taken) return;
                    ASSERT_FALSE(ui.calls.empty()) << "refused without a word";
                    const QString name = NameIn(QString::fromStdString(ui.calls[0].text));
                    const auto it = std::find_if(typed.begin(), typed.end(), [&](const auto& t) {
                        return numbersweep::Bare(fields[std::size_t(t.first)].name) == name;
                    });
                    ASSERT_NE(it, typed.end()) << "names no typed field: " << ui.calls[0].text;
                    const RfField& f = fields[std::size_t(it->first)];
                    const std::string what = (f.name + " <- \"" + it->second + "\"").toStdString();
                    ExpectRefused(d, f, it->second, before, what);
                    const auto& mine = valid[std::size_t(it->first)];
                    EXPECT_FALSE(mine[(round + std::size_t(it->first)) % mine.size()].mustTake)
                        << what << ": its limit was refused";
                    // Its highest value instead, which no rule across fields refuses (two
                    // registers that open empty, typed back, are no setting).
                    it->second = f.Written(f.highest);
                    d.Control<QLineEdit>(f.id)->setText(it->second);
                    if (f.spoil) f.spoil(f.highest);
                }
                ADD_FAILURE() << "the window never took the values";
            });
            afterwards();
            if (!taken) continue;
            for (const auto& [place, text] : typed) {
                const RfField& f = fields[std::size_t(place)];
                if (!f.held) continue;
                EXPECT_EQ(f.held(), f.Meaning(text))
                    << (f.name + " <- \"" + text + "\"").toStdString();
            }
        }
    }

    // The serial number: each probe typed and "Ser.Nr. laden" pressed, in its own opening.
    // `held` reads the number the button stored; `restore` puts the former one back.
    void SweepSerial(const Opener& open, const RfField& serial, const std::function<void()>& restore) {
        ExpectRefusals(open, {serial}, CRfSettingsDlg::kLoadSerial);
        for (const RfProbe& probe : serial.Probes()) {
            const std::optional<long long> must = serial.Meaning(probe.text);
            if (!must) continue;
            const std::string what = ("Seriennummer <- \"" + probe.text + "\"").toStdString();
            bool taken = false;
            WithWindow(open, [&](CRfSettingsDlg& d) {
                Type(d, CRfSettingsDlg::kSerial, probe.text);
                const std::vector<std::uint8_t> before = Stored();
                ui.calls.clear();
                d.Control<QAbstractButton>(CRfSettingsDlg::kLoadSerial)->click();
                taken = !d.isVisible();
                if (!taken) {
                    EXPECT_FALSE(probe.mustTake) << what << ": its limit was refused";
                    ExpectRefused(d, serial, probe.text, before, what);
                }
            });
            if (!taken) continue;
            EXPECT_TRUE(ui.MessageIds().empty()) << what;
            EXPECT_EQ(serial.held(), must) << what;
            restore();
        }
    }

    RfField Serial(long long lowest, const std::function<std::optional<long long>()>& held) {
        return {CRfSettingsDlg::kSerial, "Seriennummer:", GetParam(), lowest, 0xFFFFFFFFLL, 1,
                held};
    }

    // The calculator's inputs: nothing keeps them, but "Laden" reads them.
    static std::vector<RfField> FrequencyFields() {
        const long long khz = rfsettings::kMaxFrequencyKHz;
        return {{CRfSettingsDlg::kTransmit, "Sendefrequenz", false, 0, khz, 1, {}},
                {CRfSettingsDlg::kReceive, "Empfangsfrequenz", false, 0, khz, 1, {}},
                {CRfSettingsDlg::kMeasured, "Gemessene Frequenz", false, 0, khz, 1, {}},
                {CRfSettingsDlg::kDeviation, "Frequenzhub", false, 0, rfsettings::kMaxDeviationKHz,
                 1, {}},
                {CRfSettingsDlg::kTolerance, "Toleranz (nur Tx-Calc):", false, 0,
                 rfsettings::kMaxToleranceKHz, 1, {}}};
    }
};

// "Gateway RF Settings..." of the "Gateway" menu, with serial numbers in either number base: a
// register typed and "Laden" pressed is the byte the simulated gateway holds, by the test's own
// hexadecimal reading, and a serial number with "Ser.Nr. laden" is the gateway's new number, by
// the reading of the base the window shows it in; anything else is refused by its field's name
// with nothing written.
TEST_P(RfSettingsInBothBases, TheGatewayFormWritesWhatWasTypedOrRefusesByName) {
    PlaceDevice(16, SweptSet(0));
    std::vector<RfField> fields;
    // The simulated gateway reports the older transceiver family.
    for (int i = 0; i < 30; ++i) {
        fields.push_back({CRfSettingsDlg::kFirstRegister + i, rfsettings::RegisterName(false, i),
                          true, 0, 255, 1,
                          [this, i]() -> std::optional<long long> {
                              return gateway->Config().at(std::size_t(i));
                          },
                          [this, i](long long value) {
                              sim::Bytes config = gateway->Config();
                              config.at(std::size_t(i)) = static_cast<std::uint8_t>(~value);
                              gateway->SetConfig(config);
                          }});
    }
    for (const RfField& f : FrequencyFields()) fields.push_back(f);
    ExpectRefusals(GatewayForm(), fields, IDOK);
    ExpectTakenTogether(GatewayForm(), fields, IDOK, [] {});

    const std::uint32_t own = gateway->Serial();
    const RfField serial = Serial(1, [this]() -> std::optional<long long> {
        return gateway->Serial();
    });
    SweepSerial(GatewayForm(), serial, [&] {
        WithWindow(GatewayForm(), [&](CRfSettingsDlg& d) {
            Type(d, CRfSettingsDlg::kSerial,
                 GetParam() ? QString::number(own, 16) : QString::number(own));
            d.Control<QAbstractButton>(CRfSettingsDlg::kLoadSerial)->click();
        });
        ASSERT_EQ(gateway->Serial(), own);
    });
}

// "RF-Parameter" of a radiator thermostat's menu, with serial numbers in either number base:
// registers, firmware parameters and battery thresholds typed and "Laden" pressed are what the
// load writes into the simulated device, by the test's own reading (a threshold's byte n stands
// for 2000 + 10 n mV); a serial number with "Ser.Nr. laden" is the number stored for the next load,
// marked for it. Anything else is refused by its field's name with nothing stored.
TEST_P(RfSettingsInBothBases, TheDeviceFormLoadsWhatWasTypedOrRefusesByName) {
    PlaceDevice(65, SweptSet(0));
    // On mains, so that the load goes out at once rather than at the device's next wake-up.
    for (CComp* comp : {Comp(), original_.get()}) {
        comp->swMajor = 140;
        comp->batteryState = devicetypes::kMainsPowered;
    }
    const std::uint32_t id = compId_;
    const auto memory = [this, id](std::uint32_t address) -> std::optional<long long> {
        return gateway->DeviceMemory(id, address, 1).at(0);
    };
    const auto spoil = [this, id](std::uint32_t address, long long byte) {
        gateway->SetDeviceMemory(id, address, {static_cast<std::uint8_t>(~byte)});
    };
    std::vector<RfField> fields;
    for (int i = 0; i < 30; ++i) {
        const auto at = 177 + std::uint32_t(i);
        fields.push_back({CRfSettingsDlg::kFirstRegister + i, rfsettings::RegisterName(true, i),
                          true, 0, 255, 1, [=] { return memory(at); },
                          [=](long long value) { spoil(at, value); }});
    }
    for (int i = 0; i < 8; ++i) {
        const auto at = 84 + std::uint32_t(i);
        fields.push_back({CRfSettingsDlg::kFirstFirmware + i, QString("Bios-Param %1").arg(i), true,
                          0, 255, 1, [=] { return memory(at); },
                          [=](long long value) { spoil(at, value); }});
    }
    for (int i = 0; i < 4; ++i) {
        const auto at = 216 + std::uint32_t(i);
        fields.push_back({CRfSettingsDlg::kFirstThreshold + i,
                          QString("Batterieschwelle%1").arg(i + 1), false, 2000, 4550, 10,
                          [=]() -> std::optional<long long> { return 2000 + 10 * *memory(at); },
                          [=](long long mv) { spoil(at, (mv - 2000) / 10); }});
    }
    for (const RfField& f : FrequencyFields()) fields.push_back(f);
    ExpectRefusals(ComponentForm(), fields, IDOK);
    ExpectTakenTogether(ComponentForm(), fields, IDOK, [this] {
        EXPECT_TRUE(IdleUntilLoaded(*app, *doc));
        Restore();
    });

    const RfField serial = Serial(1, [this]() -> std::optional<long long> {
        const CComp* comp = Comp();
        if (!comp) return std::nullopt;
        if (!(comp->pendingMask & loadblocks::kSampleSerial)) return comp->id;
        return static_cast<std::uint32_t>(comp->sampleSerial);
    });
    SweepSerial(ComponentForm(), serial, [this] { Restore(); });
}

INSTANTIATE_TEST_SUITE_P(NumberBases, RfSettingsInBothBases, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "hexSerials" : "decimalSerials");
                         });

}  // namespace

}  // namespace typed_gateway_window_sweep_test
