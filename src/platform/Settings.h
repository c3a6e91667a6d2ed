#pragma once
// The program's settings as the core sees them: named values with defaults. The Qt program backs
// them with QSettings; the core and its tests use the in-memory store.
// Built-in codes and passwords of the devices are settings too, so that nothing secret is a literal
// spread through the code: read them with their named accessors (below and in the classes that
// own them), never log them.

#include <map>
#include <string>

struct ProgramServices;

class Settings {
public:
    virtual ~Settings() = default;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const;
    virtual void SetString(const std::string& key, const std::string& value);
    int GetInt(const std::string& key, int defaultValue) const;
    void SetInt(const std::string& key, int value);

protected:
    std::map<std::string, std::string> values_;
};

// The settings of the given services (the program state's in-memory store when they name none).
Settings& SettingsOf(const ProgramServices& services);
