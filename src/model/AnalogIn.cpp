/*
 * Keeps the settings of a two-channel input and converts between each channel's send step and its
 * send parameters. One member list serves both loading and saving, so the order of the exchanges
 * is the record format. After a load, FindSliderLevels must run before ApplySliderLevels, or
 * channel B's loaded parameters are overwritten from the default step.
 */
#include "model/AnalogIn.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CAnalogIn, CObject)

CAnalogIn::CAnalogIn() {
    ApplySliderLevels();
}

void CAnalogIn::CopyFrom(const CAnalogIn& other) {
    *this = other;
}

void CAnalogIn::ApplySliderLevels() {
    ApplySendSteps(kSharedSendSteps, sendStepA, &sendParam1A, &sendParam2A, &sendParam3A);
    ApplySendSteps(kSharedSendSteps, sendStepB, &sendParam1B, &sendParam2B, &sendParam3B);
    // Integer division rounds an uneven pair down: steps 3 and 4 take row 3. The mean indexes the
    // table directly, so both steps must be row numbers.
    const auto meanStep = static_cast<std::size_t>((sendStepA + sendStepB) / 2);
    sendParam4 = kSharedSendSteps[meanStep][3];
}

void CAnalogIn::FindSliderLevels() {
    sendStepA = FindSendSteps(kSharedSendSteps, sendParam1A);
    sendStepB = FindSendSteps(kSharedSendSteps, sendParam1B);
}

void CAnalogIn::ExchangeVersion2Fields(CArchive& ar) {
    // The record holds field29 after field32; sorting this list by number would load existing
    // records into the wrong members.
    for (std::int32_t* field :
         {&field26, &field27, &field28, &field30, &field31, &field32, &field29, &field33}) {
        ar.Exchange(*field);
    }
    ar.ReservedDwords(22);
}

void CAnalogIn::Serialize(CArchive& ar) {
    // What an older record lacks, and channel B's step, which no record holds, keep their defaults.
    if (ar.IsLoading()) CopyFrom(CAnalogIn());
    // Saving writes 3; loading replaces it with the record's own number.
    std::int32_t version = 3;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    for (std::int32_t* field :
         {&field1, &field2, &field3, &field4, &field5, &field6, &field7, &field8, &field9, &field10,
          &sendParam1A, &sendParam1B, &sendParam2A, &sendParam2B, &sendParam3A, &sendParam3B,
          &sendParam4, &sendStepA}) {
        ar.Exchange(*field);
    }
    for (float* field : {&field22, &field23, &field24, &field25}) ar.Exchange(*field);
    for (std::int32_t* field : {&field20, &field21, &softwareVersion}) ar.Exchange(*field);
    ar.ReservedDwords(5);
    ar.ReservedTimes(1);
    ar.ReservedDwords(6);
    ar.ReservedStrings(2);
    // A version 1 record ends before these fields, so field27, for example, stays 100 from the
    // reset above.
    if (version >= 2) ExchangeVersion2Fields(ar);
}
