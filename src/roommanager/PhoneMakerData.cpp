/*
 * Reads a line-based phone table into makers and their models and turns a chosen model into phone
 * data. LoadPhoneMakerData calls ReadPhoneMakerData, which opens the path from FindFile and hands
 * the stream to Parse; Parse takes the version, the counts and the texts strictly in file order
 * through ReadFileLine. The flag hasBeenRead stops a second read until Forget clears it, while
 * valid is set only after a complete parse. Maker and Model then give access by index, and
 * ApplyPhoneModel copies the chosen model's values.
 */
#include "roommanager/PhoneMakerData.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "roommanager/RMBluetoothHandyInfo.h"
#include "roommanager/RMModemTexts.h"
#include "roommanager/RoomManagerState.h"

namespace {

// Version-1 models have 12 value lines, so their values 12 to 15 stay empty and unread, and
// IsPresent returns false for them.
constexpr int kVersion1Values = 12;
constexpr int kMaxVersion = 3;

// The phone-data numbers the device takes from a model's values.
constexpr int kLineEndingValue = 6;
constexpr int kSeventhValue = 7;
constexpr int kNumberValue = 13;
constexpr int kFourteenthValue = 14;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A number of the phone data: one beyond the 32-bit range stops at its end.
std::int32_t ReadInt32(const std::string& text) {
    // Past the limit ReadBoundedNumber gives 2147483648, which the clamp lowers to 2147483647; the
    // negative case gives -2147483648, which is exactly INT32_MIN.
    const std::int64_t value = ReadBoundedNumber(text, INT32_MAX);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A count line: a number 0..limit, else the file is faulty.
bool ReadCount(std::istream& in, int limit, int& count) {
    // With limit 200 the line "300" comes back as 201 and "-5" as -5, and both are refused; an
    // empty line gives 0 and is accepted.
    const std::int64_t value = ReadBoundedNumber(ReadFileLine(in), limit);
    if (value < 0 || value > limit) return false;
    count = static_cast<int>(value);
    return true;
}

// Names and values are single-byte text like every text file of the program; the line rules
// above count those bytes.
std::string ReadTextLine(std::istream& in) {
    return FromSingleByte(ReadFileLine(in));
}

PhoneModel ReadModel(std::istream& in, int valueLines) {
    PhoneModel model;
    model.name = ReadTextLine(in);
    for (int i = 0; i < valueLines; ++i) {
        model.values[i] = ReadTextLine(in);
        model.read[i] = true;
    }
    return model;
}

}  // namespace

bool PhoneModel::IsPresent(int i) const {
    if (i < 0 || i >= kValues || !read[i]) return false;
    // The empty test must come first, because front() on an empty string is undefined.
    return values[i].empty() || values[i].front() != '.';
}

std::string ReadFileLine(std::istream& in) {
    std::string line;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n' || c == '\t') break;
        if (c == '\r') continue;
        // The line end is tested before the length, so a line of exactly 101 characters followed
        // by a line feed loses nothing.
        if (static_cast<int>(line.size()) == PhoneMakerData::kMaxLineLength) break;  // lost
        line.push_back(static_cast<char>(c));
    }
    return line;
}

std::int64_t ReadBoundedNumber(const std::string& text, std::int64_t limit) {
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    std::int64_t value = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > limit) {
            value = limit + 1;  // further digits cannot bring it back
            break;
        }
    }
    return negative ? -value : value;
}

void ApplyPhoneModel(const PhoneModel* model, CRMBluetoothHandyInfo& phoneData) {
    for (int i = 0; i < PhoneModel::kValues; ++i) {
        phoneData.SetText1(i, model ? model->values[i] : std::string());
    }
    // Without a model the numbers 6, 7, 13 and 14 keep their former values; only the texts were
    // cleared.
    if (!model) return;
    // The flag is inverted: 1 means the value is absent. For a version-1 model number 14 thus
    // becomes 1, while number 13 becomes 0.
    const auto absentFlag = [&](int i) { return model->IsPresent(i) ? 0 : 1; };
    phoneData.SetValue1(
        kNumberValue, model->IsPresent(kNumberValue) ? ReadInt32(model->values[kNumberValue]) : 0);
    phoneData.SetValue1(kLineEndingValue, EndsWith(model->values[kLineEndingValue], "xxx") ? 1 : 0);
    phoneData.SetValue1(kFourteenthValue, absentFlag(kFourteenthValue));
    phoneData.SetValue1(kSeventhValue, absentFlag(kSeventhValue));
}

