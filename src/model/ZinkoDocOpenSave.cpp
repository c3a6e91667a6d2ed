// Opening and saving the project, the backup copy, and the project password: defining and
// removing it.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>

#include <sys/stat.h>
#include <unistd.h>

#include "model/DevicePasswordState.h"
#include "model/DiagnosisTextIds.h"
#include "model/DocServiceTextIds.h"
#include "model/DocServices.h"
#include "model/DocStringIds.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/SettingsReadOnce.h"
#include "platform/Ui.h"

namespace {

using namespace docsvc_text;

// A device of the project (not one found on the radio and still unconfirmed) whose password
// removal has something to remove.
bool MayHoldPassword(ProgramState& state, const CComp& c) {
    return !c.foundOnRadio &&
           (IsPasswordKnownFromDevice(c) || c.IsBlockPending(state, loadblocks::kPassword) ||
            !c.password.empty());
}

bool AskYesNo(Ui& ui, int textId) {
    return ShowMessage(ui, textId, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// --- saving ---

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Writes the bytes so that the file is either the old one or all of the new one.
bool WriteAtomically(Ui& ui, const std::filesystem::path& path,
                     const std::vector<std::uint8_t>& bytes) {
    try {
        CArchive::SaveBytesTo(path, bytes);
        return true;
    } catch (const ArchiveError&) {
        ShowMessage(ui, doc_text::kFileNotSaved, MB_OK | MB_ICONERROR, path.string());
        return false;
    }
}

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The content taken 32 bytes at a time: each half of a block, its words keyed and its position
// in the second, multiplied into 128 bits whose halves (and the words themselves, which a zero
// factor would lose) are added to that half's sum. The products do not wait on each other, so a
// file hashes at about the speed it is read. The bytes after the last whole block go into a
// third state by FNV-1a, eight bytes (then one byte) at a time, into which the end mixes the
// sums and the length. A file read in pieces hashes as it does whole, as long as every piece but
// the last holds whole blocks.
class ContentHasher {
public:
    static constexpr std::size_t kBlock = 32;

    void Add(std::span<const std::uint8_t> bytes) {
        std::size_t at = 0;
        for (; at + kBlock <= bytes.size(); at += kBlock) {
            std::uint64_t words[4];
            std::memcpy(words, bytes.data() + at, sizeof words);
            sums_[0] +=
                Fold(words[0] ^ kKeys[0], words[1] ^ kKeys[1] ^ blocks_) ^ words[0] ^ words[1];
            sums_[1] +=
                Fold(words[2] ^ kKeys[2], words[3] ^ kKeys[3] ^ blocks_) ^ words[2] ^ words[3];
            ++blocks_;
        }
        for (; at + 8 <= bytes.size(); at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, 8);
            Mix(tail_, word);
        }
        for (; at < bytes.size(); ++at) Mix(tail_, bytes[at]);
        length_ += bytes.size();
    }
    std::uint64_t Hash() const {
        std::uint64_t hash = tail_;
        for (const std::uint64_t value : {sums_[0], sums_[1], length_}) Mix(hash, value);
        return hash;
    }

private:
    static void Mix(std::uint64_t& hash, std::uint64_t value) {
        hash = (hash ^ value) * 1099511628211ull;
    }
    // The product's halves, folded.
    static std::uint64_t Fold(std::uint64_t a, std::uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }
    static constexpr std::uint64_t kKeys[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                                               0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull};
    std::uint64_t sums_[2] = {0, 0};
    std::uint64_t blocks_ = 0;
    std::uint64_t tail_ = 14695981039346656037ull;
    std::uint64_t length_ = 0;
};

std::uint64_t ContentHashOfBytes(std::span<const std::uint8_t> bytes) {
    ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Hash();
}

// The hash of the file's bytes; nothing when it cannot be read.
std::optional<std::uint64_t> ContentHashOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    ContentHasher hasher;
    std::vector<std::uint8_t> piece(std::size_t{1} << 16);  // whole blocks: see ContentHasher
    while (in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size())) ||
           in.gcount() > 0) {
        hasher.Add(std::span(piece).first(static_cast<std::size_t>(in.gcount())));
    }
    return hasher.Hash();
}

