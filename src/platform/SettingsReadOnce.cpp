#include "platform/SettingsReadOnce.h"

#include <utility>

#include "platform/Settings.h"

namespace {
// The innermost scope that holds reads on this thread: set and put back only by the scopes
// themselves, so it holds nothing once they end.
thread_local SettingsReadOnce* g_heldReads = nullptr;
}  // namespace

SettingsReadOnce::SettingsReadOnce() : outer_(g_heldReads) {
    g_heldReads = this;
}

SettingsReadOnce::SettingsReadOnce(std::map<std::string, std::string> held)
    : outer_(g_heldReads), read_(std::move(held)) {
    g_heldReads = this;
}

SettingsReadOnce::~SettingsReadOnce() {
    g_heldReads = outer_;
}

std::string SettingsReadOnce::Text(const std::string& key, const std::string& defaultValue) {
    const std::string slot = key + '\n' + defaultValue;
    const auto held = read_.find(slot);
    if (held != read_.end()) return held->second;
    return read_[slot] = outer_ ? outer_->Text(key, defaultValue)
                                : CurrentSettings().GetString(key, defaultValue);
}

std::string DefaultCodeText(const std::string& key, const std::string& defaultValue) {
    if (g_heldReads) return g_heldReads->Text(key, defaultValue);
    return CurrentSettings().GetString(key, defaultValue);
}

int DefaultCodeInt(const std::string& key, int defaultValue) {
    if (!g_heldReads) return CurrentSettings().GetInt(key, defaultValue);
    // Settings::GetInt's reading, on the text read once.
    Settings parse;
    parse.SetString(key, g_heldReads->Text(key, {}));
    return parse.GetInt(key, defaultValue);
}
