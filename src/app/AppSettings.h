#pragma once
// The program settings: read from the user's settings file at start-up, edited in memory by the
// options dialog, written back at exit. The file is an INI file of organization "zinko",
// application "Tarvo RF-System", section "zinko", with the value names the program has always
// used. The core reads the same values through SettingsOf(services), which the program backs with
// this file.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Settings.h"

class QSettings;
struct ProgramState;

struct ProgramSettings {
    std::string com = "COM1";    // "com": "HID", "COM<n>" or a device path
    bool firstStart = true;      // "first"
    std::int32_t conmode = 0;    // "conmode": connection-drawing behaviour 0..2
    bool rssi = false;           // "rssi": always read reception quality
    bool backup = false;         // "Backup": time-stamped copy on save
    std::int32_t lanRouting = 0; // "LAN-Routing": 0 IPv4, 1 IPv6
    bool manualRouting = false;  // "Manuelles-Routing"
    std::int32_t toolbar = 0;    // "Toolbar": 0 normal, else large icons
    // The sample-case number sent to the gateway; kept in memory only.
    std::int32_t sampleCase = 0;
};

// The program's settings in the given state.
ProgramSettings& Program(ProgramState& state);

// The settings file of the program (QSettings in INI form, section "zinko" still to be entered).
std::unique_ptr<QSettings> OpenSettingsFile();

// Reads the eight values in their fixed order; a missing value keeps its default, a "conmode"
// above 2 reads as 0.
void ReadProgramSettings(QSettings& file, ProgramSettings& settings);
// Writes the eight values; "first" is always written as 0.
void WriteProgramSettings(QSettings& file, const ProgramSettings& settings);
// Hands the values to the core's settings (the gateway, the first-start rule, the Ethernet list).
void PublishProgramSettings(Settings& core, const ProgramSettings& settings);

// The core's settings backed by the settings file: a value set during the run is kept in memory;
// any other is read from the file's section "zinko", or takes its default. The file stays open
// between reads (a device's defaults read several values each time one is made); each read first
// takes in what was written to the file since, so an edit made while the program runs counts as
// before. The open file is read under a lock of its own.
class FileBackedSettings final : public Settings {
public:
    FileBackedSettings();
    ~FileBackedSettings() override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;

private:
    mutable std::mutex fileLock_;
    mutable std::unique_ptr<QSettings> file_;  // opened at the first read
};
