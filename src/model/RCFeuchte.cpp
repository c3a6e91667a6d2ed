/*
 * Turns three send-step indices, two for temperature and one for humidity, into send parameters,
 * finds the indices again from given parameters, and stores or loads the record. The temperature
 * sets take their rows from CRaumcontroller::kSendSteps and the humidity channel from its own
 * table. A changed index reaches the parameters through ApplySendSteps, which the constructor also
 * runs so that a new object starts with matching values.
 */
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
    *this = other;
}

// The scan interval (column 4) serves both channels, so it comes from the row between the
// temperature and the humidity step.
void CRCFeuchte::ApplySendSteps() {
    const SendStepTable& temperature = CRaumcontroller::kSendSteps;
    // All three indices must be in range before the averages below use them as row numbers without
    // a further check.
    NormalizeSendStep(sendStep);
    NormalizeSendStep(secondSendStep);
    NormalizeSendStep(humiditySendStep);
    ::ApplySendSteps(temperature, sendStep, &sendParameter1, &sendParameter2, &sendParameter3);
    ::ApplySendSteps(temperature, secondSendStep, &secondSendParameter1, &secondSendParameter2,
                     &secondSendParameter3);
    ::ApplySendSteps(kHumiditySendSteps, humiditySendStep, &humiditySendParameter1,
                     &humiditySendParameter2, &humiditySendParameter3);
    // Integer division rounds the average down: humidity step 9 with temperature step 4 gives row
    // 6, so the scan interval is 8 seconds.
    sendParameter4 = temperature[static_cast<std::size_t>((humiditySendStep + sendStep) / 2)][3];
    secondSendParameter4 =
        temperature[static_cast<std::size_t>((humiditySendStep + secondSendStep) / 2)][3];
}

// Parameter 1 alone decides, each in its own table: 20 is row 6 for temperature but row 5 for
// humidity. The other parameters are left as they are.
void CRCFeuchte::FindSendSteps() {
    sendStep = ::FindSendSteps(CRaumcontroller::kSendSteps, sendParameter1);
    secondSendStep = ::FindSendSteps(CRaumcontroller::kSendSteps, secondSendParameter1);
    humiditySendStep = ::FindSendSteps(kHumiditySendSteps, humiditySendParameter1);
}

// Every version carries every item; older ones only held no meaningful values in some.
void CRCFeuchte::Serialize(CArchive& ar) {
    const std::int32_t version = ExchangeRecordHead(ar);
    ExchangeFields(ar,
                   {&sendMode, &cyclicSending, &cyclicInterval, &hysteresis, &setPoint1, &setPoint2,
                    &sendParameter1, &sendParameter2, &sendParameter3, &sendStep, &sendParameter4});
    ExchangeFields(ar, {&humiditySwitchPoint, &humidityHysteresis, &temperatureOffset,
                        &humidityOffset, &wheelOffset, &humiditySendMode, &humiditySendParameter1,
                        &humiditySendParameter2, &humiditySendParameter3, &humiditySendStep,
                        &humidityCyclicSending, &humidityCyclicInterval});
    ExchangeFields(ar, {&heatingActuatorMode, &furtherSetting12, &furtherSetting13});
    ExchangeSecondSet(ar);
    ar.ReservedDwords(28);
    SkipReservedTail(ar);
    // Comes after the last read, because the parameters derived here would otherwise be
    // overwritten by stored ones.
    if (ar.IsLoading() && ResetOldRecordFields(version)) ApplySendSteps();
}
