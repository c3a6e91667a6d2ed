#pragma once
// The command "Datenpunktliste erstellen" of a device's context menu: builds the list of one
// list device and, by its type, saves it as text, or asks the list settings and then saves the
// byte image as a file or writes it into the device's memory by radio.
//
// The radio download writes the image with bytes 1 to 7 of its header zeroed first and the real
// first 8 bytes last, so that the device sees a complete header only once the whole list has
// arrived. A failed transfer changes nothing in the project.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

class CComp;
class CZinkoDoc;

// What the settings dialog "Einstellungen DP-Liste" starts with and gives back.
struct DatapointListSettings {
    // In.
    int listKind = 1;  // the record mode: 1 extended header optional, 2 always
    std::uint32_t address = 0;
    bool addressEditable = true;
    int maxSize = 0;
    std::string estimate;  // "ungefähre Download-Dauer: ..."
    // Out.
    bool saveAsFile = false;  // else loaded by radio
    bool manualAddress = false;
    bool extendedHeader = true;
    std::string designation;
};

// The questions of the command (the Qt program asks them in its dialogs, tests script them).
class DatapointListDialogs {
public:
    virtual ~DatapointListDialogs() = default;
    // A file to save under, offered with the default name and extension; false when cancelled.
    virtual bool AskSaveFile(const std::string& defaultName, const std::string& extension,
                             const std::string& filter, std::filesystem::path& path) = 0;
    // The list settings; false when cancelled.
    virtual bool AskSettings(DatapointListSettings& settings) = 0;
};

// The whole command for one list device; tells the user by message boxes. `now` is the list's
// creation time.
void BuildDatapointList(CZinkoDoc& doc, CComp& listDevice, DatapointListDialogs& dialogs,
                        std::time_t now);
