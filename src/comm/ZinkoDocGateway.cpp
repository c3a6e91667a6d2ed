// The project document's side of the gateway link: frames from the receive poll, the expected
// answer of a running request, and the gateway menu.

#include "comm/ZinkoDocGateway.h"

#include "comm/GatewayLink.h"
#include "comm/GatewayRfSettings.h"
#include "comm/GatewayStringIds.h"
#include "comm/LinkSettings.h"
#include "comm/ReceivePoll.h"
#include "comm/SecretMemory.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TelegramTypes.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {

// Match modes of ExpectAnswer.
constexpr std::int32_t kMatchAnyOrigin = 0;
constexpr std::int32_t kMatchBatteryUserEvent = 1;  // a battery device that was actuated
constexpr std::int32_t kMatchUserEvent = 2;

// Battery-status frame (type 54), by frame offset.
constexpr std::size_t kBatteryStatusAt = 4;
constexpr std::size_t kPowerSourceAt = 6;
constexpr std::size_t kBatteryFrameMinSize = kPowerSourceAt + 2;  // up to the power source, end
constexpr std::uint8_t kBatteryNearlyEmpty = 3;
constexpr std::uint8_t kBatteryEmpty = 4;

// Placeholder device types for senders that are no component yet.
constexpr int kTypeAnnounced = 33;  // announced itself with MSG_ALLIVE
constexpr int kTypeAnswered = 32;   // gave the awaited answer

void Beeps(Ui& ui, int count) {
    for (int i = 0; i < count; ++i) ui.Beep(MB_ICONWARNING);
}

bool IsGatewayNotice(int type) {
    return type == kFrameInfoNotice || type == kFrameQualityReport || type == kFrameBatteryStatus;
}

bool MatchModeAccepts(std::int32_t mode, const CMsg& msg) {
    switch (mode) {
        case kMatchAnyOrigin:
            return true;
        case kMatchBatteryUserEvent:
            return msg.origin == kOriginUserEvent && msg.batteryState != kBatteryMainsPowered;
        case kMatchUserEvent:
            return msg.origin == kOriginUserEvent;
        default:
            return false;
    }
}

// While a sample case is set only its devices count; the gateway filters too, but a telegram
// that was on its way before the filter was set must not reach the project.
bool OutsideSampleCase(ProgramState& state, std::uint32_t serial) {
    const int n = SampleCaseNumber(state);
    if (n == 0) return false;
    const std::uint32_t first = SampleCaseFirstSerial(n);
    return serial < first || serial > first + kSampleCaseSerialSpan;
}

void HandleGatewayBattery(CZinkoDoc& doc, const std::vector<std::uint8_t>& frame) {
    // Only a gateway that runs on its battery can run out of power.
    if (frame.size() < kBatteryFrameMinSize || frame[kPowerSourceAt] != 0) return;
    const std::uint8_t status = frame[kBatteryStatusAt];
    Ui& ui = UiOf(doc.Services());
    if (status == kBatteryNearlyEmpty) {
        ShowMessage(ui, gateway_text::kBatteryLow, MB_OK | MB_ICONWARNING);
    } else if (status == kBatteryEmpty) {
        doc.OnDisconnectGateway();
        ShowMessage(ui, gateway_text::kBatteryEmpty, MB_OK | MB_ICONWARNING);
    }
}

void HandleGatewayNotice(CZinkoDoc& doc, const std::vector<std::uint8_t>& frame) {
    doc.messageLog.push_back(CMsg::FromFrame(frame, true));
    const int type = frame[2];
    if (type == kFrameInfoNotice && BeepOnError(doc.Services())) Beeps(UiOf(doc.Services()), 2);
    if (type == kFrameBatteryStatus) HandleGatewayBattery(doc, frame);
}

// While the device loader waits for announcements, an unknown device that announces itself, or
// that gave the awaited answer of a battery device, becomes a placeholder component.
void AddAnnouncedDevice(CZinkoDoc& doc, const CMsg& msg, bool expected) {
    const bool announced = msg.msgType == MSG_ALLIVE;
    if (!announced && !(expected && doc.expectedMatchMode == kMatchBatteryUserEvent)) return;
    if (doc.FindCompById(msg.srcSerial)) return;
    doc.comps.push_back(
        std::make_unique<CComp>(doc.Services(), announced ? kTypeAnnounced : kTypeAnswered,
                                msg.srcSerial, false, 0, std::array<std::int32_t, 3>{0, 0, 0}, -1));
    UiOf(doc.Services()).RedrawViews();
}

