// Windows that a push button of a device window opens (the week programme, the display remote's
// time programmes, ...) go through the number-field sweep (NumberFieldSweep.h) when they have a
// number field: opened as the user opens them, from the device window of every type, and stored
// by OK in the sub-window and then in the device window. The buttons are found in the windows
// themselves, so a new button is walked without a change here.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <QPushButton>

#include "model/DeviceSettingsRules.h"
#include "platform/Archive.h"
#include "support/TypeTable.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/SheetFixture.h"
#include "support/qt/SweepShares.h"
#include "support/qt/WindowInputs.h"
#include "ui/PropertySheet.h"

namespace window_button_sweep_test {

namespace {

using namespace devdlg;
namespace ds = devicesettings;

const untouched::StoredSet& SweptSet(int index) {
    static const std::vector<untouched::StoredSet> sets = {
        untouched::StoredSets()[0], untouched::StoredSets()[1],
        untouched::ReadInFilled("between", 0x79)};
    return sets[index];
}

// Of a grid of like rows ("Montag, Spalte 3", "Dienstag, Spalte 3", ...) the first row's fields
// are probed: the rows differ only in where they are stored, which OK and the reopening check.
std::function<bool(const QString&)> FirstRowOnly() {
    auto firstRow = std::make_shared<QString>();
    return [firstRow](const QString& name) {
        const qsizetype cut = name.indexOf(QStringLiteral(", Spalte "));
        if (cut < 0) return true;
        if (firstRow->isEmpty()) *firstRow = name.left(cut);
        return name.left(cut) == *firstRow;
    };
}

// A push button of a device window: the page it is on (0 for a dialog) and its place among the
// page's shown push buttons.
struct Button {
    int page;
    int place;
    QString caption;
};

// The windows' fields are swept in shares, each its own test, so that the long sweep of a stored
// set spreads over the program's parts: every third probed field in the order the sweeps come to
// them, over all windows. Every share walks all windows to find its fields, which takes the
// sanitizer build minutes of its own: more shares would add more of that than they take off.
constexpr int kWindowShares = 3;

class WindowButtonSweep : public SheetFixture,
                          public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    CComp* Comp() { return doc->FindCompById(compId_); }

    std::vector<std::uint8_t> Stored() { return numbersweep::RecordAndMarks(Comp()); }

    void PlaceSwept(int type, const untouched::StoredSet& set) {
        if (!sensorId_) sensorId_ = Place(2, "Taster").id;
        CComp& comp = Place(type, "Gerät");
        comp.swMajor = 200;
        comp.AppendSensorEntry(sensorId_, 0, 0);
        set.make(comp);
        comp.pendingMask = 0;
        compId_ = comp.id;
        original_ = std::make_unique<CComp>(comp);
    }

    void Restore() { Comp()->CopyFrom(*original_, true); }

    // The scope of the device window that shows page `page`.
    static QWidget& ShowPage(Dialog& window, int page) {
        if (auto* sheet = qobject_cast<PropertySheet*>(&window)) {
            sheet->findChild<QTabWidget*>()->setCurrentIndex(page);
            QApplication::processEvents();
            return *sheet->Page(page);
        }
        return window;
    }

    static int PageCount(Dialog& window) {
        auto* sheet = qobject_cast<PropertySheet*>(&window);
        return sheet ? sheet->PageCount() : 1;
    }

    // Opens the device window as the plan does and runs `act` on it; a window still open
    // afterwards is cancelled.
    void OpenDeviceWindow(bool oem, const std::function<void(Dialog&)>& act) {
        CComp* comp = Comp();
        ASSERT_NE(comp, nullptr);
        bool opened = false;
        std::function<void()> look = [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window) {
                Soon(look, 2);
                return;
            }
            opened = true;
            act(*window);
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        };
        Soon(look);
        if (oem) {
            plan->OpenDeviceOemSettings(*comp);
        } else {
            plan->OpenDeviceSettings(*comp);
        }
        ASSERT_TRUE(opened) << "the device window did not open";
    }

