// The project file: the document record with the components, the area tree and maps, the
// Ethernet-interface list and the plan decorations, gated by the file's format version.

#include <algorithm>
#include <memory>

#include "model/DocStringIds.h"
#include "model/ModelServices.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/Settings.h"
#include "platform/SettingsReadOnce.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

namespace {

// Below this version the good-connections option was not kept and the header had one reserved
// string less.
constexpr std::uint32_t kFirstVersionWithOptions = 120;
constexpr std::uint32_t kFirstVersionWithAreaTree = 154;
constexpr std::uint32_t kFirstVersionWithAreaMaps = 157;
constexpr std::uint32_t kFirstVersionWithEciList = 161;

// The header's constant second reserved string.
constexpr const char* kReservedConstant = "abcdefghijkl0123456";

// Picture, frames and notes are in 156, 158, 160 and from 162 on; 157, 159 and 161 lack them.
bool HasDecorations(std::uint32_t version) {
    return version == 156 || version == 158 || version == 160 || version >= 162;
}

template <class T>
void ExchangeArray(CArchive& ar, std::vector<std::unique_ptr<T>>& items, bool allowNull) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(items);
    } else {
        items = ar.ReadObjectArray<T>(allowNull);
    }
}

}  // namespace

void CZinkoDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteProject(ar);
    } else {
        ReadProject(ar);
    }
}

// Fields 1 to 10: version, password, the three routing options and the reserved values.
void CZinkoDoc::ExchangeHeader(CArchive& ar, std::uint32_t& version, std::string& filePassword) {
    ar.Exchange(version);
    ar.Exchange(filePassword);
    if (ar.IsLoading()) passwordAsFiled = ar.LastStringUnkept();
    ar.ReservedDwords(2);
    ar.Exchange(autoPathSearch);
    ar.Exchange(remotePathSearch);
    ar.Exchange(goodConnectionsOnly);
    ar.ReservedDwords(29);
    ar.ReservedTimes(2);
    ar.ReservedDwords(16);
    ar.ReservedStrings(1);
    if (ar.IsStoring()) {
        ar.WriteRawString(kReservedConstant);
    } else if (version >= kFirstVersionWithOptions) {
        ar.ReadRawString();
    }
    ar.ReservedStrings(7);
}

void CZinkoDoc::WriteProject(CArchive& ar) {
    std::uint32_t version = kFileVersion;
    std::string filePassword = CurrentPassword();
    ExchangeHeader(ar, version, filePassword);
    password = filePassword;
    ar.fileVersion = kFileVersion;
    loadedVersion = kFileVersion;
    if (ModelServicesOf(Services()).keepUnkeptMembers) {
        for (const auto& comp : comps) ModelServicesOf(Services()).keepUnkeptMembers(*comp);
    }
    ar.WriteObjectArray(comps);
    rootLevel->Serialize(ar);
    PurgeUnusedAreas();
    ExchangeAreaMaps(ar);
    eciList.Serialize(ar);
    UpdateEciList();
    ExchangeDecorations(ar);
}

void CZinkoDoc::ReadProject(CArchive& ar) {
    std::uint32_t version = 0;
    std::string filePassword;
    ExchangeHeader(ar, version, filePassword);
    if (!secondary) SetProjectPassword(State(), filePassword);
    if (version < kFirstVersionWithOptions) goodConnectionsOnly = 0;
    ApplyQualityThresholds();
    if (version > static_cast<std::uint32_t>(kFileVersion)) {
        ShowMessage(UiOf(Services()), doc_text::kNewerFileVersion, MB_OK);
        return;
    }
    password = filePassword;
    ar.fileVersion = static_cast<int>(version);
    loadedVersion = static_cast<std::int32_t>(version);
    if (!ReadComps(ar)) {
        ShowMessage(UiOf(Services()), doc_text::kDataLengthMismatch, MB_OK);
        loadedVersion = -1;
        return;
    }
    if (version >= kFirstVersionWithAreaTree) rootLevel->Serialize(ar);
    if (version >= kFirstVersionWithAreaMaps) ExchangeAreaMaps(ar);
    if (version >= kFirstVersionWithEciList) {
        eciList.Serialize(ar);
        UpdateEciList();
    }
    if (HasDecorations(version)) ExchangeDecorations(ar);
    // The document record is the whole file: bytes after it mean this is no project (a file of
    // zeros reads as an empty project of version 0).
    if (ar.Remaining() != 0) throw ArchiveError("bytes after the project");
    DropNullNotes();
    AttachNotesToView();
    if (!secondary) PlaceNewComp();
}