// The file's status; nothing when the path names no regular file.
std::optional<struct stat> RegularFileStatus(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st;
}

CZinkoDoc::DiskStamp StampOf(const struct stat& st, std::uint64_t contentHash) {
    return CZinkoDoc::DiskStamp{static_cast<std::uint64_t>(st.st_dev),
                                static_cast<std::uint64_t>(st.st_ino),
                                static_cast<std::uint64_t>(st.st_size),
                                Nanoseconds(st.st_mtim),
                                Nanoseconds(st.st_ctim),
                                contentHash};
}

std::optional<CZinkoDoc::DiskStamp> DiskStampOf(const std::filesystem::path& path) {
    const auto st = RegularFileStatus(path);
    if (!st) return std::nullopt;
    const auto hash = ContentHashOf(path);
    if (!hash) return std::nullopt;
    return StampOf(*st, *hash);
}

bool AskYesNoDefaultNo(Ui& ui, int textId, const std::filesystem::path& path) {
    return ShowMessage(ui, textId, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2,
                       path.filename().string()) == IDYES;
}

// Whether the project file may be replaced: asks when another program has changed it since the
// project was opened or last saved. A file gone meanwhile loses nothing.
bool MayReplaceProjectFile(const CZinkoDoc& doc, const std::filesystem::path& path) {
    if (!doc.diskStamp) return true;
    const auto now = DiskStampOf(path);
    if (!now || *now == *doc.diskStamp) return true;
    // A new mode, time, name or identical copy changes the stamp but not what the file holds:
    // replacing it loses nothing of another program's.
    if (now->size == doc.diskStamp->size && now->contentHash == doc.diskStamp->contentHash)
        return true;
    return AskYesNoDefaultNo(UiOf(doc.Services()), doc_text::kFileChangedOnDisk, path);
}

// A file the user protected against writing: its owner may not write it (as after chmod a-w,
// which holds for root too, who could write it anyway), or this user may not.
bool IsWriteProtected(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;  // not there yet: nothing to protect
    return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The folder a save writes into: that of the file at the end of the path's links.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
    if (ec) file = path;
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A folder no file can be saved in: the save writes the new file beside the old one before it
// takes its place. Protected as a file is (its owner may not write it, or this user may not);
// a folder that is not there is no protection, its save fails with its own message.
bool IsFolderWriteProtected(const std::filesystem::path& path) {
    const std::filesystem::path folder = FolderOf(path);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_mode & S_IWUSR) == 0 || ::access(folder.c_str(), W_OK | X_OK) != 0;
}

// Asks whether to save under another name, since `path` cannot be written; whether to.
bool AskForAnotherName(Ui& ui, const std::filesystem::path& path) {
    if (IsWriteProtected(path)) {
        return ShowMessage(ui, doc_text::kFileReadOnly, MB_YESNO | MB_ICONWARNING,
                           path.filename().string()) == IDYES;
    }
    return ShowMessage(ui, doc_text::kFolderReadOnly, MB_YESNO | MB_ICONWARNING,
                       FolderOf(path).string(), path.filename().string()) == IDYES;
}

// The file to save to: `path`, or, while that one or its folder is write-protected, the one the
// user names instead; nothing when the user saves nowhere.
std::optional<std::filesystem::path> UnprotectedPath(const ProgramServices& services,
                                                     std::filesystem::path path) {
    while (IsWriteProtected(path) || IsFolderWriteProtected(path)) {
        if (!AskForAnotherName(UiOf(services), path)) return std::nullopt;
        ProjectDialogs* dialogs = ModelServicesOf(services).projectDialogs;
        if (!dialogs || !dialogs->AskSavePath(path) || path.empty()) return std::nullopt;
    }
    return path;
}

