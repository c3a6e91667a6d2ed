/*
 * Converts clock times to one-byte switching times and back, and passes week programmes through
 * the archive. A programme's Serialize hands the archive on to each of its ranges, so the order of
 * the calls there and in the range's own Serialize is the layout of the stored record. Changing
 * that order, or the reserved counts, changes the record.
 */
#include "roommanager/Zeitprogramm.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CBereich, CObject)
ZK_IMPLEMENT_SERIAL(CZeitprogramm, CObject)
ZK_IMPLEMENT_SERIAL(CChannel, CObject)

std::uint8_t SwitchTimeToByte(std::int32_t hour, std::int32_t minute) {
    // 6:35 gives 6 * 8 + 35 / 10 = 51, which reads back as 6:30. Nothing is checked here: hours
    // must stay within 0..31 to fit the byte.
    return static_cast<std::uint8_t>(hour * 8 + minute / 10);
}

void SwitchTimeFromByte(std::uint8_t value, std::int32_t& hour, std::int32_t& minute) {
    hour = value / 8;
    minute = (value % 8) * 10;
}

// --- CBereich ---

CBereich::CBereich(std::int32_t startHour, std::int32_t startMinute, std::int32_t endHour,
                   std::int32_t endMinute) {
    Set(startHour, startMinute, endHour, endMinute);
}

void CBereich::Set(std::int32_t startHour_, std::int32_t startMinute_, std::int32_t endHour_,
                   std::int32_t endMinute_) {
    startHour = startHour_;
    startMinute = startMinute_;
    endHour = endHour_;
    endMinute = endMinute_;
}

void CBereich::CopyFrom(const CBereich& other) {
    *this = other;
}

void CBereich::Serialize(CArchive& ar) {
    ar.Exchange(startHour);
    ar.Exchange(startMinute);
    ar.Exchange(endHour);
    ar.Exchange(endMinute);
    ar.ReservedDwords(4);
}

// --- CZeitprogramm ---

CZeitprogramm::CZeitprogramm(std::int32_t startHour, std::int32_t startMinute, std::int32_t endHour,
                             std::int32_t endMinute) {
    for (int day = 0; day < kDays; ++day)
        Range(day, 0).Set(startHour, startMinute, endHour, endMinute);
}

void CZeitprogramm::CopyFrom(const CZeitprogramm& other) {
    *this = other;
}

void CZeitprogramm::Serialize(CArchive& ar) {
    ar.Exchange(firstValue);
    ar.ReservedDwords(3);
    ar.ReservedStrings(2);
    for (auto& level : levels) ar.Exchange(level);
    // The ranges follow day by day: range 1 of day 2 is element 2 * 3 + 1 = 7 of the 21.
    for (auto& range : ranges) range.Serialize(ar);
}

// --- CChannel ---

CChannel::CChannel(std::int32_t sensorSerial_, std::int32_t sensorType_, std::int32_t sensorMode_,
                   std::int32_t sensorChannel_, std::int32_t thirdValue_)
    : sensorSerial(sensorSerial_),
      sensorChannel(sensorChannel_),
      thirdValue(thirdValue_),
      fourthValue(0),
      sensorType(sensorType_),
      sensorMode(sensorMode_) {}

void CChannel::Serialize(CArchive&) {}
