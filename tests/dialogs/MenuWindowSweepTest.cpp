// The windows a device's context menu opens (the plan's own menu, as it is built for every device
// type without a gateway) go through the number-field sweep (NumberFieldSweep.h) when they have a
// number field: "RF-Parameter", "Edit Empfangsqualität...", the network and service windows and
// whatever a new entry opens. The settings and OEM windows have their own sweep; sheets too.

#include <set>
#include <tuple>

#include "app/PlanModes.h"
#include "model/DeviceSettingsRules.h"
#include "platform/Archive.h"
#include "support/TypeTable.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/SheetFixture.h"
#include "ui/Commands.h"
#include "ui/PropertySheet.h"
#include "support/TestServices.h"

namespace menu_window_sweep_test {

namespace {

using namespace devdlg;
namespace ds = devicesettings;

struct Entry {
    int id;
    QString path;
};

// Every enabled entry of the menu and its submenus.
void CollectEntries(const PopupMenu& menu, const QString& path, std::vector<Entry>& entries) {
    for (const PopupMenu::Entry& e : menu.Entries()) {
        if (e.separator || !e.enabled) continue;
        if (e.submenu) {
            CollectEntries(*e.submenu, path + e.text + "/", entries);
        } else if (e.id != 0) {
            entries.push_back({e.id, path + e.text});
        }
    }
}

// Windows whose typed values the component does not keep, so that opening them again cannot tell
// what was stored: the data-point list is written to a file; the reception value is what the
// button "manuell" writes into the selected neighbours (swept with that button on its own).
bool LeftOut(const QString& path) {
    return path == QStringLiteral("Datenpunktliste erstellen") ||
           path == QStringLiteral("Edit Empfangsqualität...");
}

class MenuWindowSweep : public SheetFixture,
                        public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void TearDown() override {
        PopupMenu::SetTrackHook(TestState(), {});
        SheetFixture::TearDown();
    }

    CComp* Comp() { return doc->FindCompById(compId_); }

    std::vector<std::uint8_t> Stored() { return numbersweep::RecordAndMarks(Comp()); }

    // The component as the sweep started, on the plan again if an entry removed it.
    void Restore() {
        if (!Comp()) {
            CComp& again = Place(original_->type, "Gerät");
            compId_ = again.id;
        }
        Comp()->CopyFrom(*original_, true);
        if (IsPicking(Modes(TestState()))) QTest::keyClick(plan, Qt::Key_Escape);
        app->Frame()->View()->UpdateAllViews();
    }

    // The windows the settings and OEM commands open, swept on their own.
    bool SweptElsewhere(const QWidget& window) const {
        if (qobject_cast<const PropertySheet*>(&window)) return true;
        const int type = original_->type;
        const ds::SettingsRule* settings = ds::SettingsRuleOf(type);
        const ds::OemRule* oem = ds::OemRuleOf(type);
        const QString name = window.objectName();
        return (settings && name == QString::number(settings->dialog)) ||
               (oem && name == QString::number(oem->dialog));
    }

    // Chooses the entry on the component's menu; `act` gets the modal window that comes up (any
    // other modal window is closed). Returns whether a window came up.
    bool Choose(int id, const std::function<void(QWidget&)>& act) {
        CComp* comp = Comp();
        if (!comp) return false;
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // An entry that starts a pick on the plan waits for it: the sweep ends it.
            if (!modal && IsPicking(Modes(TestState()))) QTest::keyClick(plan, Qt::Key_Escape);
            if (!modal || opened) return;
            opened = true;
            act(*modal);
            if (modal->isVisible()) modal->close();
        });
        poll.start(0);
        PopupMenu::SetTrackHook(TestState(), [id](const PopupMenu&) { return id; });
        plan->ShowDeviceMenu(*comp, QPoint(110, 110));
        PopupMenu::SetTrackHook(TestState(), {});
        poll.stop();
        return opened;
    }

    CComp& PlaceSwept(int type, const untouched::StoredSet& set) {
        const std::uint32_t sensor = Place(2, "Taster").id;
        CComp& comp = Place(type, "Gerät");
        comp.swMajor = 200;
        comp.AppendSensorEntry(sensor, 0, 0);
        set.make(comp);
        comp.pendingMask = 0;
        compId_ = comp.id;
        original_ = std::make_unique<CComp>(comp);
        return comp;
    }

    std::uint32_t compId_ = 0;
    std::unique_ptr<CComp> original_;
};

const untouched::StoredSet& SweptSet(int index) {
    static const std::vector<untouched::StoredSet> sets = {
        untouched::StoredSets()[0], untouched::StoredSets()[1],
        untouched::ReadInFilled("between", 0x79)};
    return sets[index];
}

TEST_P(MenuWindowSweep, EveryNumberFieldOfAMenuWindowTakesExactlyOrRefusesByName) {
    const auto [type, set] = GetParam();
    CComp& comp = PlaceSwept(type, SweptSet(set));
    PopupMenu menu;
    plan->BuildDeviceMenu(menu, comp, false);
    std::vector<Entry> entries;
    CollectEntries(menu, {}, entries);
    for (const Entry& entry : entries) {
        if (LeftOut(entry.path)) continue;
        QString kind;  // the window and its number fields; empty: nothing to sweep
        const bool opened = Choose(entry.id, [&](QWidget& window) {
            auto* dialog = qobject_cast<Dialog*>(&window);
            if (!dialog || SweptElsewhere(window)) return;
            QStringList names;
            const FieldNames naming(dialog);
            for (QWidget* field : numbersweep::NumberFields(*dialog)) names << naming.Of(field);
            if (!names.isEmpty()) kind = window.objectName() + ": " + names.join(", ");
        });
        Restore();
        // One window with the same fields is swept once per stored set: the same dialog opens for
        // many types.
        static std::set<std::pair<QString, int>> swept;
        if (!opened || kind.isEmpty() || !swept.emplace(kind, set).second) continue;
        SCOPED_TRACE(entry.path.toStdString() + ", type " + std::to_string(type) + ", " +
                     SweptSet(set).name);
        numbersweep::Target target{[&](const numbersweep::Target::Act& act) {
                                       bool up = false;
                                       Choose(entry.id, [&](QWidget& window) {
                                           auto* dialog = qobject_cast<Dialog*>(&window);
                                           up = dialog != nullptr;
                                           if (dialog) act(*dialog, *dialog);
                                       });
                                       ASSERT_TRUE(up)
                                           << entry.path.toStdString() << " opened no window";
                                   },
                                   [this] { return Stored(); }, [this] { Restore(); }, nullptr, nullptr};
        numbersweep::Sweeper(target, ui).Run();
        Restore();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, MenuWindowSweep,
                         ::testing::Combine(::testing::ValuesIn(typetable::NamedTypes()),
                                            ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "type" + std::to_string(std::get<0>(info.param)) + "_" +
                                    SweptSet(std::get<1>(info.param)).name;
                         });

}  // namespace

}  // namespace menu_window_sweep_test
