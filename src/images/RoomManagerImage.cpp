/*
 * Converts a room manager's configuration to and from the byte image held in the component's
 * parameterImage, and lists the image addresses that follow from the project's links. Constant
 * field tables give each record's offsets and encodings; kCoders pairs every block of the address
 * map with functions that build it, parse it and list its rule bytes. Building goes from block to
 * record to field, and PutField leaves a field's bytes alone when they already say what the record
 * says, so the image must still hold its earlier contents when a build starts. Parsing has to take
 * the version and character set from the image first, because record counts, field selection and
 * text decoding depend on them. Both directions share a Context that carries the component, its
 * configuration, the image, the version and the document.
 */
#include "images/RoomManagerImage.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "images/DeviceText.h"
#include "images/HeldRanges.h"
#include "images/RoomManagerLayout.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "roommanager/RoomManagerVersions.h"

namespace rmimage {

// --- the component's data points ---

bool Context::InUse(int dataPoint) const {
    // Counts a data point as used when it appears among the sensor entries or in a target slot;
    // InSensorTable and Targeted each ask for one half of this. The rule functions below build
    // nearly all their use bytes on these three questions.
    return comp.IsDataPointInUse(dataPoint, CComp::kUseSensorEntries | CComp::kUseTargetSlots,
                                 false);
}
bool Context::InSensorTable(int dataPoint) const {
    return comp.IsDataPointInUse(dataPoint, CComp::kUseSensorEntries, false);
}
bool Context::Targeted(int dataPoint) const {
    return comp.IsDataPointInUse(dataPoint, CComp::kUseTargetSlots, false);
}
int Context::OutputSensorSlot(int room) const {
    // Without a live document there is no project to search, and the answer is 0. RoomFeatures
    // takes 0 as "no such sensor", and the SlotNibble encoding puts the number into the high
    // nibble of the room's byte 106.
    return doc ? doc->FindRmOutputSensorSlot(comp, room) : 0;
}

// --- field encodings ---

namespace {

// Width of the energy input's units field. The row at offset 21 and the currency at 31 leave
// exactly these ten bytes, and PutUnits, GetUnits and FieldWidth have to agree on the number.
constexpr std::size_t kUnitsWidth = 10;

// Takes three bytes with the sub value and two without it. FieldWidth must give the same sizes for
// Var and KindIndex, since the comparison before a write saves and restores just that many bytes.
void PutVar(const Context& x, const CRMVar& v, std::size_t at, bool withSub) {
    ImagePutByte(x.image, v.kind, at);
    ImagePutByte(x.image, v.index, at + 1);
    if (withSub) ImagePutByte(x.image, v.sub, at + 2);
}

void GetVar(const Context& x, CRMVar& v, std::size_t at, bool withSub) {
    v.kind = ImageGetByte(x.image, at);
    v.index = ImageGetByte(x.image, at + 1);
    // For a two-byte reference the record's sub value stays as it was, because the image has no
    // byte for it.
    if (withSub) v.sub = ImageGetByte(x.image, at + 2);
}

// The unit, and the second unit right behind its terminating zero when both fit.
void PutUnits(const Context& x, const std::string& unit, const std::string& second,
              std::size_t at) {
    // The length is asked for in the device's character set, since the second text is placed by
    // image bytes and not by characters of the program's string.
    const std::size_t unitLength = DeviceTextLength(unit, x.variant);
    ImagePutDeviceString(x.state, x.comp, x.variant, x.image, unit, at, kUnitsWidth);
    // The sum leaves room for both terminating zeros: lengths 4 and 4 give 9 < 10 and fill the
    // field as 4 + zero + 4 + zero. Lengths 5 and 4 give 10, so the second unit is not written at
    // all rather than cut short.
    if (unitLength + DeviceTextLength(second, x.variant) + 1 < kUnitsWidth) {
        ImagePutDeviceString(x.state, x.comp, x.variant, x.image, second, at + unitLength + 1,
                             kUnitsWidth - 1 - unitLength);
    }
}

// Reads the first unit over the whole width, then finds its end by searching the raw bytes for the
// zero. The decoded string's length would not serve, as the position of the second unit is a count
// of image bytes.
void GetUnits(const Context& x, std::string& unit, std::string& second, std::size_t at) {
    unit = ImageGetDeviceString(x.comp, x.variant, x.image, at, kUnitsWidth);
    std::size_t unitLength = 0;
    while (unitLength < kUnitsWidth && ImageGetByte(x.image, at + unitLength) != 0) ++unitLength;
    // With a zero at index 3 the second unit starts at index 4 and has 6 bytes. A zero at index 8
    // still leaves one byte; at index 9, or with no zero, nothing of the field is left behind it
    // and the second unit becomes empty.
    second = unitLength <= kUnitsWidth - 2
                 ? ImageGetDeviceString(x.comp, x.variant, x.image, at + unitLength + 1,
                                        kUnitsWidth - 1 - unitLength)
                 : std::string();
}

}  // namespace

namespace {

// Writes one table row of record e into the image, whatever the image held before; the decision
// whether to write belongs to PutField. A row carries just the accessors its encoding needs and
// the others may be null, so each case may call only its own. The element index matters to the
// computed encodings alone, which use it to work out data point numbers.
template <class T>
void EncodeField(const Context& x, T& e, int element, const Field<T>& f, std::size_t base) {
    const std::size_t at = base + f.offset;
    const ImageBytes image = x.image;
    switch (f.enc) {
        case Enc::Byte:
        // ByteFlag writes the number as the record has it, though GetField reads any non-zero byte
        // back as 1. Flag, in contrast, is reduced to 0 or 1 on writing too.
        case Enc::ByteFlag:
        case Enc::ByteClearing:
            ImagePutByte(image, f.number(e), at);
            break;
        case Enc::U16:
            ImagePutU16(image, f.number(e), at);
            break;
        case Enc::I16:
            ImagePutI16(image, f.number(e), at);
            break;
        case Enc::U32:
            ImagePutU32(image, f.number(e), at);
            break;
        case Enc::F32:
            ImagePutFloat(image, f.real(e), at);
            break;
        case Enc::Flag:
            ImagePutByte(image, f.number(e) != 0 ? 1 : 0, at);
            break;
        case Enc::DeviceText:
            ImagePutDeviceString(x.state, x.comp, x.variant, image, f.text(e), at, f.width);
            break;
        case Enc::PlainText:
            ImagePutString(image, f.text(e), at, f.width);
            break;
        case Enc::Week:
            EncodeWeekTimerShort(image, f.programme(e), at);
            break;
        case Enc::WeekValues:
            EncodeWeekTimer(image, f.programme(e), at);
            break;
        case Enc::Var:
            PutVar(x, f.var(e), at, true);
            break;
        case Enc::KindIndex:
            PutVar(x, f.var(e), at, false);
            break;
        case Enc::Pair:
            // The first number goes into the upper eight bits and the second into the lower: 1 and
            // 45 give 1 * 256 + 45 = 301, which GetField splits into 1 and 45 again. The product
            // is formed in 64 bits so that a large first number cannot overflow before the mask
            // cuts it to 16.
            ImagePutU16(image, (std::int64_t{f.number(e)} * 256 + f.second(e)) & 0xFFFF, at);
            break;
        case Enc::SlotNibble:
            // The shift binds tighter than the OR, so slot 3 with valve setting 2 gives 0x32. Only
            // the lowest four bits of the setting are kept, which prevents it from spilling into
            // the slot.
            ImagePutByte(image, f.computed(x, element, e) << 4 | (f.number(e) & 0x0F), at);
            break;
        case Enc::Units:
            PutUnits(x, f.text(e), f.secondText(e), at);
            break;
        case Enc::Computed:
            ImagePutByte(image, f.computed(x, element, e), at);
            break;
        case Enc::Constant:
            ImagePutByte(image, f.constant, at);
            break;
        case Enc::ComputedFlag:
            ImagePutByte(image, f.computed(x, element, e) != 0 ? 1 : 0, at);
            break;
    }
}

}  // namespace

// The counterpart of EncodeField: decodes one row into the record and leaves the image alone. It
// is not an exact inverse, since flags are reduced to 0 or 1 and computed bytes are passed over,
// which is why SaysTheSame compares re-encoded bytes and not the raw ones.
template <class T>
void GetField(const Context& x, T& e, const Field<T>& f, std::size_t base) {
    const std::size_t at = base + f.offset;
    const ConstImageBytes image = x.image;
    switch (f.enc) {
        case Enc::Byte:
            f.number(e) = ImageGetByte(image, at);
            break;
        case Enc::ByteClearing:
            f.number(e) = ImageGetByte(image, at);
            // The second member is a use mark stored elsewhere in the record: for the energy
            // lines, the bytes at 70 to 72. It is cleared here and set by that later row, so the
            // order of decoding matters.
            f.second(e) = 0;
            break;
        case Enc::Flag:
        case Enc::ByteFlag:
            f.number(e) = ImageGetByte(image, at) != 0 ? 1 : 0;
            break;
        case Enc::U16:
            f.number(e) = ImageGetU16(image, at);
            break;
        case Enc::I16:
            f.number(e) = ImageGetI16(image, at);
            break;
        case Enc::U32:
            // The member is signed, so a stored value from 0x80000000 up turns negative:
            // 0xFFFFFFFF is read as -1.
            f.number(e) = static_cast<std::int32_t>(ImageGetU32(image, at));
            break;
        case Enc::F32:
            f.real(e) = ImageGetFloat(image, at);
            break;
        case Enc::DeviceText:
            f.text(e) = ImageGetDeviceString(x.comp, x.variant, image, at, f.width);
            break;
        case Enc::PlainText:
            f.text(e) = ImageGetString(image, at, f.width);
            break;
        case Enc::Week:
            // When the programme would run past the end of the image, nothing is decoded and the
            // record keeps the programme it had.
            if (ImageFits(image, at, kWeekTimerShortBytes)) {
                DecodeWeekTimerShort(image, f.programme(e), at);
            }
            break;
        case Enc::WeekValues:
            if (ImageFits(image, at, kWeekTimerBytes)) DecodeWeekTimer(image, f.programme(e), at);
            break;
        case Enc::Var:
            GetVar(x, f.var(e), at, true);
            break;
        case Enc::KindIndex:
            GetVar(x, f.var(e), at, false);
            break;
        case Enc::Pair: {
            const std::uint16_t value = ImageGetU16(image, at);
            f.number(e) = value >> 8;
            f.second(e) = value & 0xFF;
            break;
        }
        case Enc::SlotNibble:
            // The high nibble is the builder's own search; only the valve setting is kept.
            f.number(e) = ImageGetByte(image, at) & 0x0F;
            break;
        case Enc::Units:
            GetUnits(x, f.text(e), f.secondText(e), at);
            break;
        // These bytes are worked out from the project or fixed by the table, so reading them
        // changes nothing in the record.
        case Enc::Computed:
        case Enc::ComputedFlag:
        case Enc::Constant:
            break;
    }
}

// --- keeping what the device holds ---
//
// A field is written only where the image does not already say what the record holds: the image
// holds what was read from the device (or what the last load wrote), so a record read in and left
// alone gives the device back its own bytes, also where the record cannot hold them (a flag of
// 76, a character the device's set has twice, a text running to the end of its field, a
// switching time between the steps). A field the user changed is written whole; the bytes of the
// other fields of its record stay.
//
// Bytes the builder sets by its own rule, whatever the device held after a read-in:
//  - a use or yes/no byte it works out from the project's links (ComputedFlag: the records' use
//    bytes, the general settings' data-point bytes 6011, 6015, 6016, 6018, 6019, a room's 86,
//    95, 97, 99): 1 or 0 from the links; a device byte that is not 0 stands for 1 and stays;
//  - a room's features (its byte 0) and connections (107), and the sensor slot in the high
//    nibble of 106: the value the links give; below 39 the low nibble of 106 (its valve links)
//    is not read back and comes from the project;
//  - the use byte of the modem settings and of a text template (Constant 1): a device byte that
//    is not 0 stays; reserved bytes (Constant 0) are the device's and stay;
//  - the energy overview's graphics page, switched off in the image (not in the record) when no
//    used energy input is fed by a device that sends its power (byte 123 from 37 on).

namespace {

// Gives the number of image bytes a row covers. It must match what EncodeField writes for that
// encoding: if it were too small, SaysTheSame would leave part of a trial encoding in the image
// and overlook differences behind the width. A new encoding of more than one byte needs a case
// here, as the default is 1.
std::size_t FieldWidth(Enc enc, std::size_t width) {
    switch (enc) {
        case Enc::U16:
        case Enc::I16:
        case Enc::Pair:
        case Enc::KindIndex:
            return 2;
        case Enc::U32:
        case Enc::F32:
            return 4;
        case Enc::Var:
            return 3;
        case Enc::DeviceText:
        case Enc::PlainText:
            return width;
        case Enc::Units:
            return kUnitsWidth;
        case Enc::Week:
            return kWeekTimerShortBytes;
        case Enc::WeekValues:
            return kWeekTimerBytes;
        default:
            return 1;
    }
}

// The members a field carries, kept aside while the image's bytes are decoded into the record.
template <class T>
class SavedMembers {
public:
    // Copies the members for which the row has an accessor. It keeps references to the row and the
    // record, so both must outlive it.
    SavedMembers(const Field<T>& f, T& e) : f_(f), e_(e) {
        if (f.number) number_ = f.number(e);
        if (f.second) second_ = f.second(e);
        if (f.real) real_ = f.real(e);
        if (f.text) text_ = f.text(e);
        if (f.secondText) secondText_ = f.secondText(e);
        if (f.var) var_ = f.var(e);
        if (f.programme) programme_ = f.programme(e);
    }
    // Puts the members back when the scope ends. Without this, merely asking whether the image
    // agrees would overwrite the user's changes with the device's values.
    ~SavedMembers() {
        if (f_.number) f_.number(e_) = number_;
        if (f_.second) f_.second(e_) = second_;
        if (f_.real) f_.real(e_) = real_;
        if (f_.text) f_.text(e_) = text_;
        if (f_.secondText) f_.secondText(e_) = secondText_;
        if (f_.var) f_.var(e_) = var_;
        if (f_.programme) f_.programme(e_) = programme_;
    }
    // Not copyable, since a second copy would write the same members back again at a time of its
    // own.
    SavedMembers(const SavedMembers&) = delete;
    SavedMembers& operator=(const SavedMembers&) = delete;

private:
    const Field<T>& f_;
    T& e_;
    std::int32_t number_ = 0;
    std::int32_t second_ = 0;
    float real_ = 0;
    std::string text_;
    std::string secondText_;
    CRMVar var_;
    CZeitprogramm programme_;
};

using FieldBytes = std::vector<std::uint8_t>;

// Makes no range check of its own; ImageHolds has tested with ImageFits that the whole field lies
// within the image before this is reached.
FieldBytes BytesAt(ConstImageBytes image, std::size_t at, std::size_t width) {
    const auto first = image.begin() + static_cast<std::ptrdiff_t>(at);
    return FieldBytes(first, first + static_cast<std::ptrdiff_t>(width));
}

void PutBytesAt(ImageBytes image, const FieldBytes& bytes, std::size_t at) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// True when the record's encoding of the field equals the encoding of what the image's bytes
// say; the image and the record are left as they were.
template <class T>
bool SaysTheSame(const Context& x, T& e, int element, const Field<T>& f, std::size_t base,
                 std::size_t width) {
    const std::size_t at = base + f.offset;
    // The image itself serves as the scratch area, so its bytes are kept here and put back after
    // each trial.
    const FieldBytes held = BytesAt(x.image, at, width);
    EncodeField(x, e, element, f, base);
    const FieldBytes wanted = BytesAt(x.image, at, width);
    // The device's bytes must be back before GetField runs, or the record would be compared with
    // itself. It also means both trials are written over the same bytes, so a byte the encoder
    // does not touch counts as equal.
    PutBytesAt(x.image, held, at);
    FieldBytes said;
    {
        // The scope ends before the function returns, which restores the record; the bytes in said
        // are declared outside so that they survive it. For a flag held as 76, decoding gives 1
        // and encoding gives 1 again: a record with 1 agrees and the 76 stays, while a record with
        // 0 differs and is written.
        SavedMembers<T> saved(f, e);
        GetField(x, e, f, base);
        EncodeField(x, e, element, f, base);
        said = BytesAt(x.image, at, width);
    }
    PutBytesAt(x.image, held, at);
    return wanted == said;
}

// Decides whether a field may stay as it is in the image. Bytes set by rule are compared directly
// with the rule's result, since decoding would tell nothing about them; the rest go through the
// trial encodings of SaysTheSame.
template <class T>
bool ImageHolds(const Context& x, T& e, int element, const Field<T>& f, std::size_t base) {
    const std::size_t at = base + f.offset;
    const std::size_t width = FieldWidth(f.enc, f.width);
    // A field that does not fit counts as not held, which also keeps the byte copies below from
    // running past the end of the image.
    if (!ImageFits(x.image, at, width)) return false;
    const std::uint8_t held = ImageGetByte(x.image, at);
    switch (f.enc) {
        case Enc::Computed:
            return held == f.computed(x, element, e);
        case Enc::ComputedFlag:
            // Only zero against non-zero counts here: a held 76 agrees with a rule result of 1,
            // and a held 0 does not.
            return (held != 0) == (f.computed(x, element, e) != 0);
        case Enc::Constant:
            // A row with constant 0 counts as held whatever its byte is, so PutField never writes
            // it. A row with another constant is written only over a zero byte.
            return f.constant == 0 || held != 0;
        case Enc::SlotNibble:
            return false;  // both nibbles as they are: written only where they differ
        default: {
            // The trial encodings put texts into the image with the program's state at hand, which
            // can change its mark for replaced characters. The mark is set back to its earlier
            // value either way, so that a mere comparison leaves no trace in it.
            const bool replaced = WereCharactersReplaced(x.state);
            const bool same = SaysTheSame(x, e, element, f, base, width);
            if (replaced) {
                SetCharactersReplaced(x.state);
            } else {
                ClearCharactersReplaced(x.state);
            }
            return same;
        }
    }
}

}  // namespace

// Works on one field at a time, so a changed name is rewritten while the neighbouring bytes of the
// same record keep the device's values. The record is passed as non-const because the comparison
// decodes into it for a moment; its values are unchanged on return.
template <class T>
void PutField(const Context& x, T& e, int element, const Field<T>& f, std::size_t base) {
    if (!ImageHolds(x, e, element, f, base)) EncodeField(x, e, element, f, base);
}

namespace {

using RM = CRoomManager;

// --- use bytes and other bytes the builder works out ---

template <int N, class T>
std::int64_t DataPointUsed(const Context& x, int, T&) {
    return x.InUse(N);
}
template <int N, class T>
std::int64_t DataPointTargeted(const Context& x, int, T&) {
    return x.Targeted(N);
}
// Element i of a block whose data points start at `First`, `Step` numbers per element.
template <int First, class T, int Step = 1>
std::int64_t ElementUsed(const Context& x, int i, T&) {
    // For shading groups First is 50, so element 2 asks for data point 52. Energy inputs pass a
    // Step of their own because each of them takes several numbers.
    return x.InUse(First + Step * i);
}
template <int First, int Count, class T>
std::int64_t AnyUsed(const Context& x, int, T&) {
    // The end is not included: First 170 and Count 10 cover the data points 170 to 179.
    for (int n = First; n < First + Count; ++n) {
        if (x.InUse(n)) return 1;
    }
    return 0;
}

std::int64_t PresenceReleased(const Context&, int, CRMAnwesenheit& p) {
    return p.release.kind != 0;
}

// A time switch counts as used through its own data point, 40 + i, or when the configuration
// refers to it as a channel. The callback lets the configuration ask which data points are in use
// without knowing the Context.
std::int64_t TimeSwitchUsed(const Context& x, int i, CRMSchaltuhr&) {
    return x.InUse(40 + i) ||
           x.config.IsDeviceChannelUsed(CRMVar::kTimeSwitch, i,
                                        [&x](int number) { return x.InUse(number); });
}

std::int64_t ContactAssigned(const Context&, int, CRMSiFenster& w) {
    return w.IsAssigned();
}

// Window contacts have no data point in the tested range, so they are asked separately; empty
// places in the array are skipped. One assigned contact is enough to mark the security settings as
// used.
std::int64_t SecurityUsed(const Context& x, int, CRMSicherheitAllg& s) {
    if (AnyUsed<170, 10>(x, 0, s)) return 1;
    return std::any_of(x.config.windowContacts.begin(), x.config.windowContacts.end(),
                       [](const auto& w) { return w && w->IsAssigned(); });
}

// Asks for the first number of the inputs as RMEnergyInputNumber gives it. The result sets the use
// byte of the energy overview and also decides in BuildEnergyGeneral whether the graphics page is
// looked at.
std::int64_t EnergyUsed(const Context& x, int, CRMEnergieAllg&) {
    for (int k = 0; k < CRoomManager::kEnergyInputs; ++k) {
        if (x.InUse(RMEnergyInputNumber(k))) return 1;
    }
    return 0;
}

// Rooms: d is the room's temperature data point.
constexpr int RoomPoint(int i) {
    return 80 + i;
}

// Packs five yes/no answers into bits 0 to 4: heating, heating demand, cooling demand, operating
// mode, temperature. The related data points lie at fixed distances from d: for room 2, d is 82,
// with 62, 72 and 92 for the two demands and the mode. If only 82 and 16 are in use and there is
// no valve, bits 0 and 1 give 3, and the temperature bit would make it 19.
std::int64_t RoomFeatures(const Context& x, int i, CRMRaum& r) {
    const int d = RoomPoint(i);
    const bool valve = r.heatingValve != 0;
    const bool heating = x.InUse(d) || valve;
    // The order of these lines counts, since each demand builds on the answers before it. Data
    // points 16 and 17 serve all rooms, so they add a demand only to a room that already has
    // heating or a demand; a linked valve is enough for both heating and heating demand.
    const bool heatingDemand = x.InUse(d - 20) || (heating && x.InUse(16)) || valve;
    const bool coolingDemand = x.InUse(d - 10) || ((heating || heatingDemand) && x.InUse(17));
    const bool operatingMode = x.InUse(d + 10);
    const bool temperature =
        x.comp.IsDataPointInUse(d, CComp::kUseSensorEntries | CComp::kUseTargetSlots, true) ||
        x.OutputSensorSlot(i) != 0;
    return heating | heatingDemand << 1 | coolingDemand << 2 | operatingMode << 3 |
           temperature << 4;
}

// The reverse of the operating mode bit in RoomFeatures: 1 while data point 90 + i is not in use.
// Both have to look at the same number, or the two bytes would contradict each other.
std::int64_t RoomModeFree(const Context& x, int i, CRMRaum&) {
    return !x.InUse(RoomPoint(i) + 10);
}

template <int J>
std::int64_t RoomContactConnected(const Context& x, int i, CRMRaum&) {
    // Each room has three consecutive numbers, so contact 1 of room 2 is 140 + 6 + 1 = 147. Only
    // the sensor table is asked; a data point that is merely a target does not count as a
    // connected contact.
    return x.InSensorTable(140 + 3 * i + J);
}

std::int64_t RoomSensorSlot(const Context& x, int i, CRMRaum&) {
    return x.OutputSensorSlot(i);
}

std::int64_t RoomConnections(const Context& x, int i, CRMRaum&) {
    std::int64_t mask = 0;
    for (int k = 0; k < 5; ++k) {
        // Five numbers per room, one bit each: for room 1 they are 225 to 229, and with 225 and
        // 227 in use the mask is 1 + 4 = 5.
        if (x.InUse(220 + 5 * i + k)) mask |= std::int64_t{1} << k;
    }
    return mask;
}

// The phone data are kept as columns; one record of the image is one row.
struct PhoneRecord {
    std::string text1;
    std::string text2;
    std::string text3;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};

// A row counts as used when its first text is not empty; the other texts and the numbers have no
// say in it.
std::int64_t PhoneRecordUsed(const Context&, int, PhoneRecord& r) {
    return !r.text1.empty();
}

// --- the records ---

// clang-format off
constexpr Field<RM> kGeneralFields[] = {
    Byte(0, At<&RM::summerWinterTime>),
    Constant<RM>(1, 0),
    Constant<RM>(2, 0),
    Byte(3, At<&RM::switchOnMode>),
    Byte(4, At<&RM::switchOffMode>),
    Byte(5, At<&RM::switchOnModes>),
    Byte(6, At<&RM::switchOffModes>),
    U16(7, At<&RM::operatorCode>),
    Constant<RM>(9, 0),
    Constant<RM>(10, 0),
    ComputedFlag(11, &DataPointUsed<10, RM>),
    Byte(12, At<&RM::trendReset>),
    Byte(13, At<&RM::trendResetMinute>),
    Byte(14, At<&RM::trendResetHour>),
    ComputedFlag(15, &DataPointUsed<12, RM>),
    ComputedFlag(16, &DataPointTargeted<14, RM>),
    Byte(17, At<&RM::askCode>),
    ComputedFlag(18, &DataPointUsed<16, RM>),
    ComputedFlag(19, &DataPointUsed<17, RM>),
    Byte(20, At<&RM::switchOverSource>),
    // Shown from version 37 on; read back at every version, so that an older device gets
    // these bytes back as it holds them.
    U16(21, At<&RM::displayPageMask>),
    KindIndex(23, At<&RM::additionalDisplay1>),
    KindIndex(25, At<&RM::additionalDisplay2>),
};
constexpr Record<RM> kGeneral{kGeneralFields, false};

using P = CRMAnwesenheit;
// Offsets are counted from the start of the record. The release reference covers bytes 1 to 3,
// which is why the next value is at 4.
constexpr Field<P> kPresenceFields[] = {
    ComputedFlag(0, &PresenceReleased),
    Var(1, At<&P::release>),
    Byte(4, At<&P::secondValue>),
    Byte(5, At<&P::thirdValue>),
    Week(6, At<&P::timeProgramme>),
};
constexpr Record<P> kPresence{kPresenceFields};

using In = CRMEingang;
// The off text comes before the on text here. Security and smoke inputs have them the other way
// round, so rows cannot be copied between these tables unchanged.
constexpr Field<In> kInputFields[] = {
    ComputedFlag(0, &ElementUsed<100, In>),
    DeviceText(1, 20, At<&In::name>),
    DeviceText(21, 20, At<&In::offText>),
    DeviceText(41, 20, At<&In::onText>),
    Byte(61, At<&In::analog>),
    Byte(62, At<&In::sensorType>),
    Byte(63, At<&In::sixthValue>),
    Byte(64, At<&In::sms>),
};
constexpr Record<In> kInput{kInputFields};

using Out = CRMAusgang;
constexpr Field<Out> kOutputFields[] = {
    ComputedFlag(0, &ElementUsed<120, Out>),
    DeviceText(1, 20, At<&Out::name>),
    Byte(21, At<&Out::startState>),
    Byte(22, At<&Out::startValue>),
    Byte(23, At<&Out::analog>),
    Byte(24, At<&Out::actuatorType>),
    Byte(25, At<&Out::presence>),
    Byte(26, At<&Out::sms>),
};
constexpr Record<Out> kOutput{kOutputFields};

using Ts = CRMSchaltuhr;
// The programme has the bytes 21 to 62, so its short form may take at most 42 bytes before it
// would reach the sending mode at 63.
constexpr Field<Ts> kTimeSwitchFields[] = {
    ComputedFlag(0, &TimeSwitchUsed),
    DeviceText(1, 20, At<&Ts::name>),
    Week(21, At<&Ts::programme>),
    Byte(63, At<&Ts::cyclicSending>),
};
constexpr Record<Ts> kTimeSwitch{kTimeSwitchFields};

using Sh = CRMJalo;
// Begins like the time switch up to byte 63. Behind it the release reference takes 64 to 66 and
// the floating-point value 67 to 70.
constexpr Field<Sh> kShadingFields[] = {
    ComputedFlag(0, &ElementUsed<50, Sh>),
    DeviceText(1, 20, At<&Sh::name>),
    Week(21, At<&Sh::programme>),
    Byte(63, At<&Sh::cyclicSending>),
    Var(64, At<&Sh::release>),
    F32(67, At<&Sh::releaseValue>),
    U16(71, At<&Sh::hysteresis>),
    U16(73, At<&Sh::minimumTime>),
};
constexpr Record<Sh> kShading{kShadingFields};

using Lu = CRMLuftung;
constexpr Field<Lu> kVentilationFields[] = {
    ComputedFlag(0, &DataPointUsed<30, Lu>),
    DeviceText(1, 20, At<&Lu::name>),
    Week(21, At<&Lu::programme>),
};
constexpr Record<Lu> kVentilation{kVentilationFields};

using Ra = CRMRaum;
// The long programme with values has the 45 bytes from 21 to 65. Further value k stands at 86 + k
// for k from 1 to 8, and element 0 has no row. The three window contacts alternate a computed
// connection flag at 95, 97 and 99 with the record's own value right behind it.
constexpr Field<Ra> kRoomFields[] = {
    Computed(0, &RoomFeatures),
    DeviceText(1, 20, At<&Ra::name>),
    WeekValues(21, At<&Ra::programme>),
    Byte(66, At<&Ra::inertia>),
    Byte(67, At<&Ra::optimiseSwitchOn>),
    I16(68, At<&Ra::heatingComfort>),
    I16(70, At<&Ra::heatingStandby>),
    I16(72, At<&Ra::heatingNight>),
    I16(74, At<&Ra::frostProtection>),
    I16(76, At<&Ra::coolingComfort>),
    I16(78, At<&Ra::coolingStandby>),
    I16(80, At<&Ra::coolingNight>),
    I16(82, At<&Ra::heatProtection>),
    I16(84, At<&Ra::actualTemperatureOffset>),
    ComputedFlag(86, &RoomModeFree),
    Byte(87, At<&Ra::furtherValues, 1>),
    Byte(88, At<&Ra::furtherValues, 2>),
    Byte(89, At<&Ra::furtherValues, 3>),
    Byte(90, At<&Ra::furtherValues, 4>),
    Byte(91, At<&Ra::furtherValues, 5>),
    Byte(92, At<&Ra::furtherValues, 6>),
    Byte(93, At<&Ra::furtherValues, 7>),
    Byte(94, At<&Ra::furtherValues, 8>),
    ComputedFlag(95, &RoomContactConnected<0>),
    Byte(96, At<&Ra::windowContactValues, 0>),
    ComputedFlag(97, &RoomContactConnected<1>),
    Byte(98, At<&Ra::windowContactValues, 1>),
    ComputedFlag(99, &RoomContactConnected<2>),
    Byte(100, At<&Ra::windowContactValues, 2>),
    Byte(101, At<&Ra::heatingActuator>),
    Byte(102, At<&Ra::externalActualValue>),
    Byte(103, At<&Ra::externalSetPoint>),
    Byte(104, At<&Ra::showPage>),
    Byte(105, At<&Ra::localKeys>),
    SlotNibble(106, At<&Ra::heatingValve>, &RoomSensorSlot).ReadFrom(rm_version::kRadiatorThermostats),
    Computed(107, &RoomConnections),
};
constexpr Record<Ra> kRoom{kRoomFields};

using Lo = CRMLogik;
// The use byte is the record's own switch and not derived from links, so it is read back as well.
// The three references are three bytes each and end right before the fixed value at 31.
constexpr Field<Lo> kLogicFields[] = {
    Flag(0, At<&Lo::inUse>),
    DeviceText(1, 20, At<&Lo::name>),
    Byte(21, At<&Lo::logicOperator>),
    Var(22, At<&Lo::operand1>),
    Var(25, At<&Lo::operand2>),
    Var(28, At<&Lo::target>),
    F32(31, At<&Lo::fixedValue>),
    U16(35, At<&Lo::hysteresis>),
    U16(37, At<&Lo::minimumTime>),
};
constexpr Record<Lo> kLogic{kLogicFields};

using Sz = CRMSzene;
// Action k starts at 24 + 3 * k, so the last one, k = 5, is at 39 and ends at 41.
constexpr Field<Sz> kSceneFields[] = {
    Flag(0, At<&Sz::inUse>),
    DeviceText(1, 20, At<&Sz::name>),
    Var(21, At<&Sz::release>),
    Var(24, At<&Sz::actions, 0>),
    Var(27, At<&Sz::actions, 1>),
    Var(30, At<&Sz::actions, 2>),
    Var(33, At<&Sz::actions, 3>),
    Var(36, At<&Sz::actions, 4>),
    Var(39, At<&Sz::actions, 5>),
};
constexpr Record<Sz> kScene{kSceneFields};

using Si = CRMSicherheit;
// The on text is at 21 and the off text at 41, the opposite of the plain inputs. From byte 62 on
// the order also differs from the smoke inputs, which have neither a delay nor a zone.
constexpr Field<Si> kSecurityFields[] = {
    ComputedFlag(0, &ElementUsed<170, Si>),
    DeviceText(1, 20, AtIn<Si, &Si::name>),
    DeviceText(21, 20, AtIn<Si, &Si::onText>),
    DeviceText(41, 20, AtIn<Si, &Si::offText>),
    Byte(61, AtIn<Si, &Si::alarmState>),
    Byte(62, At<&Si::delayed>),
    Byte(63, AtIn<Si, &Si::cyclicReception>),
    Byte(64, At<&Si::zone>),
    Byte(65, AtIn<Si, &Si::valueE>),
    Byte(66, AtIn<Si, &Si::valueF>),
};
constexpr Record<Si> kSecurity{kSecurityFields};

using Fe = CRMSiFenster;
// The use byte asks the record whether the contact is assigned, not whether a data point is
// linked. The values do not follow their member names: byte 41 is valueH and byte 42 is valueG.
constexpr Field<Fe> kWindowContactFields[] = {
    ComputedFlag(0, &ContactAssigned),
    DeviceText(1, 20, At<&Fe::closedText>),
    DeviceText(21, 20, At<&Fe::openText>),
    Byte(41, At<&Fe::valueH>),
    Byte(42, At<&Fe::valueG>),
    Byte(43, At<&Fe::valueI>),
    Byte(44, At<&Fe::cyclicReception>),
    Byte(45, At<&Fe::valueJ>),
};
constexpr Record<Fe> kWindowContact{kWindowContactFields};

using Sa = CRMSicherheitAllg;
using Sv = CRMSicherheitVar;
// Arming source k takes four bytes from 1 + 4 * k, so source 2 begins at 9. The three references
// are not adjacent: the arming output flag at 31 stands between the second at 28 and the third at
// 32.
constexpr Field<Sa> kSecurityGeneralFields[] = {
    ComputedFlag(0, &SecurityUsed),
    Byte(1, At<&Sa::armingSources, 0, &Sv::type>),
    Byte(2, At<&Sa::armingSources, 0, &Sv::source>),
    Byte(3, At<&Sa::armingSources, 0, &Sv::activeAt>),
    Byte(4, At<&Sa::armingSources, 0, &Sv::zone>),
    Byte(5, At<&Sa::armingSources, 1, &Sv::type>),
    Byte(6, At<&Sa::armingSources, 1, &Sv::source>),
    Byte(7, At<&Sa::armingSources, 1, &Sv::activeAt>),
    Byte(8, At<&Sa::armingSources, 1, &Sv::zone>),
    Byte(9, At<&Sa::armingSources, 2, &Sv::type>),
    Byte(10, At<&Sa::armingSources, 2, &Sv::source>),
    Byte(11, At<&Sa::armingSources, 2, &Sv::activeAt>),
    Byte(12, At<&Sa::armingSources, 2, &Sv::zone>),
    U16(13, At<&Sa::securityCode>),
    Flag(15, At<&Sa::codeChangeable>),
    Flag(16, At<&Sa::startPresenceSimulation>),
    Byte(17, At<&Sa::presenceSimulationDelay>),
    Flag(18, At<&Sa::alarmOutput1>),
    Flag(19, At<&Sa::alarmOutput2>),
    Flag(20, At<&Sa::alarmBeeper>),
    Byte(21, At<&Sa::alarmOutput1Minutes>),
    Byte(22, At<&Sa::alarmOutput2Minutes>),
    Byte(23, At<&Sa::beeperMinutes>),
    Byte(24, At<&Sa::valueO>),
    Var(25, At<&Sa::references, 0>),
    Var(28, At<&Sa::references, 1>),
    Flag(31, At<&Sa::armingOutput>),
    Var(32, At<&Sa::references, 2>),
    Flag(35, At<&Sa::alarmOutput1ForGood>),
    Flag(36, At<&Sa::alarmOutput2ForGood>),
    Flag(37, At<&Sa::beeperForGood>),
    Byte(38, At<&Sa::lowBatteryBeeper>),
    Byte(39, At<&Sa::valueR>),
};
constexpr Record<Sa> kSecurityGeneral{kSecurityGeneralFields};

using Rm = CRMRauchEingang;
constexpr Field<Rm> kSmokeFields[] = {
    ComputedFlag(0, &ElementUsed<180, Rm>),
    DeviceText(1, 20, AtIn<Rm, &Rm::name>),
    DeviceText(21, 20, AtIn<Rm, &Rm::onText>),
    DeviceText(41, 20, AtIn<Rm, &Rm::offText>),
    Byte(61, AtIn<Rm, &Rm::alarmState>),
    Byte(62, AtIn<Rm, &Rm::cyclicReception>),
    Byte(63, AtIn<Rm, &Rm::valueE>),
    Byte(64, AtIn<Rm, &Rm::valueF>),
};
constexpr Record<Rm> kSmoke{kSmokeFields};

using Rg = CRMRauchAllg;
// In use as soon as one of the data points 180 to 184 is, the same numbers that the single smoke
// inputs ask for one by one.
constexpr Field<Rg> kSmokeGeneralFields[] = {
    ComputedFlag(0, &AnyUsed<180, 5, Rg>),
    Flag(1, At<&Rg::actionOn>),
    Flag(2, At<&Rg::beeperOn>),
    Byte(3, At<&Rg::actionMinutes>),
    Byte(4, At<&Rg::beeperMinutes>),
    Var(5, At<&Rg::actionTarget>),
    Byte(8, At<&Rg::beeperOnFaults>),
};
constexpr Record<Rg> kSmokeGeneral{kSmokeGeneralFields};

// Energy overview: lines at 1, 24 and 47; their in-use bytes at 70; their further data points
// as (in use, data point) pairs from 73, eight bytes per line.
using Eg = CRMEnergieAllg;
using Ln = CRMEnergieAllg::Line;
// Further pair p of line l stands at 73 + 8 * l + 2 * p, so the last, l = 2 and p = 3, is at 95.
// The rows at 1, 24 and 47 clear the use marks that the rows at 70 to 72 read, so they must be
// decoded first. The four values are stored out of order: elements 2, 1 and 0 at 97 to 99, and
// element 3 at 101.
constexpr Field<Eg> kEnergyGeneralFields[] = {
    ComputedFlag(0, &EnergyUsed),
    ByteClearing(1, At<&Eg::lines, 0, &Ln::dataPoint>, At<&Eg::lines, 0, &Ln::dataPointInUse>),
    PlainText(2, 20, At<&Eg::lines, 0, &Ln::name>).From(rm_version::kFullCapacity),
    Byte(22, At<&Eg::lines, 0, &Ln::thirdValue>),
    Flag(23, At<&Eg::lines, 0, &Ln::flag>),
    ByteClearing(24, At<&Eg::lines, 1, &Ln::dataPoint>, At<&Eg::lines, 1, &Ln::dataPointInUse>),
    PlainText(25, 20, At<&Eg::lines, 1, &Ln::name>).From(rm_version::kFullCapacity),
    Byte(45, At<&Eg::lines, 1, &Ln::thirdValue>),
    Flag(46, At<&Eg::lines, 1, &Ln::flag>),
    ByteClearing(47, At<&Eg::lines, 2, &Ln::dataPoint>, At<&Eg::lines, 2, &Ln::dataPointInUse>),
    PlainText(48, 20, At<&Eg::lines, 2, &Ln::name>).From(rm_version::kFullCapacity),
    Byte(68, At<&Eg::lines, 2, &Ln::thirdValue>),
    Flag(69, At<&Eg::lines, 2, &Ln::flag>),
    Byte(70, At<&Eg::lines, 0, &Ln::dataPointInUse>),
    Byte(71, At<&Eg::lines, 1, &Ln::dataPointInUse>),
    Byte(72, At<&Eg::lines, 2, &Ln::dataPointInUse>),
    Pair(73, At<&Eg::lines, 0, &Ln::furtherInUse, 0>, At<&Eg::lines, 0, &Ln::furtherDataPoints, 0>),
    Pair(75, At<&Eg::lines, 0, &Ln::furtherInUse, 1>, At<&Eg::lines, 0, &Ln::furtherDataPoints, 1>),
    Pair(77, At<&Eg::lines, 0, &Ln::furtherInUse, 2>, At<&Eg::lines, 0, &Ln::furtherDataPoints, 2>),
    Pair(79, At<&Eg::lines, 0, &Ln::furtherInUse, 3>, At<&Eg::lines, 0, &Ln::furtherDataPoints, 3>),
    Pair(81, At<&Eg::lines, 1, &Ln::furtherInUse, 0>, At<&Eg::lines, 1, &Ln::furtherDataPoints, 0>),
    Pair(83, At<&Eg::lines, 1, &Ln::furtherInUse, 1>, At<&Eg::lines, 1, &Ln::furtherDataPoints, 1>),
    Pair(85, At<&Eg::lines, 1, &Ln::furtherInUse, 2>, At<&Eg::lines, 1, &Ln::furtherDataPoints, 2>),
    Pair(87, At<&Eg::lines, 1, &Ln::furtherInUse, 3>, At<&Eg::lines, 1, &Ln::furtherDataPoints, 3>),
    Pair(89, At<&Eg::lines, 2, &Ln::furtherInUse, 0>, At<&Eg::lines, 2, &Ln::furtherDataPoints, 0>),
    Pair(91, At<&Eg::lines, 2, &Ln::furtherInUse, 1>, At<&Eg::lines, 2, &Ln::furtherDataPoints, 1>),
    Pair(93, At<&Eg::lines, 2, &Ln::furtherInUse, 2>, At<&Eg::lines, 2, &Ln::furtherDataPoints, 2>),
    Pair(95, At<&Eg::lines, 2, &Ln::furtherInUse, 3>, At<&Eg::lines, 2, &Ln::furtherDataPoints, 3>),
    Byte(97, At<&Eg::fourValues, 2>),
    Byte(98, At<&Eg::fourValues, 1>),
    Byte(99, At<&Eg::fourValues, 0>),
    Byte(100, At<&Eg::value55>),
    Byte(101, At<&Eg::fourValues, 3>),
    PlainText(102, 20, At<&Eg::name>),
    Byte(123, At<&Eg::graphicsPageShown>),
    Pair(124, At<&Eg::graphicsDataPointInUse>, At<&Eg::graphicsDataPoint>),
    Byte(126, At<&Eg::value51>),
    Byte(128, At<&Eg::value50>),
    Byte(129, At<&Eg::value47>),
    Byte(130, At<&Eg::value49>),
    Byte(131, At<&Eg::value46>),
    Byte(132, At<&Eg::value56>).From(rm_version::kFullCapacity),
    I16(133, At<&Eg::lowerLimit1>).From(rm_version::kFullCapacity),
    I16(135, At<&Eg::lowerLimit2>).From(rm_version::kFullCapacity),
    I16(137, At<&Eg::value59>).From(rm_version::kFullCapacity),
    I16(139, At<&Eg::upperLimit2>).From(rm_version::kFullCapacity),
    I16(141, At<&Eg::upperLimit1>).From(rm_version::kFullCapacity),
    Var(143, At<&Eg::references, 0>).From(rm_version::kFullCapacity),
    Var(146, At<&Eg::references, 1>).From(rm_version::kFullCapacity),
    Var(149, At<&Eg::references, 2>).From(rm_version::kFullCapacity),
    Var(152, At<&Eg::references, 3>).From(rm_version::kFullCapacity),
};
constexpr Record<Eg> kEnergyGeneral{kEnergyGeneralFields};

// One table for both places of the energy inputs: the units field and the tail exist from 37.
using En = CRMEnergie;
// Two rows share offset 21 and its ten bytes, but their version limits exclude each other: one
// unit below the limit, two units from it on. The reference at 66 ends at 68 and no row covers 69
// to 71, so building does not write those bytes.
constexpr Field<En> kEnergyInputFields[] = {
    ComputedFlag(0, &ElementUsed<kRMFirstEnergyNumber, En, kRMNumbersPerEnergyInput>),
    DeviceText(1, 20, At<&En::name>),
    DeviceText(21, 10, At<&En::unit>).Below(rm_version::kFullCapacity),
    Units(21, At<&En::unit>, At<&En::secondUnit>).From(rm_version::kFullCapacity),
    DeviceText(31, 10, At<&En::currency>),
    Byte(41, At<&En::feedingType>),
    Flag(42, At<&En::value4>),
    U32(43, At<&En::value6>),
    U32(47, At<&En::value7>),
    Byte(51, At<&En::value8>),
    U16(52, At<&En::value9>),
    U16(54, At<&En::value10>),
    U16(56, At<&En::value12>),
    Byte(58, At<&En::value17>),
    Byte(59, At<&En::dataPoint1>),
    Byte(60, At<&En::value20>),
    Byte(61, At<&En::dataPoint2>),
    Byte(62, At<&En::value22>),
    Byte(63, At<&En::dataPoint3>),
    Byte(64, At<&En::value24>),
    Flag(65, At<&En::value25>),
    Var(66, At<&En::reference>),
    Byte(72, At<&En::meterChannelFlags>),
    Byte(73, At<&En::value27>),
    Byte(74, At<&En::value18>),
    U16(75, At<&En::value14>),
    Byte(77, At<&En::value15>),
    Byte(78, At<&En::value16>),
    U16(79, At<&En::value11>).From(rm_version::kFullCapacity),
    U16(81, At<&En::value13>).From(rm_version::kFullCapacity),
    Byte(83, At<&En::value30>).From(rm_version::kFullCapacity),
    Byte(84, At<&En::value29>).From(rm_version::kFullCapacity),
    Byte(85, At<&En::value31>).From(rm_version::kFullCapacity),
};
constexpr Record<En> kEnergyInput{kEnergyInputFields};

using Bt = CRMBluetoothAllg;
using Pb = CRMBluetoothAllg::PhoneBookEntry;
// Phone-book entry k has its name at 1 + 41 * k and its number at 21 + 41 * k, so entry 4 is at
// 165 and 185. The numbers are plain text of 21 bytes and do not go through the device's character
// set, unlike the names.
constexpr Field<Bt> kModemFields[] = {
    Constant<Bt>(0, 1),
    DeviceText(1, 20, At<&Bt::phoneBook, 0, &Pb::name>),
    PlainText(21, 21, At<&Bt::phoneBook, 0, &Pb::number>),
    DeviceText(42, 20, At<&Bt::phoneBook, 1, &Pb::name>),
    PlainText(62, 21, At<&Bt::phoneBook, 1, &Pb::number>),
    DeviceText(83, 20, At<&Bt::phoneBook, 2, &Pb::name>),
    PlainText(103, 21, At<&Bt::phoneBook, 2, &Pb::number>),
    DeviceText(124, 20, At<&Bt::phoneBook, 3, &Pb::name>),
    PlainText(144, 21, At<&Bt::phoneBook, 3, &Pb::number>),
    DeviceText(165, 20, At<&Bt::phoneBook, 4, &Pb::name>),
    PlainText(185, 21, At<&Bt::phoneBook, 4, &Pb::number>),
    PlainText(206, 20, At<&Bt::smsPassword>),
    PlainText(226, 20, At<&Bt::passkey>),
    Byte(246, At<&Bt::smsControl>),
    ByteFlag(247, At<&Bt::visible>),
    Byte(248, At<&Bt::passkeyGenerated>),
    Byte(249, At<&Bt::flagsBySms>),
    Byte(250, At<&Bt::answerOnError>),
    Byte(251, At<&Bt::smsPerDay>),
    U16(252, At<&Bt::maker>),
    U16(254, At<&Bt::model>),
    Byte(256, At<&Bt::phoneChoice>),
    Byte(257, At<&Bt::shadingBySms>),
};
constexpr Record<Bt> kModem{kModemFields};

using Al = CRMBluetoothAlarm;
// The enable byte is reduced to 0 or 1 when it is written. The two confirmation bytes are written
// as the record has them and reduced only when read.
constexpr Field<Al> kAlarmFields[] = {
    Flag(0, At<&Al::enabled>),
    Byte(1, At<&Al::selections, 0>),
    Byte(2, At<&Al::selections, 1>),
    Byte(3, At<&Al::selections, 2>),
    Byte(4, At<&Al::selections, 3>),
    Byte(5, At<&Al::selections, 4>),
    Byte(6, At<&Al::firstFurtherNumber>),
    Byte(7, At<&Al::secondFurtherNumber>),
    ByteFlag(8, At<&Al::firstWaitForConfirmation>),
    ByteFlag(9, At<&Al::secondWaitForConfirmation>),
    U16(10, At<&Al::firstWaitingSeconds>),
    U16(12, At<&Al::secondWaitingSeconds>),
};
constexpr Record<Al> kAlarm{kAlarmFields};

using Tv = CRMBluetoothTextvorlagen;
// Text k stands at 22 + 21 * k; the last, k = 5, starts at 127 and ends at 147. The name alone
// uses the device's character set.
constexpr Field<Tv> kTemplateFields[] = {
    Constant<Tv>(0, 1),
    Byte(1, At<&Tv::eighthValue>),
    DeviceText(2, 20, At<&Tv::name>),
    PlainText(22, 21, At<&Tv::texts, 0>),
    PlainText(43, 21, At<&Tv::texts, 1>),
    PlainText(64, 21, At<&Tv::texts, 2>),
    PlainText(85, 21, At<&Tv::texts, 3>),
    PlainText(106, 21, At<&Tv::texts, 4>),
    PlainText(127, 21, At<&Tv::texts, 5>),
};
constexpr Record<Tv> kTemplate{kTemplateFields, false};

// Call actions: the signalled event at 0, the action on incoming calls at 25, each behind its
// own enable flag.
using Ca = CRMBluetoothAnruf;
constexpr std::size_t kCallActionOffset = 25;
constexpr Field<Ca> kCallSignalFields[] = {
    Flag(0, At<&Ca::signalEnabled>),
    Byte(1, At<&Ca::eventSelections, 0>),
    Byte(2, At<&Ca::eventSelections, 1>),
    Byte(3, At<&Ca::eventSelections, 2>),
    Byte(4, At<&Ca::numberToCall>),
};
// These offsets count from the start of the action part, so caller 4 at 10 is byte 35 of the
// block. They must not be read against the block's own start.
constexpr Field<Ca> kCallActionFields[] = {
    Flag(0, At<&Ca::actionEnabled>),
    Byte(1, At<&Ca::actionSelections, 0>),
    Byte(2, At<&Ca::actionSelections, 1>),
    Byte(3, At<&Ca::actionSelections, 2>),
    U16(4, At<&Ca::duration>),
    Byte(6, At<&Ca::callers, 0>),
    Byte(7, At<&Ca::callers, 1>),
    Byte(8, At<&Ca::callers, 2>),
    Byte(9, At<&Ca::callers, 3>),
    Byte(10, At<&Ca::callers, 4>),
};
constexpr Record<Ca> kCallSignal{kCallSignalFields};
constexpr Record<Ca> kCallAction{kCallActionFields};

using Ph = PhoneRecord;
// The texts end at 37 and 44 with no gap, and the two numbers bring the record to 49 bytes.
constexpr Field<Ph> kPhoneFields[] = {
    ComputedFlag(0, &PhoneRecordUsed),
    PlainText(1, 30, At<&Ph::text1>),
    PlainText(31, 7, At<&Ph::text2>),
    PlainText(38, 7, At<&Ph::text3>),
    U16(45, At<&Ph::value1>),
    U16(47, At<&Ph::value2>),
};
constexpr Record<Ph> kPhone{kPhoneFields};
// clang-format on

// --- blocks ---

template <auto Array>
auto* ArrayElement(CRoomManager& c, int i) {
    return RMElement(c.*Array, i);
}
// The index is ignored, as the configuration has one such part. A place with more than one record
// would write the same part several times.
template <auto Part>
auto* PartElement(CRoomManager& c, int) {
    return &(c.*Part);
}
CRoomManager* Whole(CRoomManager& c, int) {
    return &c;
}

// Writes as many records as the place has at this version. Where the accessor gives a null pointer
// the element is skipped and its bytes in the image stay as they are.
template <auto Element, const auto& R>
void BuildRecords(Context& x, const BlockPlace& place) {
    for (int i = 0; i < place.Records(x.version); ++i) {
        if (auto* e = Element(x.config, i)) PutRecord(x, *e, i, R, place.RecordAddress(i));
    }
}

template <auto Element, const auto& R>
void ParseRecords(Context& x, const BlockPlace& place) {
    for (int i = 0; i < place.Records(x.version); ++i) {
        if (auto* e = Element(x.config, i)) GetRecord(x, *e, R, place.RecordAddress(i));
    }
}

// Without a device that sends the power value the graphics page has nothing to show: the image
// has it switched off, the record keeps what the user chose.
void BuildEnergyGeneral(Context& x, const BlockPlace& place) {
    // Works on a copy, so switching the page off reaches the image but not the configuration.
    CRMEnergieAllg e = x.config.energyGeneral;
    // A missing document counts as "no feed". When no energy input is in use the condition fails,
    // and the page byte goes out as the user chose it.
    if (EnergyUsed(x, 0, e) && !(x.doc && x.doc->HasRmEnergyFeed(x.comp))) {
        e.graphicsPageShown = 0;
    }
    PutRecord(x, e, 0, kEnergyGeneral, place.first);
}

void BuildCallActions(Context& x, const BlockPlace& place) {
    PutRecord(x, x.config.callSettings, 0, kCallSignal, place.first);
    PutRecord(x, x.config.callSettings, 0, kCallAction, place.first + kCallActionOffset);
}

// Callers read as 255 (no phone-book entry) while the action is off.
constexpr std::int32_t kNoCaller = 255;

void ParseCallActions(Context& x, const BlockPlace& place) {
    CRMBluetoothAnruf& calls = x.config.callSettings;
    GetRecord(x, calls, kCallSignal, place.first);
    // When the action part is reported as not read, the callers must not keep entries from before,
    // so they are all set to the value for "nobody".
    if (!GetRecord(x, calls, kCallAction, place.first + kCallActionOffset)) {
        calls.callers.fill(kNoCaller);
    }
}

PhoneRecord PhoneRow(const CRMBluetoothHandyInfo& data, int i) {
    return {data.Text1(i), data.Text2(i), data.Text3(i), data.Value1(i), data.Value2(i)};
}

void BuildPhoneData(Context& x, const BlockPlace& place) {
    for (int i = 0; i < place.Records(x.version); ++i) {
        // The row is a temporary copy put together from the columns. PutRecord needs a modifiable
        // record, and nothing of it has to go back into the phone data.
        PhoneRecord row = PhoneRow(x.config.phoneData, i);
        PutRecord(x, row, i, kPhone, place.RecordAddress(i));
    }
}

// Phone data belong to the chosen phone; without a choice the project keeps its own.
void ParsePhoneData(Context& x, const BlockPlace& place) {
    const CRMBluetoothAllg& modem = x.config.modemSettings;
    // Maker and model come from the modem settings, which stand before the phone data in the block
    // order, so at this point they hold what the image says if that block was parsed. Moving the
    // phone data ahead would test the old choice.
    if (modem.maker == CRMBluetoothAllg::kNoPhoneChoice ||
        modem.model == CRMBluetoothAllg::kNoPhoneChoice) {
        return;
    }
    CRMBluetoothHandyInfo& data = x.config.phoneData;
    for (int i = 0; i < place.Records(x.version); ++i) {
        // Starts from the project's own row, so a member that the read does not set keeps its
        // value when the columns are written back.
        PhoneRecord row = PhoneRow(data, i);
        // A row that is not read leaves the project's row untouched, and the loop goes on with the
        // next one.
        if (!GetRecord(x, row, kPhone, place.RecordAddress(i))) continue;
        data.SetText1(i, row.text1);
        data.SetText2(i, row.text2);
        data.SetText3(i, row.text3);
        data.SetValue1(i, row.value1);
        data.SetValue2(i, row.value2);
    }
}

// --- the bytes set by the builder's own rule ---

using Addresses = std::vector<std::size_t>;

// Picks the encodings whose byte comes from a rule and not from a value the user entered. Constant
// 0 is left out, because ImageHolds never lets such a row be written.
template <class T>
bool SetByRule(const Field<T>& f) {
    return f.enc == Enc::Computed || f.enc == Enc::ComputedFlag || f.enc == Enc::SlotNibble ||
           (f.enc == Enc::Constant && f.constant != 0);
}

// Collects addresses without looking at the image. Rows not written at version v are passed over.
// With the general settings at 6000, the computed row at offset 11 gives 6011.
template <class T>
void RuleBytesOf(const Record<T>& r, std::int32_t v, std::size_t base, Addresses& out) {
    for (const Field<T>& f : r.fields) {
        if (f.WrittenAt(v) && SetByRule(f)) out.push_back(base + f.offset);
    }
}

template <const auto& R>
void RecordRules(const BlockPlace& place, std::int32_t v, Addresses& out) {
    for (int i = 0; i < place.Records(v); ++i) RuleBytesOf(R, v, place.RecordAddress(i), out);
}

// Must equal the offset of the graphicsPageShown row in kEnergyGeneralFields; the two are not tied
// together by the compiler.
constexpr std::size_t kGraphicsPageShown = 123;

void EnergyGeneralRules(const BlockPlace& place, std::int32_t v, Addresses& out) {
    RecordRules<kEnergyGeneral>(place, v, out);
    // The table shows this byte as an ordinary record value, so SetByRule does not find it. It is
    // added by hand because BuildEnergyGeneral may override it.
    if (v >= rm_version::kFullCapacity) out.push_back(place.first + kGraphicsPageShown);
}

// As the tables stand, neither half has a row set by rule and nothing is added. The second half
// needs its own base, as in the build and the parse, for a computed row added later to get the
// right address.
void CallActionRules(const BlockPlace& place, std::int32_t v, Addresses& out) {
    RuleBytesOf(kCallSignal, v, place.first, out);
    RuleBytesOf(kCallAction, v, place.first + kCallActionOffset, out);
}

// The three operations of one block. Build and parse move data between configuration and image,
// while rules needs only the place and the version; the block tag is there for the check against
// the address map.
struct Coder {
    Block block;
    void (*build)(Context&, const BlockPlace&);
    void (*parse)(Context&, const BlockPlace&);
    void (*rules)(const BlockPlace&, std::int32_t, Addresses&);
};

template <auto Element, const auto& R>
constexpr Coder Records(Block block) {
    return {block, &BuildRecords<Element, R>, &ParseRecords<Element, R>, &RecordRules<R>};
}

constexpr auto kEnergyGeneralPart = &PartElement<&RM::energyGeneral>;

// clang-format off
constexpr Coder kCoders[] = {
    Records<&Whole, kGeneral>(Block::General),
    Records<&PartElement<&RM::presenceSimulation>, kPresence>(Block::Presence),
    Records<&ArrayElement<&RM::inputs>, kInput>(Block::Inputs),
    Records<&ArrayElement<&RM::outputs>, kOutput>(Block::Outputs),
    Records<&ArrayElement<&RM::timeSwitches>, kTimeSwitch>(Block::TimeSwitches),
    Records<&ArrayElement<&RM::shadingGroups>, kShading>(Block::ShadingGroups),
    Records<&ArrayElement<&RM::ventilations>, kVentilation>(Block::Ventilation),
    Records<&ArrayElement<&RM::rooms>, kRoom>(Block::Rooms),
    Records<&ArrayElement<&RM::logicLinks>, kLogic>(Block::LogicLinks),
    Records<&ArrayElement<&RM::scenes>, kScene>(Block::Scenes),
    Records<&ArrayElement<&RM::securityInputs>, kSecurity>(Block::SecurityInputs),
    Records<&ArrayElement<&RM::windowContacts>, kWindowContact>(Block::WindowContacts),
    Records<&PartElement<&RM::securityGeneral>, kSecurityGeneral>(Block::SecurityGeneral),
    Records<&ArrayElement<&RM::smokeInputs>, kSmoke>(Block::SmokeDetectors),
    Records<&PartElement<&RM::smokeGeneral>, kSmokeGeneral>(Block::SmokeGeneral),
    {Block::EnergyGeneral, &BuildEnergyGeneral, &ParseRecords<kEnergyGeneralPart, kEnergyGeneral>,
     &EnergyGeneralRules},
    Records<&ArrayElement<&RM::energyInputs>, kEnergyInput>(Block::EnergyInputsBefore37),
    Records<&ArrayElement<&RM::energyInputs>, kEnergyInput>(Block::EnergyInputs),
    Records<&PartElement<&RM::modemSettings>, kModem>(Block::ModemSettings),
    Records<&ArrayElement<&RM::alarms>, kAlarm>(Block::ModemAlarms),
    Records<&ArrayElement<&RM::textTemplates>, kTemplate>(Block::TextTemplates),
    {Block::CallActions, &BuildCallActions, &ParseCallActions, &CallActionRules},
    {Block::PhoneData, &BuildPhoneData, &ParsePhoneData, &RecordRules<kPhone>},
};
// clang-format on

constexpr bool CodersFollowTheMap() {
    // The public functions walk both arrays with one index. A difference in length or order would
    // send a block's records to another block's addresses, so it has to stop the build of the
    // program.
    if (std::size(kCoders) != std::size(kBlockPlaces)) return false;
    for (std::size_t i = 0; i < std::size(kCoders); ++i) {
        if (kCoders[i].block != kBlockPlaces[i].block) return false;
    }
    return true;
}
static_assert(CodersFollowTheMap(), "one coder per block of the address map, in its order");

// The version is worked out at this moment and the character set is handed on with it. A context
// made before the identification has been read would therefore choose fields and decode texts by
// the old values.
Context ContextOf(const ProgramServices& services, CComp& comp) {
    CRoomManager& config = comp.roomManager;
    return {comp,
            config,
            comp.parameterImage,
            config.SoftwareVersion(),
            config.characterSet,
            LiveDocument(services.State()),
            services.State()};
}

// The device's versions and character set, and the version text built from them.
void ParseIdentification(CComp& comp) {
    const ConstImageBytes image = comp.parameterImage;
    CRoomManager& config = comp.roomManager;
    std::string text;
    for (std::size_t i = 0; i < config.hardwareVersion.size(); ++i) {
        config.hardwareVersion[i] = ImageGetByte(image, kHardwareVersionAddress + i);
        text += Format("%d,", config.hardwareVersion[i]);
    }
    // Every number is followed by a comma, so a hardware version ending in 2 and a software
    // version starting with 3 meet as "2,   3,".
    text += "   ";
    for (std::size_t i = 0; i < config.softwareVersion.size(); ++i) {
        config.softwareVersion[i] = ImageGetByte(image, kSoftwareVersionAddress + i);
        text += Format("%d,", config.softwareVersion[i]);
    }
    config.versionText = text;
    config.characterSet = ImageGetByte(image, kCharacterSetAddress);
}

// The members a number field's encoding gives back exactly.
memberrows::HeldRange HeldByEncoding(Enc enc) {
    switch (enc) {
        case Enc::Byte:
            // Outside these limits a value does not survive being written and read: 300 does not
            // fit into one byte. For the two flag encodings a 5 comes back as 1, so only 0 and 1
            // are returned unchanged.
            return {0, 0xFF};
        case Enc::U16:
            return {0, 0xFFFF};
        case Enc::I16:
            return {-0x8000, 0x7FFF};
        case Enc::Flag:
        case Enc::ByteFlag:
            return {0, 1};
        // Encodings without a case put no limit on the member here; a 32-bit number, for instance,
        // may use its whole range.
        default:
            return memberrows::kWholeMember;
    }
}

template <class T>
memberrows::HeldRange HeldByField(std::span<const Field<T>> fields, IntAt<T> member) {
    for (const Field<T>& field : fields) {
        // Members are recognised by comparing accessor pointers, so the caller must pass the same
        // accessor the table uses. The first matching row decides, and a member without a number
        // row counts as unlimited.
        if (field.number == member) return HeldByEncoding(field.enc);
    }
    return memberrows::kWholeMember;
}

}  // namespace
}  // namespace rmimage

