// The Divo-Zovavez's sheet draws every page with its texts; with ZK_SNAPSHOT_DIR set each page is
// saved as a PNG to be looked at.

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMLogik.h"
#include "roommanager/RMEnergie.h"
#include "support/qt/WindowFitTest.h"
#include "ui/ScreenRoom.h"

namespace rm_pages_rendering_test {

namespace {

using namespace rmsheet;

// The room a push button leaves beside its text, both sides together.
constexpr int kClearOfEdges = 16;

// Whether the combo box's text field takes its widest entry.
bool TakesEveryItem(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const int field =
        combo.style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
            .width();
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.fontMetrics().horizontalAdvance(combo.itemText(i)) > field) return false;
    }
    return true;
}

class RmPagesRendering : public RmSheetFixture {
protected:
    // Devices on every data point that opens a page, the elements in use that widen them.
    void ConnectEverything(CComp& rm) {
        CRoomManager& m = rm.roomManager;
        for (int i = 0; i < 4; ++i) Target(rm, 120 + i);
        m.outputs[1]->analog = 1;
        m.outputs[1]->startState = CRMAusgang::kStartSendValue;
        m.outputs[1]->startValue = 60;
        CComp& lamp = Place(16, "Lampe Flur");
        lamp.AppendSensorEntry(rm.id, 120, 0);
        Feed(rm, 19, 100, "Fensterkontakt", 0);
        Feed(rm, 24, 101, "Außenfühler", 0);
        m.inputs[1]->analog = 1;
        Feed(rm, 19, 11, "Umschalter");
        Target(rm, 90);
        m.furtherFunctions = 1;
        m.presenceSimulation.release = CRMVar(CRMVar::kFlag, 1, 1);
        Feed(rm, 50, 14, "Display");
        Target(rm, 60);
        Target(rm, 50);
        Target(rm, 40);
        Target(rm, 30);
        Target(rm, 51);
        Feed(rm, 24, 10, "Außenfühler");
        m.shadingGroups[1]->release = CRMVar(CRMVar::kOutsideTemperature, 0, 0);
        Target(rm, 70);
        Feed(rm, 19, 140, "Fensterkontakt Süd");
        Feed(rm, 53, 190, "Impulszähler Gas");
        Feed(rm, 54, 196, "Energiesensor Küche");
        Feed(rm, 63, 202, "Gateway Strom");
        Feed(rm, 62, 208, "Zählerschnittstelle", 17);
        for (const auto& [k, type] : {std::pair{1, 54}, std::pair{2, 63}, std::pair{3, 62}}) {
            m.energyInputs[k]->feedingType = type;
            m.energyInputs[k]->SetDefaults(k);
        }
        m.modemSettings.SetTargetName("Hausmeister", 0);
        m.modemSettings.SetTargetNumber("0171 2345678", 0);
        m.modemSettings.SetTargetName("Nachbar", 1);
        m.modemSettings.SetTargetNumber("089 123456", 1);
        // The modem pages drawn with their controls in use.
        CRMBluetoothAlarm& alarm = *m.alarms[0];
        alarm.enabled = 1;
        alarm.firstWaitForConfirmation = 1;
        alarm.secondWaitForConfirmation = 1;
        alarm.selections[4] = 112;
        m.callSettings.actionEnabled = 1;
        m.callSettings.signalEnabled = 1;
        m.callSettings.callers = {0, 1, 255, 255, 255};
        m.textTemplates[0]->SetPart("Alarm im Haus", 0);
        Feed(rm, 19, 180, "Rauchmelder Flur");
        Target(rm, 182);
        m.smokeGeneral.actionOn = 1;
    }

