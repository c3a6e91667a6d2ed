/*
 * Keeps the two sets of temperature send parameters in step with their row indices and stores or
 * loads the record. Both sets use the same table, and all four parameters of a set come from one
 * row, so ApplySendSteps has to follow a change of index.
 */
#include "model/Raumcontroller.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CRaumcontroller, CObject)

const SendStepTable CRaumcontroller::kSendSteps = {{
    {2, 10, 1, 5},
    {3, 20, 2, 5},
    {5, 30, 3, 5},
    {7, 40, 4, 5},
    {10, 60, 5, 5},
    {15, 80, 8, 6},
    {20, 100, 12, 8},
    {30, 150, 17, 10},
    {40, 200, 23, 15},
    {50, 255, 30, 20},
}};

CRaumcontroller::CRaumcontroller() {
    ApplySendSteps();
}

void CRaumcontroller::CopyFrom(const CRaumcontroller& other) {
    *this = other;
}

void CRaumcontroller::ApplySendSteps() {
    ::ApplySendSteps(kSendSteps, sendStep, &sendParameter1, &sendParameter2, &sendParameter3,
                     &sendParameter4);
    ::ApplySendSteps(kSendSteps, secondSendStep, &secondSendParameter1, &secondSendParameter2,
                     &secondSendParameter3, &secondSendParameter4);
}

void CRaumcontroller::FindSendSteps() {
    sendStep = ::FindSendSteps(kSendSteps, sendParameter1);
    secondSendStep = ::FindSendSteps(kSendSteps, secondSendParameter1);
}

void CRaumcontroller::Serialize(CArchive& ar) {
    const std::int32_t version = ExchangeRecordHead(ar);
    ExchangeFields(
        ar, {&sendMode, &cyclicSending, &cyclicInterval, &hysteresis, &setPoint1, &sendParameter1,
             &sendParameter2, &sendParameter3, &sendStep, &sendParameter4, &setPoint2, &wheelOffset,
             &heatingActuatorMode, &furtherSetting6, &furtherSetting7});
    SkipReservedTail(ar);
    // Records below version 2 carry no second set, so reading one there would consume data that
    // follows the record; the object then keeps the values it already had. Storing writes the set
    // regardless.
    if (ar.IsStoring() || version >= 2) {
        ExchangeSecondSet(ar);
        ar.ReservedDwords(15);
    }
    if (ar.IsLoading() && ResetOldRecordFields(version)) ApplySendSteps();
}
