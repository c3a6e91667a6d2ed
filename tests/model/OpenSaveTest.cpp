// Opening and saving projects, the backup copy, the target repair of old sensors, and the project
// password commands with the password question at the end of a read-in.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <fstream>
#include <regex>

#include "ScriptedProjectDialogs.h"
#include "comm/DocReadIn.h"
#include "model/DiagnosisTextIds.h"
#include "model/DocServiceTextIds.h"
#include "model/DocServices.h"
#include "model/DocStringIds.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "platform/Settings.h"
#include "support/ArchiveTestUtil.h"
#include "support/ScriptedUi.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace open_save_test {

namespace fs = std::filesystem;
using namespace docsvc_text;

namespace {

// The tests compare pendingMask with this bit for equality, so a device that has other blocks
// pending beside the password fails them.
constexpr std::uint32_t kPassword = loadblocks::kPassword;

// A tm counts years from 1900 and months from 0, so At(2011, 10, 3, 14, 5) stores 111 and 9. The
// fields are set directly and no clock or time zone is consulted, which keeps the expected backup
// names the same on every machine.
std::tm At(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

// Reads in binary to the end of the file. A file that cannot be opened gives an empty vector
// rather than an error.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The order of a directory iteration is unspecified, so the names are sorted before tests compare
// them. Comparing the whole listing also catches files left behind, such as a temporary one.
std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Owns a fresh folder for one test and deletes it with everything in it at the end.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and it returns a
        // pointer into that buffer. The assignment to path copies the name before the local string
        // goes away.
        std::string pattern = (fs::temp_directory_path() / "docsvc.XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Puts a Settings object of its own into the program's settings slot, so a test can switch options
// through `settings` without touching those of another test.
class SettingsScope {
public:
    Settings settings;

private:
    // Declared after `settings`, so it is built once that object exists and destroyed while it is
    // still alive. Swapping the two members would break both.
    const ServiceSlot<Settings*> inForce_{&ProgramServices::settings, &settings};
};

// A component whose record breaks off after a few words, as a failing writer would.
class FailingComp : public CComp {
public:
    // The id lies far above the counter in AddComp, which starts at 196608, so it would take more
    // than 53000 devices in one run for the two to meet.
    FailingComp() : CComp(TestServices(), 16, 250000, true, 0) {}
    // The two words have gone into the archive before the throw, so the failure comes inside a
    // record and not between two of them. Loading is passed on to the base class and does not
    // fail.
    void Serialize(CArchive& ar) override {
        if (ar.IsLoading()) return CComp::Serialize(ar);
        ar.WriteDword(13);
        ar.WriteDword(16);
        throw ArchiveError("Schreibfehler");
    }
};

// Lowers the size that this process may write into one file, so that a write stops half-way.
class FileSizeLimit {
public:
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, which is what the save has to cope with; that
    // is why the signal is set before the limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Lowers the soft limit and leaves the hard one alone, because an ordinary process may
        // raise its soft limit again up to the hard one. The destructor depends on that.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the limit goes up first, so the low limit is at no moment in
    // force together with the default signal action.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
};

// A component with nothing left to load; placed by the user, or found on the radio.
CComp& AddComp(CZinkoDoc& d, int type, const std::string& name, bool placed = true) {
    // Shared by every document in the test program, so devices of `source`, `doc` and `live` get
    // different ids. Tests must take an id from the device and not expect a fixed number.
    static std::uint32_t nextId = 196608;
    auto comp = std::make_unique<CComp>(TestServices(), type, nextId++, placed, 0);
    comp->name = name;
    // Starts from an empty mask, so that any bit a test finds later was set by the test itself or
    // by the code it exercises.
    comp->pendingMask = 0;
    d.comps.push_back(std::move(comp));
    // The device is owned through a unique_ptr, so this reference stays valid when further devices
    // make the vector grow. It dangles once the device is removed from comps.
    return *d.comps.back();
}

// The common ground of the tests. The document is the last member, so it is built after the
// settings, the scripted message boxes and the scripted dialogs, and it is destroyed before them.
class ProjectFixture : public testing::Test {
protected:
    CComp& Add(CZinkoDoc& d, int type, const std::string& name, bool placed = true) {
        return AddComp(d, type, name, placed);
    }
    CComp& Add(int type, const std::string& name, bool placed = true) {
        return AddComp(doc, type, name, placed);
    }

    SettingsScope settings;
    ScriptedUi ui;
    ScriptedProjectDialogs dialogs;
    TempDir dir;
    CZinkoDoc doc{true, TestServices()};
};

// --- backup names ---

struct BackupCase {
    const char* path;
    std::tm when;
    const char* expected;
};

class BackupName : public testing::TestWithParam<BackupCase> {};

// Just a dot in the file name itself counts. In "/tmp/a.b/plan" the dot belongs to the folder, so
// the stamp goes to the end; "plan.v2.vyr" keeps its "v2" in front of the stamp. For ".vyr" the
// stamp comes before the dot, although std::filesystem counts such a name as all stem and no
// extension.
TEST_P(BackupName, StampGoesBeforeTheFileNamesLastDot) {
    EXPECT_EQ(BackupPathFor(GetParam().path, GetParam().when).string(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupName,
    testing::Values(
        BackupCase{"plan.vyr", At(2011, 10, 3, 14, 5), "plan_2011-10-03_14h05.vyr"},
        BackupCase{"plan", At(2011, 10, 3, 14, 5), "plan_2011-10-03_14h05"},
        BackupCase{"/tmp/a.b/plan", At(2011, 10, 3, 14, 5), "/tmp/a.b/plan_2011-10-03_14h05"},
        BackupCase{"/tmp/a.b/plan.v2.vyr", At(2009, 1, 2, 3, 4),
                   "/tmp/a.b/plan.v2_2009-01-02_03h04.vyr"},
        BackupCase{"/tmp/x/.vyr", At(2020, 12, 31, 23, 59), "/tmp/x/_2020-12-31_23h59.vyr"}));

// --- saving ---

TEST_F(ProjectFixture, SaveWritesTheProjectAndABackupHoldingTheSameBytes) {
    settings.settings.SetInt("Backup", 1);
    Add(16, "Licht");
    doc.pathName = dir.path / "plan.vyr";
    doc.SetModifiedFlag();

    ASSERT_TRUE(doc.OnFileSave());

    // Sorted, "plan.vyr" comes before "plan_...", since the dot has a lower character code than
    // the underscore. The indexes below rely on that.
    const auto names = FileNames(dir.path);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "plan.vyr");
    // The stamp comes from the clock at the time of the save, so the test can check its form but
    // not its value.
    EXPECT_TRUE(std::regex_match(names[1], std::regex(R"(plan_\d{4}-\d\d-\d\d_\d\dh\d\d\.vyr)")))
        << names[1];
    EXPECT_EQ(FileBytes(dir.path / names[1]), FileBytes(dir.path / "plan.vyr"));
    EXPECT_EQ(doc.GetPathName(), dir.path / "plan.vyr");
    EXPECT_FALSE(doc.IsModified());

    // Equal bytes would also be found in two files that are equally unreadable, so the backup is
    // read into a new document as well.
    CZinkoDoc reread(true, TestServices());
    ASSERT_TRUE(reread.ReadProjectFile(dir.path / names[1]));
    ASSERT_EQ(reread.comps.size(), 1u);
    EXPECT_EQ(reread.comps[0]->name, "Licht");
}

// Nothing sets "Backup" here, so this also pins that a fresh Settings object counts as switched
// off.
TEST_F(ProjectFixture, NoBackupWhileTheSettingIsOff) {
    Add(16, "Licht");
    doc.pathName = dir.path / "plan.vyr";
    ASSERT_TRUE(doc.OnFileSave());
    EXPECT_EQ(FileNames(dir.path), std::vector<std::string>{"plan.vyr"});
}

TEST_F(ProjectFixture, UntitledProjectAsksForAFileAndTakesIt) {
    // The document has no path, so the save has to ask for one. With no savePath scripted, the
    // dialog answers as if cancelled.
    EXPECT_FALSE(doc.OnFileSave());  // cancelled: nothing written
    EXPECT_TRUE(FileNames(dir.path).empty());

    dialogs.savePath = dir.path / "neu.vyr";
    ASSERT_TRUE(doc.OnFileSave());
    // Counts the cancelled question and the answered one; a save that asked twice in one go would
    // show up here.
    EXPECT_EQ(dialogs.savePathQuestions, 2);
    EXPECT_EQ(doc.GetPathName(), dir.path / "neu.vyr");
    EXPECT_EQ(doc.AreaTreeTitle(), "neu.vyr");
    EXPECT_TRUE(fs::exists(dir.path / "neu.vyr"));
}

// Starts from a small saved project that has since grown from 1 device to 41, with backups
// switched on. Each test makes the next save fail in its own way and then calls ExpectOldFileKept.
class FailedSave : public ProjectFixture {
protected:
    void SetUp() override {
        settings.settings.SetInt("Backup", 1);
        Add(16, "Alt");
        doc.pathName = dir.path / "plan.vyr";
        // Saved through OnSaveDocument and not OnFileSave, because that writes no backup even with
        // the setting on. A backup made here would upset the listing that ExpectOldFileKept
        // compares.
        ASSERT_TRUE(doc.OnSaveDocument(doc.pathName));
        before = FileBytes(doc.pathName);
        for (int i = 0; i < 40; ++i) Add(19, "Neu " + std::to_string(i));
        doc.SetModifiedFlag();
        // Drops whatever was recorded while setting up, so the message check sees the failing save
        // alone.
        ui.calls.clear();
    }
    // The failed save must leave the old bytes in place, report itself in exactly one message and
    // keep the document marked as modified, so that the user can still save the changes elsewhere.
    void ExpectOldFileKept() {
        EXPECT_EQ(FileBytes(dir.path / "plan.vyr"), before);
        EXPECT_EQ(FileNames(dir.path), std::vector<std::string>{"plan.vyr"});  // no temp, no backup
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{doc_text::kFileNotSaved});
    }
    std::vector<std::uint8_t> before;
};

TEST_F(FailedSave, WriterFailingHalfWayLeavesTheOldFile) {
    // Of the 41 devices, 20 are written completely before the failing one, so the writer breaks
    // off with a good part of the project already produced.
    doc.comps.insert(doc.comps.begin() + 20, std::make_unique<FailingComp>());
    EXPECT_FALSE(doc.OnFileSave());
    ExpectOldFileKept();
}

TEST_F(FailedSave, FileSystemRefusingHalfTheBytesLeavesTheOldFile) {
    const auto size = doc.WriteProjectBytes().size();
    // Makes sure the limit below falls inside the new file. If the old file had 1000 bytes, the
    // new one must have more than 1100, and the limit of 1050 cuts off at least 50 of them.
    ASSERT_GT(size, before.size() + 100);
    bool saved = true;
    {
        // The limit applies to every file the process writes, which includes test output sent to a
        // file. The inner block therefore lifts it before any check can print.
        FileSizeLimit limit(before.size() + 50);
        saved = doc.OnFileSave();
    }
    EXPECT_FALSE(saved);
    ExpectOldFileKept();
}

TEST_F(ProjectFixture, SaveModifiedWarnsOfUnloadedDevicesThenAsks) {
    Add(16, "Geplant").pendingMask = loadblocks::kParameters;
    doc.comps.back()->planned = 1;  // planned devices are never loaded: no warning
    // Nothing has been marked as modified yet, so the question about saving does not come up
    // either.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(ui.MessageIds().empty());

    CComp& real = Add(16, "Echt");
    real.planned = 0;
    real.pendingMask = loadblocks::kParameters;
    doc.SetModifiedFlag();
    // Two answers for each of the two calls: OK to the warning and Cancel to the question, then OK
    // and No. Cancel makes SaveModified return false, so the caller must stop; No lets it go on
    // without saving, which is why the folder is still empty at the end.
    for (int answer : {IDOK, IDCANCEL, IDOK, IDNO}) ui.Answer(answer);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{kNotFullyLoaded, kAskToSave, kNotFullyLoaded, kAskToSave}));
    // The second recorded call is the first question about saving. The document has no path, so
    // "Unbenannt" stands in for the file name.
    EXPECT_EQ(ui.calls[1].text, "Änderungen in Unbenannt speichern?");
    EXPECT_TRUE(FileNames(dir.path).empty());
}

// --- opening ---

class OpenProject : public ProjectFixture {
protected:
    // Uses one fixed name, so a second call in a test replaces the first file. The check is an
    // EXPECT because the fatal ASSERT macros can be used only in functions that return void.
    fs::path Write(CZinkoDoc& source) {
        const fs::path path = dir.path / "anlage.vyr";
        EXPECT_TRUE(source.WriteProjectFile(path));
        return path;
    }
    // The source's bytes with a text of every kind that can hold letters, each a marker to widen:
    // the first device's name and its remark "@@@@", a second device "Bad" with "&&&&", an
    // area "####", a note "%%%%" titled `noteTitle`, the password "$$$$".
    std::vector<std::uint8_t> TextsOfEveryKind(const std::string& firstName,
                                               const std::string& noteTitle) {
        // The markers have to differ from each other and from all other texts, because
        // WidenArchivedString is told nothing but the marker to know which string it should
        // replace.
        Add(source, 16, firstName).description = "@@@@";
        Add(source, 16, "Bad").description = "&&&&";
        source.rootLevel->AddChild(source.FindOrAddArea(1, "####", true));
        auto note = std::make_unique<CNotiz>();
        note->text = "%%%%";
        note->secondText = noteTitle;
        source.notes.push_back(std::move(note));
        source.password = "$$$$";
        return source.WriteProjectBytes();
    }
    // The bytes as a file of that name in the test's folder.
    fs::path WriteBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
        const fs::path path = dir.path / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete before its path is handed to the caller.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    CZinkoDoc source{true, TestServices()};
};

// An old push button whose direct target only routes its telegram on to the real receiver.
struct OldSensorRoute {
    CComp* sensor;
    CComp* router;
    CComp* receiver;
};

// Builds the case that RepairOldSensorTargets mends. Slot 1 of the sensor points directly at the
// router; the router holds a route for that sensor and slot 1 to the receiver; the receiver
// listens to the sensor on its channel 3. The repair has to follow that chain, and each part of it
// is taken away once in SlotsThatNeedNoRepairStay.
OldSensorRoute AddOldSensorRoute(CZinkoDoc& d) {
    CComp& sensor = AddComp(d, 2, "Taster alt");
    // One below the gate is the highest version that still counts as old, so the test also pins
    // the border.
    sensor.swMajor = version_gate::kSensorNewFirmware - 1;
    CComp& router = AddComp(d, 16, "Router");
    CComp& receiver = AddComp(d, 16, "Lampe");
    // A slot counts as direct when the next address and the target address are the same.
    sensor.targetEntries[1]->AdressNext = router.id;
    sensor.targetEntries[1]->AdressTarget = router.id;
    sensor.targetEntries[1]->ChannelTarget = 0;
    sensor.targetEntries[1]->Changed = 0;
    router.routingEntries.push_back(
        std::make_unique<CRoutingEntry>(sensor.id, 1, receiver.id, receiver.id, 3, 0));
    receiver.sensorEntries.push_back(std::make_unique<CSensorEntry>(sensor.id, 1, 3, 10, 0));
    return {&sensor, &router, &receiver};
}

TEST_F(OpenProject, NoticesAfterOpeningComeInTheirOrder) {
    // Each device from here on gives cause for one of the notices expected below. They are added
    // in an order of their own, so the order of the messages comes from the opening code.
    Add(source, 16, "Offen", false).pendingMask =
        loadblocks::kSensorTable;  // a device found on the radio
    CComp& input = Add(source, 19, "BE");
    // As with the sensor, each version is one below its gate, the last for which the notice is
    // due.
    input.swMajor = version_gate::kBinaryInputCyclicSending - 1;
    input.binareingang.operatingMode = 1;
    input.binareingang.cyclicSendA = 1;
    CComp& temp = Add(source, 23, "TS");
    temp.swMajor = version_gate::kTempSensorBothChannelsCyclic - 1;
    temp.tempSensor.cyclicSendingA = temp.tempSensor.cyclicSendingB = 1;
    CComp& analog = Add(source, 24, "AE");
    analog.swMajor = version_gate::kAnalogInputBothChannelsCyclic - 1;
    analog.analogIn.field3 = analog.analogIn.field4 = 1;
    Add(source, 99, "Neu");
    AddOldSensorRoute(source);
    const fs::path path = Write(source);

    ASSERT_TRUE(doc.OnOpenDocument(path));

    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{kOverwriteNotice, kOpenedNotFullyLoaded, kBinaryInputCyclicList,
                                kTempSensorCyclicList, kAnalogInCyclicList, kUnknownDeviceTypes,
                                kSensorDataPrepared}));
    EXPECT_EQ(
        ui.calls.back().text,
        "Zur Information: Für folgende Sensoren wurden auf Grund von Optimierungen noch Daten "
        "zum Laden vorbereitet:\n\nTaster alt\n");
    EXPECT_EQ(doc.GetPathName(), path);
    // The repair has changed a target slot during the opening, yet the document ends up
    // unmodified, so closing it straight away raises no question about saving.
    EXPECT_FALSE(doc.IsModified());
}

