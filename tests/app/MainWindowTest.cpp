/*
 * Shows the created main window and checks its visibility and title.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>

#include "app/MainWindow.h"

// QApplication refers to argc and argv throughout its life, so they are declared before it.
TEST(MainWindow, ShowsTheProgramTitle) {
    int argc = 1;
    char arg0[] = "app_tests";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    auto window = CreateMainWindow();
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Tarvo RF-System");
}
