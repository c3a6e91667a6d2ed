#pragma once
// Devices whose reception qualities were never measured. A read-in without them leaves every
// mains-powered device with an entry for each other device it knows, all of them assumed
// unreachable, so no route through or to it can be found until "Empfangsqualität einlesen..."
// measures them; the route failure messages name such devices.

#include <string>
#include <vector>

class CComp;

// The mains-powered devices among `devices` without a measured neighbour, each once, quoted and
// joined for a message ("'A' und 'B'"); empty when none is.
std::string DevicesWithoutReception(const std::vector<const CComp*>& devices);
