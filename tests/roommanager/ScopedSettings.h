#pragma once
// A settings store of its own for the Divo-Zovavez tests that read factory values.

#include "platform/Settings.h"

namespace rmtest {

// Uses its own settings store for the length of a test.
class ScopedSettings {
public:
    ScopedSettings() { SetCurrentSettings(&store); }
    ~ScopedSettings() { SetCurrentSettings(nullptr); }
    Settings store;
};

}  // namespace rmtest