// Finds the byte through the field table and not through a fixed number, so the address follows
// when the row or the block moves. With the row at 38 it is the record's start plus 38; without a
// value, the byte is not written at the component's version.
std::optional<std::size_t> LowBatteryBeeperAddress(const CComp& comp) {
    using namespace rmimage;
    const std::int32_t v = comp.roomManager.SoftwareVersion();
    // The load writes the security settings below the version from which the read-in takes
    // them back too: where the load writes the byte counts, not where the read-in finds it.
    for (const BlockPlace& place : kBlockPlaces) {
        if (place.block != Block::SecurityGeneral) continue;
        for (const rmimage::Field<Sa>& field : kSecurityGeneralFields) {
            if (field.number != At<&Sa::lowBatteryBeeper>) continue;
            if (!field.WrittenAt(v)) return std::nullopt;
            return place.RecordAddress(0) + field.offset;
        }
    }
    return std::nullopt;
}

// Tells which values of an energy input member come through the image unchanged. For the accessor
// of value9, a 16-bit field, that is 0 to 65535.
memberrows::HeldRange EnergyInputHeld(std::int32_t& (*member)(CRMEnergie&)) {
    return rmimage::HeldByField<CRMEnergie>(rmimage::kEnergyInputFields, member);
}

// Updates the image in place, and clearing it beforehand would discard the device bytes that
// PutField compares with. All blocks are built whatever the version, as the number of records and
// each row's version limits decide what is written; the parsedFrom limit applies to reading alone.
void BuildRoomManagerImage(const ProgramServices& services, CComp& comp) {
    using namespace rmimage;
    Context x = ContextOf(services, comp);
    for (std::size_t i = 0; i < std::size(kBlockPlaces); ++i) kCoders[i].build(x, kBlockPlaces[i]);
}

// Lists the addresses whose bytes may differ from the device's after a read-in although the user
// changed nothing. Neither image nor configuration is touched. The addresses come in block order,
// with no sorting here.
std::vector<std::size_t> RoomManagerRuleBytes(const CComp& comp) {
    using namespace rmimage;
    const std::int32_t v = comp.roomManager.SoftwareVersion();
    Addresses out;
    for (std::size_t i = 0; i < std::size(kBlockPlaces); ++i) kCoders[i].rules(kBlockPlaces[i], v, out);
    return out;
}

void ParseRoomManagerImage(const ProgramServices& services, CComp& comp) {
    using namespace rmimage;
    // Must come before ContextOf, which takes the version and character set that are read here.
    ParseIdentification(comp);
    Context x = ContextOf(services, comp);
    for (std::size_t i = 0; i < std::size(kBlockPlaces); ++i) {
        // A block the image's version does not offer for reading is left out, and the
        // configuration keeps its values for it.
        if (x.version >= kBlockPlaces[i].parsedFrom) kCoders[i].parse(x, kBlockPlaces[i]);
    }
}