// A planned device has nothing loaded yet and cannot have until it is there: opening, like
// saving, does not count it.
TEST_F(OpenProject, CleanProjectShowsOnlyTheOverwriteNotice) {
    Add(source, 16, "Licht");
    CComp& planned = Add(source, 16, "Geplant");
    planned.planned = 1;
    // Even with every block pending, a planned device brings no notice about missing data.
    planned.pendingMask = loadblocks::kAll;
    ASSERT_TRUE(doc.OnOpenDocument(Write(source)));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kOverwriteNotice});
    EXPECT_EQ(
        ui.calls[0].text,
        "Bitte beachten Sie!\n\nWenn Sie Daten aus einer Datei zu den Geräten laden, ohne die "
        "aktuellen Daten vorher von den Geräten einzulesen, werden in der Zwischenzeit an den "
        "Geräten veränderte Daten überschrieben!");
    ASSERT_EQ(doc.comps.size(), 2u);
    EXPECT_TRUE(doc.comps.back()->planned);
}

// Names another program wrote as 16-bit characters, with letters the project file's code page
// cannot hold: the project keeps them with "?" in their place and says so before its notices,
// once for every such device, naming the letters.
TEST_F(OpenProject, NamesWhoseLettersTheFileCannotKeepAreTold) {
    Add(source, 16, "@@@@");
    // A control between the two altered names: its name is stored the ordinary way and must not
    // appear in the message.
    Add(source, 16, "Bad");
    Add(source, 16, "####");
    std::vector<std::uint8_t> bytes = source.WriteProjectBytes();
    // Windows-1252 holds the second and third letters but neither the first nor the last, so the
    // name comes out as "?ód?" and the message lists two letters.
    ASSERT_TRUE(WidenArchivedString(bytes, "@@@@", u"\u0141\u00f3d\u017a"));  // Łódź
    // Filed as 16-bit characters too, but the code page holds every letter, so the name is kept
    // and not told. Being stored wide is no reason for a message on its own.
    ASSERT_TRUE(WidenArchivedString(bytes, "####", u"K\u00fcche"));
    const fs::path path = WriteBytes(bytes, "fremd.vyr");

    ASSERT_TRUE(doc.OnOpenDocument(path));

    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{doc_text::kNamesNotKept, kOverwriteNotice}));
    EXPECT_EQ(ui.calls[0].text,
              "Die Namen dieser Geräte enthalten Zeichen, die sich in der Projektdatei nicht "
              "speichern lassen (Zeichensatz Windows-1252). Sie wurden durch „?“ ersetzt und so "
              "übernommen; geben Sie den Geräten bitte andere Namen:\n„?ód?“ (in der Datei "
              "„Łódź“, Zeichen „Ł“, „ź“)");
    ASSERT_EQ(doc.comps.size(), 3u);
    EXPECT_EQ(doc.comps[0]->name, "?ód?");
    EXPECT_EQ(doc.comps[2]->name, "Küche");
}

