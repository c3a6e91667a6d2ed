/*
 * Moves values between a component's record and the byte image of its device, block by block in
 * both directions. A load runs ApplyLoadRules before BuildParameterImage, because the rules can
 * mark further blocks pending and the build goes by those marks. Reading back takes one block per
 * call of DecodeParameterImage; identification has to come before the blocks whose layout depends
 * on the type or version it delivers. Small tables describe the header and measurement blocks, and
 * the range queries at the end use the same tables, so they agree with what the codec stores.
 */
#include "images/ParameterImage.h"

#include <limits>
#include <utility>

#include "images/DeviceBlocks.h"
#include "images/ImageEncoding.h"
#include "images/ImagesServices.h"
#include "images/ImagesState.h"
#include "images/RoomManagerImage.h"
#include "images/TableBlocks.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/RfSettings.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/SettingsReadOnce.h"

namespace {

constexpr std::uint8_t kAux27Set = 0x55;
constexpr std::uint8_t kAux27Clear = 0xAA;

// The header bytes at 18..25 and the aux fields they hold (21 holds aux14 in tenths).
struct HeaderByte {
    std::size_t address;
    int aux;
};
// The aux numbers do not follow the addresses (18 holds aux9, 19 holds aux8), so the pairs are
// listed. Build, decode and HeaderFieldHeld all walk this table. Address 21 is kept apart because
// its value is scaled, and 22 is not touched by the header steps.
constexpr HeaderByte kHeaderBytes[] = {{18, 9}, {19, 8}, {20, 10}, {23, 11}, {24, 12}, {25, 13}};
constexpr std::size_t kHeaderTenths = 21;
constexpr int kHeaderTenthsAux = 14;

// --- measurement block at 280: its layout by type ---

enum class Width { I8, I16, U16, U32 };
// The order matters: FieldOf turns the first eight enumerators into aux numbers by adding 16, so
// Aux19, with the value 3, becomes 16 + 3 = 19. A new enumerator must not go before or between
// them. Aux24 is absent because it has its own address outside this block.
enum class Field {
    Aux16,
    Aux17,
    Aux18,
    Aux19,
    Aux20,
    Aux21,
    Aux22,
    Aux23,
    Aux25,
    Aux26,
    Limit1,
    Limit2,
    Limit3,
    Limit4
};
// The offset counts from imageaddr::kMeasurement, so offset 8 is address 288. The width belongs to
// the layout and not to the field: Limit1 takes one byte for humidity and two for an analog input.
struct MeasurementField {
    std::size_t offset;
    Width width;
    Field field;
};
using Layout = std::span<const MeasurementField>;

// Fields are packed without alignment, so 16-bit values may start at odd offsets. There is no
// Aux16 here, which puts Aux18 at offset 1 instead of the 2 it has in the old room controller
// layout.
constexpr MeasurementField kHumidityLayout[] = {
    {0, Width::I8, Field::Aux17},  {1, Width::I16, Field::Aux18}, {3, Width::U16, Field::Aux22},
    {5, Width::U16, Field::Aux23}, {7, Width::I8, Field::Limit1}, {8, Width::I16, Field::Limit2}};
// The longest layout: its last field ends at offset 15, which is address 295. The sample case
// starts at 300, so a layout has at most 20 bytes before it would overwrite that block.
constexpr MeasurementField kAnalogInputLayout[] = {
    {0, Width::I8, Field::Aux16},    {1, Width::I8, Field::Aux17},
    {2, Width::I16, Field::Aux18},   {4, Width::I8, Field::Aux19},
    {5, Width::I8, Field::Aux20},    {6, Width::I16, Field::Aux21},
    {8, Width::I16, Field::Limit1},  {10, Width::I16, Field::Limit2},
    {12, Width::I16, Field::Limit3}, {14, Width::I16, Field::Limit4}};
constexpr MeasurementField kImpulseLayout[] = {{0, Width::U32, Field::Aux25},
                                               {4, Width::U32, Field::Aux26}};
constexpr MeasurementField kEnergyLayout[] = {{0, Width::U32, Field::Aux25},
                                              {4, Width::I8, Field::Limit1},
                                              {5, Width::I8, Field::Limit2},
                                              {6, Width::I8, Field::Limit3}};
constexpr MeasurementField kOldRoomControllerLayout[] = {{0, Width::I8, Field::Aux16},
                                                         {1, Width::I8, Field::Aux17},
                                                         {2, Width::I16, Field::Aux18},
                                                         {4, Width::U16, Field::Aux22},
                                                         {6, Width::U16, Field::Aux23}};
constexpr MeasurementField kCommonLayout[] = {
    {0, Width::I8, Field::Aux16}, {1, Width::I8, Field::Aux17}, {2, Width::I16, Field::Aux18},
    {4, Width::I8, Field::Aux19}, {5, Width::I8, Field::Aux20}, {6, Width::I16, Field::Aux21}};

// Depends on type and swMajor, so both must be current before the block is built or decoded. A
// room controller (type 5) judged by an outdated major version would have its Aux18 looked up at
// 282 instead of 281, or the reverse.
Layout MeasurementLayout(const CComp& c) {
    switch (c.type) {
        case 51:
            return kHumidityLayout;
        case 24:
            return kAnalogInputLayout;
        case 5:
            return c.swMajor >= version_gate::kRoomControllerTwoThresholds
                       ? Layout(kHumidityLayout)
                       : Layout(kOldRoomControllerLayout);
        case 53:
            return kImpulseLayout;
        case 54:
            return kEnergyLayout;
        default:
            return kCommonLayout;
    }
}

// Returns a reference so that one mapping serves three uses: the build reads through it, the
// decoder assigns through it, and MeasurementFieldRange compares its address.
std::int32_t& FieldOf(CComp& c, Field f) {
    switch (f) {
        case Field::Aux25:
            return c.aux25;
        case Field::Aux26:
            return c.aux26;
        case Field::Limit1:
            return c.limit1;
        case Field::Limit2:
            return c.limit2;
        case Field::Limit3:
            return c.limit3;
        case Field::Limit4:
            return c.limit4;
        default:
            return c.Aux(16 + static_cast<int>(f));  // Aux16 .. Aux23 come first
    }
}

void PutMeasurementField(ImageBytes image, std::int32_t value, const MeasurementField& f) {
    const std::size_t at = imageaddr::kMeasurement + f.offset;
    switch (f.width) {
        case Width::I8:
            ImagePutByte(image, value, at);
            break;
        case Width::I16:
            ImagePutI16(image, value, at);
            break;
        case Width::U16:
            ImagePutU16(image, value, at);
            break;
        case Width::U32:
            ImagePutU32(image, value, at);
            break;
    }
}

std::int32_t GetMeasurementField(ConstImageBytes image, const MeasurementField& f) {
    const std::size_t at = imageaddr::kMeasurement + f.offset;
    switch (f.width) {
        case Width::I8:
            return ImageGetI8(image, at);
        case Width::I16:
            return ImageGetI16(image, at);
        case Width::U16:
            return ImageGetU16(image, at);
        case Width::U32:
            // The bit pattern is kept, so a word above 0x7FFFFFFF becomes negative in the record:
            // 0xFFFFFFFF reads as -1.
            return static_cast<std::int32_t>(ImageGetU32(image, at));
    }
    return 0;
}

// A U32 word comes back into the component's signed field, so every value of that field survives.
StoredRange RangeOf(Width width) {
    // These are the limits that a value must keep to in order to come back unchanged: -128 to 127
    // for I8, 0 to 65535 for U16. The signedness has to match what GetMeasurementField reads for
    // the same width.
    switch (width) {
        case Width::I8:
            return {std::numeric_limits<std::int8_t>::min(),
                    std::numeric_limits<std::int8_t>::max()};
        case Width::I16:
            return {std::numeric_limits<std::int16_t>::min(),
                    std::numeric_limits<std::int16_t>::max()};
        case Width::U16:
            return {0, std::numeric_limits<std::uint16_t>::max()};
        case Width::U32:
            break;
    }
    return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
}

// --- build steps of the common blocks ---

void BuildHeader(CComp& c) {
    ImageBytes image = c.parameterImage;
    for (const HeaderByte& h : kHeaderBytes) ImagePutByte(image, c.Aux(h.aux), h.address);
    ImagePutByte(image, ToTenths(c.Aux(kHeaderTenthsAux)), kHeaderTenths);
}

void BuildTail(CComp& c) {
    ImageBytes image = c.parameterImage;
    const TailRecord record = rfsettings::TailRecordOf(c);
    for (std::size_t i = 0; i < record.size(); ++i) {
        ImagePutByte(image, record[i], imageaddr::kTail + i);
    }
}

void BuildPositionAndAreas(CComp& c) {
    ImageBytes image = c.parameterImage;
    // Plan positions reach 2000 by 1000 tenths, more than a byte can hold. The low bytes go to 26
    // and 27, and what does not fit of both coordinates goes into the shared extension byte at
    // 129.
    const PackedPosition p = PackPlanPosition(c.x, c.y);
    ImagePutByte(image, p.lowX, imageaddr::kPlanX);
    ImagePutByte(image, p.lowY, imageaddr::kPlanY);
    ImagePutByte(image, p.extension, imageaddr::kPositionExtension);
    ImagePutAreaRecord(image, c.area1, c.area2, c.area3, imageaddr::kAreaRecord);
}

void BuildSampleCase(CComp& c) {
    ImageBytes image = c.parameterImage;
    // With a = 300 the slot is at 300, the two sample bounds at 301 and 305, the own serial at
    // 309, three single bytes at 313 to 315 and aux15 at 316. Addresses 318 and 319 are skipped,
    // and the third image starts at 320. DecodeSampleCase repeats these offsets and must stay in
    // step.
    constexpr std::size_t a = imageaddr::kSampleCase;
    ImagePutByte(image, c.sampleSlot, a);
    ImagePutU32(image, c.sampleFirst, a + 1);
    ImagePutU32(image, c.sampleLast, a + 5);
    ImagePutU32(image, c.ownSerial, imageaddr::kOwnSerial);
    ImagePutByte(image, c.aux28, a + 13);
    ImagePutByte(image, c.aux29, a + 14);
    ImagePutByte(image, c.aux30, a + 15);
    ImagePutU16(image, c.Aux(15), a + 16);
    // A short or empty third image is filled up with zeros, so no bytes of an earlier build remain
    // behind it; anything beyond kThirdImageSize is left out.
    for (std::size_t i = 0; i < CComp::kThirdImageSize; ++i) {
        ImagePutByte(image, i < c.thirdImage.size() ? c.thirdImage[i] : 0, a + 20 + i);
    }
}

void BuildMeasurement(CComp& c) {
    for (const MeasurementField& f : MeasurementLayout(c)) {
        PutMeasurementField(c.parameterImage, FieldOf(c, f.field), f);
    }
}

// A device without a password gets the project's as soon as anything that needs it is loaded.
void AdoptProjectPassword(const ProgramServices& services, CComp& c) {
    using namespace loadblocks;
    if (!c.IsBlockPending(services.State(), kSensorTable | kTargetTable | kName | kRoutingTable))
        return;
    if (!c.password.empty()) return;
    std::string project = ImageProjectPassword(services);
    if (project.empty()) return;
    c.password = std::move(project);
    // This mark makes the rest of the load take notice: ApplyLoadRules then computes the check
    // word and BuildParameterImage writes the password. When the project has no password either,
    // the function returns earlier and marks nothing.
    c.pendingMask |= kPassword;
}

void BuildPassword(CComp& c) {
    ImagePutPassword(c.parameterImage, c.password, imageaddr::kPassword);
}

void BuildTypeParameters(CComp& c) {
    ImageBytes image = c.parameterImage;
    // Any byte but the clear mark reads as set: the byte of a device (no longer only planned)
    // that already says what the component holds stays as the device has it.
    const bool heldAsSet = ImageGetByte(image, imageaddr::kAux27Flag) != kAux27Clear;
    // For example, a device byte of 0x00 with aux27 = 1 already counts as set and is not replaced
    // by 0x55. For a planned component the byte is written in any case, since the image does not
    // yet reflect a real device.
    const bool kept = c.planned == 0 && heldAsSet == (c.aux27 != 0);
    if (c.type != devicetypes::kHeatingActuator && !kept) {
        ImagePutByte(image, c.aux27 != 0 ? kAux27Set : kAux27Clear, imageaddr::kAux27Flag);
    }
    // Address 72 is the first byte after the name, which fills 50 to 71, so the name width cannot
    // grow without running into this value.
    if (c.type == devicetypes::kRadiatorThermostat) ImagePutByte(image, c.aux24, imageaddr::kAux24);
    BuildParameterBlock(c);
}

// --- decode steps of the common blocks ---

// Whether the component still carries the name it got when found on the radio (that of a
// placeholder kind while its kind was not yet known), or none.
bool HasFoundOnRadioName(const CComp& c) {
    for (int kind : {32, 33, 36, 37}) {
        if (c.name == devicetypes::GetFoundDeviceName(kind)) return true;
    }
    return c.name.empty() || c.name == devicetypes::GetFoundDeviceName(c.type);
}

void DecodeName(CComp& c) {
    // An image that ends before address 72 cannot hold the whole name field; the component then
    // keeps its name.
    if (c.parameterImage.size() < imageaddr::kName + imageaddr::kNameWidth) return;
    std::string stored = ImageGetString(c.parameterImage, imageaddr::kName, imageaddr::kNameWidth);
    // A device that never got a name keeps the one the project gave it; one found on the radio is
    // "unbekannt" for its kind: an empty name leaves no label on the plan and holes in messages.
    if (stored.empty()) {
        if (HasFoundOnRadioName(c)) c.name = devicetypes::GetFoundDeviceName(c.type);
        return;
    }
    c.name = std::move(stored);
    // Below this point a stored name that is just the fixed type name gets replaced by the default
    // name. That comparison needs the type, so it waits until identification has been read.
    if (!c.IsBlockRead(loadblocks::kIdentification, false)) return;
    // foundOnRadio is set by DecodePassword for a device with a foreign password. Such a device
    // keeps its name as read, which works only if its password was decoded before its name.
    if (c.IsSpecialKind32To40() || c.foundOnRadio != 0) return;
    const std::string fixed = c.GetFixedTypeName(false);
    const std::string variant = c.GetFixedTypeName(true);
    const bool isFixedName =
        (!fixed.empty() && c.name == fixed) || (!variant.empty() && c.name == variant);
    if (!isFixedName) return;
    std::string defaultName = c.GetDefaultTypeName();
    if (defaultName == c.name) return;
    c.name = std::move(defaultName);
    // The device still holds the old text, so the name is marked for loading. The return above
    // spares a load when both names are equal.
    c.pendingMask |= loadblocks::kName;
}

void DecodePassword(const ProgramServices& services, CComp& c) {
    c.password = ImageGetString(c.parameterImage, imageaddr::kPassword, kPasswordWidth);
    const std::optional<std::string>& selective = ImagesStateOf(services.State()).selectiveReadInPassword;
    // An empty password is never foreign. If the project uses A and a selective read-in names B, a
    // device with A or B is accepted and one with C counts as foreign. Without a selective
    // password just the project's is compared.
    const bool foreign = !c.password.empty() && c.password != ImageProjectPassword(services) &&
                         (!selective || c.password != *selective);
    c.foundOnRadio = foreign ? 1 : 0;
    // The check word is computed from the password just decoded, not taken from the image.
    c.aux4 = StoredPasswordCrc(c.password);
}

// The versions are taken before the table kinds are judged: whether an analog input keeps a
// routing table depends on the major version just read, not on the one the component had.
void DecodeIdentification(CComp& c, const DefaultCodes& codes) {
    ConstImageBytes image = c.parameterImage;
    // The type is stored first because everything below depends on it: which sub-object gets a
    // copy of the minor version, which one starts from its defaults, and which tables the device
    // has.
    c.type = ImageGetU16(image, imageaddr::kType);
    c.swMajor = ImageGetByte(image, imageaddr::kSwMajor);
    c.swMinor = ImageGetByte(image, imageaddr::kSwMinor);
    c.hwWord1 = ImageGetByte(image, imageaddr::kHwWord1);
    c.hwWord2 = ImageGetByte(image, imageaddr::kHwWord2);
    c.targetSlots = ImageGetByte(image, imageaddr::kTargetSlots);
    if (c.type == 24) c.analogIn.softwareVersion = c.swMinor;
    if (c.type == 53) c.impulsIn.softwareVersion = c.swMinor;
    if (c.type == 50) c.fbDisplay.ResetToDefaults(codes);
    if (devicetypes::IsRoomManagerType(c.type)) c.roomManager.CreateDefaultObjects();
    using namespace loadblocks;
    // A table that this device does not have is marked as read, since no read will deliver it.
    // Bits are just added here; none are taken away.
    if (!c.HasTargetTable()) c.readMask |= kTargetTable;
    if (!c.HasSensorTable()) c.readMask |= kSensorTable;
    if (!c.HasRoutingTable()) c.readMask |= kRoutingTable;
    if (!c.IsMainsPowered()) c.readMask |= kTableConfirmation;
}

void DecodePositionAndAreas(CComp& c) {
    ConstImageBytes image = c.parameterImage;
    const std::uint8_t marker = ImageGetByte(image, imageaddr::kAreaRecord);
    const int number = marker & 0x0F;
    // The top two bits must be 10 and the low four at least 1. So 0x81 is accepted and delivers
    // the areas, while 0x80, 0x00 and 0xFF are rejected and clear them. A marker such as 0x82 is
    // accepted too, but the areas then stay as the component has them.
    const bool accepted = (marker & 0xC0) == 0x80 && number >= 1;
    if (!accepted) {
        c.area1 = c.area2 = c.area3 = 0;
    } else if (number == 1) {
        // The area numbers sit in every second byte of the record, at 121, 123 and 125.
        c.area1 = ImageGetByte(image, imageaddr::kAreaRecord + 1);
        c.area2 = ImageGetByte(image, imageaddr::kAreaRecord + 3);
        c.area3 = ImageGetByte(image, imageaddr::kAreaRecord + 5);
    }
    PackedPosition p;
    p.lowX = ImageGetByte(image, imageaddr::kPlanX);
    p.lowY = ImageGetByte(image, imageaddr::kPlanY);
    // The extension byte counts only together with an accepted area record. Otherwise the position
    // comes from the low bytes alone.
    p.extension = accepted ? ImageGetByte(image, imageaddr::kPositionExtension) : 0;
    std::int32_t tenthX = 0;
    std::int32_t tenthY = 0;
    UnpackPlanPosition(p, tenthX, tenthY);
    // The limits are in tenths and 0 lies outside them, so a position of zero means not placed.
    // The component then keeps its old x and y and just loses the placed mark.
    if (tenthX < 1 || tenthX > 2000 || tenthY < 1 || tenthY > 1000) {
        c.placed = 0;
        return;
    }
    c.x = FromTenths(tenthX);
    c.y = FromTenths(tenthY);
    c.placed = 1;
}

void DecodeHeader(CComp& c) {
    ConstImageBytes image = c.parameterImage;
    for (const HeaderByte& h : kHeaderBytes) c.Aux(h.aux) = ImageGetByte(image, h.address);
    // Reverses the scaling of BuildHeader: the byte counts tens of milliseconds, so 15 stands for
    // 150 ms.
    c.Aux(kHeaderTenthsAux) = FromTenths(ImageGetByte(image, kHeaderTenths));
}

// Reads nine bytes, 100 to 108, as two 32-bit words and a single byte. The build takes its bytes
// from rfsettings::TailRecordOf, so a change of the layout there has to be followed here.
void DecodeTail(CComp& c) {
    ConstImageBytes image = c.parameterImage;
    c.aux1 = static_cast<std::int32_t>(ImageGetU32(image, imageaddr::kTail));
    c.aux2 = static_cast<std::int32_t>(ImageGetU32(image, imageaddr::kTail + 4));
    c.aux3 = ImageGetByte(image, imageaddr::kTail + 8);
}

void DecodeSampleCase(CComp& c) {
    ConstImageBytes image = c.parameterImage;
    constexpr std::size_t a = imageaddr::kSampleCase;
    c.sampleSlot = ImageGetByte(image, a);
    c.sampleFirst = static_cast<std::int32_t>(ImageGetU32(image, a + 1));
    c.sampleLast = static_cast<std::int32_t>(ImageGetU32(image, a + 5));
    c.ownSerial = static_cast<std::int32_t>(ImageGetU32(image, imageaddr::kOwnSerial));
    c.aux28 = ImageGetByte(image, a + 13);
    c.aux29 = ImageGetByte(image, a + 14);
    c.aux30 = ImageGetByte(image, a + 15);
    c.Aux(15) = ImageGetU16(image, a + 16);
    // Sets the length first, so that the indexed writes below are valid even if the component had
    // no third image. After decoding it has the full size.
    c.thirdImage.assign(CComp::kThirdImageSize, 0);
    for (std::size_t i = 0; i < CComp::kThirdImageSize; ++i) {
        c.thirdImage[i] = ImageGetByte(image, a + 20 + i);
    }
}

void DecodeMeasurement(CComp& c) {
    for (const MeasurementField& f : MeasurementLayout(c)) {
        FieldOf(c, f.field) = GetMeasurementField(c.parameterImage, f);
    }
}

void DecodeTypeParameters(const ProgramServices& services, CComp& c) {
    ConstImageBytes image = c.parameterImage;
    if (c.type != devicetypes::kHeatingActuator) {
        // 0xAA gives 0; 0x55, 0x00 and 0xFF all give 1. BuildTypeParameters judges the byte by the
        // same rule, and both leave it alone for a heating actuator.
        c.aux27 = ImageGetByte(image, imageaddr::kAux27Flag) == kAux27Clear ? 0 : 1;
    }
    if (c.type == devicetypes::kRadiatorThermostat)
        c.aux24 = ImageGetByte(image, imageaddr::kAux24);
    DecodeParameterBlock(c);
    if (devicetypes::IsRoomManagerType(c.type)) ParseRoomManagerImage(services, c);
}

}  // namespace

