#pragma once
// What the connect operation asks the user besides message boxes: the channel popup menus, the
// transfer direction, the rocker and channel of push buttons and remote controls, a data point
// number, and the connection-drawing behaviour after a failed route. The Qt program answers with
// its menus and dialogs; tests answer from a script.

#include <optional>
#include <string>
#include <vector>

class CComp;
struct ProgramServices;

// One entry of a channel menu; an entry with a submenu has no value of its own.
struct ChoiceMenuEntry {
    std::string text;
    int value = 0;
    std::vector<ChoiceMenuEntry> submenu;
};
using ChoiceMenu = std::vector<ChoiceMenuEntry>;

// How the data-point picker is to be opened.
struct DataPointQuestion {
    const CComp* comp = nullptr;  // whose data points are listed
    bool reserveZero = true;      // data point 0 is not free
    bool checkSensorTable = false;
    bool checkUsedFlags = false;
};

class ConnectChoices {
public:
    virtual ~ConnectChoices() = default;
    // Pops the menu up at the device's icon; the chosen entry's value, 0 when none was chosen.
    virtual int TrackMenu(const CComp& at, const ChoiceMenu& menu) = 0;
    // "Übertragungsrichtung festlegen" for a and b: 0 a sends to b, 1 b sends to a; nullopt
    // when cancelled.
    virtual std::optional<int> ChooseTransferDirection(const CComp& a, const CComp& b) = 0;
    // The rocker 0..3 of a 4-fold push button; nullopt when cancelled.
    virtual std::optional<int> ChooseRocker(const CComp& pushButton) = 0;
    // The channel of a remote control (key x 2 + rocker); nullopt when cancelled.
    virtual std::optional<int> ChooseRockerChannel(const CComp& remote) = 0;
    // The channel 0..11 of a 12-key remote control; nullopt when cancelled.
    virtual std::optional<int> ChoosePreselectKey(const CComp& remote) = 0;
    // A data point number; nullopt when cancelled.
    virtual std::optional<int> ChooseDataPoint(const DataPointQuestion& question) = 0;
    // Offers "Verhalten beim Zeichnen von Verbindungen"; OK stores the choice as "conmode".
    virtual void OfferConnectDrawMode() = 0;
    // The estimated width of a plan text in pixels.
    virtual int TextWidth(const std::string& text) = 0;
};

// The choices of the services; one that cancels every question when they have none.
ConnectChoices& ConnectChoicesOf(const ProgramServices& services);
