// A window that a push button of a device window opens (a table, a time programme, a window of
// its own settings) ends inside its device window: changed and cancelled, with the device window
// then closed by OK untouched otherwise, and changed and OK'd, with the device window then
// cancelled, the project keeps every byte, its load marks, its undo history and its modified
// mark. Every kind's window from the program's rules of device windows, every page of a sheet.

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <QPushButton>

#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "rmpages/RmSheetFixture.h"
#include "support/TypeTable.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/PlanWindowFixture.h"
#include "support/qt/WindowInputs.h"
#include "ui/PropertySheet.h"

namespace nested_window_ends_test {

namespace {

using namespace devdlg;
using namespace windowinputs;
namespace ds = devicesettings;

// One change in the window as a user makes it; whether one was made.
bool ChangeOne(Dialog& window) {
    std::vector<Input> inputs = InputsOf(window, window);
    if (inputs.empty()) return false;
    inputs.front().give();
    return true;
}

// A button that opens a window: its page, the input given first on that page to enable it (-1:
// none), and its caption.
struct Opener {
    int page;
    int state;
    QString caption;
    int occurrence;  // among the page's buttons of that caption
};

// The opener's button in the window, its state input given; none when it is not offered.
QPushButton* ButtonOf(Dialog& window, const Opener& opener) {
    QWidget& scope = ScopeOf(window, opener.page);
    if (opener.state >= 0) {
        std::vector<Input> inputs = InputsOf(scope, window);
        if (opener.state >= static_cast<int>(inputs.size())) return nullptr;
        inputs[static_cast<std::size_t>(opener.state)].give();
    }
    int occurrence = 0;
    for (QPushButton* button : OpeningButtons(scope)) {
        if (button->text() == opener.caption && occurrence++ == opener.occurrence) return button;
    }
    return nullptr;
}

struct Kept {
    std::vector<std::uint8_t> stored;
    int undo;
    bool modified;
};

class NestedWindowEnds : public PlanWindowFixture,
                         public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    CComp* Comp() { return doc->FindCompById(compId_); }
    Kept Now() { return {numbersweep::RecordAndMarks(Comp()), UndoIndex(), doc->IsModified()}; }

    // The device with a linked push button or alone (a radiator thermostat without one keeps
    // its own programme); a Divo-Zovavez with devices on every data point that opens a page.
    void PlaceDevice(int type, bool linked) {
        const std::uint32_t sensor = Place(2, "Taster").id;
        CComp& comp = Place(type, "Gerät");
        comp.swMajor = 200;
        if (linked) comp.AppendSensorEntry(sensor, 0, 0);
        if (linked && devicetypes::IsRoomManagerType(type)) {
            rmsheet::ConnectEveryPage(comp, [this](int kind, const std::string& name) -> CComp& {
                return Place(kind, name);
            });
        }
        comp.pendingMask = 0;
        compId_ = comp.id;
        original_ = std::make_unique<CComp>(comp);
        doc->SetModifiedFlag(false);
    }

    // The buttons that open a window, on every page, as the page opens and after each of its
    // inputs (the first state that offers a button stands for it).
    std::vector<Opener> OpenersOf(bool oem) {
        std::vector<Opener> all;
        std::set<std::tuple<int, QString, int>> seen;
        int pages = 1;
        OpenFromPlan(*Comp(), oem, [&](Dialog& window) { pages = PagesOf(window); });
        for (int page = 0; page < pages; ++page) {
            for (int state = -1;; ++state) {
                bool offered = true;
                OpenFromPlan(*Comp(), oem, [&](Dialog& window) {
                    QWidget& scope = ScopeOf(window, page);
                    if (state >= 0) {
                        std::vector<Input> inputs = InputsOf(scope, window);
                        offered = state < static_cast<int>(inputs.size());
                        if (!offered) return;
                        inputs[static_cast<std::size_t>(state)].give();
                    }
                    std::map<QString, int> occurrences;
                    for (QPushButton* button : OpeningButtons(scope)) {
                        const int occurrence = occurrences[button->text()]++;
                        if (seen.insert({page, button->text(), occurrence}).second)
                            all.push_back({page, state, button->text(), occurrence});
                    }
                });
                if (!offered) break;
            }
        }
        return all;
    }

