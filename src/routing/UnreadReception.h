#pragma once
// Devices whose reception qualities were never measured. A read-in without them leaves every
// mains-powered device with an entry for each other device it knows, all of them assumed
// unreachable, so no route through or to it can be found until "Empfangsqualität einlesen..."
// measures them; the route failure messages name such devices, and the planned devices, for which
// a measurement cannot help.

#include <string>
#include <vector>

class CComp;

// The mains-powered devices among `devices` without a measured neighbour, each once, quoted and
// joined for a message ("'A' und 'B'"); empty when none is. A planned (virtual) device is not
// among them: no measurement can reach it.
std::string DevicesWithoutReception(const std::vector<const CComp*>& devices);
// The planned (virtual) devices among `devices`, named as above: no device on the air answers for
// them, so no route to them can be found until a real device takes their place.
std::string PlannedDevices(const std::vector<const CComp*>& devices);
