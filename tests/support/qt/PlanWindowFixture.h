#pragma once
// A device window opened from the plan as the user opens it: the plan's settings (or OEM) command
// runs the window modally; once it is up, a step works on it (looks, clicks, presses a button),
// and a window the step leaves open is cancelled, so that the command returns.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "dialogs/DeviceDialog.h"
#include "model/Comp.h"
#include "support/qt/SheetFixture.h"

namespace devdlg {

class PlanWindowFixture : public SheetFixture {
protected:
    // Opens the component's settings (or OEM) window as the plan does (in selection mode with
    // several devices selected: their group window) and lets `act` work on it once. False when
    // no window came: the kind offers none at this version.
    bool OpenFromPlan(CComp& comp, bool oem, const std::function<void(Dialog&)>& act) {
        bool opened = false;
        // Polls for the window while the plan's command runs it; gone with this scope.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window || opened) return;
            opened = true;
            act(*window);
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        });
        poll.start(0);
        if (oem) {
            plan->OpenDeviceOemSettings(comp);
        } else {
            plan->OpenDeviceSettings(comp);
        }
        poll.stop();
        return opened;
    }

    // The window closed on the button just pressed; else a failure naming the window and the
    // last message the program showed.
    void ExpectClosed(const Dialog& window, const std::string& what) const {
        EXPECT_FALSE(window.isVisible())
            << what << ": OK was refused"
            << (ui.calls.empty() ? std::string() : ": " + ui.calls.back().text);
    }

    // Whether the window shows an "OK" (a device dialog's own, or the platform's).
    static bool HasOk(const Dialog& window) {
        for (int id : {static_cast<int>(DeviceDialog::kOkOnly), static_cast<int>(IDOK)}) {
            auto* button = window.Control<QAbstractButton>(id);
            if (button && button->isVisibleTo(&window)) return true;
        }
        return false;
    }

    // The window's "OK" as the user sees it: a device dialog's own "OK" (its "OK + Laden" stays
    // hidden), else the platform's.
    static void PressOk(Dialog& window) {
        for (int id : {static_cast<int>(DeviceDialog::kOkOnly), static_cast<int>(IDOK)}) {
            auto* button = window.Control<QAbstractButton>(id);
            if (button && button->isVisibleTo(&window) && button->isEnabled()) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no OK button";
    }

    // Every page of a sheet shown, every slot of a slot window chosen: looking, not touching.
    static void LookAround(Dialog& window) {
        if (auto* tabs = window.findChild<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) tabs->setCurrentIndex(i);
            tabs->setCurrentIndex(0);
        }
        for (int slot = 0;; ++slot) {
            auto* button = window.findChild<QRadioButton*>(QStringLiteral("slot%1").arg(slot));
            if (!button) break;
            if (button->isVisibleTo(&window) && button->isEnabled()) button->click();
        }
    }
};

}  // namespace devdlg
