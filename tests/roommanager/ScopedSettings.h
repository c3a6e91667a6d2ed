#pragma once
// A settings store of its own for the Divo-Zovavez tests that read factory values.

#include "platform/Settings.h"
#include "support/ServiceSlot.h"

namespace rmtest {

// Uses its own settings store for the length of a test.
class ScopedSettings {
public:
    Settings store;

private:
    const ServiceSlot<Settings*> inForce_{&ProgramServices::settings, &store};
};

}  // namespace rmtest
