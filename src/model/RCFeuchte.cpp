#include "model/RCFeuchte.h"

#include "model/Raumcontroller.h"
#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CRCFeuchte, CObject)

const SendStepTable CRCFeuchte::kHumiditySendSteps = {{
    {2, 10, 1, 5},
    {5, 20, 2, 5},
    {7, 30, 3, 5},
    {10, 40, 4, 5},
    {15, 60, 5, 5},
    {20, 80, 8, 6},
    {30, 100, 12, 8},
    {40, 150, 17, 10},
    {50, 200, 23, 15},
    {60, 255, 30, 20},
}};

CRCFeuchte::CRCFeuchte() {
    ApplySendSteps();
}

void CRCFeuchte::CopyFrom(const CRCFeuchte& other) {
    sendMode = other.sendMode;
    cyclicSending = other.cyclicSending;
    cyclicInterval = other.cyclicInterval;
    hysteresis = other.hysteresis;
    setPoint1 = other.setPoint1;
    sendParameter1 = other.sendParameter1;
    sendParameter2 = other.sendParameter2;
    sendParameter3 = other.sendParameter3;
    sendStep = other.sendStep;
    oemHeatingVariant = other.oemHeatingVariant;
    heatingActuatorMode = other.heatingActuatorMode;
    furtherSetting12 = other.furtherSetting12;
    furtherSetting13 = other.furtherSetting13;
    sendParameter4 = other.sendParameter4;
    setPoint2 = other.setPoint2;
    humiditySwitchPoint = other.humiditySwitchPoint;
    humidityHysteresis = other.humidityHysteresis;
    temperatureOffset = other.temperatureOffset;
    humidityOffset = other.humidityOffset;
    wheelOffset = other.wheelOffset;
    humiditySendMode = other.humiditySendMode;
    humiditySendParameter1 = other.humiditySendParameter1;
    humiditySendParameter2 = other.humiditySendParameter2;
    humiditySendParameter3 = other.humiditySendParameter3;
    humiditySendStep = other.humiditySendStep;
    humidityCyclicSending = other.humidityCyclicSending;
    humidityCyclicInterval = other.humidityCyclicInterval;
    secondSendParameter1 = other.secondSendParameter1;
    secondSendParameter2 = other.secondSendParameter2;
    secondSendParameter3 = other.secondSendParameter3;
    secondSendParameter4 = other.secondSendParameter4;
    secondSendStep = other.secondSendStep;
    secondComfort = other.secondComfort;
    secondEco = other.secondEco;
}

// The scan interval (column 4) serves both channels, so it comes from the row between the
// temperature and the humidity step.
void CRCFeuchte::ApplySendSteps() {
    const SendStepTable& temperature = CRaumcontroller::kSendSteps;
    NormalizeSendStep(sendStep);
    NormalizeSendStep(secondSendStep);
    NormalizeSendStep(humiditySendStep);
    ::ApplySendSteps(temperature, sendStep, &sendParameter1, &sendParameter2, &sendParameter3);
    ::ApplySendSteps(temperature, secondSendStep, &secondSendParameter1, &secondSendParameter2,
                     &secondSendParameter3);
    ::ApplySendSteps(kHumiditySendSteps, humiditySendStep, &humiditySendParameter1,
                     &humiditySendParameter2, &humiditySendParameter3);
    sendParameter4 = temperature[static_cast<std::size_t>((humiditySendStep + sendStep) / 2)][3];
    secondSendParameter4 =
        temperature[static_cast<std::size_t>((humiditySendStep + secondSendStep) / 2)][3];
}

void CRCFeuchte::FindSendSteps() {
    sendStep = ::FindSendSteps(CRaumcontroller::kSendSteps, sendParameter1);
    secondSendStep = ::FindSendSteps(CRaumcontroller::kSendSteps, secondSendParameter1);
    humiditySendStep = ::FindSendSteps(kHumiditySendSteps, humiditySendParameter1);
}

void CRCFeuchte::Serialize(CArchive& ar) {
    const std::int32_t version = ExchangeRecordVersion(ar, 2);
    ar.ReservedDwords(2);
    ar.Exchange(oemHeatingVariant);
    ExchangeFields(ar,
                   {&sendMode, &cyclicSending, &cyclicInterval, &hysteresis, &setPoint1, &setPoint2,
                    &sendParameter1, &sendParameter2, &sendParameter3, &sendStep, &sendParameter4});
    ExchangeFields(ar, {&humiditySwitchPoint, &humidityHysteresis, &temperatureOffset,
                        &humidityOffset, &wheelOffset, &humiditySendMode, &humiditySendParameter1,
                        &humiditySendParameter2, &humiditySendParameter3, &humiditySendStep,
                        &humidityCyclicSending, &humidityCyclicInterval});
    ExchangeFields(ar, {&heatingActuatorMode, &furtherSetting12, &furtherSetting13});
    ExchangeFields(ar, {&secondSendParameter1, &secondSendParameter2, &secondSendParameter3,
                        &secondSendStep, &secondComfort, &secondEco, &secondSendParameter4});
    ar.ReservedDwords(28);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    if (ar.IsLoading()) UpgradeOldRecord(version);
}

// Every version carries every item; older ones only held no meaningful values in some.
void CRCFeuchte::UpgradeOldRecord(std::int32_t version) {
    if (version == 0) oemHeatingVariant = 0;
    if (version <= 1) {
        secondComfort = kComfortSetPoint;
        secondSendStep = kDefaultSendStep;
        secondEco = kEcoSetPoint;
        ApplySendSteps();
    }
}
