#pragma once
// Devices whose reception qualities were never read. After a read-in without them a
// mains-powered device knows no neighbour at all, so no route through or to it can be found
// until "Empfangsqualität einlesen..." reads them; the route failure messages name such devices.

#include <string>
#include <vector>

class CComp;

// The mains-powered devices among `devices` that know no neighbour, each once, quoted and
// joined for a message ("'A' und 'B'"); empty when none is.
std::string DevicesWithoutReception(const std::vector<const CComp*>& devices);
