#pragma once
// Texts of the plan's device commands that are built from the model: the outcome of a device's
// version check, the technical information text of a component and the delete warning.

#include <cstdint>
#include <functional>
#include <string>

class CComp;
class Ui;

// Outcomes of a device's version check.
enum VersionCheckResult : int {
    kVersionNotCheckedNoGateway = 0,
    kVersionNoAnswer = 1,
    kVersionChanged = 2,
    kVersionUnchanged = 3,
    kVersionNotCheckedVirtual = 4,
};

// The text a settings page shows for the outcome; `version` is the version read (result 2).
std::string VersionCheckText(int result, const std::string& version);

// The component on the plan with that id, or null.
using PlanCompLookup = std::function<const CComp*(std::uint32_t id)>;

// The information text of the component: its target, sensor and routing tables with the names of
// the devices the plan holds, its two block masks, and its index on the plan and in the project
// (-1 when absent).
std::string BuildDeviceInfoText(const CComp& comp, const PlanCompLookup& planComp, int planIndex,
                                int projectIndex);

// The warning before devices are deleted, listing what the consequence bits say removing them
// will break; with a component in the singular, without one for the selection.
std::string DeleteWarningText(const CComp* comp, int consequences);
// Shows the warning (the component's name as caption, none for the selection); true for "Ja".
bool AskDeleteDevices(Ui& ui, const CComp* comp, int consequences);
