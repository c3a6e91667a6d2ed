/*
 * Keeps the send parameters of both temperature channels in step with the chosen rows of one
 * table, and archives the settings. ApplySendSteps goes from row numbers to parameters,
 * FindSendSteps from parameters back to row numbers.
 */
#include "model/TempSensor.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CTempSensor, CObject)

const SendStepTable CTempSensor::kSendSteps = {{
    {2, 10, 1, 4},
    {3, 20, 2, 8},
    {5, 30, 3, 12},
    {7, 40, 4, 18},
    {10, 60, 5, 25},
    {20, 80, 8, 35},
    {30, 100, 12, 45},
    {40, 150, 17, 60},
    {50, 200, 23, 80},
    {60, 255, 30, 100},
}};

CTempSensor::CTempSensor() {
    // The send parameters start at 0, so the default steps must be applied to fill them.
    ApplySendSteps();
}

void CTempSensor::CopyFrom(const CTempSensor& other) {
    *this = other;
}

void CTempSensor::ApplySendSteps() {
    ::ApplySendSteps(kSendSteps, sendStepA, &sendParameter1A, &sendParameter2A, &sendParameter3A);
    ::ApplySendSteps(kSendSteps, sendStepB, &sendParameter1B, &sendParameter2B, &sendParameter3B);
    // Both steps must be row numbers 0..9. The mean rounds down: steps 3 and 6 give row 4 and the
    // interval 25.
    sendParameter4 = kSendSteps[static_cast<std::size_t>((sendStepA + sendStepB) / 2)][3];
}

// Run this after loading and before ApplySendSteps, which would otherwise overwrite B's loaded
// parameters from an old step.
void CTempSensor::FindSendSteps() {
    sendStepA = ::FindSendSteps(kSendSteps, sendParameter1A);
    sendStepB = ::FindSendSteps(kSendSteps, sendParameter1B);
}

void CTempSensor::Serialize(CArchive& ar) {
    ExchangeRecordVersion(ar, 0);
    ar.ReservedDwords(3);
    ExchangeFields(ar, {&sendModeA, &sendModeB, &cyclicSendingA, &cyclicSendingB, &cyclicIntervalA,
                        &cyclicIntervalB, &hysteresisA, &hysteresisB, &switchPointA, &switchPointB,
                        &sendParameter1A, &sendParameter1B, &sendParameter2A, &sendParameter2B,
                        &sendParameter3A, &sendParameter3B});
    ExchangeFields(ar, {&sendParameter4, &sendStepA});
    ar.ReservedDwords(5);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}