// The other texts such a file can hold the same way: a device's remark, an area's name, a note's
// text or title, each kind told in one message naming whose text it is, the text as now and the
// letters; a text the code page holds is not told. The project password is told without a trace
// of it: only that it changed and must be set again.
TEST_F(OpenProject, OtherTextsWhoseLettersTheFileCannotKeepAreToldAndThePasswordUnshown) {
    std::vector<std::uint8_t> bytes = TextsOfEveryKind("Licht", "Plan");
    // The line break tests two things: the message shows the remark on one line with a space in
    // its place, while the stored remark keeps the break.
    ASSERT_TRUE(WidenArchivedString(bytes, "@@@@", u"Z\u00e4hler \u03a9\nKeller"));
    ASSERT_TRUE(WidenArchivedString(bytes, "&&&&", u"W\u00e4rme"));  // kept as it is
    ASSERT_TRUE(WidenArchivedString(bytes, "####", u"\u0141azienka"));
    ASSERT_TRUE(WidenArchivedString(bytes, "%%%%", u"Ventil \u2192 zu"));
    ASSERT_TRUE(WidenArchivedString(bytes, "$$$$", u"Ge\u0142eim"));
    const fs::path path = WriteBytes(bytes, "fremd.vyr");

    ASSERT_TRUE(doc.OnOpenDocument(path));

    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{doc_text::kRemarksNotKept, doc_text::kAreaNamesNotKept,
                                doc_text::kNoteTextsNotKept, doc_text::kPasswordNotKept,
                                kOverwriteNotice}));
    // Gives the text of the first call with that id. If there is none it gives an empty string,
    // which then fails the comparison instead of reading past the end.
    const auto textOf = [&](int id) {
        for (const auto& call : ui.calls) {
            if (call.stringId == id) return call.text;
        }
        return std::string();
    };
    EXPECT_EQ(textOf(doc_text::kRemarksNotKept),
              "Die Notizen dieser Geräte enthalten Zeichen, die sich in der Projektdatei nicht "
              "speichern lassen (Zeichensatz Windows-1252). Sie wurden durch „?“ ersetzt und so "
              "übernommen; bitte ändern Sie die Notizen:\nLicht: „Zähler ? Keller“ (in der Datei "
              "„Zähler Ω Keller“, Zeichen „Ω“)");
    EXPECT_EQ(textOf(doc_text::kAreaNamesNotKept),
              "Die Namen dieser Bereiche enthalten Zeichen, die sich in der Projektdatei nicht "
              "speichern lassen (Zeichensatz Windows-1252). Sie wurden durch „?“ ersetzt und so "
              "übernommen; geben Sie den Bereichen bitte andere Namen:\n„?azienka“ (in der Datei "
              "„Łazienka“, Zeichen „Ł“)");
    // The note is named by its number, counted from 1, and not by its title "Plan".
    EXPECT_EQ(textOf(doc_text::kNoteTextsNotKept),
              "Die Texte dieser Notizen enthalten Zeichen, die sich in der Projektdatei nicht "
              "speichern lassen (Zeichensatz Windows-1252). Sie wurden durch „?“ ersetzt und so "
              "übernommen; bitte ändern Sie die Texte:\nNotiz 1: „Ventil ? zu“ (in der Datei "
              "„Ventil → zu“, Zeichen „→“)");
    const std::string told = textOf(doc_text::kPasswordNotKept);
    EXPECT_EQ(told,
              "Das Projektpasswort enthält Zeichen, die sich in der Projektdatei nicht speichern "
              "lassen (Zeichensatz Windows-1252). Es wurde dadurch verändert, und ein Laden würde "
              "den Geräten das veränderte Passwort geben. Bitte setzen Sie das Projektpasswort "
              "neu.");
    // Looks for the altered password, for the tail that survived unaltered and for the letter that
    // was lost; none of them may show in the message.
    for (const char* trace : {"Ge?eim", "eim", "ł"}) EXPECT_EQ(told.find(trace), std::string::npos);
    // The altered password is nevertheless what the project now holds, and hence what loading
    // would give to the devices, as the message says.
    EXPECT_EQ(doc.password, "Ge?eim");
    ASSERT_EQ(doc.comps.size(), 2u);
    EXPECT_EQ(doc.comps[0]->GetRemark(), "Zähler ?\nKeller");
    EXPECT_EQ(doc.comps[1]->GetRemark(), "Wärme");
    ASSERT_EQ(doc.notes.size(), 1u);
    EXPECT_EQ(doc.notes[0]->text, "Ventil ? zu");

    // Told once: a second look finds nothing left to tell.
    ui.calls.clear();
    // Telling uses up what was noted while reading, so a repeated call, as after a later action,
    // must not bring the same messages again.
    doc.TellTextsNotKept();
    EXPECT_TRUE(ui.calls.empty());
}