    // Clicks the opener (its state input given first); the window it opens gets one change and
    // is ended by `subEnd` (IDOK or IDCANCEL); whether a window opened and took a change. The
    // state input alone changes the device too: the expectation is taken with it given.
    static bool ChangeInSubWindow(Dialog& window, const Opener& opener, int subEnd) {
        QPushButton* button = ButtonOf(window, opener);
        if (!button) return false;
        bool changed = false;
        const auto clicking = std::make_shared<bool>(true);
        std::function<void()> look = [&, clicking] {
            if (!*clicking) return;
            auto* sub = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!sub || sub == &window) {
                Soon(look, 2);
                return;
            }
            changed = ChangeOne(*sub);
            if (subEnd == IDOK) {
                numbersweep::PressOk(*sub);
            } else if (auto* cancel = sub->Control<QAbstractButton>(IDCANCEL)) {
                cancel->click();
            }
            if (sub->isVisible()) static_cast<QDialog*>(sub)->reject();
        };
        Soon(look);
        button->click();
        *clicking = false;
        return changed;
    }

    void Walk(int type, bool oem) {
        const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
        const ds::OemRule* oemRule = ds::OemRuleOf(type);
        if (oem ? !oemRule || oemRule->energyArchive : !rule) return;
        for (const Opener& opener : OpenersOf(oem)) {
            SCOPED_TRACE(QStringLiteral("type %1 %2, page %3, button \"%4\"")
                             .arg(type)
                             .arg(oem ? "OEM" : "settings")
                             .arg(opener.page)
                             .arg(opener.caption)
                             .toStdString());
            for (const int subEnd : {IDCANCEL, IDOK}) {
                // What the device window alone leaves: cancelled, nothing; OK'd, what its state
                // input gives.
                Restore();
                const Kept opened = Now();
                OpenFromPlan(*Comp(), oem, [&](Dialog& window) {
                    if (subEnd == IDCANCEL && ButtonOf(window, opener)) {
                        numbersweep::PressOk(window);
                    }
                });
                const Kept alone = Now();
                Restore();
                bool changed = false;
                OpenFromPlan(*Comp(), oem, [&](Dialog& window) {
                    changed = ChangeInSubWindow(window, opener, subEnd);
                    if (subEnd == IDOK) {
                        window.Control<QAbstractButton>(IDCANCEL)->click();
                    } else {
                        numbersweep::PressOk(window);
                    }
                });
                if (!changed) continue;
                const Kept after = Now();
                const std::string act = subEnd == IDOK ? "OK inside a cancelled window"
                                                       : "Cancel inside an OK'd window";
                EXPECT_TRUE(after.stored == alone.stored) << act << ": the device changed";
                EXPECT_EQ(after.undo - opened.undo, alone.undo - opened.undo)
                    << act << ": undo step";
                EXPECT_EQ(after.modified, alone.modified) << act << ": modified mark";
                ++walked_;
            }
        }
        Restore();
    }

    // The device as it was placed, the project unmodified.
    void Restore() {
        Comp()->CopyFrom(*original_, true);
        doc->SetModifiedFlag(false);
    }

    std::uint32_t compId_ = 0;
    std::unique_ptr<CComp> original_;
    int walked_ = 0;
};

TEST_P(NestedWindowEnds, ACancelledEndOnEitherLevelKeepsTheProject) {
    const auto [type, linked] = GetParam();
    PlaceDevice(type, linked);
    Walk(type, false);
    Walk(type, true);
    std::cout << "type " << type << (linked ? " linked" : " alone") << ": " << walked_
              << " nested ends walked\n";
}

std::vector<int> KindsWithWindows() {
    std::vector<int> kinds = typetable::NamedTypes();
    std::erase_if(kinds,
                  [](int type) { return !ds::SettingsRuleOf(type) && !ds::OemRuleOf(type); });
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, NestedWindowEnds,
                         ::testing::Combine(::testing::ValuesIn(KindsWithWindows()),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return "type" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_linked" : "_alone");
                         });

}  // namespace

}  // namespace nested_window_ends_test
