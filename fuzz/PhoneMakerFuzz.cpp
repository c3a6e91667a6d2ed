// Reads arbitrary bytes as the phone-maker file "Handy.txt", the way the Bluetooth/SMS page does,
// then chooses every model read (and some indexes outside the tables) into a phone data record.
// Whatever the file says, the tables stay within their limits and every line within its length.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/TextCodec.h"
#include "roommanager/PhoneMakerData.h"
#include "roommanager/RMBluetoothHandyInfo.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// A line as read (bytes of the file) ...
bool IsLine(const std::string& line) {
    return static_cast<int>(line.size()) <= PhoneMakerData::kMaxLineLength &&
           line.find_first_of("\n\t\r") == std::string::npos;
}

// ... and as kept in the tables: the same line as UTF-8.
bool IsText(const std::string& text) {
    return static_cast<int>(SingleByteLength(text)) <= PhoneMakerData::kMaxLineLength &&
           ToSingleByte(text).size() == SingleByteLength(text) &&
           text.find_first_of("\n\t\r") == std::string::npos;
}

// The line reader on its own: every line is bounded and the reader always gets to the end.
void Lines(const std::string& bytes) {
    std::istringstream in(bytes);
    std::size_t consumed = 0;
    while (in.peek() != std::char_traits<char>::eof()) {
        const std::string line = ReadFileLine(in);
        Check(IsLine(line));
        consumed += line.size();
    }
    Check(consumed <= bytes.size());
}

void CheckTables(const PhoneMakerData& data) {
    Check(data.MakerCount() <= PhoneMakerData::kMaxMakers);
    Check(data.Version() >= 0 && data.Version() <= 3);
    Check(IsText(data.VersionText()));
    for (int i = 0; i < data.MakerCount(); ++i) {
        const PhoneMaker* maker = data.Maker(i);
        Check(maker != nullptr && IsText(maker->name));
        Check(maker->models.size() <= static_cast<std::size_t>(PhoneMakerData::kMaxModels));
        for (const PhoneModel& model : maker->models) {
            Check(IsText(model.name));
            for (const std::string& value : model.values) Check(IsText(value));
        }
    }
}

// Chooses each model, as the page's model combo does, and then stored choices that a project
// file may hold: indexes beyond the tables and negative ones give no model.
void ChooseModels(const PhoneMakerData& data, std::int32_t foreignMaker,
                  std::int32_t foreignModel) {
    CRMBluetoothHandyInfo phone;
    for (int i = 0; i < data.MakerCount(); ++i) {
        const auto models = static_cast<std::int32_t>(data.Maker(i)->models.size());
        for (std::int32_t j = 0; j < models; ++j) {
            const PhoneModel* model = data.Model(i, j);
            Check(model != nullptr);
            ApplyPhoneModel(model, phone);
            Check(phone.GetText1(12) == model->values[12]);
            Check(phone.GetValue1(14) == (model->IsPresent(14) ? 0 : 1));
        }
        Check(data.Model(i, models) == nullptr && data.Model(i, -1) == nullptr);
    }
    Check(data.Maker(data.MakerCount()) == nullptr && data.Maker(-1) == nullptr);
    const PhoneModel* stored = data.Model(foreignMaker, foreignModel);
    if (foreignMaker < 0 || foreignMaker >= data.MakerCount() || foreignModel < 0) {
        Check(stored == nullptr);
    }
    ApplyPhoneModel(stored, phone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Lines(bytes);

    PhoneMakerData tables;
    std::istringstream in(bytes);
    const PhoneMakerData::Outcome outcome = tables.Parse(in);
    Check(tables.IsValid() == (outcome == PhoneMakerData::Outcome::Valid));
    if (!tables.IsValid()) Check(tables.MakerCount() == 0);
    CheckTables(tables);

    // The stored maker and model of a project come from the last eight bytes.
    std::int32_t stored[2] = {0, 0};
    if (size >= sizeof stored) std::memcpy(stored, data + size - sizeof stored, sizeof stored);
    ChooseModels(tables, stored[0], stored[1]);

    // A second file read into the same tables replaces the first completely.
    std::istringstream again(bytes);
    Check(tables.Parse(again) == outcome);
    CheckTables(tables);
    return 0;
}
