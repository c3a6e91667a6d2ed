// Every device type's settings and OEM windows, opened from the plan, fit a 1280x800 screen with
// their buttons and keep one size through their states and pages; the sheets carry the device's
// name. With ZK_SNAPSHOT_DIR set each window is saved as a PNG to be looked at.

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>

#include "dialogs/TempSensorDlg.h"
#include "model/DeviceSettingsRules.h"
#include "support/TypeTable.h"
#include "support/qt/SheetFixture.h"
#include "support/qt/WindowFitTest.h"

namespace settings_windows_fit_test {

namespace {

using namespace devdlg;
using namespace windowfit;
namespace ds = devicesettings;

class SettingsWindowsFit : public SheetFixture {
protected:
    // Opens the component's settings or OEM window as the plan does and runs `act` on it once it
    // is up; a window still open afterwards is cancelled.
    void OpenWindow(CComp& comp, bool oem, const std::function<void(Dialog&)>& act) {
        seen = false;
        std::function<void()> look = [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window) {
                Soon(look, 5);
                return;
            }
            seen = true;
            title = window->windowTitle();
            act(*window);
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        };
        Soon(look);
        if (oem) {
            plan->OpenDeviceOemSettings(comp);
        } else {
            plan->OpenDeviceSettings(comp);
        }
    }

    // Goes through the window's states as a user does: every check box and radio button shown is
    // clicked, every combo box shown takes its last and then its first entry. After each step the
    // window has its first size, fits the screen and shows its texts whole.
    static void WalkStates(Dialog& window, const QString& what) {
        const QSize size = window.size();
        auto expectSame = [&](const QWidget* control) {
            QApplication::processEvents();
            const QString step = what + " " + (control ? control->objectName() : QString());
            EXPECT_EQ(window.size(), size) << step.toStdString();
            ExpectFitsScreen(window, step);
            ExpectTextsFit(window, step);
        };
        QList<QPointer<QWidget>> controls;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
                qobject_cast<QComboBox*>(w)) {
                controls << w;
            }
        }
        for (const QPointer<QWidget>& control : controls) {
            if (!control || !control->isVisibleTo(&window) || !control->isEnabled()) continue;
            if (auto* combo = qobject_cast<QComboBox*>(control.data())) {
                for (int i : {combo->count() - 1, 0}) {
                    if (i < 0) continue;
                    Choose(combo, i);
                }
            } else {
                static_cast<QAbstractButton*>(control.data())->click();
            }
            expectSame(control);
        }
    }
};

TEST_F(SettingsWindowsFit, EveryDeviceDialogFitsAndKeepsItsSizeThroughItsStates) {
    CComp& button = Place(2, "Taster");
    for (const int type : typetable::NamedTypes()) {
        for (bool oem : {false, true}) {
            const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
            const bool dialog = oem ? ds::OemRuleOf(type) != nullptr
                                    : rule && (rule->form == ds::SettingsForm::Dialog ||
                                               rule->form == ds::SettingsForm::DataPointView);
            if (!dialog || type == 26 || type == 67) continue;
            const QString what = QString("%1%2").arg(oem ? "oem" : "dialog").arg(type);
            SCOPED_TRACE(what.toStdString());
            CComp& comp = Place(type, "Gerät mit langem Namen");
            comp.swMajor = 200;  // every control of the newest devices
            // A linked sensor gives the actuators their rows of functions.
            comp.AppendSensorEntry(button.id, 0, 0);
            bool opened = false;
            OpenWindow(comp, oem, [&](Dialog& window) {
                opened = true;
                ExpectFitsScreen(window, what);
                ExpectTextsFit(window, what);
                Save(window, "fit-" + what + ".png");
                WalkStates(window, what);
            });
            EXPECT_TRUE(opened);
        }
    }
}

// The temperature sensor's channel B between sending commands and sending values: the window
// keeps its width and its buttons.
TEST_F(SettingsWindowsFit, TheTemperatureSensorDialogKeepsItsSizeWhenChannelBChanges) {
    CComp& sensor = Place(23, "Temperatursensor");
    OpenWindow(sensor, false, [&](Dialog& window) {
        const QSize size = window.size();
        const int commandsB = CTempSensorDlg::kSendCommandsA + CTempSensorDlg::kChannelBOffset;
        for (bool values : {true, false, true}) {
            auto* radio = window.Control<QRadioButton>(commandsB + (values ? 1 : 0));
            ASSERT_NE(radio, nullptr);
            radio->click();
            QApplication::processEvents();
            EXPECT_EQ(window.size(), size) << values;
            ExpectFitsScreen(window, "channel B");
        }
        Save(window, "fit-dialog23-channelB-values.png");
    });
}

// The sheets besides the Divo-Zovavez's: titled with the device's name, one size for all pages,
// each page given the room it asks for.
TEST_F(SettingsWindowsFit, EverySheetIsTitledFitsAndKeepsOneSizeAcrossPages) {
    for (int type : {50, 62, 66, 71}) {
        SCOPED_TRACE(type);
        CComp& comp = Place(type, "Heizung Keller");
        comp.swMajor = 99;
        OpenWindow(comp, false, [&](Dialog& window) {
            auto* sheet = qobject_cast<PropertySheet*>(&window);
            ASSERT_NE(sheet, nullptr);
            const QSize size = sheet->size();
            for (int i = 0; i < sheet->PageCount(); ++i) {
                const QWidget& page = ShowPage(*sheet, i);
                QApplication::processEvents();
                const QString what = QString("sheet%1-page%2").arg(type).arg(i + 1);
                EXPECT_EQ(sheet->size(), size) << what.toStdString();
                EXPECT_GE(page.width(), page.sizeHint().width()) << what.toStdString();
                EXPECT_GE(page.height(), page.sizeHint().height()) << what.toStdString();
                ExpectFitsScreen(*sheet, what);
                ExpectTextsFit(*sheet, what);
                Save(*sheet, "fit-" + what + ".png");
            }
        });
        EXPECT_EQ(title, "Heizung Keller");
    }
}

}  // namespace

}  // namespace settings_windows_fit_test