// --- the project password ---

std::string ImageProjectPassword(const ProgramServices& services) {
    const std::function<std::string()>& source = ImagesServicesOf(services).projectPasswordSource;
    // The fallback depends on whether a source is set, not on what it returns: an empty string
    // from the source is passed on as it is.
    return source ? source() : GetProjectPassword(services.State());
}

void SetSelectiveReadInPassword(ProgramState& state, std::optional<std::string> password) {
    // The value stays in the program state until the next call replaces it. The loader has to pass
    // std::nullopt when the read-in ends, or later reads would go on accepting this password.
    ImagesStateOf(state).selectiveReadInPassword = std::move(password);
}

// --- the load's rules and the two operations ---

void ApplyLoadRules(const ProgramServices& services, CComp& c) {
    c.MoveSensorEntryForward();
    AdoptProjectPassword(services, c);
    // Comes after AdoptProjectPassword on purpose: a password taken from the project has just been
    // marked pending, and its check word is computed in the same pass.
    if (c.IsBlockPending(services.State(), loadblocks::kPassword)) {
        c.aux4 = StoredPasswordCrc(c.password);
    }
    RemoveDeletedTargets(c);
}

void BuildParameterImage(const ProgramServices& services, CComp& c) {
    using namespace loadblocks;
    ProgramState& state = services.State();
    ImagePutString(c.parameterImage, c.name, imageaddr::kName, imageaddr::kNameWidth);
    if (c.IsBlockPending(state, kSampleSerial)) {
        ImagePutU32(c.parameterImage, c.sampleSerial, imageaddr::kSampleSerial);
    }
    if (c.IsBlockPending(state, kDelayClass)) {
        ImagePutU16(c.parameterImage, c.delayClassCode, imageaddr::kDelayClass);
    }
    if (c.IsBlockPending(state, kRadioTest)) BuildHeader(c);
    if (c.IsBlockPending(state, kTail)) BuildTail(c);
    if (c.IsBlockPending(state, kPositionAndAreas)) BuildPositionAndAreas(c);
    // After the area record, so that with both bits pending the record ends up cleared.
    if (c.IsBlockPending(state, kClearAreas)) {
        ImageClear(c.parameterImage, imageaddr::kAreaRecord, kAreaRecordBytes);
    }
    if (c.IsBlockPending(state, kSampleCase)) BuildSampleCase(c);
    if (c.IsBlockPending(state, kMeasurement)) BuildMeasurement(c);
    if (c.IsBlockPending(state, kPassword)) BuildPassword(c);
    // The three table builders are called whatever is pending; they receive the program state and
    // the component, so a check of the pending bits is up to them.
    BuildSensorTable(state, c);
    BuildRoutingTable(state, c);
    BuildTargetTable(state, c);
    if (c.IsBlockPending(state, kExtraParameters)) BuildExtraBlock(c);
    if (c.IsBlockPending(state, kParameters)) BuildTypeParameters(c);
    // Not tied to a block bit here: a room manager's image is handed to its builder on each call,
    // after the common blocks are in place.
    if (devicetypes::IsRoomManagerType(c.type)) BuildRoomManagerImage(services, c);
}

