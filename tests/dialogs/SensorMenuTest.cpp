// The temperature sensor and room controller dialogs as the user reaches them: a right click on
// the device and "Einstellungen" or "OEM Parameter" in its menu.

#include <QApplication>
#include <QMouseEvent>

#include "support/qt/DeviceDialogFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace sensor_menu_test {

namespace {

using namespace devdlg;

class SensorMenuTest : public ProgramFixture {
protected:
    void TearDown() override {
        PopupMenu::SetTrackHook(TestState(), {});
        ProgramFixture::TearDown();
    }

    // Right-clicks the device's icon, chooses `entry` in its menu and returns the number of the
    // dialog that came up (0: none), which is then cancelled.
    int DialogFromMenu(const CComp& comp, const QString& entry) {
        bool chosen = false;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            for (const PopupMenu::Entry& e : menu.Entries()) {
                if (!e.separator && e.text == entry && e.enabled) {
                    chosen = true;
                    return e.id;
                }
            }
            return 0;
        });
        int shown = 0;
        int attempts = 0;
        bool done = false;
        std::function<void()> look = [&] {
            auto* dialog = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (++attempts < 100) {
                    Soon(look, 5);
                } else {
                    done = true;
                }
                return;
            }
            shown = dialog->objectName().toInt();
            Press(*dialog, IDCANCEL);
            done = true;
        };
        Soon(look);
        int item = -1;
        EXPECT_TRUE(plan->FindItemByCompId(comp.id, &item));
        const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(plan->mapToGlobal(at)), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(plan, &event);
        }
        while (!done) RunLoop(5);  // the look ends before its variables do
        EXPECT_TRUE(chosen) << entry.toStdString();
        return shown;
    }
};

TEST_F(SensorMenuTest, TheDeviceMenuOpensTheSettingsAndOemDialogs) {
    struct Case {
        int type;
        int version;
        const char* entry;
        int dialog;
    };
    const Case cases[] = {
        {23, 4, "Einstellungen", 164},   {5, 11, "Einstellungen", 170},
        {51, 11, "Einstellungen", 273},  {5, 11, "OEM Parameter", 2026},
        {51, 11, "OEM Parameter", 2018},
    };
    for (const Case& c : cases) {
        CComp& comp = Place(c.type, "Gerät");
        comp.swMajor = c.version;
        EXPECT_EQ(DialogFromMenu(comp, QString::fromLatin1(c.entry)), c.dialog)
            << c.type << " " << c.entry;
    }
}

}  // namespace

}  // namespace sensor_menu_test
