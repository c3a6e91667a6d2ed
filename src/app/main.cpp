#include <QApplication>
#include <QMainWindow>

#include "app/MainWindow.h"
#include "ui/QtUi.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QtUi ui;
    SetCurrentUi(&ui);
    auto window = CreateMainWindow();
    ui.SetParentWindow(window.get());
    window->show();
    const int result = app.exec();
    ui.SetParentWindow(nullptr);
    SetCurrentUi(nullptr);
    return result;
}