// Texts another program filed with 16-bit letters that the code page does hold (the euro sign,
// low quotes, a dash, an ellipsis, a caron) are taken as they are and told nowhere; a letter
// beyond the 16-bit plane (a surrogate pair) is one letter: one "?" in the text, one in the list.
TEST_F(OpenProject, WideTextsTheCodePageHoldsAreKeptAndALetterBeyondThePlaneIsOne) {
    // Besides the usual markers, the first device's name and the note's title are markers here, so
    // that every kind of text gets its wide form.
    std::vector<std::uint8_t> bytes = TextsOfEveryKind("!!!!", "~~~~");
    // Most of the special characters used here have Unicode values far above 255 but a place
    // between 0x80 and 0x9F in Windows-1252: the euro sign is U+20AC there and byte 0x80 here. A
    // conversion that merely kept values below 256 would turn them into "?".
    ASSERT_TRUE(WidenArchivedString(bytes, "!!!!", u"\u0160alter \u20ac"));
    ASSERT_TRUE(WidenArchivedString(bytes, "@@@@", u"\u201eEcke\u201c \u2013 5 \u20ac"));
    ASSERT_TRUE(WidenArchivedString(bytes, "&&&&", u"Alarm \U0001F600!"));
    ASSERT_TRUE(WidenArchivedString(bytes, "####", u"K\u00fcche\u2026"));
    ASSERT_TRUE(WidenArchivedString(bytes, "%%%%", u"\u2022 Ventil"));
    ASSERT_TRUE(WidenArchivedString(bytes, "~~~~", u"Titel \u2122"));
    ASSERT_TRUE(WidenArchivedString(bytes, "$$$$", u"Geheim\u20ac"));
    const fs::path path = WriteBytes(bytes, "breit.vyr");

    ASSERT_TRUE(doc.OnOpenDocument(path));

    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{doc_text::kRemarksNotKept, kOverwriteNotice}));
    ASSERT_EQ(doc.comps.size(), 2u);
    EXPECT_EQ(doc.comps[0]->name, "Šalter €");
    EXPECT_EQ(doc.comps[0]->GetRemark(), "„Ecke“ – 5 €");
    EXPECT_EQ(doc.comps[1]->GetRemark(), "Alarm ?!");
    for (const auto& call : ui.calls) {
        if (call.stringId != doc_text::kRemarksNotKept) continue;
        EXPECT_NE(call.text.find("Bad: „Alarm ?!“ (in der Datei „Alarm \U0001F600!“, Zeichen "
                                 "„\U0001F600“)"),
                  std::string::npos)
            << call.text;
    }
    ASSERT_EQ(doc.notes.size(), 1u);
    EXPECT_EQ(doc.notes[0]->text, "• Ventil");
    EXPECT_EQ(doc.notes[0]->secondText, "Titel ™");
    EXPECT_EQ(doc.password, "Geheim€");
    bool areaFound = false;
    // Searches all the maps, since the test does not depend on where an area is filed. An entry
    // may hold no area, so the pointer is tested before the name is read.
    for (const auto& map : doc.areaMaps) {
        for (const auto& [key, area] : map.areas) {
            if (area && area->name == "Küche…") areaFound = true;
        }
    }
    EXPECT_TRUE(areaFound);
}

