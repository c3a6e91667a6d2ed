/*
 * Holds the display remote's settings beside two owned lists, which are empty after construction
 * and filled by a reset or a load. Both ways end up in TopUpEntries, which brings each list up to
 * the device's count. The index getters give null outside the list, and EnableAll relies on this
 * to pass over entries a short list lacks.
 */
#include "model/FBDisplay.h"

#include <algorithm>

#include "platform/Archive.h"
#include "platform/SettingsReadOnce.h"

ZK_IMPLEMENT_SERIAL(CFBDisplay, CObject)

namespace {
constexpr const char* kOperatorCodeSetting = "FB-Display-Bedienercode";
constexpr std::int32_t kBuiltInOperatorCode = 9157;

template <class T>
T* EntryAt(const std::vector<std::unique_ptr<T>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}
}  // namespace

std::int32_t CFBDisplay::DefaultOperatorCode(const DefaultCodes& codes) {
    return codes.Int(kOperatorCodeSetting, kBuiltInOperatorCode);
}

CFBDisplay::CFBDisplay(const DefaultCodes& codes) {
    SetDefaultSettings(codes);
}

// Resets the device-wide values only; the outputs and time switches stay as they are.
void CFBDisplay::SetDefaultsWithCode(std::int32_t code) {
    autoDaylightSaving = 0;
    backlightSeconds = 30;
    operatorCode = code;
    alwaysAskCode = 0;
    text.clear();
    softwareVersion.fill(0);
    secondVersion.fill(0);
    field16 = 0;
}

void CFBDisplay::Clear() {
    outputs.clear();
    timeSwitches.clear();
}

void CFBDisplay::TopUpEntries() {
    // Adds only what is missing, numbered by position: ten loaded outputs are followed by new ones
    // with the indexes 10 and 11.
    while (outputs.size() < kOutputs) {
        outputs.push_back(std::make_unique<CFB_LCDAusgang>(static_cast<int>(outputs.size())));
    }
    while (timeSwitches.size() < kTimeSwitches) {
        timeSwitches.push_back(
            std::make_unique<CFB_LCDSchaltuhr>(static_cast<int>(timeSwitches.size())));
    }
}

void CFBDisplay::ResetToDefaults(const DefaultCodes& codes) {
    // Without this, TopUpEntries would find full lists and keep the old entries.
    Clear();
    TopUpEntries();
    SetDefaultSettings(codes);
}

void CFBDisplay::EnableAll() {
    // Runs over the device's count, not the list's, so extra entries from a file stay unmarked.
    for (int i = 0; i < kOutputs; ++i) {
        if (CFB_LCDAusgang* output = GetOutput(i)) output->changed = 1;
    }
    for (int i = 0; i < kTimeSwitches; ++i) {
        if (CFB_LCDSchaltuhr* timeSwitch = GetTimeSwitch(i)) {
            timeSwitch->changed = 1;
            timeSwitch->timeProgramme.firstValue = 1;
        }
    }
}

// The list keeps ownership: the pointer is dead once Clear or a load has replaced the entries.
CFB_LCDAusgang* CFBDisplay::GetOutput(int index) const {
    return EntryAt(outputs, index);
}

CFB_LCDSchaltuhr* CFBDisplay::GetTimeSwitch(int index) const {
    return EntryAt(timeSwitches, index);
}

void CFBDisplay::CopyFrom(const CFBDisplay& other) {
    *this = other;
}

void CFBDisplay::Serialize(CArchive& ar) {
    std::int32_t version = 1;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    // The record's order is not that of the members, and the second version stands before the
    // software version. Reordering would misread existing files.
    for (std::int32_t* field :
         {&autoDaylightSaving, &operatorCode, &alwaysAskCode, &backlightSeconds, &secondVersion[0],
          &secondVersion[1], &secondVersion[2], &secondVersion[3], &field16, &softwareVersion[0],
          &softwareVersion[1], &softwareVersion[2], &softwareVersion[3]}) {
        ar.Exchange(*field);
    }
    ar.ReservedDwords(8);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.Exchange(text);
    ar.ReservedStrings(1);
    if (ar.IsStoring()) {
        ar.WriteObjectArray(outputs);
        ar.WriteObjectArray(timeSwitches);
        return;
    }
    // A null entry is a damaged file: the device's lists never have gaps.
    outputs = ar.ReadObjectArray<CFB_LCDAusgang>(false);
    timeSwitches = ar.ReadObjectArray<CFB_LCDSchaltuhr>(false);
    // Older files may hold fewer entries than the device has; extra ones are kept.
    TopUpEntries();
}
