#pragma once
// Settings of the remote control with display: device-wide settings, its outputs and its time
// switches. The device has twelve outputs and three time switches; the lists hold at least
// that many after a reset or a load, and every access by index is checked.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/FBDisplayEntries.h"
#include "platform/Object.h"
#include "platform/OwningVector.h"
#include "platform/SettingsReadOnce.h"

class CFBDisplay : public CObject {
    ZK_DECLARE_SERIAL(CFBDisplay)
public:
    static constexpr int kOutputs = 12;
    static constexpr int kTimeSwitches = 3;

    // The operator code of a new remote: a program setting, 9157 unless configured.
    static std::int32_t DefaultOperatorCode(const DefaultCodes& codes);

    // Empty lists and the default settings. Made bare (see DefaultCodes).
    CFBDisplay() : CFBDisplay(DefaultCodes::Bare()) {}
    explicit CFBDisplay(const DefaultCodes& codes);

    void CopyFrom(const CFBDisplay& other);
    bool operator==(const CFBDisplay&) const = default;
    void Serialize(CArchive& ar) override;

    // Twelve numbered outputs, three numbered time switches and the default settings.
    void ResetToDefaults(const DefaultCodes& codes);
    // Marks the device's outputs and time switches changed (and the programmes' first value).
    void EnableAll();
    // Deletes every output and time switch.
    void Clear();

    // Null for an index outside the list.
    CFB_LCDAusgang* GetOutput(int index) const;
    CFB_LCDSchaltuhr* GetTimeSwitch(int index) const;

    std::int32_t autoDaylightSaving = 0;
    std::int32_t backlightSeconds = 30;
    std::int32_t operatorCode = 0;   // four digits
    std::int32_t alwaysAskCode = 0;  // ask for the operator code every time
    OwningVector<CFB_LCDAusgang> outputs;
    OwningVector<CFB_LCDSchaltuhr> timeSwitches;
    std::string text;
    // Read back from the device: its software version (major, minor, third, build), a second
    // version of four numbers and one more number.
    std::array<std::int32_t, 4> softwareVersion{};
    std::array<std::int32_t, 4> secondVersion{};
    std::int32_t field16 = 0;

private:
    void SetDefaultSettings(const DefaultCodes& codes) {
        SetDefaultsWithCode(DefaultOperatorCode(codes));
    }
    void SetDefaultsWithCode(std::int32_t code);
    void TopUpEntries();
};
