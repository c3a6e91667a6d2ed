#pragma once
// The whole program around the Divo-Zovavez's sheet: a test places a Divo-Zovavez of a software
// version, connects devices to its data points, opens its settings the way a user does (the
// plan's settings command), works on the pages while the sheet is up and looks at the model,
// the marks, the undo history and the messages afterwards. Pages of the sheet that this program
// does not have yet are stood in for by empty pages.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTest>

#include "model/DeviceSettingsRules.h"
#include "model/RoomManagerDataPoints.h"
#include "roommanager/RoomManagerObjects.h"
#include "support/TestServices.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"
#include "ui/PropertySheet.h"
#include "ui/ScreenRoom.h"
#include "ui/UiStrings.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace rmsheet {

using namespace devdlg;

// The software version as the device reports it, in its version text: storing the configuration
// reads the version back from that text.
inline void SetSoftwareVersion(CComp& rm, int version) {
    CRoomManager& m = rm.roomManager;
    m.versionText = "0,0,0,0,0, " + std::to_string(version);
    for (std::size_t i = 1; i < m.softwareVersion.size(); ++i) {
        m.versionText += "," + std::to_string(m.softwareVersion[i]);
    }
    m.ParseVersionText();
}

// The Divo-Zovavez sends from the data point to some device.
inline void TargetDataPoint(CComp& rm, int dataPoint) {
    rm.targetEntries[static_cast<std::size_t>(dataPoint)]->AdressTarget = 0x40000;
}

// Devices on every data point that opens a page: every room, ventilation, operating-mode
// switch-over, shading, time switches, inputs, outputs, security and smoke detectors, and an
// energy input of each kind. `place` puts a device of the type into the project.
inline void ConnectEveryPage(CComp& rm,
                             const std::function<CComp&(int type, const std::string& name)>& place) {
    for (int point : {11, 30, 40, 50, 100, 120, 170, 180}) TargetDataPoint(rm, point);
    for (int room = 1; room < CRoomManager::kRooms; ++room) {
        TargetDataPoint(rm, rmpoints::kFirstRoomTemperature + room);
    }
    auto feed = [&](int type, int dataPoint, const std::string& name, std::uint32_t channel) {
        const std::uint32_t sender = place(type, name).id;
        rm.AppendSensorEntry(sender, channel, static_cast<std::uint32_t>(dataPoint));
    };
    feed(53, RMEnergyInputNumber(0), "Impulszähler", 0);
    feed(54, RMEnergyInputNumber(1), "Energiesensor", 0);
    feed(63, RMEnergyInputNumber(2), "Gateway Strom", 0);
    feed(62, RMEnergyInputNumber(3), "Zählerschnittstelle", 17);
}

// An empty page in place of one this program does not have yet.
class StandInPage : public PropertyPage {
public:
    StandInPage(int resource, const DevicePageRequest& request)
        : PropertyPage(resource,
                       request.caption.isEmpty() ? QString::number(resource) : request.caption) {}
};

class RmSheetFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        namespace p = devicesettings::page;
        for (int resource : {p::kRoom,           p::kVentilation,     p::kOutputs,
                             p::kShading,        p::kInputs,          p::kTimeSwitches,
                             p::kModeSwitchOver, p::kMiscellaneous,   p::kPresence,
                             p::kLogic,          p::kScenes,          p::kSecurityGeneral,
                             p::kSecurityInputs, p::kSmokeDetectors,  p::kEnergyImpulse,
                             p::kEnergySensor,   p::kEnergyInterface, p::kEnergyOverview,
                             p::kModemGeneral,   p::kModemTemplates,  p::kModemAlarms,
                             p::kModemCalls,     p::kEnergyMeter,     p::kEnergyGeneral}) {
            if (HasDevicePage(TestState(), resource)) continue;
            RegisterDevicePage(TestState(), resource, [resource](const DevicePageRequest& r) {
                return std::make_unique<StandInPage>(resource, r);
            });
            standIns_.push_back(resource);
        }
    }
    void TearDown() override {
        for (int resource : standIns_) RegisterDevicePage(TestState(), resource, {});
        ProgramFixture::TearDown();
    }

    // A Divo-Zovavez (type 26 or 67) of the software version, nothing connected. The version
    // text says it too, as a device's does: writing the record takes the numbers from the text.
    CComp& PlaceRoomManager(int version, int type = 26, const std::string& name = "Zentrale") {
        CComp& rm = Place(type, name);
        SetSoftwareVersion(rm, version);
        return rm;
    }
    // The version text says the version set in the numbers, as a device's does.
    static void VersionIntoText(CComp& rm) {
        SetSoftwareVersion(rm, rm.roomManager.softwareVersion[0]);
    }
    // A device of the type that sends to the Divo-Zovavez's data point on its channel.
    CComp& Feed(CComp& rm, int type, int dataPoint, const std::string& name,
                std::uint32_t channel = 0) {
        CComp& sender = Place(type, name);
        rm.AppendSensorEntry(sender.id, channel, static_cast<std::uint32_t>(dataPoint));
        return sender;
    }
    // The Divo-Zovavez sends from the data point to some device.
    static void Target(CComp& rm, int dataPoint) { TargetDataPoint(rm, dataPoint); }

    // Devices on every data point that opens a page, placed on the plan.
    void ConnectEveryPage(CComp& rm) {
        rmsheet::ConnectEveryPage(
            rm, [this](int type, const std::string& name) -> CComp& { return Place(type, name); });
    }

    // Opens the settings of the Divo-Zovavez; `act` works on the sheet while it is up and may
    // close it; a sheet still open afterwards is cancelled.
    void OpenSheet(CComp& rm, std::function<void(PropertySheet&)> act) {
        seen = false;
        stayedOpen = false;
        std::function<void()> look = [&, act] {
            auto* sheet = qobject_cast<PropertySheet*>(QApplication::activeModalWidget());
            if (!sheet) {
                Soon(look, 5);
                return;
            }
            seen = true;
            title = sheet->windowTitle();
            captions.clear();
            for (int i = 0; i < sheet->PageCount(); ++i) captions << sheet->Page(i)->Caption();
            act(*sheet);
            if (sheet->isVisible()) {
                stayedOpen = true;
                Button(*sheet, IDCANCEL);
            }
        };
        Soon(look);
        plan->OpenDeviceSettings(rm);
        EXPECT_TRUE(seen);
    }

    // Opens the sheet on the page of type P, lets `act` work on it and closes the sheet with
    // `button` unless `act` closed it already.
    template <class P>
    void OnPageOf(CComp& rm, const std::function<void(P&, PropertySheet&)>& act, int button) {
        OpenSheet(rm, [&, button](PropertySheet& sheet) {
            P* page = ShowPage<P>(sheet, P::kResource);
            ASSERT_NE(page, nullptr);
            act(*page, sheet);
            if (sheet.isVisible()) Button(sheet, button);
        });
    }

    // Shows the page of the resource as a tab click does; null when the sheet has none.
    template <class P = PropertyPage>
    static P* ShowPage(PropertySheet& sheet, int resource) {
        for (int i = 0; i < sheet.PageCount(); ++i) {
            if (sheet.Page(i)->objectName() == QString::number(resource)) {
                EXPECT_TRUE(sheet.SetActivePage(i));
                return dynamic_cast<P*>(sheet.Page(i));
            }
        }
        return nullptr;
    }
    // Checks that the shown page gets at least the room it asks for (or the sheet takes the whole
    // screen that way and the page scrolls) and that the sheet draws more than an empty window;
    // with ZK_SNAPSHOT_DIR set the sheet is saved there as `file` to be looked at.
    static void ExpectPageDrawn(PropertySheet& sheet, const QString& file) {
        SCOPED_TRACE(file.toStdString());
        const QWidget* page = sheet.ActivePage();
        ASSERT_NE(page, nullptr);
        const QSize screen = RoomOnScreen(sheet);
        if (sheet.width() < screen.width()) {
            EXPECT_GE(page->width(), page->sizeHint().width());
        }
        if (sheet.height() < screen.height()) {
            EXPECT_GE(page->height(), page->sizeHint().height());
        }
        ExpectDrawsMoreThanAnEmptyWindow(sheet, QString(file).remove(".png"));
    }
    static void Button(PropertySheet& sheet, int id) { sheet.Control<QPushButton>(id)->click(); }
    // Chooses the combo's item with the data as the user does.
    static void Choose(QComboBox* combo, int data) {
        ASSERT_NE(combo, nullptr);
        const int index = combo->findData(data);
        ASSERT_GE(index, 0) << "no item with data " << data;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Types the text into the edit as the user does.
    static void Type(QLineEdit* edit, const QString& text) {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // The only message refused a value between the stored steps: under `heading`, the field's
    // name as messages give it (NamedFieldMessage), it offers `nearest` ("21,5 oder 21,6").
    void ExpectRefusedAsInexact(const QString& heading, const char* nearest) const {
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{kStrInexact});
        ASSERT_FALSE(heading.isEmpty());
        EXPECT_EQ(QString::fromStdString(ui.calls[0].text),
                  heading + "Dieser Wert lässt sich nicht genau speichern. Geben Sie bitte " +
                      QString::fromUtf8(nearest) + " ein.");
    }
    static std::vector<int> ItemData(const QComboBox* combo) {
        std::vector<int> data;
        for (int i = 0; i < combo->count(); ++i) data.push_back(combo->itemData(i).toInt());
        return data;
    }
    static QStringList Items(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }

    QStringList captions;

private:
    std::vector<int> standIns_;
};

}  // namespace rmsheet
