#pragma once
// The codes a new device configuration starts with (operator and security codes, the modem's
// passwords) are settings, and every read of a setting looks whether the settings file changed
// on disk. A step that makes many components at once (reading a project) holds a
// SettingsReadOnce: while it lives, each code is read from the settings once and then given to
// every component the step makes. Outside such a step every read looks at the settings, so a
// code changed in the settings file while the program runs is seen by the next new component.

#include <map>
#include <string>

class SettingsReadOnce {
public:
    // The codes as read now, each on its first use.
    SettingsReadOnce();
    // The codes as an earlier step read them (Held() of its SettingsReadOnce), so that a step
    // repeated later makes its components as the first one did; a code that step did not read
    // is read on its first use.
    explicit SettingsReadOnce(std::map<std::string, std::string> held);
    ~SettingsReadOnce();
    SettingsReadOnce(const SettingsReadOnce&) = delete;
    SettingsReadOnce& operator=(const SettingsReadOnce&) = delete;

    // The setting's text, as CurrentSettings() gives it, read once while this object lives.
    // A hold inside another gives what the outer one reads.
    std::string Text(const std::string& key, const std::string& defaultValue);
    // What was read so far, for a later SettingsReadOnce(held).
    const std::map<std::string, std::string>& Held() const { return read_; }

private:
    SettingsReadOnce* outer_;
    std::map<std::string, std::string> read_;  // by key and default
};

// A code from the settings: read once while a SettingsReadOnce lives on this thread, else read
// now. The integer reads as Settings::GetInt reads it.
std::string DefaultCodeText(const std::string& key, const std::string& defaultValue);
int DefaultCodeInt(const std::string& key, int defaultValue);