TEST_F(OpenProject, UnreadableFileLeavesTheOpenProjectUntouched) {
    Add(16, "Bleibt");
    doc.pathName = dir.path / "alt.vyr";
    doc.SetModifiedFlag();
    const fs::path bad = dir.path / "kaputt.vyr";
    {
        std::vector<std::uint8_t> bytes = doc.WriteProjectBytes();
        // Half a project file still begins like a good one, so a look at its first bytes is not
        // enough to refuse it.
        bytes.resize(bytes.size() / 2);
        std::ofstream(bad, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    EXPECT_FALSE(doc.OnOpenDocument(bad));
    // A path that does not exist must be refused with the same lack of effect as a damaged file.
    EXPECT_FALSE(doc.OnOpenDocument(dir.path / "fehlt.vyr"));

    // Reading must therefore not clear or fill the open document before the whole file has proved
    // readable. Devices, path and modified flag all stay, and the notice that follows an opening
    // does not appear.
    ASSERT_EQ(doc.comps.size(), 1u);
    EXPECT_EQ(doc.comps[0]->name, "Bleibt");
    EXPECT_EQ(doc.GetPathName(), dir.path / "alt.vyr");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ui.CountMessages(kOverwriteNotice), 0);
}

// A file of several MiB is hashed piece by piece as it is read, as a whole reading would hash
// it: saved untouched, it is replaced without a question; changed by another program deep
// inside, its size and time kept, it is replaced only after one.
TEST_F(OpenProject, ALargeFileIsStampedAsAWholeReadingWould) {
    // Every device has a different byte of its image set, the first at index 0 and the last at
    // 109, so the records differ in content and not just in their ids. Together they have to pass
    // the 3 MiB checked below, which takes about 28.6 KB for each.
    for (std::size_t i = 0; i < 110; ++i) Add(source, 16, "Gerät").parameterImage[i] = 0x5A;
    const fs::path path = Write(source);
    const std::vector<std::uint8_t> saved = FileBytes(path);
    ASSERT_GT(saved.size(), std::size_t{3} << 20);
    ASSERT_NE(saved.size() % 32, 0u) << "a last piece that holds no whole number of blocks";

    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.OnFileSave());
    EXPECT_EQ(ui.CountMessages(doc_text::kFileChangedOnDisk), 0);

    const std::vector<std::uint8_t> resaved = FileBytes(path);
    // Opens the file again, so that the document's knowledge of it matches the bytes in `resaved`
    // before they are changed behind its back.
    ASSERT_TRUE(doc.OnOpenDocument(path));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::vector<std::uint8_t> changed = resaved;
    // 5 << 19 is 2621440, exactly 2.5 MiB, so the changed byte lies in the middle of the third
    // MiB. Flipping one bit keeps the size, and a hash that covered just the beginning or the end
    // would miss it.
    changed[(std::size_t{5} << 19) + 3] ^= 0x01;  // in the third MiB
    WriteBytes(changed, path.filename().string());
    // Puts back the access and modification times from before the change. With size and time
    // equal, nothing but the contents can tell that the file is another one.
    const timespec same[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), same, 0), 0);
    doc.SetModifiedFlag();
    ui.Answer(IDNO);
    // No to the question gives up the save, and the other program's bytes must remain on disk.
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_EQ(ui.CountMessages(doc_text::kFileChangedOnDisk), 1);
    EXPECT_EQ(FileBytes(path), changed);
}

// --- target repair of old sensors ---

class TargetRepair : public ProjectFixture {
protected:
    // Built by a member initialiser, which runs after the base class has built `doc`. The pointers
    // in it stay good as long as no test removes the devices.
    OldSensorRoute route = AddOldSensorRoute(doc);
    const CTargetEntry& Slot() const { return *route.sensor->targetEntries[1]; }
};

TEST_F(TargetRepair, DirectTargetBecomesTheReceiverAtTheRoutesEnd) {
    // A null component stands for all devices. The chain runs from slot 1 to the router and on to
    // the receiver, which listens on channel 3, so target and channel become those of the
    // receiver. The next address stays the router, so the telegram still takes the same way.
    EXPECT_TRUE(doc.RepairOldSensorTargets(nullptr, false));
    EXPECT_EQ(Slot().AdressTarget, route.receiver->id);
    EXPECT_EQ(Slot().ChannelTarget, 3u);
    EXPECT_EQ(Slot().AdressNext, route.router->id);
    // The slot is marked as changed and the target table as pending, because the repair alters the
    // project and the device still has to be loaded with it.
    EXPECT_EQ(Slot().Changed, 1u);
    EXPECT_EQ(route.sensor->pendingMask, loadblocks::kTargetTable);
    EXPECT_TRUE(ui.MessageIds().empty());  // asked not to tell
    // Done once: the slot is routed now.
    EXPECT_FALSE(doc.RepairOldSensorTargets(nullptr, true));
}

TEST_F(TargetRepair, SlotsThatNeedNoRepairStay) {
    struct Case {
        const char* what;
        void (*arrange)(OldSensorRoute&);
    };
    // Each case breaks a single condition of a route that would otherwise be repaired, so a
    // failure points to the condition that is no longer checked. The address 7 belongs to no
    // device, as the ids start at 196608; the next address 5 differs from the target, which makes
    // the slot a routed one.
    const Case cases[] = {
        {"newer firmware",
         [](OldSensorRoute& r) { r.sensor->swMajor = version_gate::kSensorNewFirmware; }},
        {"target receives the sensor itself",
         [](OldSensorRoute& r) {
             r.router->sensorEntries.push_back(
                 std::make_unique<CSensorEntry>(r.sensor->id, 1, 0, 10, 0));
         }},
        {"no route for the slot",
         [](OldSensorRoute& r) { r.router->routingEntries[0]->ChannelFirst = 0; }},
        {"route ends at no device",
         [](OldSensorRoute& r) { r.router->routingEntries[0]->AdressLast = 7; }},
        {"route's end does not listen on that channel",
         [](OldSensorRoute& r) { r.receiver->sensorEntries[0]->ChannelAktor = 2; }},
        {"routed target", [](OldSensorRoute& r) { r.sensor->targetEntries[1]->AdressNext = 5; }},
    };
    for (const Case& c : cases) {
        // A new document for each case, so no case inherits the change made by the one before.
        CZinkoDoc d(true, TestServices());
        OldSensorRoute r = AddOldSensorRoute(d);
        c.arrange(r);
        // Read after the case has been arranged, so the check compares with the state the repair
        // was given.
        const std::uint32_t target = r.sensor->targetEntries[1]->AdressTarget;
        EXPECT_FALSE(d.RepairOldSensorTargets(nullptr, true)) << c.what;
        EXPECT_EQ(r.sensor->targetEntries[1]->AdressTarget, target) << c.what;
        EXPECT_EQ(r.sensor->pendingMask, 0u) << c.what;
    }
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(TargetRepair, OnlyTheGivenComponent) {
    // The sensor does need the repair, but the receiver was named, so it must be passed over and
    // no message may appear. The single message expected below comes from the second call.
    EXPECT_FALSE(doc.RepairOldSensorTargets(route.receiver, true));
    EXPECT_TRUE(doc.RepairOldSensorTargets(route.sensor, true));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kSensorDataPrepared});
}

