#pragma once
// One smoke-detector input of the Divo-Zovavez (object numbers 180-184).

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"

class CRMRauchEingang : public CObject {
    ZK_DECLARE_SERIAL(CRMRauchEingang)
public:
    // For reading a record: empty texts, the numbers come from the record.
    CRMRauchEingang() = default;
    // The defaults of smoke-detector input number index + 1.
    explicit CRMRauchEingang(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMRauchEingang& source);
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
    std::int32_t cyclicReception = 0;  // minutes
    std::int32_t changed = 0;
};
