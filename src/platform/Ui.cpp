#include "platform/Ui.h"

#include "platform/ProgramServices.h"

namespace {

class SilentUi final : public Ui {
public:
    int MessageBox(int, const std::string&, unsigned type) override { return DefaultAnswer(type); }
    void Beep(unsigned) override {}
    void PumpMessages() override {}
    void RedrawViews() override {}
    void SelectComponent(std::uint32_t) override {}
    void ProgressOpen(const std::string&) override {}
    void ProgressSetText(const std::string&) override {}
    bool ProgressShowsText() override { return false; }
    void ProgressSetRange(int) override {}
    void ProgressSetPos(int) override {}
    void ProgressClose() override {}
};

// Keeps nothing: one serves every program state.
SilentUi g_silentUi;

}  // namespace

Ui& UiOf(const ProgramServices& services) {
    return services.ui ? *services.ui : g_silentUi;
}

int DefaultAnswer(unsigned type) {
    switch (MessageButtons(type)) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        case MB_RETRYCANCEL: return IDRETRY;
        default: return IDOK;
    }
}

WaitCursor::WaitCursor(Ui& ui) : ui_(ui) { ui_.SetWaitCursor(true); }
WaitCursor::~WaitCursor() { ui_.SetWaitCursor(false); }
