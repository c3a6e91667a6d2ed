#pragma once
// The whole program around the device dialogs: the tests reach a dialog the way a user does,
// through the plan's settings and OEM commands, act on it once it is up, and look at the model,
// the pending-load marks, the load target, the undo history and the messages afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSettings>
#include <QSlider>
#include <QTimer>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "dialogs/DeviceDialog.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/PictureChecks.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace devdlg {

// A target outside the project: connected, but the deferred check stays silent.
inline constexpr std::uint32_t kElsewhere = 0x7777777;

// The program started as the user starts it, its main window shown; "com" names the given port
// (none: nothing connects).
class ProgramFixture : public ::testing::Test {
protected:
    void StartProgram(const std::string& port = {}) {
        app = ::StartProgram(&ui, ProgramStart().WithPort(port));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        app->Frame()->show();
        ui.calls.clear();  // the start's notices
    }
    void SetUp() override { StartProgram(); }
    void TearDown() override {
        if (app) SetSelectionMode(false);
        CloseProgram(app);
    }

    // A component of the type on the plan, nothing pending.
    CComp& Place(int type, const std::string& name) {
        std::uint32_t id = 196608;
        while (doc->FindCompById(id)) ++id;
        auto made = std::make_unique<CComp>(TestServices(), type, id, true, 0);
        made->x = 100 + 80 * static_cast<int>(doc->comps.size());
        made->y = 100;
        made->placed = 1;
        made->name = name;
        made->batteryState = 7;
        doc->comps.push_back(std::move(made));
        CComp& comp = *doc->comps.back();
        comp.pendingMask = 0;
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }

    void SetSelectionMode(bool on) {
        if (Modes(TestState()).selection != on) app->Router().Execute(cmd::kSelectionMode);
    }
    // Selects the components on the plan (selection mode must be on).
    void Select(std::initializer_list<const CComp*> comps) {
        for (const CComp* comp : comps) {
            for (int item = 0; item < plan->ItemCount(); ++item) {
                if (plan->ItemComp(item) == comp) plan->SelectItem(item, true);
            }
        }
    }

    // Opens the component's settings (or OEM parameters) and draws the dialog; with
    // ZK_SNAPSHOT_DIR set the picture is saved as `name`.png to be looked at.
    void RenderSettings(CComp& comp, bool oem, const char* name) {
        OpenSettings(
            comp,
            [name](DeviceDialog& d) {
                ExpectRendered(d, name);
                Press(d, IDCANCEL);
            },
            oem);
    }

    // Opens the component's settings (or OEM parameters); `act` works on the dialog once it is
    // up and ends it (a button press); a dialog still open afterwards is cancelled.
    void OpenSettings(CComp& comp, std::function<void(DeviceDialog&)> act, bool oem = false) {
        seen = false;
        // The look ends with this call: a dialog that never opens leaves no timer behind.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            look.stop();
            seen = true;
            title = dialog->windowTitle();
            act(*dialog);
            if (dialog->isVisible()) {
                stayedOpen = true;
                Press(*dialog, IDCANCEL);
            }
        });
        stayedOpen = false;
        look.start(5);
        if (oem) {
            plan->OpenDeviceOemSettings(comp);
        } else {
            plan->OpenDeviceSettings(comp);
        }
        EXPECT_TRUE(seen);
    }

    static void Press(Dialog& dialog, int id) { dialog.Control<QAbstractButton>(id)->click(); }
    template <class T>
    static T* Named(const Dialog& dialog, const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    static QString Text(const Dialog& dialog, const char* name) {
        return Named<QLabel>(dialog, name)->text();
    }
    // Clicks the check box as the user does.
    static void Click(const Dialog& dialog, const char* name) {
        Named<QCheckBox>(dialog, name)->click();
    }
    static void MoveTo(const Dialog& dialog, const char* name, int position) {
        QSlider* slider = Named<QSlider>(dialog, name);
        slider->setSliderPosition(position);
        slider->triggerAction(QAbstractSlider::SliderMove);
    }

    int UndoIndex() const { return ModelServicesOf(TestServices()).undoHistory->UndoIndex(); }
    bool LoadArmed() const { return doc->singleTarget != nullptr || doc->deferredLoadRequest != 0; }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
    bool seen = false;
    bool stayedOpen = false;
    QString title;
};

}  // namespace devdlg
