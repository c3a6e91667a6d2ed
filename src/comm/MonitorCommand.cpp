/*
 * Runs the installed monitor window with the gateway's version line, and does nothing when no
 * window is installed.
 */
#include "comm/MonitorCommand.h"

#include "comm/CommServices.h"
#include "comm/Gateway.h"
#include "comm/GatewayLink.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/ProgramServices.h"

std::string GatewayVersionLine(CZinkoDoc& doc) {
    GatewayLink* link = GatewayLinkOf(doc);
    if (!link || link->Link().versionMajor == CGateway::kUnknownVersion)
        return "Gateway: V ?? / ??";
    const CGateway& gateway = link->Link();
    return FormatV("Gateway: V %02d / %02d", gateway.versionMajor, gateway.versionMinor);
}

void OnMonitor(CZinkoDoc& doc) {
    const MonitorDialogRunner& dialog = CommServicesOf(doc.Services()).monitorDialog;
    if (!dialog) return;
    // The dialog changes this local copy, which goes back to the document only once the dialog has
    // returned.
    std::int32_t format = doc.monitorFormat;
    dialog(doc, GatewayVersionLine(doc), format);
    doc.monitorFormat = format;
}
