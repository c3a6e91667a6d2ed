#include "routing/RouteReport.h"

#include "platform/Ui.h"

namespace {
InformationWindow* g_window = nullptr;
}  // namespace

InformationWindow* CurrentInformationWindow() {
    return g_window;
}

void SetInformationWindow(InformationWindow* window) {
    g_window = window;
}

void ShowInformation(const InformationText& info) {
    if (g_window) {
        g_window->ShowInformation(info);
        return;
    }
    ShowText(info.infoLine + info.text, MB_OK | MB_ICONINFORMATION);
}