// --- project password commands (live document: the password is program-wide) ---

class PasswordCommands : public ProjectFixture {
protected:
    // The password outlives the document, so it is emptied before and after each test; otherwise
    // one test's password would be the starting point of the next.
    void SetUp() override { SetProjectPassword(TestState(), ""); }
    void TearDown() override { SetProjectPassword(TestState(), ""); }
    CZinkoDoc live{false, TestServices()};
};

TEST_F(PasswordCommands, DefineGivesThePasswordToEveryPlacedDevice) {
    CComp& none = Add(live, 16, "Ohne");
    CComp& same = Add(live, 16, "Gleich");
    same.password = "geheim";
    CComp& found = Add(live, 16, "Gefunden", false);
    found.password = "fremd";
    // The project starts with a password that none of the devices has, which lets the test see
    // what the dialog shows as the current one.
    SetProjectPassword(TestState(), "alt");
    dialogs.projectAnswers.push_back(ScriptedProjectDialogs::Ok("geheim"));
    dialogs.projectAnswers.push_back(ScriptedProjectDialogs::Ok("geheim"));
    ui.Answer(IDYES);

    live.OnDefinePassword();

    EXPECT_EQ(dialogs.projectPrompts,
              (std::vector<std::string>{"Bitte das gewünschte Passwort eingeben:",
                                        "Bitte das Passwort zur Bestätigung noch einmal eingeben:"}));
    // The masked field starts with the current password; the confirmation starts empty.
    EXPECT_EQ(dialogs.shownPasswords, (std::vector<std::string>{"alt", ""}));
    EXPECT_EQ(GetProjectPassword(TestState()), "geheim");
    EXPECT_EQ(none.password, "geheim");
    EXPECT_EQ(none.pendingMask, kPassword);
    // This device already has the new password, so there is nothing to load into it. Comparing
    // first saves a needless transfer.
    EXPECT_EQ(same.pendingMask, 0u);
    // A device merely found on the radio is not yet part of the project and keeps its own
    // password. It would otherwise be forgotten that it is locked by another one.
    EXPECT_EQ(found.password, "fremd");
    EXPECT_EQ(found.pendingMask, 0u);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kLoadPasswordNowQuestion});
    // Yes only leaves a request for a later load. The pending bit of the device is still set at
    // this point.
    EXPECT_EQ(live.deferredLoadRequest, 1);
    EXPECT_TRUE(live.IsModified());
}

TEST_F(PasswordCommands, DefiningThePasswordEveryDeviceHasAsksNothing) {
    Add(live, 16, "A").password = "pw";
    dialogs.projectAnswers.push_back(ScriptedProjectDialogs::Ok("pw"));
    dialogs.projectAnswers.push_back(ScriptedProjectDialogs::Ok("pw"));
    live.OnDefinePassword();
    // The project password does change here, from empty to "pw". The question depends on devices
    // that need loading, and there are none.
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(live.comps[0]->pendingMask, 0u);
    EXPECT_EQ(live.deferredLoadRequest, 0);

    // Cancelling at the first prompt ends the command at once; no answer for a confirmation is
    // scripted.
    dialogs.projectAnswers.push_back(ScriptedProjectDialogs::Cancel());
    live.OnDefinePassword();
    EXPECT_EQ(GetProjectPassword(TestState()), "pw");
}