void HandleRadioTelegram(CZinkoDoc& doc, const std::vector<std::uint8_t>& frame) {
    Ui& ui = UiOf(doc.Services());
    NoteRadioTelegramReceived(doc.State(), NowMs());
    doc.messageLog.push_back(CMsg::FromFrame(frame, true));
    CMsg& logged = *doc.messageLog.back();
    const CComp* owner = doc.FindCompById(MemoryOwnerOf(logged));
    MaskSecretMemoryBytes(logged, owner ? owner->type : kAnyDeviceType);
    MaskSecretsOfDamagedTelegram(logged);
    if (!doc.messageLog.back()->valid) {
        Beeps(ui, 3);
        return;
    }
    if (OutsideSampleCase(doc.State(), doc.messageLog.back()->srcSerial)) return;

    doc.answers.push_back(CMsg::FromFrame(frame, false));
    const CMsg& msg = *doc.answers.back();
    const bool expected = IsExpectedAnswer(doc, msg);
    if (doc.announcementWanted) AddAnnouncedDevice(doc, msg, expected);
    for (const auto& comp : doc.comps) {
        if (comp->id != msg.srcSerial) continue;
        comp->ProcessReceivedMsg(msg);
        if (msg.origin == kOriginUserEvent && !IsPlanSelectionModeOn(doc.Services())) {
            ui.SelectComponent(comp->id);
        }
    }
    if (expected) doc.answered = 1;
}

}  // namespace

void HandleGatewayFrame(CZinkoDoc& doc, const std::vector<std::uint8_t>& frame) {
    ++doc.framesHandled;
    if (frame.size() < 4) return;
    const int type = frame[2];
    if (IsGatewayNotice(type)) {
        HandleGatewayNotice(doc, frame);
    } else if (type == kFrameReceivedTelegram) {
        HandleRadioTelegram(doc, frame);
    }
}

bool IsExpectedAnswer(CZinkoDoc& doc, const CMsg& msg) {
    if (doc.expectedMsgType != 0 && msg.msgType != doc.expectedMsgType) return false;
    if (doc.expectedSerial != 0 && msg.srcSerial != doc.expectedSerial) return false;
    if (doc.expectedAddress != -1 && msg.memoryAddress != doc.expectedAddress) return false;
    if (!MatchModeAccepts(doc.expectedMatchMode, msg)) return false;
    doc.expectedSerial = msg.srcSerial;
    doc.expectedMsgType = msg.msgType;
    doc.answerSrcPrefix = msg.srcPrefix;
    doc.answerDstPrefix = msg.dstPrefix;
    doc.answerDstSerial = msg.dstSerial;
    return true;
}

// --- gateway menu ---

void OnGatewayReset(CZinkoDoc& doc) {
    if (IsTransferRunning(doc.State())) return;
    if (GatewayLink* link = GatewayLinkOf(doc)) link->ResetGateway();
}

void OnGatewayQualityTest(CZinkoDoc& doc) {
    GatewayLink* link = GatewayLinkOf(doc);
    if (!link || !RunGatewayQualityDialog(doc.Services(), link->Link())) return;
    if (IsTransferRunning(doc.State())) return;
    link->ReconnectWithQualitySettings();
}

void OnGatewayRfSettings(CZinkoDoc& doc) {
    if (GatewayLink* link = GatewayLinkOf(doc)) EditGatewayRfSettings(doc.Services(), link->Link());
}

void OnDeleteAllTables(CZinkoDoc& doc) {
    for (const auto& comp : doc.comps) {
        if (comp->HasTargetTable()) {
            comp->ClearTargets();
            comp->SetBlocksPending(loadblocks::kTargetTable, CComp::kAllTargets);
        }
        if (comp->HasSensorTable()) {
            comp->DeleteSensorEntries();
            comp->SetBlocksPending(loadblocks::kSensorTable, 0);
        }
        if (comp->HasRoutingTable()) {
            comp->DeleteRoutingEntries();
            comp->SetBlocksPending(loadblocks::kRoutingTable, 0);
        }
    }
    doc.tablesCleared = 1;
    PushUndoSnapshot(doc.Services(), false);
}
