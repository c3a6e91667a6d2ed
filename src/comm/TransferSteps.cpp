#include "comm/TransferSteps.h"

#include "comm/GatewayLink.h"
#include "comm/Msg.h"
#include "comm/ReceivePoll.h"
#include "comm/TransferStringIds.h"
#include "model/TransferWindow.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"

void SetGatewayRadioMode(CZinkoDoc& doc, int mode) {
    if (GatewayLink* link = GatewayLinkOf(doc)) link->Link().SetRadioMode(mode);
}

void PollFor(CZinkoDoc& doc, std::uint32_t ms) {
    WaitForGateway(doc, 0, ms, ms);
}

bool AwaitAnswer(CZinkoDoc& doc, std::uint32_t ms) {
    return !WaitForGateway(doc, kWaitForAnswer, ms, ms);
}

void SendPlainRequest(CZinkoDoc& doc, int msgType, std::uint32_t dst, bool requestFlag) {
    if (!doc.gateway) return;
    CMsg request(msgType, 1, requestFlag ? 1 : 0, 0, 4, 0, CMsg::kToolSerial, 0, dst, 0, 0, 7, 120,
                 0);
    doc.gateway->SendTelegram(request, false);
}

TransferWindow* Window(CZinkoDoc& doc) {
    return doc.progressWindow.get();
}

void ShowHints(CZinkoDoc& doc, int picture, int headingId, int explanationId) {
    TransferWindow* window = Window(doc);
    if (!window) return;
    window->SetPhasePicture(picture);
    window->SetHeading(LoadString(headingId));
    window->SetExplanation(LoadString(explanationId));
    window->UpdateControls();
}

void ShowTransferHints(CZinkoDoc& doc) {
    ShowHints(doc, 1, transfer_text::kTransferHeading, transfer_text::kTransferExplanation);
}

void ShowMainsSearchHints(CZinkoDoc& doc) {
    ShowHints(doc, 1, transfer_text::kMainsSearchHeading, transfer_text::kMainsSearchExplanation);
}

void SetProgress(CZinkoDoc& doc, int percent) {
    if (TransferWindow* window = Window(doc)) window->SetProgress(percent);
}
