#pragma once
// The document's "Aufzeichnen..." and the window it opens: the program's windows install the
// message monitor, which the command runs with the gateway's version line and the document's
// remembered display format.

#include <cstdint>
#include <functional>
#include <string>

class CZinkoDoc;

// Runs the monitor modally on the document; it may change the format.
using MonitorDialogRunner =
    std::function<void(CZinkoDoc& doc, const std::string& versionLine, std::int32_t& format)>;

// "Gateway: V %02d / %02d" of the connected gateway's versions, "Gateway: V ?? / ??" while they
// are unknown.
std::string GatewayVersionLine(CZinkoDoc& doc);

// "Aufzeichnen...": the message monitor with the gateway's version line and the remembered
// display format, which it gives back when it closes.
void OnMonitor(CZinkoDoc& doc);
