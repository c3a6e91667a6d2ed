#include "platform/SettingsReadOnce.h"

#include <utility>

#include "platform/Settings.h"

namespace {
// The innermost hold of the step running on this thread. It is no program-wide setting but the
// stack of the holds themselves: each hold sets it when it starts and puts the outer one back
// when it ends, so it holds nothing once the step is over.
thread_local SettingsReadOnce* g_heldReads = nullptr;
}  // namespace

SettingsReadOnce::SettingsReadOnce(const Settings& settings)
    : settings_(settings), outer_(g_heldReads) {
    g_heldReads = this;
}

SettingsReadOnce::SettingsReadOnce(const Settings& settings,
                                   std::map<std::string, std::string> held)
    : settings_(settings), outer_(g_heldReads), read_(std::move(held)) {
    g_heldReads = this;
}

SettingsReadOnce::~SettingsReadOnce() {
    g_heldReads = outer_;
}

SettingsReadOnce* SettingsReadOnce::Innermost() {
    return g_heldReads;
}

std::string SettingsReadOnce::Text(const std::string& key, const std::string& defaultValue) {
    const std::string slot = key + '\n' + defaultValue;
    const auto held = read_.find(slot);
    if (held != read_.end()) return held->second;
    return read_[slot] =
               outer_ ? outer_->Text(key, defaultValue) : settings_.GetString(key, defaultValue);
}

std::string DefaultCodes::Text(const std::string& key, const std::string& defaultValue) const {
    if (SettingsReadOnce* held = SettingsReadOnce::Innermost()) {
        return held->Text(key, defaultValue);
    }
    return settings_ ? settings_->GetString(key, defaultValue) : defaultValue;
}

std::int32_t DefaultCodes::Int(const std::string& key, std::int32_t defaultValue) const {
    SettingsReadOnce* held = SettingsReadOnce::Innermost();
    if (!held) return settings_ ? settings_->GetInt(key, defaultValue) : defaultValue;
    // Settings::GetInt's reading, on the text read once.
    Settings parse;
    parse.SetString(key, held->Text(key, {}));
    return parse.GetInt(key, defaultValue);
}
