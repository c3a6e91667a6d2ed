#pragma once
// The live project's gateway: the document's gateway port and the components' sender, built on
// the gateway link object. It keeps the connected flag and carries out the gateway menu's
// connect, disconnect, reset and quality-test sequences.

#include <cstdint>
#include <functional>

#include "comm/Gateway.h"
#include "comm/GatewayTransport.h"
#include "model/CompSender.h"
#include "model/GatewayPort.h"

struct ProgramServices;

class CZinkoDoc;

// The quality settings dialog (dialog 168): edits the link's five quality values; true when it
// ended with "OK + Laden". The program's windows put it in the services.
using GatewayQualityDialog = std::function<bool(CGateway& link)>;

class GatewayLink final : public GatewayPort, public CompSender {
public:
    // Becomes the components' sender and the receiver of USB removal and serial hang-up notices.
    explicit GatewayLink(CZinkoDoc& doc);
    ~GatewayLink() override;
    GatewayLink(const GatewayLink&) = delete;
    GatewayLink& operator=(const GatewayLink&) = delete;

    // "Verbinden": up to three opening tries, a pause after a gateway that did not answer; on
    // success command '1', the status request and the sample-case filter when a case is set.
    // A failure is reported with the port name and leaves the interface closed.
    bool Connect() override;
    // "Trennen": radio mode 0, the serial line quietened, the interface closed. Nothing happens
    // while a read-in or a load runs.
    void Disconnect() override;
    // A gateway that went away (unplugged, hung up) closed the interface without a "Trennen":
    // it is not connected any more.
    bool IsConnected() const override;
    void Reset() override {}
    // Encodes the request (a repeat keeps its sequence number) and hands it over with
    // command '0'.
    bool SendTelegram(CMsg& request, bool repeat) override;
    // Waits for the document's expected answer; true when it came.
    bool WaitForAnswer(std::uint32_t ms) override;
    bool TellOfLoss(LostDuring during) override;

    // The components' requests go out as radio-telegram frames.
    bool Send(CMsg& msg, bool repeat) override;

    // "Gateway Reset" after its checks: resets the gateway, waits and connects again.
    void ResetGateway();
    // "Test (Quality Settings)..." after "OK + Laden": reconnects so that the handshake sends
    // all five quality values.
    void ReconnectWithQualitySettings();

    CGateway& Link() { return link_; }

private:
    // "Verbinden"'s tries. After a reset a USB gateway that did not come back is told as lost
    // with the reset's text, not as one that never answered.
    bool ConnectTries(bool afterReset);

    CZinkoDoc& doc_;
    CGateway link_;
    bool connected_ = false;
};

// Gives every live document made under these services a GatewayLink.
void InstallGatewayLink(ProgramServices& services);
// The document's gateway link, or null when it has none.
GatewayLink* GatewayLinkOf(CZinkoDoc& doc);
// The end of every transfer: tells the user, once per loss, that the gateway went away under it,
// naming its port. True while the gateway is lost (told now or before). Through the given
// services' Ui and program state.
bool TellOfLostGateway(const ProgramServices& services,
                       LostDuring during = LostDuring::LoadOrReadIn);
// The string-table text that tells of a loss during what ran.
int LossMessageOf(LostDuring during);

// Opens the quality settings dialog of the services on the link; false without a dialog or when
// cancelled.
bool RunGatewayQualityDialog(const ProgramServices& services, CGateway& link);