TEST_F(PasswordCommands, AMistypedConfirmationChangesNothing) {
    CComp& comp = Add(live, 16, "A");
    comp.password = "pw";
    SetProjectPassword(TestState(), "pw");
    struct Case {
        const char* name;
        ScriptedProjectDialogs::PasswordAnswer confirmation;
        std::vector<int> messages;
    };
    // Both cases must leave everything as it was. A confirmation that differs is reported, while a
    // cancelled one is the user's own decision and brings no message.
    const Case cases[] = {
        {"different", ScriptedProjectDialogs::Ok("neu2"), {diagnosis_text::kPasswordMismatch}},
        {"cancelled", ScriptedProjectDialogs::Cancel(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.calls.clear();
        // Replaces the whole queue, so an answer left over from the case before cannot slip into
        // this one.
        dialogs.projectAnswers = {ScriptedProjectDialogs::Ok("neu"), c.confirmation};
        live.OnDefinePassword();
        EXPECT_EQ(GetProjectPassword(TestState()), "pw");
        EXPECT_EQ(comp.password, "pw");
        EXPECT_EQ(comp.pendingMask, 0u);
        EXPECT_FALSE(live.IsModified());
        EXPECT_EQ(ui.MessageIds(), c.messages);
    }
}

TEST_F(PasswordCommands, AnEmptyPasswordIsHandedToTheDevicesThatHadOne) {
    CComp& had = Add(live, 16, "Mit");
    had.password = "pw";
    CComp& without = Add(live, 16, "Ohne");
    SetProjectPassword(TestState(), "pw");
    dialogs.projectAnswers = {ScriptedProjectDialogs::Ok(""), ScriptedProjectDialogs::Ok("")};
    ui.Answer(IDNO);
    live.OnDefinePassword();
    EXPECT_EQ(GetProjectPassword(TestState()), "");
    EXPECT_EQ(had.password, "");
    // An empty password is still something to load: a device that had "pw" keeps asking for it
    // until it has been given the empty one. The device without a password already matches.
    EXPECT_EQ(had.pendingMask, kPassword);
    EXPECT_EQ(without.pendingMask, 0u);
    // No declines the load now, not the new password. The device stays pending, so it can be
    // loaded later.
    EXPECT_EQ(live.deferredLoadRequest, 0);
}

TEST_F(PasswordCommands, RemoveEmptiesEveryDeviceThatMayHoldOne) {
    SetProjectPassword(TestState(), "pw");
    // Three placed devices each show one sign that a password may be in the device: a password in
    // the project, a password block that was read, or one still waiting to be loaded. The fourth
    // shows none of them and must stay untouched, as must the one found on the radio.
    CComp& holds = Add(live, 16, "Mit");
    holds.password = "pw";
    holds.readMask &= ~kPassword;
    CComp& read = Add(live, 16, "Gelesen");
    read.readMask |= kPassword;
    CComp& pending = Add(live, 16, "Offen");
    pending.readMask &= ~kPassword;
    pending.pendingMask = kPassword;
    CComp& never = Add(live, 16, "Nie");
    never.readMask &= ~kPassword;
    CComp& found = Add(live, 16, "Gefunden", false);
    found.password = "fremd";

    ui.Answer(IDNO);
    live.OnRemovePassword();
    // The command asks before it does anything, so No leaves the password in force.
    EXPECT_EQ(GetProjectPassword(TestState()), "pw");

    ui.Answer(IDYES);
    live.OnRemovePassword();
    EXPECT_EQ(GetProjectPassword(TestState()), "");
    for (CComp* c : {&holds, &read, &pending}) {
        EXPECT_EQ(c->password, "") << c->name;
        EXPECT_EQ(c->pendingMask, kPassword) << c->name;
    }
    EXPECT_EQ(never.pendingMask, 0u);
    EXPECT_EQ(found.password, "fremd");
    EXPECT_EQ(live.deferredLoadRequest, 1);
}

TEST_F(PasswordCommands, RemoveWithoutAnyDevicePasswordStillEmptiesTheProjects) {
    SetProjectPassword(TestState(), "pw");
    // Clears the bit so the device shows no sign of holding a password. With nothing to load, the
    // project's password is emptied but no load is requested.
    Add(live, 16, "Nie").readMask &= ~kPassword;
    ui.Answer(IDYES);
    live.OnRemovePassword();
    EXPECT_EQ(GetProjectPassword(TestState()), "");
    EXPECT_EQ(live.deferredLoadRequest, 0);
    EXPECT_EQ(live.comps[0]->pendingMask, 0u);
}

TEST_F(PasswordCommands, ResetAllDevicesOnlyOnYes) {
    SetProjectPassword(TestState(), "pw");
    CComp& c = Add(live, 16, "A");
    // Gives the reset something visible to remove; the sender address 5 belongs to no device here.
    c.sensorEntries.push_back(std::make_unique<CSensorEntry>(5, 0, 0, 10, 0));
    // Sets a known starting point, so a flag found set after the No could come from the command
    // alone.
    live.SetModifiedFlag(false);
    ui.Answer(IDNO);
    live.OnResetAllDevices();
    EXPECT_EQ(c.sensorEntries.size(), 1u);
    EXPECT_FALSE(live.IsModified()) << "nothing changed, nothing to save";

    ui.Answer(IDYES);
    live.OnResetAllDevices();
    EXPECT_TRUE(live.IsModified());
    EXPECT_TRUE(c.sensorEntries.empty());
    EXPECT_NE(c.pendingMask, 0u);
    // The reset covers the project password too, not just the tables of the devices.
    EXPECT_EQ(GetProjectPassword(TestState()), "");
    EXPECT_EQ(live.deferredLoadRequest, 1);
}

TEST_F(PasswordCommands, StatusSaysWhetherAPasswordIsSetNeverWhichOne) {
    EXPECT_EQ(live.PasswordStatusText(), "Kein Projekt-Passwort");
    SetProjectPassword(TestState(), "Sesam");
    EXPECT_EQ(live.PasswordStatusText(), "Projekt-Passwort gesetzt");

    // Having a project password is not enough: the command is offered once some device has its
    // password pending.
    EXPECT_FALSE(live.CanLoadPasswords());
    Add(live, 16, "A").pendingMask = kPassword;
    EXPECT_TRUE(live.CanLoadPasswords());
}

// --- end of a read-in ---

// The line of the message that names a device refused for its version.
std::string RefusedLine(const CComp& c) {
    // Repeats the wording of the message from the device's own fields. It must be called before
    // RemoveRejectedDevices, which deletes the device that the reference points to.
    return c.name + " (Seriennummer " + std::to_string(c.id) + ", Gerätetyp " +
           std::to_string(c.type) + ", Softwareversion " + std::to_string(c.swMajor) + ")\n";
}

TEST_F(ProjectFixture, RejectedDevicesAreDeletedAndCounted) {
    CComp& incompatible = Add(16, "Inkompatibel");
    incompatible.badVersion = 1;
    const std::string named = RefusedLine(incompatible);
    Add(16, "Falsch 1").wrongPassword = 1;
    Add(16, "Falsch 2").wrongPassword = 1;
    // Types 32 and 33 are removed as well, but the message has no line for them. That makes 1 + 2
    // + 2 = 5 removed and forgotten devices, and 3 told.
    Add(32, "Unbekannt B");
    Add(33, "Unbekannt N");
    Add(16, "Gut");

    RemoveRejectedDevices(doc);

    ASSERT_EQ(doc.comps.size(), 1u);
    EXPECT_EQ(doc.comps[0]->name, "Gut");
    EXPECT_EQ(dialogs.forgotten.size(), 5u);
    // The display is redrawn before the message appears, so the deleted devices are gone from view
    // while the user reads it.
    EXPECT_EQ(ui.calls.front().kind, "redraw");
    EXPECT_EQ(ui.calls.back().text,
              "Es wurde ein Gerät mit inkompatibler Version gefunden und nicht weiter eingelesen.\n" +
                  named +
                  "Es wurden 2 Geräte mit falschem Passwort gefunden und nicht weiter eingelesen.");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ProjectFixture, RejectedDeviceMessageHasOnlyTheLinesWithDevices) {
    std::string named;
    for (const char* name : {"A", "B", "C"}) {
        CComp& c = Add(16, name);
        c.badVersion = 1;
        named += RefusedLine(c);
    }
    Add(16, "D").wrongPassword = 1;
    CComp& both = Add(16, "D");
    both.badVersion = 1;  // counted once, as incompatible
    both.wrongPassword = 1;
    // Named among the incompatible ones, which makes 3 + 1 = 4 of them. One device is left for the
    // wrong password, and that line changes to the singular.
    named += RefusedLine(both);
    RemoveRejectedDevices(doc);
    EXPECT_EQ(ui.calls.back().text,
              "Es wurden 4 Geräte mit inkompatibler Version gefunden und nicht weiter eingelesen.\n" +
                  named +
                  "Es wurde ein Gerät mit falschem Passwort gefunden und nicht weiter eingelesen.");

    ui.calls.clear();
    // A document whose only device is removed without a line of its own: no line remains, so there
    // must be no message at all, not an empty one.
    Add(33, "Platzhalter");
    RemoveRejectedDevices(doc);
    EXPECT_TRUE(doc.comps.empty());
    EXPECT_TRUE(ui.MessageIds().empty());
}

class FoundDevices : public PasswordCommands {
protected:
    // A device found on the radio whose password block was read: locked by `password`.
    CComp& Found(int type, const std::string& name, const std::string& password) {
        // Not placed, which is what marks the device as a find still to be confirmed. The password
        // and the read bit together make it one to ask about.
        CComp& c = Add(live, type, name, false);
        c.password = password;
        c.readMask |= kPassword;
        return c;
    }
};

TEST_F(FoundDevices, RightPasswordConfirmsTheDeviceAndBecomesTheProjects) {
    CComp& device = Found(16, "Licht", "haus");
    CComp& real = Add(live, 16, "Echt");
    real.planned = 0;
    real.pendingMask = loadblocks::kParameters;
    dialogs.foundAnswers.push_back(ScriptedProjectDialogs::Ok("haus"));
    ui.Answer(IDYES);

    AskPasswordOfFoundDevices(live);

    ASSERT_EQ(dialogs.foundRequests.size(), 1u);
    EXPECT_EQ(
        dialogs.foundRequests[0].prompt,
        "Es sind Geräte vorhanden, die mit einem anderen Passwort geschützt sind. Bitte geben "
        "Sie dieses Passwort ein: ");
    EXPECT_TRUE(dialogs.foundRequests[0].useAsProjectPassword);  // preset: no project password
    EXPECT_EQ(GetProjectPassword(TestState()), "haus");
    EXPECT_EQ(device.foundOnRadio, 0);
    EXPECT_EQ(device.pendingMask, 0u);  // it has the project password already
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kLoadPasswordNowQuestion});
    EXPECT_EQ(live.deferredLoadRequest, 1);
}