    // Clicks the button and runs `act` on the modal window it opens; whether one opened. A
    // sub-window still open afterwards is cancelled; one ended by OK is stored by the device
    // window's OK.
    static bool ClickButton(Dialog& window, const Button& button,
                            const std::function<void(Dialog&)>& act) {
        const QList<QPushButton*> buttons =
            windowinputs::OpeningButtons(ShowPage(window, button.page));
        if (button.place >= buttons.size()) return false;
        bool opened = false;
        bool accepted = false;
        // The look outlives a click that opens nothing: it ends by the flag, not by the click.
        const auto clicking = std::make_shared<bool>(true);
        std::function<void()> look = [&, clicking] {
            if (!*clicking) return;
            auto* sub = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!sub || sub == &window) {
                Soon(look, 2);
                return;
            }
            opened = true;
            act(*sub);
            if (sub->isVisible()) static_cast<QDialog*>(sub)->reject();
            accepted = sub->result() == QDialog::Accepted;
        };
        Soon(look);
        buttons[button.place]->click();
        *clicking = false;
        if (accepted) numbersweep::PressOk(window);
        return opened;
    }

    // The buttons of the device window, every page of a sheet.
    std::vector<Button> ButtonsOf(bool oem) {
        std::vector<Button> all;
        OpenDeviceWindow(oem, [&](Dialog& window) {
            for (int page = 0; page < PageCount(window); ++page) {
                const QList<QPushButton*> buttons =
                    windowinputs::OpeningButtons(ShowPage(window, page));
                for (int place = 0; place < buttons.size(); ++place)
                    all.push_back({page, place, buttons[place]->text()});
            }
        });
        return all;
    }

    std::uint32_t sensorId_ = 0;
    std::uint32_t compId_ = 0;
    std::unique_ptr<CComp> original_;
};

TEST_P(WindowButtonSweep, EveryNumberFieldOfAWindowOpenedByAButtonTakesExactlyOrRefusesByName) {
    const auto [setIndex, share] = GetParam();
    const untouched::StoredSet& set = SweptSet(setIndex);
    std::set<QString> swept;  // one window with the same fields is swept once per stored set
    const auto walked = std::make_shared<int>(0);
    for (const int type : typetable::NamedTypes()) {
        for (bool oem : {false, true}) {
            const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
            const bool window = oem ? ds::OemRuleOf(type) != nullptr
                                    : rule && rule->form != ds::SettingsForm::RoomManagerSheet;
            if (!window || type == 26 || type == 67) continue;
            PlaceSwept(type, set);
            for (const Button& button : ButtonsOf(oem)) {
                QString kind;
                OpenDeviceWindow(oem, [&](Dialog& device) {
                    ClickButton(device, button, [&](Dialog& sub) {
                        QStringList names;
                        const FieldNames naming(&sub);
                        for (QWidget* field : numbersweep::NumberFields(sub))
                            names << naming.Of(field);
                        if (!names.isEmpty()) kind = sub.objectName() + ": " + names.join(", ");
                    });
                });
                Restore();
                if (kind.isEmpty() || !swept.insert(kind).second) continue;
                SCOPED_TRACE(QStringLiteral("type %1 %2, button \"%3\", %4")
                                 .arg(type)
                                 .arg(oem ? "OEM" : "settings")
                                 .arg(button.caption)
                                 .arg(QString::fromStdString(set.name))
                                 .toStdString());
                numbersweep::Target target{
                    [&](const numbersweep::Target::Act& act) {
                        bool up = false;
                        OpenDeviceWindow(oem, [&](Dialog& device) {
                            up = ClickButton(device, button, [&](Dialog& sub) { act(sub, sub); });
                        });
                        ASSERT_TRUE(up) << button.caption.toStdString() << " opened no window";
                    },
                    [this] { return Stored(); }, [this] { Restore(); }, nullptr, nullptr};
                numbersweep::Sweeper(target, ui, setIndex == 0)
                    .ProbeOnly(
                        sweepshares::FieldsOfShare(share, kWindowShares, walked, FirstRowOnly()))
                    .Run();
                Restore();
            }
            std::erase_if(doc->comps, [this](const auto& c) { return c->id == compId_; });
        }
    }
    EXPECT_FALSE(swept.empty()) << "no button opened a window with a number field";
}

INSTANTIATE_TEST_SUITE_P(StoredSets, WindowButtonSweep,
                         ::testing::Combine(::testing::Range(0, 3),
                                            ::testing::Range(0, kWindowShares)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return SweptSet(std::get<0>(info.param)).name + "_share" +
                                    std::to_string(std::get<1>(info.param) + 1);
                         });

}  // namespace

}  // namespace window_button_sweep_test
