#pragma once
// One logic link of the Divo-Zovavez: two operands ("Wenn") combined by an operator drive a
// target ("Dann").

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/RMVar.h"

class CRMLogik : public CObject {
    ZK_DECLARE_SERIAL(CRMLogik)
public:
    enum Operator : std::int32_t {
        kOr = 10,       // "ODER"
        kAnd = 20,      // "UND"
        kGreater = 30,  // "GRÖßER ALS"
        kLess = 40,     // "KLEINER ALS"
        kEqual = 50,    // "GLEICH"
    };

    // For reading a record: empty name, the numbers come from the record.
    CRMLogik() = default;
    // The default link number index + 1.
    explicit CRMLogik(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMLogik& source);
    bool operator==(const CRMLogik&) const = default;
    void SetName(const std::string& text) { name = text; }
    void Serialize(CArchive& ar) override;

    std::int32_t inUse = 0;  // "Freigeben"
    std::string name;
    std::int32_t logicOperator = 0;
    float fixedValue = 0;          // compared with when operand 2 is a fixed value (kind 120)
    std::int32_t hysteresis = 0;   // tenths
    std::int32_t minimumTime = 0;  // seconds
    std::int32_t changed = 0;
    CRMVar operand1;
    CRMVar operand2;
    CRMVar target;
};
