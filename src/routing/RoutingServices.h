#pragma once
// The routing layer's part of the program's services: the windows its operations open (the choice
// of a connection, the route report, the questions of pasting and importing devices).

#include "platform/ProgramServices.h"

class ConnectChoices;
class DeviceTransferUi;
class InformationWindow;

struct RoutingServices {
    DeviceTransferUi* deviceTransferUi = nullptr;
    InformationWindow* informationWindow = nullptr;
    ConnectChoices* connectChoices = nullptr;
};

// The routing services of a set; a set read only answers with empty ones when it holds none.
RoutingServices& RoutingServicesOf(ProgramServices& services);
const RoutingServices& RoutingServicesOf(const ProgramServices& services);
