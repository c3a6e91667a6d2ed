#pragma once
// The codes a new device configuration starts with (operator and security codes, the modem's
// passwords, the LAN-routing choice of the Ethernet interfaces' list) are settings.
//
// - A record made for the user (a new device, a reset to the factory settings) takes them from
//   the settings of its program, named by a DefaultCodes.
// - A record made bare, to take an archive's or another record's values next, names no settings:
//   it reads no setting.
// - Every read of a setting looks whether the settings file changed on disk. A step that makes
//   many components at once (reading a project) holds a SettingsReadOnce: while it lives, each
//   code is read from its settings once and then given to every record the step makes, bare ones
//   included (an old record that does not store a code keeps the one it was made with).

#include <cstdint>
#include <map>
#include <string>

class Settings;

class SettingsReadOnce {
public:
    // The codes of `settings`, each read on its first use.
    explicit SettingsReadOnce(const Settings& settings);
    // The codes as an earlier step read them (Held() of its SettingsReadOnce), so that a step
    // repeated later makes its records as the first one did; a code that step did not read is
    // read from `settings` on its first use.
    SettingsReadOnce(const Settings& settings, std::map<std::string, std::string> held);
    ~SettingsReadOnce();
    SettingsReadOnce(const SettingsReadOnce&) = delete;
    SettingsReadOnce& operator=(const SettingsReadOnce&) = delete;

    // The setting's text, read once while this object lives. A hold inside another gives what
    // the outer one reads.
    std::string Text(const std::string& key, const std::string& defaultValue);
    // What was read so far, for a later SettingsReadOnce(settings, held).
    const std::map<std::string, std::string>& Held() const { return read_; }

    // The innermost hold of a step running on this thread, if any.
    static SettingsReadOnce* Innermost();

private:
    const Settings& settings_;
    SettingsReadOnce* outer_;
    std::map<std::string, std::string> read_;  // by key and default
};

// Where a record takes the codes it starts with.
class DefaultCodes {
public:
    // The codes the settings hold (as a step's SettingsReadOnce read them, while one runs).
    explicit DefaultCodes(const Settings& settings) : settings_(&settings) {}
    // For a record made bare: the codes a running step holds, else each code's default value.
    static DefaultCodes Bare() { return DefaultCodes(); }

    std::string Text(const std::string& key, const std::string& defaultValue) const;
    // The integer reads as Settings::GetInt reads it.
    std::int32_t Int(const std::string& key, std::int32_t defaultValue) const;

private:
    DefaultCodes() = default;
    const Settings* settings_ = nullptr;
};