void DecodeParameterImage(const ProgramServices& services, CComp& c, std::uint32_t mode) {
    using namespace loadblocks;
    // The mode is compared as a whole, so two bits combined match no case. kSampleSerial and
    // kClearAreas are written by the build but have no case here; kIdentification and
    // kReceptionTable are decoded but have no step in BuildParameterImage.
    switch (mode) {
        case kName:
            DecodeName(c);
            break;
        case kPassword:
            DecodePassword(services, c);
            break;
        case kIdentification:
            DecodeIdentification(c, DefaultCodes(SettingsOf(services)));
            break;
        case kPositionAndAreas:
            DecodePositionAndAreas(c);
            break;
        case kRadioTest:
            DecodeHeader(c);
            break;
        case kDelayClass:
            c.delayClassCode = ImageGetU16(c.parameterImage, imageaddr::kDelayClass);
            break;
        case kTail:
            DecodeTail(c);
            break;
        case kSampleCase:
            DecodeSampleCase(c);
            break;
        case kMeasurement:
            DecodeMeasurement(c);
            break;
        case kSensorTable:
            DecodeSensorTable(c);
            break;
        case kRoutingTable:
            DecodeRoutingTable(c);
            break;
        case kTargetTable:
            DecodeTargetTable(c);
            break;
        case kReceptionTable:
            DecodeNeighbourList(c);
            break;
        case kParameters:
            DecodeTypeParameters(services, c);
            break;
        case kExtraParameters:
            DecodeExtraBlock(c);
            break;
        default:
            break;
    }
}