// Saving replaces the file under its one name: when it has more (hard links), the others keep
// the old project, which the user agrees to first. Writing through every name in place could
// leave a half-written file behind; the replacement never does.
bool MaySplitHardLinks(Ui& ui, const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink < 2) return true;
    return ShowMessage(ui, doc_text::kFileHasMoreNames, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2,
                       path.filename().string(), static_cast<int>(st.st_nlink - 1)) == IDYES;
}

// Saves the project under `path` and gives back the bytes written, for the backup copy.
bool SaveProjectAs(CZinkoDoc& doc, const std::filesystem::path& path,
                   std::vector<std::uint8_t>& bytes) {
    Ui& ui = UiOf(doc.Services());
    try {
        bytes = doc.WriteProjectBytes();
    } catch (const std::exception&) {
        ShowMessage(ui, doc_text::kFileNotSaved, MB_OK | MB_ICONERROR, path.string());
        return false;
    }
    if (!WriteAtomically(ui, path, bytes)) return false;
    // The file holds what was just written: its hash needs no second reading.
    const auto st = RegularFileStatus(path);
    doc.diskStamp = st ? std::optional(StampOf(*st, ContentHashOfBytes(bytes))) : std::nullopt;
    doc.pathName = path;
    doc.SetTitle(path.filename().string());
    doc.SetModifiedFlag(false);
    return true;
}

// A file the user protected is not replaced (another name is offered), the project's own file
// not behind the back of the program that changed it, and one of several names not silently.
bool SaveWhereAllowed(CZinkoDoc& doc, const std::filesystem::path& path,
                      std::vector<std::uint8_t>& bytes) {
    const auto target = UnprotectedPath(doc.Services(), path);
    if (!target) return false;
    if (*target == doc.pathName && !MayReplaceProjectFile(doc, *target)) return false;
    if (!MaySplitHardLinks(UiOf(doc.Services()), *target)) return false;
    return SaveProjectAs(doc, *target, bytes);
}

bool IsBackupOn(const ProgramServices& services) {
    return SettingsOf(services).GetInt("Backup", 0) != 0;
}

}  // namespace

// ==== seam and component password checks =======================================================

std::filesystem::path BackupPathFor(const std::filesystem::path& path, const std::tm& when) {
    const std::string stamp = FormatV("_%4d-%02d-%02d_%02dh%02d", when.tm_year + 1900,
                                      when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min);
    std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    name.insert(dot == std::string::npos ? name.size() : dot, stamp);
    return path.parent_path() / name;
}

// ==== opening =================================================================================

namespace {

// The project as opening left it, read again from what it was read from (for the undo history,
// which keeps no copy of a project just opened).
// `eciList` is the project's list as opening built it: a list opening changed carries the time
// of that opening, which a later reading cannot give.
std::unique_ptr<CZinkoDoc> ReadAgainAsOpened(ProgramServices& services, const ProjectAsRead& asRead,
                                             const CECIList& eciList) {
    const SettingsReadOnce codes(SettingsOf(services), asRead.codes);
    auto doc = std::make_unique<CZinkoDoc>(true, services);
    if (!doc->ReadProjectBytes(asRead.bytes, {})) return nullptr;
    // What opening changed after reading, in its order: the live project's places for devices
    // not yet placed, and the old sensors' targets (without the message).
    doc->PlaceNewComp();
    doc->RepairOldSensorTargets(nullptr, false);
    doc->eciList.CopyFrom(eciList);
    return doc;
}

}  // namespace

