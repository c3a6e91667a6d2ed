// The main menu from the keyboard: Alt and a menu's underlined letter opens that menu.

#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "AppTestSupport.h"
#include "app/MainFrame.h"
#include "app/MenuLayout.h"
#include "app/ZinkoApp.h"
#include "support/ScriptedUi.h"

namespace {

// The letter after the single '&' of a menu text, upper-cased; 0 without one.
QChar MnemonicOf(const QString& text) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty() ? QChar() : QChar(static_cast<char16_t>(mnemonic[0].key()));
}

// Presses Alt+letter the way the keyboard does, so that the menu bar's shortcuts see it.
void PressAlt(QWidget& window, QChar letter) {
    QTest::keyClick(&window, static_cast<Qt::Key>(letter.toUpper().unicode()), Qt::AltModifier);
}

TEST(MenuKeyboard, EveryTopLevelMenuHasItsOwnLetter) {
    std::map<QChar, QString> taken;
    for (const MenuItem& popup : MainMenuLayout()) {
        const QString text = QString::fromStdString(popup.text);
        const QChar letter = MnemonicOf(text);
        ASSERT_FALSE(letter.isNull()) << text.toStdString();
        const auto [it, fresh] = taken.emplace(letter, text);
        EXPECT_TRUE(fresh) << text.toStdString() << " and " << it->second.toStdString()
                           << " share Alt+" << QString(letter).toStdString();
    }
}

TEST(MenuKeyboard, AltAndTheLetterOpensEachMenu) {
    WriteSettings(0);
    ScriptedUi ui;
    CZinkoApp app(&ui);
    app.showMainWindow = false;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame& frame = *app.Frame();
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    RunLoop(20);

    const std::vector<QMenu*> menus = frame.ShownMenus();
    ASSERT_EQ(menus.size(), MainMenuLayout().size());
    for (QMenu* menu : menus) {
        const QChar letter = MnemonicOf(menu->title());
        PressAlt(frame, letter);
        RunLoop(10);
        EXPECT_TRUE(menu->isVisible()) << "Alt+" << QString(letter).toStdString() << " should open "
                                       << menu->title().toStdString();
        for (QMenu* other : menus) {
            if (other == menu) continue;
            EXPECT_FALSE(other->isVisible()) << other->title().toStdString();
        }
        menu->hide();
        frame.menuBar()->setActiveAction(nullptr);
        RunLoop(10);
    }
    frame.hide();
}

}  // namespace
