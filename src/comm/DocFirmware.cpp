// The gateway menu's software update.

#include "comm/FirmwareDownload.h"
#include "comm/ZinkoDocGateway.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"

void OnGatewaySoftwareUpdate(CZinkoDoc& doc) {
    // The download talks to the gateway on its own; a read-in or load must not be cut into.
    if (IsTransferRunning(doc.State())) return;
    RunFirmwareDownloadDialog(doc, nullptr);
}
