/*
 * Turns the send step of each quantity into its send parameters and back, and exchanges the
 * settings with the archive. The constructor applies the default steps, so a new object's
 * parameters agree with its steps from the start. FindSendSteps goes the other way and passes only
 * the minimum interval to the search.
 */
#include "model/EnergieMS.h"

#include "model/RecordFields.h"
#include "model/StringIdsDataA.h"
#include "platform/StringTable.h"

ZK_IMPLEMENT_SERIAL(CEnergieMS, CObject)

CEnergieMS::CEnergieMS() {
    ApplySendSteps();
}

void CEnergieMS::CopyFrom(const CEnergieMS& other) {
    *this = other;
}

void CEnergieMS::ApplySendSteps() {
    for (int q = 0; q < kQuantities; ++q) {
        ::ApplySendSteps(kSharedSendSteps, sendStep[q], &minInterval[q], &changeAmount[q],
                         &secondChangeAmount[q]);
    }
}

void CEnergieMS::FindSendSteps() {
    for (int q = 0; q < kQuantities; ++q)
        sendStep[q] = ::FindSendSteps(kSharedSendSteps, minInterval[q]);
}

std::string CEnergieMS::GetQuantityName(int index) {
    if (index < 0 || index >= kQuantities) return {};
    return LoadString(data_a_text::kQuantityEnergy + index);
}

void CEnergieMS::Serialize(CArchive& ar) {
    const std::int32_t version = ExchangeRecordVersion(ar, 1);
    ar.ReservedDwords(2);
    ar.Exchange(currentTransferFactor);
    // The six values of one quantity stand together in the record, followed by those of the next.
    for (int q = 0; q < kQuantities; ++q) {
        ExchangeFields(ar, {&firstValue[q], &secondValue[q], &minInterval[q], &changeAmount[q],
                            &secondChangeAmount[q], &sendStep[q]});
    }
    ExchangeFields(ar, {&transmitPower, &transmitVoltage, &transmitCurrent});
    for (auto& byte : calibration) ar.Exchange(byte);
    ar.ReservedTimes(2);
    ar.ReservedDwords(10);
    ar.ReservedStrings(4);
    // The field is read from older records too, but its content is then replaced.
    if (ar.IsLoading() && version < 1) currentTransferFactor = 1;
}
