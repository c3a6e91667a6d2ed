#include "images/UnkeptMembers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "images/HeldRanges.h"
#include "images/ImageEncoding.h"
#include "images/MemberRows.h"
#include "images/ParameterImage.h"
#include "images/RoomManagerImage.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/ModelServices.h"
#include "platform/ProgramServices.h"

namespace {

constexpr int kRouter = 69;

// --- the router's WH factor, by its row ---

void KeepWhFactor(CComp& c) {
    const memberrows::Row<CCelvanaRouter>& row = RouterWhFactorRow();
    memberrows::PutMember(c.parameterImage, row.width, row.scale, c.celvanaRouter.*row.member,
                          row.address);
}

void TakeBackWhFactor(CComp& c) {
    const memberrows::Row<CCelvanaRouter>& row = RouterWhFactorRow();
    if (!ImageFits(c.parameterImage, row.address, 2)) return;
    c.celvanaRouter.*row.member = memberrows::FromStored(
        row.scale, memberrows::GetValue(c.parameterImage, row.width, row.address));
}

// --- the Divo-Zovavez's low-battery beeper: one byte of its security settings ---

std::int32_t& LowBatteryBeeper(CComp& c) {
    return c.roomManager.securityGeneral.lowBatteryBeeper;
}

void KeepLowBatteryBeeper(CComp& c) {
    if (const std::optional<std::size_t> at = LowBatteryBeeperAddress(c)) {
        ImagePutByte(c.parameterImage, LowBatteryBeeper(c), *at);
    }
}

void TakeBackLowBatteryBeeper(CComp& c) {
    const std::optional<std::size_t> at = LowBatteryBeeperAddress(c);
    if (at && ImageFits(c.parameterImage, *at, 1)) {
        LowBatteryBeeper(c) = ImageGetByte(c.parameterImage, *at);
    }
}

// --- the own serial number, in the sample-case block ---

void KeepOwnSerial(CComp& c) {
    ImagePutU32(c.parameterImage, c.ownSerial, imageaddr::kOwnSerial);
}

// A component put into a slot since its image last held the block (the image's slot is 0) took
// its id as its own serial number; a file of a program that did not keep it holds the device's
// bytes there.
void TakeBackOwnSerial(CComp& c) {
    if (!ImageFits(c.parameterImage, imageaddr::kOwnSerial, 4)) return;
    const bool enteredSince =
        c.sampleSlot != 0 && ImageGetByte(c.parameterImage, imageaddr::kSampleCase) == 0;
    if (enteredSince) {
        c.ownSerial = static_cast<std::int32_t>(c.id);
        return;
    }
    c.ownSerial = static_cast<std::int32_t>(ImageGetU32(c.parameterImage, imageaddr::kOwnSerial));
}

// Looked at for every device a project file holds, and an image is mostly zeros: eight bytes
// at a time.
bool HoldsNothing(const CComp& c) {
    const std::vector<std::uint8_t>& image = c.parameterImage;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= image.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, image.data() + at, sizeof word);
        if (word != 0) return false;
    }
    return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at), image.end(),
                       [](std::uint8_t b) { return b == 0; });
}

}  // namespace

void KeepUnkeptMembersInImage(CComp& comp) {
    if (comp.parameterImage.size() < CComp::kImageSize) return;
    KeepOwnSerial(comp);
    if (comp.type == kRouter) KeepWhFactor(comp);
    if (devicetypes::IsRoomManagerType(comp.type)) KeepLowBatteryBeeper(comp);
}

void TakeBackUnkeptMembers(CComp& comp) {
    if (HoldsNothing(comp)) return;
    TakeBackOwnSerial(comp);
    if (comp.type == kRouter) TakeBackWhFactor(comp);
    if (devicetypes::IsRoomManagerType(comp.type)) TakeBackLowBatteryBeeper(comp);
}

void InstallUnkeptMembers(ProgramServices& services) {
    ModelServicesOf(services).keepUnkeptMembers = &KeepUnkeptMembersInImage;
    ModelServicesOf(services).takeBackUnkeptMembers = &TakeBackUnkeptMembers;
}