bool CZinkoDoc::OnOpenDocument(const std::filesystem::path& path) {
    // The file is read into a fresh document that replaces this project only when all of it was
    // read, so a bad file leaves the open project (and its modified state) as it was.
    // The stamp holds the file's status from before the reading and the hash of the bytes read,
    // so the file is read once.
    const auto status = RegularFileStatus(path);
    ContentHasher hasher;
    const auto hashBytes = [&hasher](std::span<const std::uint8_t> piece) { hasher.Add(piece); };
    auto asRead = std::make_shared<ProjectAsRead>();
    if (!ReadProjectFile(path, hashBytes, asRead.get())) return false;
    diskStamp = status ? std::optional(StampOf(*status, hasher.Hash())) : std::nullopt;
    pathName = path;
    SetTitle(path.filename().string());
    SetModifiedFlag(false);
    deferredLoadRequest = 0;
    removeMarkedCompsRequest = 0;
    removeMarkedCompsCompanion = 0;

    TellTextsNotKept();
    Ui& ui = UiOf(Services());
    ShowMessage(ui, kOverwriteNotice, MB_OK | MB_ICONINFORMATION);
    if (AnyComp(comps, IsDeviceToLoad))
        ShowMessage(ui, kOpenedNotFullyLoaded, MB_OK | MB_ICONWARNING);
    CheckBinaryInputCyclicSend(nullptr);
    CheckTempSensorCyclicSend(nullptr);
    CheckAnalogInCyclicSend(nullptr);
    CheckUnknownDeviceTypes();
    RepairOldSensorTargets(nullptr, true);
    // The history of the previous project means nothing for this one.
    if (IsLive())
        RestartUndoHistoryWithOpened(Services(), [services = &Services(), asRead, list = eciList] {
            return ReadAgainAsOpened(*services, *asRead, list);
        });
    else
        PushUndoSnapshot(Services(), true);
    return true;
}

// ==== saving ==================================================================================

bool CZinkoDoc::SaveModified() {
    Ui& ui = UiOf(Services());
    if (AnyComp(comps, IsDeviceToLoad)) ShowMessage(ui, kNotFullyLoaded, MB_OK | MB_ICONWARNING);
    if (!IsModified()) return true;
    const std::string name = !pathName.empty() ? pathName.filename().string()
                             : !title.empty()  ? title
                                               : LoadString(kUntitled);
    switch (ShowMessage(ui, kAskToSave, MB_YESNOCANCEL | MB_ICONQUESTION, name)) {
        case IDYES:
            return OnFileSave();
        case IDNO:
            return true;
        default:
            return false;
    }
}

bool CZinkoDoc::OnFileSave() {
    std::filesystem::path path = pathName;
    if (path.empty()) {
        ProjectDialogs* dialogs = ModelServicesOf(Services()).projectDialogs;
        if (!dialogs || !dialogs->AskSavePath(path) || path.empty()) return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!SaveWhereAllowed(*this, path, bytes)) return false;
    // The copy holds exactly what was just saved; the project keeps its own path.
    if (IsBackupOn(Services()))
        WriteAtomically(UiOf(Services()), BackupPathFor(pathName, LocalTimeNow()), bytes);
    return true;
}

bool CZinkoDoc::OnSaveDocument(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    return SaveWhereAllowed(*this, path, bytes);
}

// ==== project password =========================================================================

void CZinkoDoc::OnDefinePassword() {
    ProjectDialogs* dialogs = ModelServicesOf(Services()).projectDialogs;
    std::string entry = CurrentPassword();
    if (!dialogs || !dialogs->AskProjectPassword(LoadString(kDefinePasswordPrompt), entry)) return;
    // The entry is masked: a typing error would lock every device the next load reaches, so the
    // password is typed a second time and must match.
    std::string again;
    if (!dialogs->AskProjectPassword(LoadString(diagnosis_text::kPasswordConfirmPrompt), again))
        return;
    if (again != entry) {
        ShowMessage(UiOf(Services()), diagnosis_text::kPasswordMismatch, MB_OK | MB_ICONWARNING);
        return;
    }
    SetModifiedFlag();
    SetDocumentPassword(*this, entry);
    bool anyChanged = false;
    for (const auto& c : comps) {
        if (c->foundOnRadio || c->HasPassword(entry)) continue;
        GivePassword(*c, entry);
        anyChanged = true;
    }
    if (anyChanged && AskYesNo(UiOf(Services()), kLoadPasswordNowQuestion)) deferredLoadRequest = 1;
    PushUndoSnapshot(Services(), false);
}

