#pragma once
// The codec between a component's settings and the image of its device's parameter memory.
//
// BuildParameterImage writes the blocks still to be loaded (pendingMask) into the component's
// image just before the device loader transfers them; DecodeParameterImage turns one block read
// back from the device (mode = exactly that block's bit) into settings again.
//
// This file holds the frame and the blocks every device type shares (header, name, password,
// position and areas, sample case, measurement block) and the four tables. The blocks that depend
// on the device type come from DeviceBlocks.h, the Divo-Zovavez's from RoomManagerImage.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "images/MemberRows.h"
#include "model/LoadBlocks.h"

class CComp;
struct ProgramServices;
struct ProgramState;

// Fixed addresses of the common blocks in device memory.
namespace imageaddr {
constexpr std::size_t kSampleSerial = 4;
constexpr std::size_t kType = 8;
constexpr std::size_t kSwMajor = 10;
constexpr std::size_t kSwMinor = 11;
constexpr std::size_t kHwWord1 = 12;
constexpr std::size_t kHwWord2 = 13;
constexpr std::size_t kTargetSlots = 14;
constexpr std::size_t kDelayClass = 16;
constexpr std::size_t kPlanX = 26;
constexpr std::size_t kPlanY = 27;
constexpr std::size_t kPassword = 30;
constexpr std::size_t kPasswordCrc = 47;
constexpr std::size_t kAux27Flag = 49;
constexpr std::size_t kName = 50;
constexpr std::size_t kNameWidth = 22;
constexpr std::size_t kAux24 = 72;
constexpr std::size_t kTail = 100;
constexpr std::size_t kAreaRecord = 120;
constexpr std::size_t kPositionExtension = 129;
constexpr std::size_t kMeasurement = 280;
constexpr std::size_t kSampleCase = 300;
constexpr std::size_t kOwnSerial = kSampleCase + 9;  // not kept by the project file
constexpr std::size_t kNeighbours = 900;
constexpr int kNeighbourRecords = 50;
}  // namespace imageaddr

// The record changes a load makes before it builds the image: the sensor entries take the order
// the device's table gets (CComp::MoveSensorEntryForward), a device without a password takes the
// project's as soon as its links or its name are loaded (its password marked), a password to load
// gets its check word (aux4), and a target slot removed in the program is emptied (its slot and
// the table marked), whatever is pending. A commit asking what a load would write applies them
// to its copies.
void ApplyLoadRules(const ProgramServices& services, CComp& comp);
// Fills the component's image for every pending block (the name always) from the record, which
// it leaves as it is: only the images change. The services give the project password and the
// live document a room manager's image is built for.
void BuildParameterImage(const ProgramServices& services, CComp& comp);
// Decodes the block named by `mode` (one block bit); any other mode does nothing. The services
// give the passwords a device's password is compared with.
void DecodeParameterImage(const ProgramServices& services, CComp& comp, std::uint32_t mode);

// The values a field of the component that the measurement block carries can take so that the
// device gives them back as they are (its width and sign there); nothing when the device type's
// block does not carry the field. `field` points into `comp`.
struct StoredRange {
    std::int64_t lowest;
    std::int64_t highest;
};
std::optional<StoredRange> MeasurementFieldRange(const CComp& comp, const std::int32_t* field);

// What the header block keeps of the component's aux field (CComp::Aux): one byte, the ACK
// time-out in tens of milliseconds; nothing for a field the header does not carry.
std::optional<memberrows::HeldRange> HeaderFieldHeld(int aux);

// The project password as the codec sees it: the live project's unless the services name a
// source. The builder gives it to a device without a password; the password decoder compares
// with it.
std::string ImageProjectPassword(const ProgramServices& services);

// During a password-selective read-in the loader names the password given for it; a device
// password equal to it does not count as foreign. std::nullopt outside such a read-in.
void SetSelectiveReadInPassword(ProgramState& state, std::optional<std::string> password);