PhoneMakerData& PhoneMakerData::Instance(ProgramState& state) {
    return state.Layer<RoomManagerState>().phoneMakers;
}

void PhoneMakerData::Forget() {
    Invalidate();
    version = 0;
    versionText.clear();
    hasBeenRead = false;
}

void PhoneMakerData::Invalidate() {
    makers.clear();
    valid = false;
}

// The pointer leads into makers, so it must not be kept across a Parse or Forget, which clear the
// table.
const PhoneMaker* PhoneMakerData::Maker(std::int32_t i) const {
    return i >= 0 && i < MakerCount() ? &makers[static_cast<std::size_t>(i)] : nullptr;
}

const PhoneModel* PhoneMakerData::Model(std::int32_t maker, std::int32_t model) const {
    const PhoneMaker* m = Maker(maker);
    if (!m || model < 0 || model >= static_cast<std::int32_t>(m->models.size())) return nullptr;
    return &m->models[static_cast<std::size_t>(model)];
}

std::filesystem::path PhoneMakerData::FindFile(const std::filesystem::path& dataFolder) {
    std::error_code error;
    std::filesystem::path inDataFolder = dataFolder / kFileName;
    if (std::filesystem::is_regular_file(inDataFolder, error)) return inDataFolder;
    // The fallback is returned without a check that it exists; ReadPhoneMakerData notices a
    // missing file when opening fails.
    return kFileName;
}

PhoneMakerData::Outcome PhoneMakerData::Parse(std::istream& in) {
    Invalidate();
    // A version above 3, such as 7, is cut to 4 and refused as Outdated just like one below 1.
    const std::int64_t fileVersion = ReadBoundedNumber(ReadFileLine(in), kMaxVersion);
    if (fileVersion < 1 || fileVersion > kMaxVersion) return Outcome::Outdated;
    version = static_cast<int>(fileVersion);
    if (version == 3) versionText = ReadTextLine(in);
    if (version == 2) versionText.clear();

    int makerCount = 0;
    if (!ReadCount(in, kMaxMakers, makerCount)) return Outcome::Faulty;
    const int valueLines = version == 1 ? kVersion1Values : PhoneModel::kValues;
    bool faulty = false;
    // Makers are collected in a local table and moved over only at the end, so a faulty file
    // leaves the tables empty, not half filled.
    std::vector<PhoneMaker> read(static_cast<std::size_t>(makerCount));
    for (PhoneMaker& maker : read) {
        maker.name = ReadTextLine(in);
        int modelCount = 0;
        if (!ReadCount(in, kMaxModels, modelCount)) faulty = true;
        if (faulty) continue;  // the rest is read without its models
        for (int j = 0; j < modelCount; ++j) maker.models.push_back(ReadModel(in, valueLines));
    }
    if (faulty) return Outcome::Faulty;
    makers = std::move(read);
    valid = true;
    return Outcome::Valid;
}

int PhoneMakerData::ReadPhoneMakerData(const std::filesystem::path& dataFolder) {
    if (hasBeenRead) return 0;
    std::ifstream file(FindFile(dataFolder), std::ios::binary);
    if (!file) {
        Invalidate();
        return modem_text::kPhoneFileMissing;
    }
    hasBeenRead = true;
    switch (Parse(file)) {
        case Outcome::Valid:
            return 0;
        case Outcome::Outdated:
            return modem_text::kPhoneFileOutdated;
        case Outcome::Faulty:
            return modem_text::kPhoneFileFaulty;
    }
    return 0;
}

void PhoneMakerData::LoadPhoneMakerData(Ui& ui, const std::filesystem::path& dataFolder) {
    if (const int notice = ReadPhoneMakerData(dataFolder); notice != 0) {
        ShowMessage(ui, notice, MB_OK | MB_ICONINFORMATION);
    }
}
