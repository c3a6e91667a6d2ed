// A control of a device window that looks usable (shown and enabled) does something: given a
// new value and the window closed with OK, it changes what the project keeps of the device, or
// while the window is up it changes what the window shows (another control shown, hidden,
// enabled or disabled, a text). Every kind's settings and OEM window from the program's rules of
// device windows, every page of a sheet.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>

#include "model/DeviceSettingsRules.h"
#include "support/TypeTable.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/PlanWindowFixture.h"
#include "support/qt/WindowInputs.h"
#include "ui/PropertySheet.h"

namespace live_controls_test {

namespace {

using namespace devdlg;
using namespace windowinputs;
namespace ds = devicesettings;

// What the window shows: every widget's being shown and enabled, every label's text.
std::string Shown(QWidget& window) {
    std::string shown;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        shown += w->isVisibleTo(&window) ? 'v' : '-';
        shown += w->isEnabled() ? 'e' : '-';
        if (auto* label = qobject_cast<QLabel*>(w)) shown += label->text().toStdString();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) shown += edit->text().toStdString();
        shown += '|';
    }
    return shown;
}

class LiveControls : public PlanWindowFixture, public ::testing::WithParamInterface<int> {
protected:
    CComp& PlaceDevice(int type) {
        const std::uint32_t sensor = Place(2, "Taster").id;
        CComp& comp = Place(type, "Gerät");
        comp.swMajor = 200;
        comp.AppendSensorEntry(sensor, 0, 0);
        // The test device's templates told apart by their telegram number, so that choosing
        // another shows another.
        for (int k = 0; k < CTestgerat::kTemplateCount; ++k) {
            comp.testgerat.templates[static_cast<std::size_t>(k)][3] =
                static_cast<std::uint8_t>(0x10 | k);
        }
        comp.pendingMask = 0;
        return comp;
    }

    // The controls of the window that neither change the project nor what the window shows.
    std::vector<std::string> DeadControls(CComp& comp, bool oem) {
        std::vector<std::string> dead;
        const CComp original(comp);
        int pages = 1;
        OpenFromPlan(comp, oem, [&](Dialog& window) { pages = PagesOf(window); });
        for (int page = 0; page < pages; ++page) {
            for (std::size_t index = 0;; ++index) {
                const std::vector<std::uint8_t> before = numbersweep::RecordAndMarks(&comp);
                bool offered = false;
                bool showsOther = false;
                std::string name;
                OpenFromPlan(comp, oem, [&](Dialog& window) {
                    QWidget& scope = ScopeOf(window, page);
                    std::vector<Input> controls = InputsOf(scope, window);
                    if (index >= controls.size()) return;
                    offered = true;
                    name = controls[index].name;
                    const std::string shown = Shown(window);
                    controls[index].give();
                    showsOther = Shown(window) != shown;
                    PressOk(window);
                });
                if (!offered) break;
                const bool changed = numbersweep::RecordAndMarks(&comp) != before;
                if (!changed && !showsOther) {
                    dead.push_back("page " + std::to_string(page) + " " + name);
                }
                comp.CopyFrom(original, true);
                comp.pendingMask = 0;
            }
        }
        return dead;
    }
};

TEST_P(LiveControls, EveryUsableControlChangesTheDeviceOrTheWindow) {
    const int type = GetParam();
    for (const bool oem : {false, true}) {
        const ds::OemRule* oemRule = ds::OemRuleOf(type);
        if (oem ? !oemRule || oemRule->energyArchive : !ds::SettingsRuleOf(type)) continue;
        CComp& comp = PlaceDevice(type);
        EXPECT_EQ(DeadControls(comp, oem), std::vector<std::string>{})
            << (oem ? "OEM" : "settings") << " window of type " << type;
    }
}

// What the window enables and shows, per widget.
std::string Enabling(QWidget& window) {
    std::string state;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // A sheet's "Übernehmen" lights up with any change and stays lit until applied; a list's
        // popup is made when first needed.
        if (w->objectName() == QString::number(kIdApply) || w->window() != &window) continue;
        state += w->objectName().toStdString() + (w->isVisibleTo(&window) ? "v" : "-") +
                 (w->isEnabled() ? "e" : "-") + "|";
    }
    return state;
}

TEST_P(LiveControls, AControlGivenAndTakenBackLeavesTheWindowAsItOpened) {
    const int type = GetParam();
    for (const bool oem : {false, true}) {
        const ds::OemRule* oemRule = ds::OemRuleOf(type);
        if (oem ? !oemRule || oemRule->energyArchive : !ds::SettingsRuleOf(type)) continue;
        CComp& comp = PlaceDevice(type);
        for (int point = 0; point < 64; ++point) {
            if (static_cast<std::size_t>(point) < comp.targetEntries.size() && point % 3 == 0)
                comp.targetEntries[static_cast<std::size_t>(point)]->AdressTarget = 0x40000;
        }
        int pages = 1;
        OpenFromPlan(comp, oem, [&](Dialog& window) { pages = PagesOf(window); });
        std::vector<std::string> stuck;
        for (int page = 0; page < pages; ++page) {
            OpenFromPlan(comp, oem, [&](Dialog& window) {
                QWidget& scope = ScopeOf(window, page);
                const std::string opened = Enabling(window);
                for (const Input& input : InputsOf(scope, window)) {
                    if (input.name.starts_with("choice")) continue;
                    input.give();
                    input.takeBack();
                    if (Enabling(window) != opened) {
                        stuck.push_back("page " + std::to_string(page) + " " + input.name);
                    }
                }
            });
        }
        EXPECT_EQ(stuck, std::vector<std::string>{})
            << (oem ? "OEM" : "settings") << " window of type " << type;
    }
}

std::vector<int> KindsWithWindows() {
    std::vector<int> kinds = typetable::NamedTypes();
    std::erase_if(kinds,
                  [](int type) { return !ds::SettingsRuleOf(type) && !ds::OemRuleOf(type); });
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LiveControls, ::testing::ValuesIn(KindsWithWindows()),
                         typetable::ParamName);

}  // namespace

}  // namespace live_controls_test
