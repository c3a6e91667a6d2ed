/*
 * Shows a report in the information window when the services have one, otherwise in a message box
 * that leaves out furtherText.
 */
#include "routing/RouteReport.h"

#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "routing/RoutingServices.h"

void ShowInformation(const ProgramServices& services, const InformationText& info) {
    if (InformationWindow* window = RoutingServicesOf(services).informationWindow) {
        window->ShowInformation(info);
        return;
    }
    ShowText(UiOf(services), info.infoLine + info.text, MB_OK | MB_ICONINFORMATION);
}
