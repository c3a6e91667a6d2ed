#include "comm/GatewayLink.h"

#include "comm/CommServices.h"
#include "comm/CommState.h"
#include "comm/GatewaySearchWaits.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "comm/HidTransport.h"
#include "comm/LinkSettings.h"
#include "comm/MsgSend.h"
#include "comm/ReceivePoll.h"
#include "comm/SerialPort.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/Msg.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

#include <string>
#include <vector>

namespace {

constexpr int kConnectTries = 3;

// A serial gateway that hangs up (cable pulled, adapter gone) is treated as a removed USB
// gateway: its interface closes, so "Verbinden" is offered again.
void RegisterRemovalNotice(ProgramState& state) {
    CommState& comm = CommStateOf(state);
    HidRegisterNotification(
        comm,
        [&state](HidDeviceEvent, const std::string& path) { GatewayDeviceRemoved(state, path); },
        false);
    PortSetHangUpNotice(comm, [&state](int port) { GatewayPortHungUp(state, port); });
}

void UnregisterRemovalNotice(ProgramState& state) {
    CommState& comm = CommStateOf(state);
    HidRegisterNotification(comm, {}, true);
    PortSetHangUpNotice(comm, {});
}

// A serial gateway whose port no longer names a device was pulled (or came back under another
// name): that is its loss, not a port that another program holds.
bool SerialGatewayGone(const std::string& port) {
    return !IsHidPortName(port) && !PortDeviceExists(port);
}

// A USB gateway that was there before a reset and is not present after it went away; the
// program cannot see another one come back at another port.
bool UsbGatewayGone(const ProgramServices& services, const std::string& port) {
    std::vector<std::string> paths;
    return IsHidPortName(port) &&
           HidEnumerate(services, kGatewayVendorId, kGatewayProductId, paths) == 0;
}

// Leaves the serial line as the gateway expects it between connections.
void QuietenSerialLine(ProgramState& state) {
    if (GatewayOpenTransport(state) != GatewayTransport::Serial) return;
    CommState& comm = CommStateOf(state);
    const int port = GatewayPortHandle(state);
    PortPurge(comm, port, 0);
    PortSetFlowControl(comm, port, kFlowXonXoff);
    PortSetRts(comm, port, 0);
}

}  // namespace

bool RunGatewayQualityDialog(const ProgramServices& services, CGateway& link) {
    const GatewayQualityDialog& dialog = CommServicesOf(services).gatewayQualityDialog;
    return dialog && dialog(link);
}

GatewayLink::GatewayLink(CZinkoDoc& doc) : doc_(doc), link_(doc.Services()) {
    ModelServicesOf(doc.Services()).compSender = this;
    RegisterRemovalNotice(doc.State());
}

GatewayLink::~GatewayLink() {
    if (ModelServicesOf(doc_.Services()).compSender == this) ModelServicesOf(doc_.Services()).compSender = nullptr;
    UnregisterRemovalNotice(doc_.State());
}

bool GatewayLink::IsConnected() const {
    return connected_ && GatewayIsOpen(doc_.State());
}

bool GatewayLink::Connect() {
    return ConnectTries(false);
}

bool GatewayLink::ConnectTries(bool afterReset) {
    const ProgramServices& services = doc_.Services();
    ProgramState& state = doc_.State();
    Ui& ui = UiOf(services);
    const std::string port = GatewayPortName(services);
    // A serial gateway pulled during a try or the pause after it is lost, not a port that
    // another program holds.
    const auto toldGone = [&port, &ui] {
        if (!SerialGatewayGone(port)) return false;
        ShowMessage(ui, gateway_text::kConnectionLostIdle, MB_OK | MB_ICONWARNING, port);
        return true;
    };
    int result = CGateway::kOpenFailed;
    for (int attempt = 1; attempt <= kConnectTries; ++attempt) {
        {
            const WaitCursor busy(ui);
            result = link_.Open();
        }
        if (result != CGateway::kOpenNoAnswer) break;
        Disconnect();
        // The start's search ends without a word when the window was closed during it.
        if (IsGatewaySearchStopped(state) || toldGone()) return false;
        if (attempt == kConnectTries) break;
        GatewayPauseMs(services, GatewayTimingOf(state).reconnectPauseMs);
        if (IsGatewaySearchStopped(state) || toldGone()) return false;
    }
    // A USB gateway gets every try to come back from its reset before it counts as gone.
    if (result == CGateway::kOpenNoAnswer && afterReset && UsbGatewayGone(services, port)) {
        Disconnect();
        ShowMessage(ui, gateway_text::kConnectionLostReset, MB_OK | MB_ICONWARNING, port);
        return false;
    }
    if (result != CGateway::kOpenConnected && IsGatewaySearchStopped(state)) {
        Disconnect();
        return false;
    }
    if (result != CGateway::kOpenConnected) {
        ShowMessage(ui, gateway_text::kNoConnection, MB_OK | MB_ICONWARNING,
                    GatewayPortName(services));
        Disconnect();
        return false;
    }
    connected_ = true;
    link_.SendCommand1();
    link_.RequestStatus();
    if (const int sampleCase = SampleCaseNumber(state); sampleCase != 0) {
        link_.SetSampleCaseFilter(sampleCase);
    }
    return true;
}