namespace {

// A device of the project that holds a password or is to get one. A password block read from the
// device counts only when what was read holds one and no load is to replace it: a device read
// without a password has none to lose, and one whose block waits to be loaded gets the password
// the project keeps for it, which is empty (a load of every block marks it so, without a password
// to remove).
bool HoldsPassword(ProgramState& state, const CComp& c) {
    if (c.foundOnRadio) return false;
    if (!c.password.empty()) return true;
    return IsPasswordKnownFromDevice(c) && !c.IsBlockPending(state, loadblocks::kPassword) &&
           c.MayHavePassword(state);
}

}  // namespace

bool CZinkoDoc::HasPasswordToRemove() const {
    return !CurrentPassword().empty() ||
           AnyComp(comps, [this](const CComp& c) { return HoldsPassword(State(), c); });
}

void CZinkoDoc::OnRemovePassword() {
    if (!AskYesNo(UiOf(Services()), kRemovePasswordQuestion)) return;
    SetModifiedFlag();
    SetDocumentPassword(*this, "");
    for (const auto& c : comps) {
        if (!MayHoldPassword(State(), *c)) continue;
        GivePassword(*c, "");
        deferredLoadRequest = 1;
    }
    PushUndoSnapshot(Services(), false);
}

void CZinkoDoc::OnResetAllDevices() {
    // "Nein" leaves the project as it was: nothing to save, no undo step.
    if (!AskYesNo(UiOf(Services()), kResetAllQuestion)) return;
    SetModifiedFlag();
    SetDocumentPassword(*this, "");
    for (const auto& c : comps) c->ResetDeviceData();
    deferredLoadRequest = 1;
    PushUndoSnapshot(Services(), false);
}

bool CZinkoDoc::CanLoadPasswords() const {
    if (IsTransferRunning(State())) return false;
    return std::any_of(comps.begin(), comps.end(), [this](const auto& c) {
        return c->IsBlockPending(State(), loadblocks::kPassword);
    });
}

std::string CZinkoDoc::PasswordStatusText() const {
    return LoadString(CurrentPassword().empty() ? kNoPassword : kPasswordSet);
}

// ==== target repair for old sensors ============================================================

namespace {

// Old sensor firmware addresses the final receiver itself. A direct target that only routes the
// sensor's telegram on is replaced by the receiver at the end of that route, provided the
// receiver does listen to this sensor channel on the route's last channel.
bool RepairTargetSlot(const CZinkoDoc& doc, CComp& sensor, int slot) {
    CTargetEntry& target = *sensor.targetEntries[static_cast<std::size_t>(slot)];
    const auto channel = static_cast<std::uint32_t>(slot);
    const CComp* router = doc.FindCompById(target.AdressTarget);
    if (!router || router->FindSensorEntry(&sensor, channel, target.ChannelTarget) >= 0)
        return false;
    const int r = router->FindRoutingEntry(sensor.id, channel, 0, 0, 0);
    if (r < 0) return false;
    const CRoutingEntry& route = *router->routingEntries[static_cast<std::size_t>(r)];
    const CComp* receiver = doc.FindCompById(route.AdressLast);
    if (!receiver || receiver->FindSensorEntry(&sensor, channel, route.ChannelLast) < 0)
        return false;
    target.AdressTarget = route.AdressLast;
    target.ChannelTarget = route.ChannelLast;
    sensor.SetBlocksPending(loadblocks::kTargetTable, slot);
    return true;
}

}  // namespace

bool CZinkoDoc::RepairOldSensorTargets(CComp* comp, bool showMessage) {
    std::string names;
    for (const auto& c : comps) {
        if ((comp && c.get() != comp) || !c->IsOldSensorFirmware()) continue;
        const int slots = std::min<int>(c->targetSlots, static_cast<int>(c->targetEntries.size()));
        for (int n = 0; n < slots; ++n) {
            if (!c->HasTarget(n) || c->HasRoutedTarget(n)) continue;
            if (RepairTargetSlot(*this, *c, n)) names += c->GetName() + "\n";
        }
    }
    if (names.empty()) return false;
    if (showMessage) {
        Ui& ui = UiOf(Services());
        ui.MessageBox(kSensorDataPrepared, LoadString(kSensorDataPrepared) + names,
                      MB_OK | MB_ICONINFORMATION);
    }
    return true;
}
