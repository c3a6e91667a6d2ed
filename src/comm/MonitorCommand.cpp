#include "comm/MonitorCommand.h"

#include "comm/Gateway.h"
#include "comm/GatewayLink.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"

namespace {
MonitorDialogRunner g_monitorDialog;
}  // namespace

void SetMonitorDialog(MonitorDialogRunner runner) {
    g_monitorDialog = std::move(runner);
}

std::string GatewayVersionLine(CZinkoDoc& doc) {
    GatewayLink* link = GatewayLinkOf(doc);
    if (!link || link->Link().versionMajor == CGateway::kUnknownVersion)
        return "Gateway: V ?? / ??";
    const CGateway& gateway = link->Link();
    return FormatV("Gateway: V %02d / %02d", gateway.versionMajor, gateway.versionMinor);
}

void CZinkoDoc::OnMonitor() {
    if (!g_monitorDialog) return;
    std::int32_t format = monitorFormat;
    g_monitorDialog(*this, GatewayVersionLine(*this), format);
    monitorFormat = format;
}