void GatewayLink::Disconnect() {
    if (IsTransferRunning(doc_.State())) return;
    const WaitCursor busy(UiOf(doc_.Services()));
    connected_ = false;
    if (!GatewayIsOpen(doc_.State())) return;
    link_.SetRadioMode(0);
    QuietenSerialLine(doc_.State());
    GatewayClosePort(doc_.State());
}

bool GatewayLink::SendTelegram(CMsg& request, bool repeat) {
    return request.Encode(doc_.State(), repeat) && link_.SendTelegram(request);
}

bool GatewayLink::WaitForAnswer(std::uint32_t ms) {
    return !WaitForGateway(doc_, kWaitForAnswer, ms, 0);
}

bool GatewayLink::TellOfLoss(LostDuring during) {
    return TellOfLostGateway(doc_.Services(), during);
}

bool GatewayLink::Send(CMsg& msg, bool repeat) {
    return SendMsg(doc_.Services(), msg, repeat, 0);
}

void GatewayLink::ResetGateway() {
    Ui& ui = UiOf(doc_.Services());
    const WaitCursor busy(ui);
    connected_ = false;
    const std::string port = GatewayPortName(doc_.Services());
    if (GatewayIsOpen(doc_.State())) {
        // Closing the gateway on purpose is no removal to react to, nor is the line dropping
        // while the gateway restarts.
        UnregisterRemovalNotice(doc_.State());
        link_.Reset();
        GatewayClosePort(doc_.State());
    }
    DelayMs(GatewayTimingOf(doc_.State()).resetPauseMs);
    if (SerialGatewayGone(port)) {
        ShowMessage(ui, gateway_text::kConnectionLostReset, MB_OK | MB_ICONWARNING, port);
    } else {
        ConnectTries(true);
    }
    RegisterRemovalNotice(doc_.State());
}

void GatewayLink::ReconnectWithQualitySettings() {
    const WaitCursor busy(UiOf(doc_.Services()));
    connected_ = false;
    if (GatewayIsOpen(doc_.State())) GatewayClosePort(doc_.State());
    DelayMs(GatewayTimingOf(doc_.State()).reconnectPauseMs);
    link_.extendedQuality = true;
    Connect();
}

int LossMessageOf(LostDuring during) {
    switch (during) {
        case LostDuring::LoadOrReadIn:
            return gateway_text::kConnectionLost;
        case LostDuring::DatapointList:
            return gateway_text::kLostDuringDatapointList;
        case LostDuring::SoftwareDownload:
            return gateway_text::kLostDuringSoftwareDownload;
        case LostDuring::RfSettings:
            return gateway_text::kLostDuringRfSettings;
        case LostDuring::TestOperation:
            return gateway_text::kLostDuringTestOperation;
        case LostDuring::Monitor:
            return gateway_text::kLostDuringMonitor;
        case LostDuring::DeviceExchange:
            break;
    }
    return gateway_text::kLostDuringDeviceExchange;
}

bool TellOfLostGateway(const ProgramServices& services, LostDuring during) {
    ProgramState& state = services.State();
    if (!IsGatewayLost(state)) return false;
    if (TakeGatewayLossToTell(state)) {
        ShowMessage(UiOf(services), LossMessageOf(during), MB_OK | MB_ICONWARNING,
                    LostGatewayPort(state));
    }
    return true;
}

void InstallGatewayLink(ProgramServices& services) {
    ModelServicesOf(services).gatewayPortFactory = ([](CZinkoDoc& doc) -> std::unique_ptr<GatewayPort> {
        return std::make_unique<GatewayLink>(doc);
    });
}

GatewayLink* GatewayLinkOf(CZinkoDoc& doc) {
    return dynamic_cast<GatewayLink*>(doc.gateway.get());
}