    // Shows the page and checks that nothing of it is cut off: the page itself, a button's or a
    // label's caption, a combo box's widest entry. With ZK_SNAPSHOT_DIR set the sheet is saved.
    static void ExpectDrawnWhole(PropertySheet& sheet, int resource, const QString& file) {
        SCOPED_TRACE(resource);
        ASSERT_NE(ShowPage(sheet, resource), nullptr);
        ExpectPageDrawn(sheet, file);
        const QWidget* page = sheet.ActivePage();
        for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(page) || button->text().isEmpty()) continue;
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            // A push button's text keeps clear of its edges.
            if (!qobject_cast<const QPushButton*>(button)) continue;
            const int text = button->fontMetrics().horizontalAdvance(button->text());
            EXPECT_GE(button->width() - text, kClearOfEdges) << button->text().toStdString();
        }
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(page) || label->wordWrap()) continue;
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        for (const QComboBox* combo : page->findChildren<QComboBox*>()) {
            if (!combo->isVisibleTo(page)) continue;
            EXPECT_TRUE(TakesEveryItem(*combo)) << combo->currentText().toStdString();
        }
    }
};

TEST_F(RmPagesRendering, EveryPageDraws) {
    CComp& rm = PlaceRoomManager(37);
    ConnectEverything(rm);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        for (int resource : {106, 246, 250, 254, 248, 252, 256, 267, 257, 1923, 1945, 1948, 1951,
                             2096, 1957, 1964, 1961, 1968}) {
            ExpectDrawnWhole(sheet, resource, QString("sheet%1.png").arg(resource));
        }
    });
}

// The room page's source combo (from version 39) and the pages as a version 36 shows them.
TEST_F(RmPagesRendering, RoomAndSchedulePagesDrawAtOtherVersions) {
    for (int version : {36, 39}) {
        SCOPED_TRACE(version);
        CComp& rm = PlaceRoomManager(version);
        rm.roomManager.rooms[0]->heatingValve = 1;
        Feed(rm, 65, 220, "Ventil Wohnen");
        Feed(rm, 65, 221, "Ventil Küche");
        Target(rm, 50);
        Target(rm, 40);
        Target(rm, 30);
        Target(rm, 181);
        OpenSheet(rm, [&](PropertySheet& sheet) {
            for (int resource : {106, 246, 250, 254, 1923}) {
                ExpectDrawnWhole(sheet, resource,
                                 QString("sheet%1-v%2.png").arg(resource).arg(version));
            }
        });
    }
}

// The sheet with every page at the versions 30 and 39: one size that fits a notebook's screen with
// its buttons, kept on every page once each was filled (a filled page may have grown it); a page
// gets the room it asks for, or scrolls where the screen ends.
TEST_F(RmPagesRendering, TheSheetKeepsOneSizeThatFitsTheScreen) {
    using namespace windowfit;
    for (int version : {30, 39}) {
        SCOPED_TRACE(version);
        CComp& rm = PlaceRoomManager(version);
        ConnectEverything(rm);
        OpenSheet(rm, [&](PropertySheet& sheet) {
            QSize grown = sheet.size();
            for (int i = 0; i < sheet.PageCount(); ++i) {
                sheet.findChild<QTabWidget*>()->setCurrentIndex(i);
                QApplication::processEvents();
                EXPECT_TRUE(sheet.size().width() >= grown.width() &&
                            sheet.size().height() >= grown.height());
                grown = sheet.size();
            }
            const QSize size = sheet.size();
            const QSize room = RoomOnScreen(sheet);
            for (int i = 0; i < sheet.PageCount(); ++i) {
                sheet.findChild<QTabWidget*>()->setCurrentIndex(i);
                QApplication::processEvents();
                const QWidget& page = *sheet.Page(i);
                const QString what = QString("fit-rm-v%1-%2").arg(version).arg(page.objectName());
                SCOPED_TRACE(what.toStdString());
                EXPECT_EQ(sheet.ActiveIndex(), i);
                EXPECT_EQ(sheet.size(), size);
                ExpectFitsScreen(sheet, what);
                const auto* area = qobject_cast<const QScrollArea*>(
                    page.parentWidget() ? page.parentWidget()->parentWidget() : nullptr);
                ASSERT_NE(area, nullptr);
                // A page scrolls only where the sheet has reached the screen's edge.
                if (area->horizontalScrollBar()->isVisible()) {
                    EXPECT_EQ(sheet.width(), room.width());
                }
                if (area->verticalScrollBar()->isVisible()) {
                    EXPECT_EQ(sheet.height(), room.height());
                }
                Save(sheet, what + ".png");
            }
        });
        EXPECT_EQ(title, "Zentrale");
    }
}

