#pragma once
// String-table numbers of the gateway link's texts.

namespace gateway_text {
inline constexpr int kPortUnavailable = 46301;  // the serial port cannot be opened (port name)
inline constexpr int kNoConnection = 46302;     // the gateway did not answer (port name)
inline constexpr int kBatteryLow = 46303;       // the gateway's battery is nearly empty
inline constexpr int kBatteryEmpty = 46304;     // the gateway switched off, battery empty
inline constexpr int kConnectionLost = 46305;   // the gateway went away under a transfer (port)
inline constexpr int kConnectionLostIdle = 46306;   // status line: gone while nothing ran (port)
inline constexpr int kConnectionLostReset = 46307;  // gone before "Gateway Reset" (port)
inline constexpr int kSearching = 46308;  // status line: the start opens the gateway (port)
// Gone under what ran, each with what to do for it (port).
inline constexpr int kLostDuringDatapointList = 46340;
inline constexpr int kLostDuringSoftwareDownload = 46341;
inline constexpr int kLostDuringRfSettings = 46342;
inline constexpr int kLostDuringTestOperation = 46343;
inline constexpr int kLostDuringMonitor = 46344;
inline constexpr int kLostDuringDeviceExchange = 46345;
// Menu entries of the gateway menu.
inline constexpr int kMenuConnect = 46310;          // "Verbinden"
inline constexpr int kMenuDisconnect = 46311;       // "Trennen"
inline constexpr int kMenuReset = 46312;            // "Gateway Reset"
inline constexpr int kMenuQualityTest = 46313;      // "Test (Quality Settings)..."
inline constexpr int kMenuDeleteAllTables = 46314;  // "Alle Tabellen löschen"
// Dialog 168, the quality settings: caption, the five field labels (controls 1322, 1337, 1342,
// 1352, 1347 in this order), the two buttons and the note.
inline constexpr int kQualityCaption = 46320;
inline constexpr int kQualitySpikeLabel = 46321;
inline constexpr int kQualityPreambleLabel = 46322;
inline constexpr int kQualityViolationRxLabel = 46323;
inline constexpr int kQualityViolationLabel = 46324;
inline constexpr int kQualityDeltaLabel = 46325;
inline constexpr int kQualityLoadButton = 46326;
inline constexpr int kQualityCancelButton = 46327;
inline constexpr int kQualityNote = 46328;
// Dialog 2080, the choice among several USB gateways.
inline constexpr int kUsbChoiceCaption = 46330;
inline constexpr int kUsbChoicePrompt = 46331;
}  // namespace gateway_text
