#include "routing/RouteReport.h"

#include "platform/ProgramServices.h"
#include "platform/Ui.h"

InformationWindow* CurrentInformationWindow() {
    return Services().informationWindow;
}

void ShowInformation(const InformationText& info) {
    if (InformationWindow* window = CurrentInformationWindow()) {
        window->ShowInformation(info);
        return;
    }
    ShowText(info.infoLine + info.text, MB_OK | MB_ICONINFORMATION);
}
