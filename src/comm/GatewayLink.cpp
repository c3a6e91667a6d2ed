#include "comm/GatewayLink.h"

#include "comm/GatewayPort.h"
#include "comm/GatewayStringIds.h"
#include "comm/HidTransport.h"
#include "comm/LinkSettings.h"
#include "comm/Msg.h"
#include "comm/ReceivePoll.h"
#include "comm/SerialPort.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {

constexpr int kConnectTries = 3;

GatewayQualityDialog g_qualityDialog;

// A serial gateway that hangs up (cable pulled, adapter gone) is treated as a removed USB
// gateway: its interface closes, so "Verbinden" is offered again.
void RegisterRemovalNotice() {
    HidRegisterNotification(
        [](HidDeviceEvent, const std::string& path) { GatewayDeviceRemoved(path); }, false);
    PortSetHangUpNotice([](int port) { GatewayPortHungUp(port); });
}

void UnregisterRemovalNotice() {
    HidRegisterNotification({}, true);
    PortSetHangUpNotice({});
}

// Leaves the serial line as the gateway expects it between connections.
void QuietenSerialLine() {
    if (GatewayOpenTransport() != GatewayTransport::Serial) return;
    const int port = GatewayPortHandle();
    PortPurge(port, 0);
    PortSetFlowControl(port, kFlowXonXoff);
    PortSetRts(port, 0);
}

}  // namespace

void SetGatewayQualityDialog(GatewayQualityDialog dialog) {
    g_qualityDialog = std::move(dialog);
}

bool RunGatewayQualityDialog(CGateway& link) {
    return g_qualityDialog && g_qualityDialog(link);
}

GatewayLink::GatewayLink(CZinkoDoc& doc) : doc_(doc) {
    SetCompSender(this);
    RegisterRemovalNotice();
}

GatewayLink::~GatewayLink() {
    if (CurrentCompSender() == this) SetCompSender(nullptr);
    UnregisterRemovalNotice();
}

bool GatewayLink::Connect() {
    int result = CGateway::kOpenFailed;
    for (int attempt = 1; attempt <= kConnectTries; ++attempt) {
        {
            const WaitCursor busy;
            result = link_.Open();
        }
        if (result != CGateway::kOpenNoAnswer) break;
        Disconnect();
        if (attempt < kConnectTries) DelayMs(CurrentGatewayTiming().reconnectPauseMs);
    }
    if (result != CGateway::kOpenConnected) {
        ShowMessage(gateway_text::kNoConnection, MB_OK | MB_ICONWARNING, GatewayPortName());
        Disconnect();
        return false;
    }
    connected_ = true;
    link_.SendCommand1();
    link_.RequestStatus();
    if (const int sampleCase = SampleCaseNumber(); sampleCase != 0) {
        link_.SetSampleCaseFilter(sampleCase);
    }
    return true;
}

void GatewayLink::Disconnect() {
    if (IsTransferRunning()) return;
    const WaitCursor busy;
    connected_ = false;
    if (!GatewayIsOpen()) return;
    link_.SetRadioMode(0);
    QuietenSerialLine();
    GatewayClosePort();
}

bool GatewayLink::SendTelegram(CMsg& request, bool repeat) {
    return request.Encode(repeat) && link_.SendTelegram(request);
}

bool GatewayLink::WaitForAnswer(std::uint32_t ms) {
    return !WaitForGateway(doc_, kWaitForAnswer, ms, 0);
}

bool GatewayLink::TellOfLoss() {
    return TellOfLostGateway();
}

bool GatewayLink::Send(CMsg& msg, bool repeat) {
    return msg.Send(repeat, 0);
}

void GatewayLink::ResetGateway() {
    const WaitCursor busy;
    connected_ = false;
    if (GatewayIsOpen()) {
        // Closing the gateway on purpose is no removal to react to.
        UnregisterRemovalNotice();
        link_.Reset();
        GatewayClosePort();
    }
    DelayMs(CurrentGatewayTiming().resetPauseMs);
    Connect();
    RegisterRemovalNotice();
}

void GatewayLink::ReconnectWithQualitySettings() {
    const WaitCursor busy;
    connected_ = false;
    if (GatewayIsOpen()) GatewayClosePort();
    DelayMs(CurrentGatewayTiming().reconnectPauseMs);
    link_.extendedQuality = true;
    Connect();
}

bool TellOfLostGateway() {
    if (!IsGatewayLost()) return false;
    if (TakeGatewayLossToTell()) {
        ShowMessage(gateway_text::kConnectionLost, MB_OK | MB_ICONWARNING, LostGatewayPort());
    }
    return true;
}

void InstallGatewayLink() {
    SetGatewayPortFactory([](CZinkoDoc& doc) -> std::unique_ptr<GatewayPort> {
        return std::make_unique<GatewayLink>(doc);
    });
}

GatewayLink* GatewayLinkOf(CZinkoDoc& doc) {
    return dynamic_cast<GatewayLink*>(doc.gateway.get());
}
