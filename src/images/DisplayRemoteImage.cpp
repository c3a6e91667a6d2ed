#include "images/DisplayRemoteImage.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "images/DeviceTypeCodecs.h"
#include "images/ImageEncoding.h"
#include "model/Comp.h"

namespace {

// Reported by the device, never written: a second version of four numbers and one more number
// (350..354), then its software version (355..358).
constexpr std::size_t kSecondVersion = 350;
constexpr std::size_t kField16 = 354;
constexpr std::size_t kSoftwareVersion = 355;

constexpr std::size_t kAutoDaylightSaving = 6000;  // field 1
constexpr std::size_t kOperatorCode = 6001;        // field 3, u16
constexpr std::size_t kBacklight = 6003;           // field 2, u16
constexpr std::size_t kAlwaysAskCode = 6005;       // field 4

constexpr std::size_t kNameWidth = 20;
constexpr std::uint8_t kRecordInUse = 1;

// Output records: 50 bytes each from 7000.
namespace output {
constexpr std::size_t kFirst = 7000;
constexpr std::size_t kStride = 50;
constexpr std::size_t kMarker = 0;
constexpr std::size_t kName = 1;
constexpr std::size_t kField3 = 21;
constexpr std::size_t kField2 = 22;
constexpr std::size_t kVisible = 23;  // field 5
}  // namespace output

// Time-switch records: 120 bytes each from 8000.
namespace timeswitch {
constexpr std::size_t kFirst = 8000;
constexpr std::size_t kStride = 120;
constexpr std::size_t kMarker = 0;  // read back into field 4
constexpr std::size_t kName = 1;
constexpr std::size_t kProgramme = 21;
constexpr std::size_t kCyclicSend = 49;      // field 3
constexpr std::size_t kAssignedOutput = 50;  // field 5
}  // namespace timeswitch

constexpr std::size_t kOutputLength = output::kVisible + 1;
constexpr std::size_t kTimeSwitchLength = timeswitch::kAssignedOutput + 1;

std::size_t OutputRecord(int i) {
    return output::kFirst + output::kStride * std::size_t(i);
}
std::size_t TimeSwitchRecord(int i) {
    return timeswitch::kFirst + timeswitch::kStride * std::size_t(i);
}

// The device always has twelve outputs and three time switches; a list that lost entries gets
// numbered ones in their place, as a reset makes them.
void TopUpEntries(CFBDisplay& d) {
    while (d.outputs.size() < CFBDisplay::kOutputs) {
        d.outputs.push_back(std::make_unique<CFB_LCDAusgang>(static_cast<int>(d.outputs.size())));
    }
    while (d.timeSwitches.size() < CFBDisplay::kTimeSwitches) {
        d.timeSwitches.push_back(
            std::make_unique<CFB_LCDSchaltuhr>(static_cast<int>(d.timeSwitches.size())));
    }
}

// The image holds what was read from the device or what the last load wrote. Where its bytes
// already say what the record holds they stay, so a device read in and loaded gets back what it
// held: a record's marker that is not 0 (any such byte marks the record in use), a name that
// fills its field to the last byte, a switching time the record shows rounded. The builder's own
// rule: a marker of 0 becomes 1.
void PutMarker(ImageBytes image, std::size_t at) {
    if (ImageGetByte(image, at) == 0) ImagePutByte(image, kRecordInUse, at);
}

void PutName(ImageBytes image, const std::string& name, std::size_t at) {
    if (ImageGetString(image, at, kNameWidth) != name) ImagePutString(image, name, at, kNameWidth);
}

// The programme's bytes, unless those in the image decode to the same switching times.
void PutProgramme(ImageBytes image, const CZeitprogramm& programme, std::size_t at) {
    if (!ImageFits(image, at, kWeekTimerMinutesBytes)) return;
    CZeitprogramm said = programme;
    DecodeWeekTimerMinutes(image, said, at);
    std::vector<std::uint8_t> wanted(kWeekTimerMinutesBytes);
    std::vector<std::uint8_t> held(kWeekTimerMinutesBytes);
    EncodeWeekTimerMinutes(wanted, programme, 0);
    EncodeWeekTimerMinutes(held, said, 0);
    if (wanted != held) EncodeWeekTimerMinutes(image, programme, at);
}

void EncodeOutput(ImageBytes image, const CFB_LCDAusgang& o, std::size_t at) {
    PutMarker(image, at + output::kMarker);
    PutName(image, o.name, at + output::kName);
    ImagePutByte(image, o.field3, at + output::kField3);
    ImagePutByte(image, o.field2, at + output::kField2);
    ImagePutByte(image, o.visible, at + output::kVisible);
}

void DecodeOutput(ConstImageBytes image, CFB_LCDAusgang& o, std::size_t at) {
    o.SetName(ImageGetString(image, at + output::kName, kNameWidth));
    o.field3 = ImageGetByte(image, at + output::kField3);
    o.field2 = ImageGetByte(image, at + output::kField2);
    o.visible = ImageGetByte(image, at + output::kVisible);
}

void EncodeTimeSwitch(ImageBytes image, const CFB_LCDSchaltuhr& s, std::size_t at) {
    PutMarker(image, at + timeswitch::kMarker);
    PutName(image, s.name, at + timeswitch::kName);
    PutProgramme(image, s.timeProgramme, at + timeswitch::kProgramme);
    ImagePutByte(image, s.cyclicSend, at + timeswitch::kCyclicSend);
    ImagePutByte(image, s.assignedOutput, at + timeswitch::kAssignedOutput);
}

void DecodeTimeSwitch(ConstImageBytes image, CFB_LCDSchaltuhr& s, std::size_t at) {
    s.copySource = ImageGetByte(image, at + timeswitch::kMarker);
    s.SetName(ImageGetString(image, at + timeswitch::kName, kNameWidth));
    DecodeWeekTimerMinutes(image, s.timeProgramme, at + timeswitch::kProgramme);
    s.cyclicSend = ImageGetByte(image, at + timeswitch::kCyclicSend);
    s.assignedOutput = ImageGetByte(image, at + timeswitch::kAssignedOutput);
}

// "a,b,c,d,e,   f,g,h,i," from the second version, field 16 and the software version.
std::string VersionText(ConstImageBytes image) {
    std::string text;
    for (std::size_t a = kSecondVersion; a <= kField16; ++a) {
        text += std::to_string(ImageGetByte(image, a)) + ",";
    }
    text += "   ";
    for (std::size_t i = 0; i < 4; ++i) {
        text += std::to_string(ImageGetByte(image, kSoftwareVersion + i)) + ",";
    }
    return text;
}

void DecodeReportedVersions(ConstImageBytes image, CFBDisplay& d) {
    d.text = VersionText(image);
    for (std::size_t i = 0; i < d.secondVersion.size(); ++i) {
        d.secondVersion[i] = ImageGetByte(image, kSecondVersion + i);
    }
    d.field16 = ImageGetByte(image, kField16);
    for (std::size_t i = 0; i < d.softwareVersion.size(); ++i) {
        d.softwareVersion[i] = ImageGetByte(image, kSoftwareVersion + i);
    }
}

}  // namespace

