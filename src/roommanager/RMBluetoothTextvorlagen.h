#pragma once
// One SMS text template of the Divo-Zovavez: a name and six text parts.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Object.h"

class CRMBluetoothTextvorlagen : public CObject {
    ZK_DECLARE_SERIAL(CRMBluetoothTextvorlagen)
public:
    static constexpr int kTextParts = 6;

    // For the archive, which reads the values right after.
    CRMBluetoothTextvorlagen() = default;
    // Template `index` (0-based) with its default name.
    explicit CRMBluetoothTextvorlagen(int index);

    static std::string DefaultName(int index);

    void CopyFrom(const CRMBluetoothTextvorlagen& other);
    bool operator==(const CRMBluetoothTextvorlagen&) const = default;
    void Serialize(CArchive& ar) override;

    const std::string& Name() const { return name; }
    void SetName(const std::string& text) { name = text; }
    // Text part i (0..5); other indexes read as empty and are not written.
    std::string Text(int i) const { return IsPart(i) ? texts[i] : std::string(); }
    void SetText(int i, const std::string& text) {
        if (IsPart(i)) texts[i] = text;
    }
    std::string GetLine(int i) const { return Text(i); }
    void SetPart(const std::string& text, int i) { SetText(i, text); }

    std::string name = "???";
    std::array<std::string, kTextParts> texts;
    std::int32_t eighthValue = 0;
    std::int32_t changed = 0;

private:
    static bool IsPart(int i) { return i >= 0 && i < kTextParts; }
};