// On a notebook's screen the sheet leaves room for a window manager's title bar and shows all its
// tabs without scroll arrows where the screen has room for them, as it has with inputs, outputs
// and time switches.
TEST_F(RmPagesRendering, TheSheetShowsAllItsTabsWhereTheScreenHasRoom) {
    constexpr int kTitleBar = 30;
    CComp& rm = PlaceRoomManager(37);
    Feed(rm, 19, 100, "Fensterkontakt", 0);
    Target(rm, 120);
    Target(rm, 40);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        EXPECT_LE(sheet.height() + kTitleBar, sheet.screen()->availableGeometry().height());
        const QTabBar* bar = sheet.findChild<QTabWidget*>()->tabBar();
        for (const char* page : {"Eingänge", "Ausgänge", "Schaltuhren"}) {
            EXPECT_TRUE(captions.contains(QString::fromUtf8(page))) << page;
        }
        for (int i = 0; i < bar->count(); ++i) {
            EXPECT_LE(bar->tabRect(i).right(), bar->width()) << bar->tabText(i).toStdString();
        }
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) {
            EXPECT_FALSE(arrow->isVisible());
        }
        windowfit::ExpectFitsScreen(sheet, "tabs");
        windowfit::Save(sheet, "fit-rm-tabs.png");
    });
}

// With every page the tabs need more than the screen: the sheet takes the screen's width and the
// tabs scroll. The logic page, filled, gets its whole width without a scroll bar.
TEST_F(RmPagesRendering, TheLogicPageFilledGetsItsWholeWidth) {
    CComp& rm = PlaceRoomManager(37);
    ConnectEverything(rm);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        EXPECT_EQ(sheet.width(), RoomOnScreen(sheet).width());
        const QWidget* logic = ShowPage(sheet, CPropPageRMLogik::kResource);
        ASSERT_NE(logic, nullptr);
        QApplication::processEvents();
        const auto* area = qobject_cast<const QScrollArea*>(logic->parentWidget()->parentWidget());
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_GE(logic->width(), logic->sizeHint().width());
        windowfit::ExpectFitsScreen(sheet, "logic");
        windowfit::Save(sheet, "fit-rm-logic.png");
    });
}

// Where the screen has room to spare, the logic page, taller than the screen, gets its width
// and the width of its vertical scroll bar: it scrolls up and down only. The same for every
// page of a sheet with its data points connected and without.
TEST_F(RmPagesRendering, APageThatScrollsDownKeepsRoomForItsScrollBar) {
    enum Setup { kPlain, kLogic, kConnected };
    for (const Setup setup : {kPlain, kLogic, kConnected}) {
        SCOPED_TRACE(setup);
        CComp& rm = PlaceRoomManager(37);
        if (setup == kLogic) rm.roomManager.furtherFunctions = 1;  // shows the logic page
        if (setup == kConnected) ConnectEverything(rm);
        OpenSheet(rm, [&](PropertySheet& sheet) {
            for (int i = 0; i < sheet.PageCount(); ++i) {
                sheet.findChild<QTabWidget*>()->setCurrentIndex(i);
                QApplication::processEvents();
                const QWidget& page = *sheet.Page(i);
                SCOPED_TRACE(page.objectName().toStdString());
                const auto* area =
                    qobject_cast<const QScrollArea*>(page.parentWidget()->parentWidget());
                ASSERT_NE(area, nullptr);
                if (sheet.width() < RoomOnScreen(sheet).width()) {
                    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
                }
            }
            windowfit::Save(sheet, QString("fit-rm-scrollbar-%1.png").arg(setup));
        });
    }
}

}  // namespace

}  // namespace rm_pages_rendering_test
