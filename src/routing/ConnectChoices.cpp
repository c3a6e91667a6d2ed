#include "routing/ConnectChoices.h"

#include "platform/ProgramServices.h"
#include "routing/RoutingServices.h"

namespace {

// Without a window to ask, every question is cancelled and nothing is connected.
class CancellingChoices final : public ConnectChoices {
public:
    int TrackMenu(const CComp&, const ChoiceMenu&) override { return 0; }
    std::optional<int> ChooseTransferDirection(const CComp&, const CComp&) override {
        return std::nullopt;
    }
    std::optional<int> ChooseRocker(const CComp&) override { return std::nullopt; }
    std::optional<int> ChooseRockerChannel(const CComp&) override { return std::nullopt; }
    std::optional<int> ChoosePreselectKey(const CComp&) override { return std::nullopt; }
    std::optional<int> ChooseDataPoint(const DataPointQuestion&) override { return std::nullopt; }
    void OfferConnectDrawMode() override {}
    // Nine pixels are reckoned per byte, not per character: 14 bytes give 126, and an umlaut in
    // UTF-8 counts twice.
    int TextWidth(const std::string& text) override { return 9 * static_cast<int>(text.size()); }
};

// Keeps nothing: one serves every program state.
CancellingChoices g_cancelling;

}  // namespace

ConnectChoices& ConnectChoicesOf(const ProgramServices& services) {
    // The caller gets a reference and does not own it.
    ConnectChoices* choices = RoutingServicesOf(services).connectChoices;
    return choices ? *choices : g_cancelling;
}
