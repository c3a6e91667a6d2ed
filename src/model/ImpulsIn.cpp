/*
 * Holds the send settings of two channels, each with a step that selects three parameters from a
 * shared table. ApplySendSteps overwrites the parameters from the steps and FindSendSteps the
 * steps from the first parameters, so the side that changed last decides which to call.
 */
#include "model/ImpulsIn.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CImpulsIn, CObject)

CImpulsIn::CImpulsIn() {
    // The initialisers leave the six parameters at 0.
    ApplySendSteps();
}

void CImpulsIn::CopyFrom(const CImpulsIn& other) {
    *this = other;
}

// The leading :: is needed because the member's name hides the free function.
void CImpulsIn::ApplySendSteps() {
    ::ApplySendSteps(kSharedSendSteps, sendStepA, &sendParam1A, &sendParam2A, &sendParam3A);
    ::ApplySendSteps(kSharedSendSteps, sendStepB, &sendParam1B, &sendParam2B, &sendParam3B);
}

void CImpulsIn::FindSendSteps() {
    sendStepA = ::FindSendSteps(kSharedSendSteps, sendParam1A);
    sendStepB = ::FindSendSteps(kSharedSendSteps, sendParam1B);
}

void CImpulsIn::Serialize(CArchive& ar) {
    // Channel B's step is not in the record: it starts from its default.
    if (ar.IsLoading()) CopyFrom(CImpulsIn());
    std::int32_t version = 0;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    for (std::int32_t* field :
         {&sendOnA, &sendOnB, &cyclicTimeA, &cyclicTimeB, &sendParam1A, &sendParam1B, &sendParam2A,
          &sendParam2B, &sendParam3A, &sendParam3B, &sendStepA, &softwareVersion}) {
        ar.Exchange(*field);
    }
    ar.ReservedDwords(10);
    ar.ReservedTimes(2);
    ar.ReservedDwords(10);
    ar.ReservedStrings(4);
}
