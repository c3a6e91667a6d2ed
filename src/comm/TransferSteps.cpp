/*
 * Gives the transfer operations one set of helpers for reaching the gateway and for showing their
 * state. The sending helpers prefer the document's own link object and fall back to an interface
 * that is merely open. The waiting helpers both go through the same gateway poll and differ in
 * what ends the wait. The display helpers write into the progress window's data and then refresh
 * it, and they do nothing when the document has no such window.
 */
#include "comm/TransferSteps.h"
#include "comm/MsgSend.h"

#include "comm/GatewayLink.h"
#include "comm/GatewayTransport.h"
#include "comm/ReceivePoll.h"
#include "comm/TransferStringIds.h"
#include "model/LongOperations.h"
#include "model/Msg.h"
#include "model/ProgressEciText.h"
#include "model/TransferProgress.h"
#include "model/TransferStates.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"

void SetGatewayRadioMode(CZinkoDoc& doc, int mode) {
    if (GatewayLink* link = GatewayLinkOf(doc)) {
        link->Link().SetRadioMode(mode);
    } else if (GatewayIsOpen(doc.State())) {
        // The command goes to the open interface as it stands.
        CGateway(doc.Services()).SetRadioMode(mode);
    }
}

bool HasTransferStepWork(const CZinkoDoc& doc) {
    return IsTransferRunning(doc.State()) || OperationState(doc.State()).finishingPending ||
           ReadInProcess(doc.State()).state != ReadInState::kIdle || doc.deferredLoadRequest != 0 ||
           doc.deferredReadInRequest != 0;
}

bool IsReceptionQualityRun(ProgramState& state) {
    return OperationState(state).kind == OperationKind::ReceptionQuality;
}

bool SendTelegramThroughGateway(CZinkoDoc& doc, CMsg& msg) {
    // Encoding comes before the choice of path, so a telegram that cannot be encoded reaches
    // neither the link nor the open interface.
    if (!msg.Encode(doc.State(), false)) return false;
    if (GatewayLink* link = GatewayLinkOf(doc)) return link->Link().SendTelegram(msg);
    return GatewayIsOpen(doc.State()) && CGateway(doc.Services()).SendTelegram(msg);
}

void PollFor(CZinkoDoc& doc, std::uint32_t ms) {
    WaitForGateway(doc, 0, ms, ms);
}

bool AwaitAnswer(CZinkoDoc& doc, std::uint32_t ms) {
    // The poll's result is inverted: false from it means that the answer came before the time ran
    // out.
    return !WaitForGateway(doc, kWaitForAnswer, ms, ms);
}

void SendPlainRequest(CZinkoDoc& doc, int msgType, std::uint32_t dst, bool requestFlag) {
    // Same argument order as in BuildTestTelegram: 4 is the origin, 7 the battery state, 120 the
    // signal value and the final 0 the data type.
    CMsg request(msgType, 1, requestFlag ? 1 : 0, 0, 4, 0, CMsg::kToolSerial, 0, dst, 0, 0, 7, 120,
                 0);
    SendMsg(doc.Services(), request, false, 0);
}

void ShowHints(CZinkoDoc& doc, int picture, int headingId, int explanationId) {
    TransferProgress* progress = doc.progress.get();
    if (!progress) return;
    progress->SetPhasePicture(picture);
    progress->texts.heading = LoadString(headingId);
    progress->texts.explanation = LoadString(explanationId);
    progress->UpdateControls();
}

void ShowTransferHints(CZinkoDoc& doc) {
    // A device is being read or loaded: what the read-in advised before is not yet true.
    if (ReadInProcess(doc.State()).adviceShown) SetStatusText(doc, {});
    ShowHints(doc, TransferProgress::kPictureMains, transfer_text::kTransferHeading,
              transfer_text::kTransferExplanation);
}

void ShowMainsSearchHints(CZinkoDoc& doc) {
    ShowHints(doc, TransferProgress::kPictureMains, progress_text::kSearchingMains,
              progress_text::kSearchingMainsHelp);
}

void SetStatusText(CZinkoDoc& doc, const std::string& text) {
    // Cleared before the window is looked for, so the flag also falls without a window.
    // ShowTransferHints relies on this: its next call leaves the status text alone.
    ReadInProcess(doc.State()).adviceShown = false;
    if (!doc.progress) return;
    doc.progress->texts.status = text;
    doc.progress->UpdateControls();
}

void SetCounters(CZinkoDoc& doc, int counter, int secondCounter) {
    if (!doc.progress) return;
    doc.progress->texts.counter = counter;
    doc.progress->texts.counter2 = secondCounter;
    doc.progress->UpdateControls();
}

void SetCounter(CZinkoDoc& doc, int counter) {
    if (!doc.progress) return;
    doc.progress->texts.counter = counter;
    doc.progress->UpdateControls();
}

void SetProgress(CZinkoDoc& doc, int percent) {
    if (!doc.progress) return;
    // Kept beside the control because ProgressPosition answers from this number, not from the bar.
    doc.progress->barPosition = percent;
    doc.progress->Bar().SetPos(percent);
}

int ProgressPosition(const CZinkoDoc& doc) {
    return doc.progress ? doc.progress->barPosition : 0;
}

void ShowPhaseButton(CZinkoDoc& doc, bool show) {
    if (doc.progress) doc.progress->ShowPhaseButton(show);
}

void ShowSkipButton(CZinkoDoc& doc, bool show) {
    if (doc.progress) doc.progress->ShowSkipButton(show);
}

void ShowSkipAsAbort(CZinkoDoc& doc) {
    if (doc.progress) doc.progress->ShowSkipAsAbort();
}

void SetCurrentComp(CZinkoDoc& doc, const CComp* comp) {
    if (!doc.progress) return;
    doc.progress->SetCurrentComp(comp);
    // A null component also has to get here, as it is what removes the mark.
    doc.progress->MarkCurrentDevice(comp != nullptr);
}