void EncodeLcdRemoteImage(CComp& c) {
    CFBDisplay& d = c.fbDisplay;
    ImageBytes image = c.parameterImage;
    TopUpEntries(d);
    ImagePutByte(image, d.autoDaylightSaving, kAutoDaylightSaving);
    ImagePutU16(image, d.operatorCode, kOperatorCode);
    ImagePutU16(image, d.backlightSeconds, kBacklight);
    ImagePutByte(image, d.alwaysAskCode, kAlwaysAskCode);
    for (int i = 0; i < CFBDisplay::kOutputs; ++i)
        EncodeOutput(image, *d.GetOutput(i), OutputRecord(i));
    for (int i = 0; i < CFBDisplay::kTimeSwitches; ++i) {
        EncodeTimeSwitch(image, *d.GetTimeSwitch(i), TimeSwitchRecord(i));
    }
}

void DecodeLcdRemoteImage(CComp& c) {
    CFBDisplay& d = c.fbDisplay;
    ConstImageBytes image = c.parameterImage;
    TopUpEntries(d);
    DecodeReportedVersions(image, d);
    d.autoDaylightSaving = ImageGetByte(image, kAutoDaylightSaving);
    d.operatorCode = ImageGetU16(image, kOperatorCode);
    d.backlightSeconds = ImageGetU16(image, kBacklight);
    d.alwaysAskCode = ImageGetByte(image, kAlwaysAskCode);
    // A record whose first byte is 0 was not fetched from the device (that byte is the probe
    // the loader reads first): the rest may still hold the last build, which must not come back
    // as settings. Only the time switch's marker itself was read.
    for (int i = 0; i < CFBDisplay::kOutputs; ++i) {
        if (ImageGetByte(image, OutputRecord(i)) == 0) continue;
        DecodeOutput(image, *d.GetOutput(i), OutputRecord(i));
    }
    for (int i = 0; i < CFBDisplay::kTimeSwitches; ++i) {
        CFB_LCDSchaltuhr& s = *d.GetTimeSwitch(i);
        if (ImageGetByte(image, TimeSwitchRecord(i)) == 0) {
            s.copySource = 0;
            continue;
        }
        DecodeTimeSwitch(image, s, TimeSwitchRecord(i));
    }
}

const DisplayRemoteRecords kDisplayRemoteOutputs{output::kFirst, output::kStride,
                                                 CFBDisplay::kOutputs, kOutputLength};
const DisplayRemoteRecords kDisplayRemoteTimeSwitches{timeswitch::kFirst, timeswitch::kStride,
                                                      CFBDisplay::kTimeSwitches,
                                                      kTimeSwitchLength};

const BlockCodec kDisplayRemoteParameters{EncodeLcdRemoteImage, DecodeLcdRemoteImage};
