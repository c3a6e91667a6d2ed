/*
 * Sets up a numbered logic link and exchanges it with an archive, its own values first and then
 * the two operands and the target.
 */
#include "roommanager/RMLogik.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMLogik, CObject)

std::string CRMLogik::DefaultName(int index) {
    return RMDefaultName(IDS_RM_LOGIC_NAME, index);
}

// The operator must be set here, because the member's default 0 is none of the Operator values.
CRMLogik::CRMLogik(int index) : name(DefaultName(index)), logicOperator(kAnd) {}

void CRMLogik::CopyFrom(const CRMLogik& source) {
    *this = source;
}

void CRMLogik::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(name);
    ar.ReservedDwords(1);
    ar.Exchange(logicOperator);
    ar.Exchange(changed);
    ar.Exchange(inUse);
    ar.Exchange(hysteresis);
    ar.Exchange(minimumTime);
    ar.ReservedStrings(1);
    ar.ReservedDwords(2);
    ar.Exchange(fixedValue);
    ar.ReservedTimes(1);
    ar.ReservedStrings(2);
    // All three have the same type, so swapping two calls would exchange their roles unnoticed.
    operand1.Serialize(ar);
    operand2.Serialize(ar);
    target.Serialize(ar);
}
