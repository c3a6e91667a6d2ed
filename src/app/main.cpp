/*
 * Names the Qt application, starts the program and runs its event loop; a failed start-up returns
 * 1 without entering it.
 */
#include <QApplication>

#include "app/ZinkoApp.h"

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName("zinko");
    QApplication::setApplicationName("Tarvo RF-System");
    CZinkoApp::InstallToolkitTranslation();
    CZinkoApp app;
    if (!app.InitInstance(QApplication::arguments().mid(1))) return 1;
    QApplication::exec();
    return app.ExitInstance();
}
