#pragma once
// Which commands are enabled, ticked or marked, from the state of the program and the project.
// Two layers:
// - the situation table says, for every command of every menu and button, in which situations it
//   may act at all: without a gateway, with one, while a pick waits, while a read-in runs, while a
//   load runs. It is the one place that knows this; the router and the plan's menus ask it.
// - the rules below it decide the rest from the project (components, modes, marks).

#include <optional>
#include <string>
#include <vector>

#include "app/PlanModes.h"

struct CommandContext {
    bool gatewayOpen = false;
    bool readIn = false;
    bool load = false;
    bool receptionReadIn = false;  // the running read-in only reads reception quality
    bool gatewaySearch = false;    // the start's gateway search runs
    PlanModes modes;
    int viewFilter = kFilterAllConnections;
    int compCount = 0;
    bool blocksPending = false;          // some component has blocks still to load
    bool passwordWaiting = false;        // some component waits for its password
    bool passwordToRemove = false;       // a project or device password is there to remove
    bool uncomputedConnections = false;  // some connection is not computed yet
    bool notesExist = false;
    bool notesVisible = false;
    bool pictureLoaded = false;
    bool pictureVisible = false;
    bool framesExist = false;
    bool framesVisible = false;
    bool manualRoutingAllowed = false;  // the "Manuelles-Routing" setting
    int undoIndex = -1;
    int redoCount = 0;

    bool Busy() const { return readIn || load; }
    // While a pick waits no second one starts, and nothing replaces or changes the project.
    bool Picking() const { return IsPicking(modes); }
};

// The menus whose entries the situation table covers. The main menu and the toolbar share their
// command numbers; the popup menus are built per click and their entries are known by their text.
enum class CommandMenu {
    Main,
    Device,
    Selection,
    AreaBar,
    PlanBackground,
    PlanConnection,
    PlanRoute
};

// Whether the command may act in the situation of the context. A command the table does not list
// may not act anywhere, so that a new command shows up greyed until it is declared. The start's
// gateway search refuses no command of the main window: those it holds back
// (SearchHoldsBack) are taken and carried out once it ended, as the situation then allows.
bool SituationAllows(int id, const CommandContext& context);
// Whether the start's gateway search holds the command back until it ended: it needs the port,
// connects, or would disturb a transfer (it replaces or changes the project).
bool SearchHoldsBack(int id);
// The same for an entry of a popup menu, by its path of texts: the submenus' titles from the
// outermost, then the entry's text. An entry the table does not list takes the row of the nearest
// submenu it sits in (the area tree's entries take "Topologie zuordnen"), else it may not act.
bool SituationAllows(CommandMenu menu, const std::vector<std::string>& path,
                     const CommandContext& context);

struct CommandState {
    bool enabled = true;
    std::optional<bool> checked;  // no value: the command carries no mark
    bool radio = false;
    bool removed = false;  // taken out of the menu
};

// The state of the command, with the situation table applied; nothing for a command these rules do
// not cover.
std::optional<CommandState> EvaluateCommandState(int id, const CommandContext& context);