std::optional<memberrows::HeldRange> HeaderFieldHeld(int aux) {
    for (const HeaderByte& h : kHeaderBytes) {
        if (h.aux == aux) return memberrows::HeldRange{0, 0xFF, 1};
    }
    // The byte counts tens of milliseconds, so the field holds 0 to 2550 ms in steps of 10, while
    // the plain header fields hold 0 to 255 in steps of 1. An aux field stored elsewhere, such as
    // aux15 in the sample case, gives nothing.
    if (aux == kHeaderTenthsAux) return memberrows::HeldRange{0, FromTenths(0xFF), FromTenths(1)};
    return std::nullopt;
}

std::optional<StoredRange> MeasurementFieldRange(const CComp& comp, const std::int32_t* field) {
    // The cast is there because FieldOf takes a changeable component; just addresses are compared
    // and nothing is written.
    CComp& c = const_cast<CComp&>(comp);
    for (const MeasurementField& f : MeasurementLayout(c)) {
        // The match is by address, so a pointer into another copy of the component finds nothing.
        // For limit1 the answer depends on the type: -128 to 127 for type 51, -32768 to 32767 for
        // type 24, and nothing for type 53.
        if (&FieldOf(c, f.field) == field) return RangeOf(f.width);
    }
    return std::nullopt;
}
