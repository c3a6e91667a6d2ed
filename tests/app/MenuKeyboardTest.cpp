// The main menu from the keyboard: Alt and a menu's underlined letter opens that menu.

#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include "app/MainFrame.h"
#include "app/MenuLayout.h"
#include "app/ShellStrings.h"
#include "app/ZinkoApp.h"
#include "platform/StringTable.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"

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

// The menu entry as the user reads it: without its '&' and its shortcut.
std::string ShownText(const std::string& text) {
    std::string shown = text.substr(0, text.find('\t'));
    std::erase(shown, '&');
    return shown;
}

// Whether the main menu holds the path "Menu => Entry => ...".
bool MenuHasPath(const std::vector<MenuItem>& items, const std::vector<std::string>& path,
                 std::size_t from = 0) {
    if (from == path.size()) return true;
    for (const MenuItem& item : items) {
        if (ShownText(item.text) != path[from]) continue;
        if (from + 1 == path.size() ? !item.IsPopup() : MenuHasPath(item.children, path, from + 1))
            return true;
    }
    return false;
}

// Every text of the program that sends the user to a menu entry ('Menu => Entry') names one
// that the main menu has.
TEST(MenuKeyboard, EveryMenuPathThatATextNamesExists) {
    const QRegularExpression menuPath("'([^']+ => [^']+)'");
    const QRegularExpression id("^(\\d+)\t", QRegularExpression::MultilineOption);
    int named = 0;
    for (const StringTableSource& source : EmbeddedStringTableSources()) {
        auto ids = id.globalMatch(QString::fromUtf8(source.content));
        while (ids.hasNext()) {
            const int number = ids.next().captured(1).toInt();
            const QString text = QString::fromStdString(LoadString(number));
            auto paths = menuPath.globalMatch(text);
            while (paths.hasNext()) {
                std::vector<std::string> path;
                for (const QString& part : paths.next().captured(1).split(" => "))
                    path.push_back(part.toStdString());
                ++named;
                EXPECT_TRUE(MenuHasPath(MainMenuLayout(), path))
                    << number << ": " << text.toStdString();
            }
        }
    }
    EXPECT_GT(named, 0);
}

// The notice about a missing password counts its points as "1. Text", "2. Text".
TEST(MenuKeyboard, ThePasswordNoticeNumbersItsPointsWithASpace) {
    const QString notice = QString::fromStdString(LoadString(shell_text::kNoPasswordHint));
    const QRegularExpression point("^\\d\\.", QRegularExpression::MultilineOption);
    int points = 0;
    for (auto found = point.globalMatch(notice); found.hasNext();) {
        const auto match = found.next();
        ++points;
        EXPECT_EQ(notice.mid(match.capturedEnd(), 1), " ") << notice.toStdString();
    }
    EXPECT_EQ(points, 2);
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
    ScriptedUi ui;
    auto app = StartProgram(&ui);
    ASSERT_NE(app, nullptr);
    CMainFrame& frame = *app->Frame();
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
