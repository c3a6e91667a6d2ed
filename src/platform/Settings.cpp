/*
 * Keeps settings as text in one map. Integers travel as decimal text through the virtual GetString
 * and SetString, so a subclass that overrides those two serves GetInt and SetInt as well.
 */
#include "platform/Settings.h"

#include <charconv>

#include "platform/PlatformState.h"
#include "platform/ProgramServices.h"

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

int Settings::GetInt(const std::string& key, int defaultValue) const {
    const std::string text = GetString(key, {});
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12" gives 12, while "12x", " 12", an empty text or a
    // value too large for int gives the default.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value
                                                                                  : defaultValue;
}

void Settings::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }

Settings& SettingsOf(const ProgramServices& services) {
    return services.settings ? *services.settings
                             : services.State().Layer<PlatformState>().memorySettings;
}