// False when the array held a null element; the components read stay, without the gaps. Each
// takes back what its image keeps for it as soon as it is read, while the image is fresh in the
// processor's cache.
bool CZinkoDoc::ReadComps(CArchive& ar) {
    const auto& takeBack = ModelServicesOf(Services()).takeBackUnkeptMembers;
    const std::size_t count = ar.ReadCount(2);
    comps.clear();
    comps.reserve(count);
    bool anyNull = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<CComp> comp = ar.ReadOwnedObject<CComp>(true);
        if (!comp) {
            anyNull = true;
            continue;
        }
        if (takeBack) takeBack(*comp);
        comps.push_back(std::move(comp));
    }
    return !anyNull;
}

void CZinkoDoc::ExchangeAreaMaps(CArchive& ar) {
    for (auto& map : areaMaps) map.Serialize(ar);
}

void CZinkoDoc::ExchangeDecorations(CArchive& ar) {
    planPicture.Serialize(ar);
    ExchangeArray(ar, frames, false);
    ExchangeArray(ar, notes, true);  // a null note is dropped, not an error
}

void CZinkoDoc::DropNullNotes() {
    std::erase(notes, nullptr);
}

// Every note, in any document, is parented by the live document's plan, so that notes taken over
// from another project (an import) can show their windows there; only the live document's notes
// hold a window.
void CZinkoDoc::AttachNotesToView() {
    const CZinkoDoc* live = LiveDocument(State());
    NoteWindowParent* parent = (live && live->view) ? live->view->NoteParent() : nullptr;
    for (auto& note : notes) {
        note->ownerWindow = parent;
        if (!IsLive()) note->DestroyWindow();
    }
    if (IsLive() && showNotes) ShowNotes(true);
}

void CZinkoDoc::PurgeUnusedAreas() {
    ::PurgeUnusedAreas(*rootLevel, std::span<CAreaMap, kAreaDepths>(areaMaps));
}

// --- opening and saving ---

bool CZinkoDoc::ReadProjectFile(const std::filesystem::path& path,
                                const std::function<void(std::span<const std::uint8_t>)>& readBytes,
                                ProjectAsRead* asRead) {
    const std::string name = path.string();
    try {
        CArchive ar = CArchive::OpenForReading(path, readBytes);
        return ReadProjectArchive(ar, name, asRead);
    } catch (const std::exception&) {  // unreadable, or too big to hold in memory
        ShowMessage(UiOf(Services()), doc_text::kFileUnreadable, MB_OK | MB_ICONERROR, name);
        return false;
    }
}

bool CZinkoDoc::ReadProjectBytes(std::vector<std::uint8_t> bytes, const std::string& fileName) {
    CArchive ar(std::move(bytes));
    return ReadProjectArchive(ar, fileName);
}

bool CZinkoDoc::ReadProjectArchive(CArchive& ar, const std::string& fileName,
                                   ProjectAsRead* asRead) {
    // A fresh secondary document reads the file, so that a fault at any byte leaves this project,
    // the project password and the route search's limits as they were.
    // Every record read starts from the same codes: the settings are read once for all.
    const SettingsReadOnce codes(SettingsOf(Services()));
    auto read = std::make_unique<CZinkoDoc>(true, Services());
    try {
        read->Serialize(ar);
    } catch (const std::exception&) {
        ShowMessage(UiOf(Services()), doc_text::kFileUnreadable, MB_OK | MB_ICONERROR, fileName);
        return false;
    }
    if (read->loadedVersion < 0) return false;  // refused with its own message
    TakeOverProject(*read);
    if (asRead) *asRead = ProjectAsRead{ar.TakeBytes(), codes.Held()};
    return true;
}

namespace {

// The characters of a text as filed that the file's code page cannot hold, each quoted.
std::string LettersNotKept(const std::string& asFiled, CodePage cp) {
    std::string letters;
    for (const std::string& letter : UnrepresentableLetters(asFiled, cp)) {
        letters += (letters.empty() ? "„" : ", „") + letter + "“";
    }
    return letters;
}

// A text as one line of a message: its line breaks become blanks.
std::string TextOnOneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// One line for a text read with "?" in place of characters the file cannot keep, `label` naming
// whose it is (a device, a note); the text as filed is dropped, so that it is told once.
void AddLineNotKept(std::string& lines, CodePage cp, const std::string& label,
                    const std::string& text, std::string& asFiled) {
    if (asFiled.empty()) return;
    if (!lines.empty()) lines += "\n";
    if (label.empty()) {
        lines += Format(LoadString(doc_text::kNameNotKeptLine), text, asFiled,
                        LettersNotKept(asFiled, cp));
    } else {
        lines += Format(LoadString(doc_text::kTextNotKeptLine), label, TextOnOneLine(text),
                        TextOnOneLine(asFiled), LettersNotKept(asFiled, cp));
    }
    asFiled.clear();
}

void ShowLinesNotKept(const CZinkoDoc& doc, int message, const std::string& lines) {
    if (lines.empty()) return;
    ShowMessage(UiOf(doc.Services()), message, MB_OK | MB_ICONWARNING,
                static_cast<int>(kFileCodePage), lines);
}

}  // namespace

