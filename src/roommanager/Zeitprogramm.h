#pragma once
// Week time programmes: seven days of up to three switching ranges each, plus three level
// values. Devices with a weekly timer embed them; the image codec turns the ranges into
// switching-time bytes. Also the row record of the actuator dialogs' sensor lists.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Object.h"

// One switching-time byte of device memory: hour * 8 + minutes / 10 (the device keeps tens of
// minutes, so 23:59 is stored as 23:50).
inline constexpr int kSwitchTimeMinuteStep = 10;
std::uint8_t SwitchTimeToByte(std::int32_t hour, std::int32_t minute);
// The inverse: hour = byte / 8, minutes = (byte mod 8) * 10.
void SwitchTimeFromByte(std::uint8_t value, std::int32_t& hour, std::int32_t& minute);

// One time range of a day.
class CBereich : public CObject {
    ZK_DECLARE_SERIAL(CBereich)
public:
    CBereich() = default;
    CBereich(std::int32_t startHour, std::int32_t startMinute, std::int32_t endHour,
             std::int32_t endMinute);

    void Set(std::int32_t startHour, std::int32_t startMinute, std::int32_t endHour,
             std::int32_t endMinute);
    void CopyFrom(const CBereich& other);
    bool operator==(const CBereich&) const = default;
    void Serialize(CArchive& ar) override;

    std::int32_t startHour = 0;
    std::int32_t startMinute = 0;
    std::int32_t endHour = 0;
    std::int32_t endMinute = 0;
};

// A week time programme.
class CZeitprogramm : public CObject {
    ZK_DECLARE_SERIAL(CZeitprogramm)
public:
    static constexpr int kDays = 7;
    static constexpr int kRangesPerDay = 3;
    static constexpr int kRanges = kDays * kRangesPerDay;
    static constexpr int kLevels = 3;

    // Every owner uses the 6:00 to 22:00 programme.
    CZeitprogramm() : CZeitprogramm(6, 0, 22, 0) {}
    // The first range of every day runs from the given start to the given end; the others are
    // 0:00 to 0:00.
    CZeitprogramm(std::int32_t startHour, std::int32_t startMinute, std::int32_t endHour,
                  std::int32_t endMinute);

    // Range `range` (0..2) of day `day` (0..6).
    CBereich& Range(int day, int range) { return ranges[day * kRangesPerDay + range]; }
    const CBereich& Range(int day, int range) const { return ranges[day * kRangesPerDay + range]; }

    void CopyFrom(const CZeitprogramm& other);
    bool operator==(const CZeitprogramm&) const = default;
    // The name stays in memory only; it is not part of the record.
    void Serialize(CArchive& ar) override;

    std::int32_t firstValue = 0;
    std::array<CBereich, kRanges> ranges;  // day-major
    std::array<std::int32_t, kLevels> levels{10, 10, 10};
    std::string name;
};

// One row of an actuator dialog's list of connected sensors. Never stored.
class CChannel : public CObject {
    ZK_DECLARE_SERIAL(CChannel)
public:
    CChannel() = default;
    // The argument order of the dialogs' callers differs from the field order.
    CChannel(std::int32_t sensorSerial, std::int32_t sensorType, std::int32_t sensorMode,
             std::int32_t sensorChannel, std::int32_t thirdValue);

    void Serialize(CArchive& ar) override;

    std::int32_t sensorSerial = 0;
    std::int32_t sensorChannel = 0;
    std::int32_t thirdValue = 0;
    std::int32_t fourthValue = 0;
    std::int32_t sensorType = 0;
    std::int32_t sensorMode = 0;
};
