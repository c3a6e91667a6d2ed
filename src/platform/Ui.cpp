/*
 * Decides how the program behaves when its services name no Ui: messages are answered at once,
 * without a user.
 */
#include "platform/Ui.h"

#include "platform/ProgramServices.h"

namespace {

// Keeps nothing: one serves every program state.
SilentUi g_silentUi;

}  // namespace

int SilentUi::MessageBox(int, const std::string&, unsigned type) {
    return DefaultAnswer(type);
}

Ui& UiOf(const ProgramServices& services) {
    return services.ui ? *services.ui : g_silentUi;
}

int DefaultAnswer(unsigned type) {
    // Icon and default-button bits are masked off first: MB_YESNO | MB_DEFBUTTON2 is 0x104, leaves
    // 0x4 and gives IDYES.
    switch (MessageButtons(type)) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        case MB_RETRYCANCEL: return IDRETRY;
        default: return IDOK;
    }
}

WaitCursor::WaitCursor(Ui& ui) : ui_(ui) { ui_.SetWaitCursor(true); }
WaitCursor::~WaitCursor() { ui_.SetWaitCursor(false); }
