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
    sendMode = other.sendMode;
    cyclicSending = other.cyclicSending;
    cyclicInterval = other.cyclicInterval;
    oemHeatingVariant = other.oemHeatingVariant;
    heatingActuatorMode = other.heatingActuatorMode;
    furtherSetting6 = other.furtherSetting6;
    furtherSetting7 = other.furtherSetting7;
    hysteresis = other.hysteresis;
    setPoint1 = other.setPoint1;
    sendParameter1 = other.sendParameter1;
    sendParameter2 = other.sendParameter2;
    sendParameter3 = other.sendParameter3;
    sendStep = other.sendStep;
    sendParameter4 = other.sendParameter4;
    setPoint2 = other.setPoint2;
    wheelOffset = other.wheelOffset;
    secondSendParameter1 = other.secondSendParameter1;
    secondSendParameter2 = other.secondSendParameter2;
    secondSendParameter3 = other.secondSendParameter3;
    secondSendParameter4 = other.secondSendParameter4;
    secondSendStep = other.secondSendStep;
    secondComfort = other.secondComfort;
    secondEco = other.secondEco;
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
    const std::int32_t version = ExchangeRecordVersion(ar, 2);
    ar.ReservedDwords(2);
    ar.Exchange(oemHeatingVariant);
    ExchangeFields(
        ar, {&sendMode, &cyclicSending, &cyclicInterval, &hysteresis, &setPoint1, &sendParameter1,
             &sendParameter2, &sendParameter3, &sendStep, &sendParameter4, &setPoint2, &wheelOffset,
             &heatingActuatorMode, &furtherSetting6, &furtherSetting7});
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    if (ar.IsStoring() || version >= 2) {
        ExchangeFields(ar, {&secondSendParameter1, &secondSendParameter2, &secondSendParameter3,
                            &secondSendStep, &secondComfort, &secondEco, &secondSendParameter4});
        ar.ReservedDwords(15);
    }
    if (ar.IsLoading()) UpgradeOldRecord(version);
}

void CRaumcontroller::UpgradeOldRecord(std::int32_t version) {
    if (version == 0) oemHeatingVariant = 0;
    if (version <= 1) {
        secondSendStep = kDefaultSendStep;
        secondComfort = kComfortSetPoint;
        secondEco = kEcoSetPoint;
        ApplySendSteps();
    }
}
