#pragma once
// One security input of the Divo-Zovavez (object numbers 170-179).

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"

class CRMSicherheit : public CObject {
    ZK_DECLARE_SERIAL(CRMSicherheit)
public:
    // For reading a record: empty texts, the numbers come from the record.
    CRMSicherheit() = default;
    // The defaults of security input number index + 1.
    explicit CRMSicherheit(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMSicherheit& source);
    void SetName(const std::string& text) { name = text; }
    void SetOnText(const std::string& text) { onText = text; }
    void SetOffText(const std::string& text) { offText = text; }
    void Serialize(CArchive& ar) override;

    std::string name;
    std::string onText;           // state 'EIN'
    std::string offText;          // state 'AUS'
    std::int32_t alarmState = 0;  // 1: 'EIN' means alarm, 0: 'AUS' does
    std::int32_t valueE = 0;
    std::int32_t valueF = 0;
    std::int32_t delayed = 0;          // "Verzögert aktivieren"
    std::int32_t cyclicReception = 0;  // minutes
    std::int32_t zone = 0;
    std::int32_t changed = 0;
};
