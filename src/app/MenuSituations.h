#pragma once
// The situation table applied to a popup menu built for one click: every entry that may not act
// in the situation now is greyed, whatever its builder decided.

#include "app/CommandStates.h"

class QMenu;
struct ProgramServices;

// Greys the entries of the menu and its submenus that the table refuses in the context's situation.
void GreyRefusedEntries(QMenu& menu, CommandMenu kind, const CommandContext& context);
// The same in the situation of the program running under `services` now, with or without the
// gateway.
void GreyRefusedEntries(QMenu& menu, CommandMenu kind, const ProgramServices& services,
                        bool gatewayOpen);
