#pragma once
// Which commands of the main menu are enabled, ticked or marked, from the state of the program
// and the project: one table of rules, asked by the command-state handlers of the document and of
// the application.

#include <optional>

#include "app/PlanModes.h"

struct CommandContext {
    bool gatewayOpen = false;
    bool readIn = false;
    bool load = false;
    bool receptionReadIn = false;  // the running read-in only reads reception quality
    PlanModes modes;
    int viewFilter = kFilterAllConnections;
    int compCount = 0;
    bool blocksPending = false;          // some component has blocks still to load
    bool passwordWaiting = false;        // some component waits for its password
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

struct CommandState {
    bool enabled = true;
    std::optional<bool> checked;  // no value: the command carries no mark
    bool radio = false;
    bool removed = false;  // taken out of the menu
};

// The state of the command; nothing for a command these rules do not cover.
std::optional<CommandState> EvaluateCommandState(int id, const CommandContext& context);