void CZinkoDoc::TellNamesNotKept(const std::vector<std::unique_ptr<CComp>>& devices) const {
    const CodePage cp = kFileCodePage;
    std::string lines;
    for (const auto& c : devices) AddLineNotKept(lines, cp, "", c->name, c->nameAsFiled);
    ShowLinesNotKept(*this, doc_text::kNamesNotKept, lines);
}

void CZinkoDoc::TellRemarksNotKept(const std::vector<std::unique_ptr<CComp>>& devices) const {
    const CodePage cp = kFileCodePage;
    std::string lines;
    for (const auto& c : devices)
        AddLineNotKept(lines, cp, c->name, c->description, c->remarkAsFiled);
    ShowLinesNotKept(*this, doc_text::kRemarksNotKept, lines);
}

// A note has no name: it is named by its place among the project's notes.
void CZinkoDoc::TellNoteTextsNotKept(const std::vector<std::unique_ptr<CNotiz>>& notes) const {
    const CodePage cp = kFileCodePage;
    std::string lines;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        CNotiz& note = *notes[i];
        const int number = static_cast<int>(i) + 1;
        AddLineNotKept(lines, cp, Format(LoadString(doc_text::kNoteLabel), number), note.text,
                       note.textAsFiled);
        AddLineNotKept(lines, cp, Format(LoadString(doc_text::kNoteTitleLabel), number),
                       note.secondText, note.secondTextAsFiled);
    }
    ShowLinesNotKept(*this, doc_text::kNoteTextsNotKept, lines);
}

void CZinkoDoc::TellTextsNotKept() {
    TellNamesNotKept(comps);
    TellRemarksNotKept(comps);
    const CodePage cp = kFileCodePage;
    std::string lines;
    for (auto& map : areaMaps) {
        for (auto& [key, area] : map.areas) {
            if (area) AddLineNotKept(lines, cp, "", area->name, area->nameAsFiled);
        }
    }
    ShowLinesNotKept(*this, doc_text::kAreaNamesNotKept, lines);
    TellNoteTextsNotKept(notes);
    // The password is never shown, nor are its characters.
    if (passwordAsFiled.empty()) return;
    passwordAsFiled.clear();
    ShowMessage(UiOf(Services()), doc_text::kPasswordNotKept, MB_OK | MB_ICONWARNING,
                static_cast<int>(cp));
}

void CZinkoDoc::TakeOverProject(CZinkoDoc& read) {
    ResetContents();
    Initialise();
    comps = std::move(read.comps);
    rootLevel = std::move(read.rootLevel);
    read.rootLevel = std::make_unique<CLevel>(CLevel::LiveOwner(State()));
    for (std::size_t d = 0; d < areaMaps.size(); ++d)
        areaMaps[d].areas.swap(read.areaMaps[d].areas);
    std::swap(planPicture, read.planPicture);
    frames = std::move(read.frames);
    notes = std::move(read.notes);
    eciList.CopyFrom(read.eciList);
    autoPathSearch = read.autoPathSearch;
    remotePathSearch = read.remotePathSearch;
    goodConnectionsOnly = read.goodConnectionsOnly;
    loadedVersion = read.loadedVersion;
    password = read.password;
    passwordAsFiled = std::move(read.passwordAsFiled);
    if (IsLive()) SetProjectPassword(State(), password);
    ApplyQualityThresholds();
    AttachNotesToView();
    if (!secondary) PlaceNewComp();
}

std::vector<std::uint8_t> CZinkoDoc::WriteProjectBytes() {
    CArchive ar;
    // A project is written about as large as its file was: the room is taken once.
    if (diskStamp) ar.Reserve(diskStamp->size + diskStamp->size / 8);
    Serialize(ar);
    return ar.TakeBytes();
}

bool CZinkoDoc::WriteProjectFile(const std::filesystem::path& path) {
    try {
        CArchive ar;
        Serialize(ar);
        ar.SaveTo(path);
        return true;
    } catch (const ArchiveError&) {
        ShowMessage(UiOf(Services()), doc_text::kFileNotSaved, MB_OK | MB_ICONERROR, path.string());
        return false;
    }
}
