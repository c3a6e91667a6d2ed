#pragma once
// The application layer's part of the program state: the application object, its settings, the
// plan's modes and the state of the project on show, the sort orders the lists remember, and the
// project scan a command state refresh shares.

#include <optional>

#include "app/AppSettings.h"
#include "app/PlanModes.h"
#include "platform/ProgramServices.h"

class CZinkoApp;
class CZinkoDoc;

// What the command states take from the project's components, read in one walk over them.
struct ProjectScan {
    const CZinkoDoc* doc = nullptr;
    int compCount = 0;
    bool blocksPending = false;
    bool passwordWaiting = false;
    bool passwordToRemove = false;
    bool uncomputedConnections = false;
};

// The column a list is sorted by (-1: none yet) and its direction.
struct ListSortState {
    int column = -1;
    bool ascending = true;
};

struct AppState {
    static constexpr StateSlot kSlot = StateSlot::App;

    CZinkoApp* app = nullptr;
    ProgramSettings settings;
    PlanModes modes;
    PlanState plan;
    // The lists' sort orders last as long as the program.
    ListSortState deviceListSort;
    ListSortState overviewDeviceSort;
    ListSortState overviewConnectionSort;
    // The scan of the command state refresh under way (see CommandStateRefresh), empty outside
    // one, and how deep the refreshes nest.
    std::optional<ProjectScan> refreshScan;
    int refreshDepth = 0;
};

AppState& AppStateOf(ProgramState& state);
