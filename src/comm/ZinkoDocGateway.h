#pragma once
// The document's side of the gateway link: the frames the receive poll collected, the expected
// answer, and the commands of the gateway menu.

#include <cstdint>
#include <vector>

class CMsg;
class CZinkoDoc;

// Takes one complete frame that the receive poll collected (defined with the receive poll).
void HandleGatewayFrame(CZinkoDoc& doc, const std::vector<std::uint8_t>& frame);
// Whether a received telegram is the expected answer (ExpectAnswer: serial, message type,
// memory address, match mode). A match narrows the expectation to this sender and message
// type and records the answer's addresses.
bool IsExpectedAnswer(CZinkoDoc& doc, const CMsg& msg);
// "Gateway Reset": resets the gateway, waits and connects again (not while a transfer runs).
void OnGatewayReset(CZinkoDoc& doc);
// "Test (Quality Settings)...": the quality settings dialog; after "OK + Laden" the link
// reconnects and sends all five quality values.
void OnGatewayQualityTest(CZinkoDoc& doc);
// "Gateway RF Settings...": the transceiver settings of the connected gateway; what the
// dialog asks for is written to the gateway. Nothing opens before a handshake gave the
// gateway's configuration block.
void OnGatewayRfSettings(CZinkoDoc& doc);
// "Gateway SW-Update...": the firmware download dialog for the gateway itself (not while a
// transfer runs).
void OnGatewaySoftwareUpdate(CZinkoDoc& doc);
// "Alle Tabellen löschen": empties every target, sensor and routing table and marks them for
// loading, without asking.
void OnDeleteAllTables(CZinkoDoc& doc);
