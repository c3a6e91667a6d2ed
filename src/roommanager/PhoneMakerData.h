#pragma once
// The phone makers and models the Bluetooth/SMS modem can drive, read from "Handy.txt" once per
// program run and shared by all Divo-Zovavez components. Choosing a model copies its 16 data
// values into the Divo-Zovavez's phone data.

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

class CRMBluetoothHandyInfo;
struct ProgramState;
class Ui;

struct PhoneModel {
    static constexpr int kValues = 16;

    std::string name;
    std::array<std::string, kValues> values;
    // Whether value i was in the file at all (a version-1 file lacks values 12..15).
    std::array<bool, kValues> read{};

    // Read from the file and not beginning with "." (an empty line counts as present).
    bool IsPresent(int i) const;
};

struct PhoneMaker {
    std::string name;
    std::vector<PhoneModel> models;
};

class PhoneMakerData {
public:
    static constexpr const char* kFileName = "Handy.txt";
    static constexpr int kMaxMakers = 50;
    static constexpr int kMaxModels = 200;
    static constexpr int kMaxLineLength = 101;

    enum class Outcome { Valid, Outdated, Faulty };

    // The tables of this run.
    // The tables of the program state `state`.
    static PhoneMakerData& Instance(ProgramState& state);

    // Reads the file into the tables unless it was read before in this run; `dataFolder` is the
    // per-user data folder of the program (see FindFile). A missing file is looked for again next
    // time; an outdated or faulty one is reported once and not reread.
    void LoadPhoneMakerData(Ui& ui, const std::filesystem::path& dataFolder);
    // The same without telling: the number of the notice the user is owed (missing, outdated or
    // faulty file), 0 for none. The caller shows it when its window is ready.
    int ReadPhoneMakerData(const std::filesystem::path& dataFolder);
    // Reads the tables from `in` (the file's contents) without telling the user.
    Outcome Parse(std::istream& in);
    // Back to "never read" (a new run, for tests).
    void Forget();

    bool HasBeenRead() const { return hasBeenRead; }
    bool IsValid() const { return valid; }
    int MakerCount() const { return static_cast<int>(makers.size()); }
    int Version() const { return version; }
    const std::string& VersionText() const { return versionText; }
    // Maker i, or model j of maker i; nullptr outside the tables (negative indexes included).
    const PhoneMaker* Maker(std::int32_t i) const;
    const PhoneModel* Model(std::int32_t maker, std::int32_t model) const;

    // Where the file is looked for: the per-user data folder `dataFolder`, then the working folder.
    static std::filesystem::path FindFile(const std::filesystem::path& dataFolder);

private:
    void Invalidate();

    std::vector<PhoneMaker> makers;
    int version = 0;
    std::string versionText;
    bool valid = false;
    bool hasBeenRead = false;
};

// One line of the phone-maker file: it ends at a line feed, a tab or the end of the file;
// carriage returns are dropped. Of a line longer than kMaxLineLength characters the next
// character is lost and the rest is read as the next line.
std::string ReadFileLine(std::istream& in);

// The decimal number at the start of `text` (after blanks and an optional sign); no digits give 0.
// Never overflows: a number beyond `limit` (or below -limit) gives limit + 1 (or -limit - 1).
std::int64_t ReadBoundedNumber(const std::string& text, std::int64_t limit);

// Copies `model`'s 16 values into the phone data's texts 0..15 and derives numbers 6, 7, 13 and
// 14 from them; without a model the 16 texts become empty.
void ApplyPhoneModel(const PhoneModel* model, CRMBluetoothHandyInfo& phoneData);
