// An installer's week on the round-trip fixture: the project saved and opened again from a file of
// the test's own, the device's memory as the simulated gateway holds it, and a device-menu entry
// chosen on the device's icon as the user does.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "app/PlanListCtrl.h"
#include "support/qt/RoundTripSweep.h"
#include "ui/Commands.h"

namespace roundtrip {

class WeekFixture : public RoundTripFixture {
protected:
    // Writes `value` at `at` in `memory`, low byte first, over `width` bytes.
    static void PutLittleEndian(Bytes& memory, std::size_t at, std::uint32_t value,
                                std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            memory[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    // "Speichern" into the test's folder, then "Öffnen" of that file: the device as the opened
    // project holds it.
    CComp& SaveAndReopen(std::uint32_t id) {
        EXPECT_TRUE(doc->OnSaveDocument(WeekFile()));
        EXPECT_TRUE(app->OpenDocumentFile(QString::fromStdString(WeekFile().string())));
        CComp* comp = doc->FindCompById(id);
        EXPECT_NE(comp, nullptr);
        return *comp;
    }

    std::filesystem::path WeekFile() const { return folder_ / "woche.vyr"; }

    // The device's memory now.
    Bytes MemoryOf(std::uint32_t serial) const { return sim.DeviceMemory(serial, 0, kMemoryBytes); }

    // The device-menu entry `text` chosen on the device's icon; `act` works on the window it
    // opens (none when it opens none).
    void DeviceMenuCommand(const CComp& comp, const QString& text,
                           const std::function<void(Dialog&)>& act = {}) {
        bool seen = false;
        PopupMenu::SetTrackHook(TestState(), [&seen, text](const PopupMenu& menu) {
            seen = true;
            const int id = EnabledEntryNamed(menu, text);
            EXPECT_NE(id, 0) << text.toStdString();
            return id;
        });
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window || opened || !act) return;
            opened = true;
            act(*window);
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        });
        poll.start(0);
        RightClickOn(comp);
        poll.stop();
        PopupMenu::SetTrackHook(TestState(), {});
        EXPECT_TRUE(seen) << "no device menu";
        if (act) {
            EXPECT_TRUE(opened) << text.toStdString() << ": no window";
        }
    }

private:
    // The number of the enabled menu entry named `text`, in the menu or a submenu; 0 when none.
    static int EnabledEntryNamed(const PopupMenu& menu, const QString& text) {
        for (const PopupMenu::Entry& e : menu.Entries()) {
            if (!e.separator && e.text == text && e.enabled) return e.id;
            if (e.submenu) {
                if (const int id = EnabledEntryNamed(*e.submenu, text)) return id;
            }
        }
        return 0;
    }

    void RightClickOn(const CComp& comp) {
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(comp.id, &item));
        const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(at), QPointF(plan->mapToGlobal(at)), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(plan, &click);
        }
    }

    const std::filesystem::path folder_ = TempFolder();
};

}  // namespace roundtrip
