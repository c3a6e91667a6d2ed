// An installer's week on the round-trip fixture: the project saved and opened again from a file of
// the test's own, the device's memory as the simulated gateway holds it, and a device-menu entry
// chosen on the device's icon as the user does.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "app/PlanListCtrl.h"
#include "model/UndoHistory.h"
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

    // A device as an installation holds it: no password, its header and sample-case record
    // empty, a delay class the load leaves alone; the settings and tables seeded.
    static Bytes SeededMemory(std::uint32_t seed) {
        std::mt19937 random(seed);
        Bytes bytes(kMemoryBytes);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
        std::fill(bytes.begin(), bytes.begin() + 400, 0);
        PutLittleEndian(bytes, imageaddr::kDelayClass, 1340, 2);
        return bytes;
    }

    // The device of one sitting and the device of the week hold the same bytes, but for their
    // delay classes, which the program gives each device of its own.
    void ExpectSameMemoryButTheDelayClass(std::uint32_t sitting, std::uint32_t week,
                                          const std::string& what) const {
        Bytes once = MemoryOf(sitting);
        Bytes twice = MemoryOf(week);
        for (const std::size_t at : {imageaddr::kDelayClass, imageaddr::kDelayClass + 1}) {
            once[at] = twice[at] = 0;
        }
        EXPECT_EQ(Departures({{0, once.size()}}, once, twice), "")
            << "the device " << what << " across the week against the one " << what << " at once";
    }

    // Two devices of the type and version, holding the memories, read in and placed on the plan
    // as the read-in places the devices it found: their serial numbers. As the read-in ends, the
    // undo history starts from the devices read in.
    std::pair<std::uint32_t, std::uint32_t> ReadInPair(int type, int version, const Bytes& first,
                                                       const Bytes& second) {
        const std::uint32_t one = nextSerial++;
        const std::uint32_t two = nextSerial++;
        AddDevice(one, type, version, first);
        AddDevice(two, type, version, second);
        ReadIn(one, type);
        EXPECT_EQ(readResult, 1);
        ReadIn(two, type);
        EXPECT_EQ(readResult, 1);
        doc->PlaceNewComp();
        PushUndoSnapshot(TestServices(), true);
        return {one, two};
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
