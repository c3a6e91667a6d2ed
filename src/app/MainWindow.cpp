/*
 * Makes the still hidden main window, titled by AppTitle and sized 1024 by 700.
 */
#include "app/MainWindow.h"

#include <QMainWindow>

#include "ui/QtUi.h"

std::unique_ptr<QMainWindow> CreateMainWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(AppTitle());
    window->resize(1024, 700);
    return window;
}
