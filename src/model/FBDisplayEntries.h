#pragma once
// The entries of the display remote: its outputs and its time switches.

#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "roommanager/Zeitprogramm.h"

// One output of the display remote: a name and whether it can be operated.
class CFB_LCDAusgang : public CObject {
    ZK_DECLARE_SERIAL(CFB_LCDAusgang)
public:
    // Used when loading: the record sets everything.
    CFB_LCDAusgang();
    // Output `index` (from 0), named "Gerät <index + 1>".
    explicit CFB_LCDAusgang(int index);

    void CopyFrom(const CFB_LCDAusgang& other);
    bool operator==(const CFB_LCDAusgang&) const = default;
    void Serialize(CArchive& ar) override;
    void SetName(std::string newName) { name = std::move(newName); }

    std::string name;
    std::int32_t field2 = 0;
    std::int32_t field3 = 0;
    std::int32_t changed = 0;  // set by every edit of the output
    std::int32_t visible = 1;  // "zur Bedienung sichtbar"
};

// One time switch of the display remote, with its week time programme.
class CFB_LCDSchaltuhr : public CObject {
    ZK_DECLARE_SERIAL(CFB_LCDSchaltuhr)
public:
    static constexpr std::int32_t kNoOutput = 255;

    // Used when loading: the record sets everything.
    CFB_LCDSchaltuhr();
    // Time switch `index` (from 0), named "Uhr <index + 1>".
    explicit CFB_LCDSchaltuhr(int index);

    void CopyFrom(const CFB_LCDSchaltuhr& other);
    bool operator==(const CFB_LCDSchaltuhr&) const = default;
    void Serialize(CArchive& ar) override;
    void SetName(std::string newName) { name = std::move(newName); }

    std::string name;
    std::int32_t changed = 0;
    std::int32_t cyclicSend = 0;
    std::int32_t copySource = 1;              // offered as the source of a copy
    std::int32_t assignedOutput = kNoOutput;  // output index 0..11, or none
    CZeitprogramm timeProgramme{6, 0, 22, 0};
};