TEST_F(FoundDevices, ConfirmedDeviceTakesTheKeptProjectPassword) {
    SetProjectPassword(TestState(), "projekt");
    CComp& device = Found(16, "Licht", "haus");
    // The false declines to make "haus" the project password. It serves just to prove that the
    // user knows the password of the find.
    dialogs.foundAnswers.push_back(ScriptedProjectDialogs::Ok("haus", false));

    AskPasswordOfFoundDevices(live);

    // The choice is preset from whether a project password exists: here one does, so it is off.
    EXPECT_FALSE(dialogs.foundRequests[0].useAsProjectPassword);
    EXPECT_EQ(GetProjectPassword(TestState()), "projekt");
    // The confirmed device is moved over to the project's password, and since the device itself
    // still has "haus", the new one is pending. The user gets a message and not the question about
    // loading.
    EXPECT_EQ(device.password, "projekt");
    EXPECT_EQ(device.pendingMask, kPassword);
    EXPECT_EQ(device.foundOnRadio, 0);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kProjectPasswordGiven});
}

TEST_F(FoundDevices, CancelThenNoAsksAgain) {
    Found(16, "Licht", "haus");
    dialogs.foundAnswers.push_back(ScriptedProjectDialogs::Cancel());
    dialogs.foundAnswers.push_back(
        ScriptedProjectDialogs::Ok("falsch", false));  // wrong: asked again
    dialogs.foundAnswers.push_back(ScriptedProjectDialogs::Ok("haus", false));
    // The answer to whether the unconfirmed finds should be deleted. No leads back to the password
    // prompt and does not end the questions.
    ui.Answer(IDNO);

    AskPasswordOfFoundDevices(live);

    // Cancel, the wrong password and the right one make three prompts. The wrong one brings no
    // message of its own, so just two messages are recorded.
    EXPECT_EQ(dialogs.foundRequests.size(), 3u);
    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{kDeleteUnconfirmedQuestion, kProjectPasswordGiven}));
    ASSERT_EQ(live.comps.size(), 1u);
    EXPECT_EQ(live.comps[0]->foundOnRadio, 0);
}

TEST_F(FoundDevices, CancelThenYesDeletesTheUnconfirmedFinds) {
    Found(16, "Licht", "haus");
    Found(1, "Taster", "haus");
    Add(live, 16, "Geplant");
    dialogs.foundAnswers.push_back(ScriptedProjectDialogs::Cancel());
    ui.Answer(IDYES);

    AskPasswordOfFoundDevices(live);

    // The placed device has to survive, since the deletion concerns finds that nobody confirmed.
    ASSERT_EQ(live.comps.size(), 1u);
    EXPECT_EQ(live.comps[0]->name, "Geplant");
    EXPECT_EQ(dialogs.forgotten.size(), 2u);
}

TEST_F(FoundDevices, SkippingResetsTheFindsAndLetsTheLoadRemoveTheRest) {
    // Three finds that skipping treats differently, depending on what kind of device they are. One
    // has its password emptied without a reset mark, one is reset and marked, and the actuator
    // keeps its password.
    CComp& sensor = Found(2, "Taster", "x");
    sensor.batteryState = 4;
    CComp& mains = Found(19, "Eingang", "x");
    mains.batteryState = 7;
    CComp& actuator = Found(16, "Aktor", "x");
    dialogs.foundAnswers.push_back(ScriptedProjectDialogs::Skip());

    AskPasswordOfFoundDevices(live);

    EXPECT_EQ(dialogs.foundRequests.size(), 1u);
    EXPECT_EQ(sensor.password, "");
    EXPECT_EQ(sensor.resetMark, 0);
    EXPECT_EQ(mains.resetMark, 1);
    EXPECT_NE(mains.pendingMask, 0u);   // reset: everything to load
    EXPECT_EQ(actuator.password, "x");  // output actuators are left for the load's end
    EXPECT_EQ(live.deferredLoadRequest, 1);
    // The finds are all still there after the skip. The reset has to be loaded into the devices
    // first, so their removal is left as a request beside the one for the load.
    EXPECT_EQ(live.removeMarkedCompsRequest, 1);
    EXPECT_EQ(live.removeMarkedCompsCompanion, 1);
    EXPECT_EQ(live.comps.size(), 3u);
}

TEST_F(FoundDevices, SkippingWithNothingToLoadDeletesTheFinds) {
    // An output actuator is not reset by skipping, so with it as the sole find no load comes
    // about. There is then no load's end to wait for, and the find is deleted at once.
    Found(16, "Aktor", "x");
    Add(live, 16, "Geplant");
    dialogs.foundAnswers.push_back(ScriptedProjectDialogs::Skip());

    AskPasswordOfFoundDevices(live);

    ASSERT_EQ(live.comps.size(), 1u);
    EXPECT_EQ(live.comps[0]->name, "Geplant");
    EXPECT_EQ(live.removeMarkedCompsRequest, 0);
}

TEST_F(FoundDevices, NothingToAskWithoutLockedFinds) {
    CComp& c = Add(live, 16, "Gefunden", false);
    // Without a password block that was read, nothing says that the find is locked, so there is
    // nothing to ask for.
    c.readMask &= ~kPassword;
    AskPasswordOfFoundDevices(live);
    EXPECT_TRUE(dialogs.foundRequests.empty());
}

}  // namespace

}  // namespace open_save_test
