// Work is never dropped or overwritten without a question: every change of the project makes
// "Neu" ask to save it, and a save replaces only the file the user named or agreed to replace.

#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/CommandIds.h"
#include "app/DataPointListSettingsDlg.h"
#include "app/DatapointListDialogs.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ShellStrings.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/DocServiceTextIds.h"
#include "model/DocStringIds.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/QtUi.h"
#include "support/TestServices.h"

namespace unsaved_work_test {
namespace {

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class UnsavedWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        frame = app->Frame();
        plan = frame->View()->Plan();
        ShowMainWindow(*app);
    }
    void TearDown() override {
        if (doc) doc->SetModifiedFlag(false);
        CloseProgram(app);
    }

    void Trigger(int id) {
        TriggerEnabled(*frame, id);
    }
    // "Neu" with the save question answered "Abbrechen"; whether it was asked.
    bool NewAsks() {
        const int before = ui.CountMessages(docsvc_text::kAskToSave);
        ui.Answer(IDCANCEL);
        Trigger(cmd::kFileNew);
        ui.answers.clear();
        return ui.CountMessages(docsvc_text::kAskToSave) == before + 1;
    }
    CComp& Place(int type, int x, int y, const std::string& name) {
        CComp& comp = AddComp(*doc, type, x, y, name);
        frame->View()->UpdateAllViews();
        return comp;
    }
    QPoint IconCentre(int item) { return QRect(plan->ItemPosition(item), QSize(32, 32)).center(); }
    // A project on disk, opened as the user opens it.
    std::filesystem::path SavedProject(const std::string& name) {
        Place(16, 100, 100, "Licht");
        const auto path = TempFolder() / name;
        EXPECT_TRUE(doc->OnSaveDocument(path));
        return path;
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    CPlanListCtrl* plan = nullptr;
};

TEST_F(UnsavedWorkTest, ARenameOnThePlanMakesNeuAsk) {
    Place(16, 100, 100, "Licht");
    doc->SetModifiedFlag(false);
    LeftMouse(plan, QEvent::MouseButtonPress, IconCentre(0), Qt::LeftButton);
    LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(0), Qt::NoButton);
    Key(plan, Qt::Key_F2);
    ASSERT_TRUE(plan->IsEditingLabel());
    auto* edit = plan->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "Flur");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(doc->comps[0]->name, "Flur");

    ASSERT_TRUE(NewAsks());
    ASSERT_EQ(doc->comps.size(), 1u);
    EXPECT_EQ(doc->comps[0]->name, "Flur");
}

// A name typed on the plan and not yet confirmed is taken as Enter would take it before the
// window closes, before "Neu" (Strg+N) and before a redraw (F7); the save question then asks.
TEST_F(UnsavedWorkTest, ANameTypedOnThePlanIsTakenBeforeACloseANewProjectOrARedraw) {
    struct Case {
        const char* what;
        std::function<void(QLineEdit&)> act;
        bool asks;  // the action itself asks about the project
    };
    const Case cases[] = {
        {"Strg+N", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_N, Qt::ControlModifier); }, true},
        {"F7", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_F7); }, false},
        {"closing the window", [this](QLineEdit&) { EXPECT_FALSE(frame->close()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->SetModifiedFlag(false);
        Trigger(cmd::kFileNew);
        Place(16, 100, 100, "Licht");
        doc->SetModifiedFlag(false);
        LeftMouse(plan, QEvent::MouseButtonPress, IconCentre(0), Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(0), Qt::NoButton);
        Key(plan, Qt::Key_F2);
        QLineEdit* edit = nullptr;  // the edit of an earlier case may not be deleted yet
        for (QLineEdit* e : plan->findChildren<QLineEdit*>()) {
            if (e->isVisible()) edit = e;
        }
        ASSERT_TRUE(plan->IsEditingLabel());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "Flur");

        const int asked = ui.CountMessages(docsvc_text::kAskToSave);
        ui.Answer(IDCANCEL);
        c.act(*edit);
        ui.answers.clear();
        EXPECT_FALSE(plan->IsEditingLabel());
        ASSERT_EQ(doc->comps.size(), 1u);
        EXPECT_EQ(doc->comps[0]->name, "Flur");
        EXPECT_EQ(ui.CountMessages(docsvc_text::kAskToSave), asked + (c.asks ? 1 : 0));
        EXPECT_TRUE(c.asks || NewAsks());
        EXPECT_TRUE(frame->isVisible());
    }
}

// A name too long for the plan, typed and not confirmed, is refused with the message Enter gives;
// the close, "Neu" or "Speichern" that took it then stops, and the edit stays open
// with the typed text, so that the user may shorten it.
TEST_F(UnsavedWorkTest, ANameTooLongTypedOnThePlanStopsTheCloseNeuAndSpeichern) {
    struct Case {
        const char* what;
        std::function<void(QLineEdit&)> act;
    };
    const Case cases[] = {
        {"closing the window", [this](QLineEdit&) { EXPECT_FALSE(frame->close()); }},
        {"Strg+N", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_N, Qt::ControlModifier); }},
        {"Strg+S", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_S, Qt::ControlModifier); }},
    };
    const auto path = SavedProject("lang.vyr");
    const auto kept = FileBytes(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->SetModifiedFlag();
        LeftMouse(plan, QEvent::MouseButtonPress, IconCentre(0), Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(0), Qt::NoButton);
        Key(plan, Qt::Key_F2);
        QLineEdit* edit = nullptr;
        for (QLineEdit* e : plan->findChildren<QLineEdit*>()) {
            if (e->isVisible()) edit = e;
        }
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "Badezimmer Heizung Ost");  // 22 characters
        ui.calls.clear();
        ui.Answer(IDYES);
        c.act(*edit);
        ui.answers.clear();
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{shell_text::kNameTooLong});
        EXPECT_TRUE(frame->isVisible());
        ASSERT_EQ(doc->comps.size(), 1u);
        EXPECT_EQ(doc->comps[0]->name, "Licht");
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(FileBytes(path), kept);
        RunLoop(20);  // whatever the message's focus changes queued
        ASSERT_TRUE(plan->IsEditingLabel());
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), "Badezimmer Heizung Ost");
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{shell_text::kNameTooLong});
        Key(edit, Qt::Key_Escape);
        EXPECT_FALSE(plan->IsEditingLabel());
    }
}

// Strg+S while a name is typed on the plan saves the name as the plan shows it, and the project
// is then unmodified: what is on disk is what the user sees.
TEST_F(UnsavedWorkTest, StrgSWhileANameIsTypedOnThePlanSavesThatName) {
    const auto path = SavedProject("getippt.vyr");
    LeftMouse(plan, QEvent::MouseButtonPress, IconCentre(0), Qt::LeftButton);
    LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(0), Qt::NoButton);
    Key(plan, Qt::Key_F2);
    ASSERT_TRUE(plan->IsEditingLabel());
    auto* edit = plan->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "Deckenlicht Flur");
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(plan->IsEditingLabel());
    ASSERT_EQ(doc->comps.size(), 1u);
    EXPECT_EQ(doc->comps[0]->name, "Deckenlicht Flur");
    EXPECT_EQ(FileBytes(path), doc->WriteProjectBytes());
    EXPECT_FALSE(doc->IsModified());
}

// Going back or forth in the history leaves the state on disk: the project is modified.
TEST_F(UnsavedWorkTest, UndoAndRedoAfterASaveMakeNeuAsk) {
    Place(16, 100, 100, "Licht");
    PushUndoSnapshot(TestServices(), false);  // as placing a device takes its copy
    const QPoint from = IconCentre(0);
    LeftMouse(plan, QEvent::MouseButtonPress, from, Qt::LeftButton);
    LeftMouse(plan, QEvent::MouseMove, from + QPoint(40, 30), Qt::LeftButton);
    LeftMouse(plan, QEvent::MouseMove, from + QPoint(80, 60), Qt::LeftButton);
    LeftMouse(plan, QEvent::MouseButtonRelease, from + QPoint(80, 60), Qt::NoButton);
    const int movedX = doc->comps[0]->x;
    ASSERT_NE(movedX, 100);
    ASSERT_TRUE(doc->OnSaveDocument(TempFolder() / "plan.vyr"));

    Trigger(cmd::kEditUndo);
    ASSERT_EQ(doc->comps.size(), 1u);
    EXPECT_EQ(doc->comps[0]->x, 100);
    ASSERT_TRUE(NewAsks());

    Trigger(cmd::kFileSave);
    ASSERT_FALSE(doc->IsModified());
    Trigger(cmd::kEditRedo);
    ASSERT_EQ(doc->comps.size(), 1u);
    EXPECT_EQ(doc->comps[0]->x, movedX);
    ASSERT_TRUE(NewAsks());
}

// The name the user types gets the suffix before the dialog asks about replacing: "victim"
// with victim.vyr on disk asks, "Nein" leaves the file alone and "Ja" replaces it.
TEST_F(UnsavedWorkTest, SpeichernUnterAsksBeforeReplacingTheFileTheTypedNameBecomes) {
    const auto folder = TempFolder();
    const auto victim = folder / "victim.vyr";
    const std::string other = "ein anderes Projekt";
    WriteFile(victim, other);
    Place(16, 100, 100, "Licht");

    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        bool asked = false;
        WhenShown<QFileDialog>([&](QFileDialog& files) {
            WhenShown<QMessageBox>([&](QMessageBox& question) {
                asked = true;
                question.button(answer)->click();
                if (answer == QMessageBox::No) Soon([&files] { files.reject(); }, 20);
            });
            AcceptFileDialog(files, folder / "victim");
        });
        Trigger(cmd::kFileSaveAs);
        EXPECT_TRUE(asked) << answer;
        if (answer == QMessageBox::No) {
            EXPECT_EQ(FileBytes(victim), std::vector<std::uint8_t>(other.begin(), other.end()));
            EXPECT_TRUE(doc->GetPathName().empty());
        } else {
            EXPECT_EQ(doc->GetPathName(), victim);
            EXPECT_EQ(FileBytes(victim), doc->WriteProjectBytes());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "victim"));
}

// The data-point list's save dialog the same: "liste" typed while liste.dpl exists asks.
TEST_F(UnsavedWorkTest, TheDataPointListSaveAsksBeforeReplacingTheListTheTypedNameBecomes) {
    using D = CDataPointListSettingsDlg;
    CComp& device = Place(60, 40, 40, "Generic");
    CComp& light = Place(16, 120, 40, "Licht");
    ASSERT_TRUE(device.SetTarget(TestState(), 0, light.id, light.id, 2, 0));
    light.AppendSensorEntry(device.id, 0, 2);
    const auto folder = TempFolder();
    const auto list = folder / "liste.dpl";
    const std::string other = "eine andere Liste";
    WriteFile(list, other);

    bool asked = false;
    WhenShown<D>([&](D& settings) {
        settings.Control<QRadioButton>(D::kRadioSaveAsFile)->click();
        WhenShown<QFileDialog>([&](QFileDialog& files) {
            WhenShown<QMessageBox>([&](QMessageBox& question) {
                asked = true;
                question.button(QMessageBox::No)->click();
                Soon([&files] { files.reject(); }, 20);
            });
            AcceptFileDialog(files, folder / "liste");
        });
        settings.Control<QPushButton>(IDOK)->click();
    });
    CreateDatapointList(*doc, device, frame);
    EXPECT_TRUE(asked);
    EXPECT_EQ(FileBytes(list), std::vector<std::uint8_t>(other.begin(), other.end()));
    EXPECT_FALSE(std::filesystem::exists(folder / "liste"));
}

// The notices that follow opening a project stand before the window titled with that project,
// never before "Unbenannt".
TEST_F(UnsavedWorkTest, TheOpenedProjectsNameIsInTheTitleBeforeItsNotices) {
    const auto path = SavedProject("halle.vyr");
    doc->OnNewDocument();
    doc->SetTitle({});
    doc->SetModifiedFlag(false);
    app->RefreshWindowTitle();
    ASSERT_FALSE(app->Frame()->windowTitle().contains("halle.vyr"));
    std::vector<QString> titles;
    ui.onMessage = [&](const ScriptedUi::Call&) { titles.push_back(app->Frame()->windowTitle()); };
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(path.string())));
    ui.onMessage = {};
    ASSERT_FALSE(titles.empty());
    for (const QString& title : titles) {
        EXPECT_TRUE(title.startsWith("halle.vyr - ")) << title.toStdString();
    }
}

// Saving a project opened through a symbolic link writes the file the link names, with its
// permissions, and keeps the link.
TEST_F(UnsavedWorkTest, SavingThroughALinkUpdatesItsTargetAndKeepsTheLink) {
    const auto real = SavedProject("echt.vyr");
    std::filesystem::permissions(
        real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto link = real.parent_path() / "verweis.vyr";
    std::filesystem::create_symlink(real.filename(), link);
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(link.string())));
    Place(17, 200, 100, "Jalousie");
    doc->SetModifiedFlag();

    Trigger(cmd::kFileSave);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(FileBytes(real), doc->WriteProjectBytes());
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A file that another program changed after it was opened is replaced only after a question;
// "Nein" keeps it and the project modified. A file nobody touched is saved without one.
TEST_F(UnsavedWorkTest, AFileChangedOnDiskSinceOpeningIsReplacedOnlyAfterAQuestion) {
    const auto path = SavedProject("plan.vyr");
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(path.string())));
    Place(17, 200, 100, "Jalousie");
    doc->SetModifiedFlag();
    ui.calls.clear();
    Trigger(cmd::kFileSave);
    EXPECT_EQ(ui.CountMessages(doc_text::kFileChangedOnDisk), 0);
    EXPECT_EQ(FileBytes(path), doc->WriteProjectBytes());

    const std::string other = "von einem anderen Programm";
    WriteFile(path, other);
    Place(18, 300, 100, "Dimmer");
    doc->SetModifiedFlag();
    ui.Answer(IDNO);
    Trigger(cmd::kFileSave);
    ASSERT_EQ(ui.CountMessages(doc_text::kFileChangedOnDisk), 1);
    EXPECT_EQ(ui.calls.back().text,
              "Die Datei \"plan.vyr\" wurde seit dem Öffnen oder letzten Speichern von einem "
              "anderen Programm geändert.\n\nWollen Sie sie trotzdem überschreiben?");
    EXPECT_EQ(ui.calls.back().type & 0xF, static_cast<unsigned>(MB_YESNO));
    EXPECT_EQ(FileBytes(path), std::vector<std::uint8_t>(other.begin(), other.end()));
    EXPECT_TRUE(doc->IsModified());

    ui.Answer(IDYES);
    Trigger(cmd::kFileSave);
    EXPECT_EQ(ui.CountMessages(doc_text::kFileChangedOnDisk), 2);
    EXPECT_EQ(FileBytes(path), doc->WriteProjectBytes());
    EXPECT_FALSE(doc->IsModified());
}

// Another program's change that keeps the file's size and modification time is still noticed,
// wherever the changed byte lies: at the start, inside, or among the last bytes after the
// whole eight-byte words; both after opening the file and after saving it.
TEST_F(UnsavedWorkTest, AChangeKeepingSizeAndTimeIsNoticedWhereverItsByteLies) {
    for (const bool afterSave : {false, true}) {
        const auto path = SavedProject(afterSave ? "gleich-gespeichert.vyr" : "gleich.vyr");
        ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(path.string())));
        if (afterSave) {
            Place(17, 200, 100, "Jalousie");
            doc->SetModifiedFlag();
            Trigger(cmd::kFileSave);
            ASSERT_FALSE(doc->IsModified());
        }
        const std::vector<std::uint8_t> saved = FileBytes(path);
        ASSERT_GT(saved.size(), 16u);
        const std::size_t tail = saved.size() % 8 != 0 ? saved.size() - 1 : saved.size() - 9;
        for (const std::size_t at : {std::size_t{0}, saved.size() / 2, tail, saved.size() - 1}) {
            SCOPED_TRACE(testing::Message() << "after save " << afterSave << ", byte " << at);
            struct stat before {};
            ASSERT_EQ(::stat(path.c_str(), &before), 0);
            std::vector<std::uint8_t> changed = saved;
            changed[at] ^= 0x20;
            WriteFile(path, std::string(changed.begin(), changed.end()));
            const timespec same[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), same, 0), 0);

            Place(18, 300, 100, "Dimmer");
            doc->SetModifiedFlag();
            ui.calls.clear();
            ui.Answer(IDNO);
            Trigger(cmd::kFileSave);
            ui.answers.clear();
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{doc_text::kFileChangedOnDisk});
            EXPECT_EQ(FileBytes(path), changed);
            WriteFile(path, std::string(saved.begin(), saved.end()));
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), same, 0), 0);
        }
    }
}

// A file made read-only is not replaced by "Speichern": a message says so and offers
// "Speichern unter"; "Nein" saves nowhere, "Ja" saves under the name the user then gives. The
// protection is read from the file's mode, since the tests run as root, who may write anything.
TEST_F(UnsavedWorkTest, SpeichernRefusesAReadOnlyFileAndOffersSpeichernUnter) {
    namespace fs = std::filesystem;
    const auto path = SavedProject("geschuetzt.vyr");
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(path.string())));
    const auto kept = FileBytes(path);
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(path, readOnly);
    Place(17, 200, 100, "Jalousie");
    doc->SetModifiedFlag();

    ui.calls.clear();
    ui.Answer(IDNO);
    Trigger(cmd::kFileSave);
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{doc_text::kFileReadOnly});
    EXPECT_EQ(ui.calls.back().text,
              "Die Datei \"geschuetzt.vyr\" ist schreibgeschützt und wird nicht ersetzt.\n\n"
              "Wollen Sie das Projekt unter einem anderen Namen speichern?");
    EXPECT_EQ(ui.calls.back().type & 0xF, static_cast<unsigned>(MB_YESNO));
    EXPECT_EQ(FileBytes(path), kept);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, readOnly);
    EXPECT_TRUE(doc->IsModified());

    const auto copy = path.parent_path() / "kopie.vyr";
    ui.Answer(IDYES);
    WhenShown<QFileDialog>([&](QFileDialog& files) {
        // The dialog opens on the protected file; the user names another one.
        files.selectFile(QString::fromStdString(copy.string()));
        AcceptFileDialog(files, copy);
    });
    Trigger(cmd::kFileSave);
    EXPECT_EQ(FileBytes(path), kept);
    EXPECT_EQ(doc->GetPathName(), copy);
    EXPECT_EQ(FileBytes(copy), doc->WriteProjectBytes());
    EXPECT_FALSE(doc->IsModified());
}

// A writable file in a folder where nothing may be written: "Speichern" cannot put the new file
// there, and says so with the offer of "Speichern unter" instead of only failing; "Ja" saves
// under the name the user then gives.
TEST_F(UnsavedWorkTest, SpeichernIntoAReadOnlyFolderOffersSpeichernUnter) {
    namespace fs = std::filesystem;
    const auto path = SavedProject("projekt.vyr");
    const auto folder = path.parent_path();
    const auto kept = FileBytes(path);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write |
                                fs::perms::others_write, fs::perm_options::remove);
    Place(17, 200, 100, "Jalousie");
    doc->SetModifiedFlag();

    ui.calls.clear();
    ui.Answer(IDNO);
    Trigger(cmd::kFileSave);
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{doc_text::kFolderReadOnly});
    EXPECT_NE(ui.calls.back().text.find("\"" + folder.string() + "\""), std::string::npos)
        << ui.calls.back().text;
    EXPECT_EQ(ui.calls.back().type & 0xF, static_cast<unsigned>(MB_YESNO));
    EXPECT_EQ(FileBytes(path), kept);
    EXPECT_TRUE(doc->IsModified());

    const auto copy = TempFolder() / "woanders.vyr";
    ui.Answer(IDYES);
    WhenShown<QFileDialog>([&](QFileDialog& files) {
        files.selectFile(QString::fromStdString(copy.string()));
        AcceptFileDialog(files, copy);
    });
    Trigger(cmd::kFileSave);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(FileBytes(path), kept);
    EXPECT_EQ(doc->GetPathName(), copy);
    EXPECT_EQ(FileBytes(copy), doc->WriteProjectBytes());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Another program's copy that kept the file's size and modification time (cp -p writes into
// the file, rsync -t renames a new one over it) is still seen as a change. Return in the
// question answers "Nein" and keeps the other program's file.
TEST_F(UnsavedWorkTest, AChangeThatKeptSizeAndTimeIsAskedAboutAndReturnKeepsIt) {
    namespace fs = std::filesystem;
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "cp -p" : "rsync -t");
        const auto path = SavedProject(inPlace ? "cp.vyr" : "rsync.vyr");
        ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(path.string())));
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        auto other = FileBytes(path);
        other.back() ^= 0x5A;
        const auto written = inPlace ? path : fs::path(path.string() + ".neu");
        std::ofstream(written, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(other.data()), std::streamsize(other.size()));
        if (!inPlace) fs::rename(written, path);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        ASSERT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(before.st_size));
        Place(17, 200, 100, "Jalousie");
        doc->SetModifiedFlag();

        // The program's own message box, answered with Return.
        QtUi boxes(TestState());
        boxes.SetParentWindow(frame);
        QString asked;
        {
            const ServiceSlot<Ui*> inForce(&ProgramServices::ui, &boxes);
            WhenShown<QMessageBox>([&](QMessageBox& question) {
                asked = question.text();
                QTest::keyClick(&question, Qt::Key_Return);
            });
            Trigger(cmd::kFileSave);
        }
        EXPECT_TRUE(asked.contains("von einem anderen Programm geändert")) << asked.toStdString();
        EXPECT_EQ(FileBytes(path), other);
        EXPECT_TRUE(doc->IsModified());
        doc->SetModifiedFlag(false);
    }
}

// A project file with a second name (a hard link): "Speichern" would give the new project only
// to the opened name, so it asks first. "Nein", the default, leaves both names on the old file;
// "Ja" saves under the opened name.
TEST_F(UnsavedWorkTest, SavingAFileWithASecondNameAsksFirst) {
    namespace fs = std::filesystem;
    const auto path = SavedProject("plan.vyr");
    const auto second = path.parent_path() / "zweiter-name.vyr";
    fs::create_hard_link(path, second);
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(path.string())));
    const auto old = FileBytes(path);
    Place(17, 200, 100, "Jalousie");
    doc->SetModifiedFlag();

    ui.calls.clear();
    ui.Answer(IDNO);
    Trigger(cmd::kFileSave);
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{doc_text::kFileHasMoreNames});
    EXPECT_EQ(ui.calls.back().text,
              "Die Datei \"plan.vyr\" hat noch 1 weitere(n) Namen (feste Verknüpfungen). "
              "Gespeichert wird nur unter diesem Namen, die anderen behalten das bisherige "
              "Projekt.\n\nWollen Sie trotzdem speichern?");
    EXPECT_EQ(ui.calls.back().type & 0xF, static_cast<unsigned>(MB_YESNO));
    EXPECT_TRUE(ui.calls.back().type & MB_DEFBUTTON2);
    EXPECT_EQ(fs::hard_link_count(path), 2u);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_TRUE(doc->IsModified());

    ui.Answer(IDYES);
    Trigger(cmd::kFileSave);
    EXPECT_EQ(FileBytes(path), doc->WriteProjectBytes());
    EXPECT_EQ(FileBytes(second), old);
    EXPECT_FALSE(doc->IsModified());
}

// What another program did to the file without changing its content (a new mode, a new time, a
// second name, an identical copy put in its place) is no reason to ask whether to overwrite it:
// "Speichern" replaces it without that question, and a second "Speichern" asks nothing either.
TEST_F(UnsavedWorkTest, AFileTouchedButNotChangedOnDiskIsSavedWithoutTheChangeQuestion) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> touch;
        std::vector<int> asked;  // the questions the first save asks, answered "Ja"
    };
    const Case cases[] = {
        {"chmod",
         [](const fs::path& p) {
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
         },
         {}},
        {"touch",
         [](const fs::path& p) {
             const timespec later[2] = {{0, UTIME_OMIT}, {4102444800, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), later, 0), 0);
         },
         {}},
        {"an identical copy",
         [](const fs::path& p) {
             const fs::path copy = p.string() + ".neu";
             fs::copy_file(p, copy);
             fs::rename(copy, p);
         },
         {}},
        {"a second name",
         [](const fs::path& p) { fs::create_hard_link(p, p.string() + ".zweit"); },
         {doc_text::kFileHasMoreNames}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = SavedProject("unveraendert" + std::to_string(n++) + ".vyr");
        ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(path.string())));
        c.touch(path);
        for (const std::vector<int>& asked : {c.asked, std::vector<int>{}}) {
            Place(17, 200, 100, "Jalousie");
            doc->SetModifiedFlag();
            ui.calls.clear();
            for (std::size_t i = 0; i < asked.size(); ++i) ui.Answer(IDYES);
            Trigger(cmd::kFileSave);
            ui.answers.clear();
            EXPECT_EQ(ui.MessageIds(), asked);
            EXPECT_EQ(FileBytes(path), doc->WriteProjectBytes());
            EXPECT_FALSE(doc->IsModified());
        }
    }
}

// Closing with unsaved work whose file was made read-only meanwhile: "Ja" to the save question,
// then "Nein" to the offer of another name, leaves the window open and the work in it.
TEST_F(UnsavedWorkTest, ClosingWithWorkForAReadOnlyFileKeepsTheWindowAndTheWork) {
    namespace fs = std::filesystem;
    const auto path = SavedProject("schreibschutz.vyr");
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(path.string())));
    const auto kept = FileBytes(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    Place(17, 200, 100, "Jalousie");
    doc->SetModifiedFlag();
    ui.calls.clear();
    ui.Answer(IDYES);
    ui.Answer(IDNO);
    EXPECT_FALSE(frame->close());
    ui.answers.clear();
    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{docsvc_text::kAskToSave, doc_text::kFileReadOnly}));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->comps.size(), 2u);
    EXPECT_EQ(FileBytes(path), kept);
}

// Links of other shapes: a relative one from another folder, a link to a link, and a link whose
// file is not there yet. Each save writes the file at the end of the chain; every link stays.
TEST_F(UnsavedWorkTest, SavingThroughChainsAndDanglingLinksWritesTheFileAtTheirEnd) {
    namespace fs = std::filesystem;
    const auto real = SavedProject("echt.vyr");
    const auto folder = real.parent_path();
    fs::create_directories(folder / "unter");
    const auto relative = folder / "unter" / "rel.vyr";
    fs::create_symlink(fs::path("..") / "echt.vyr", relative);
    const auto chain = folder / "kette.vyr";
    fs::create_symlink(fs::path("unter") / "rel.vyr", chain);

    for (const auto& link : {relative, chain}) {
        ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(link.string()))) << link;
        Place(17, 200 + 40 * static_cast<int>(doc->comps.size()), 100, "Jalousie");
        doc->SetModifiedFlag();
        Trigger(cmd::kFileSave);
        EXPECT_FALSE(doc->IsModified()) << link;
        EXPECT_EQ(FileBytes(real), doc->WriteProjectBytes()) << link;
        EXPECT_TRUE(fs::is_symlink(relative));
        EXPECT_TRUE(fs::is_symlink(chain));
    }

    const auto dangling = folder / "offen.vyr";
    fs::create_symlink("neu.vyr", dangling);
    ASSERT_TRUE(doc->OnSaveDocument(dangling));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(FileBytes(folder / "neu.vyr"), doc->WriteProjectBytes());
    // A later change on disk through the link is seen as one.
    const std::string other = "anders";  // another size: the change shows at once
    WriteFile(folder / "neu.vyr", other);
    doc->SetModifiedFlag();
    ui.Answer(IDNO);
    Trigger(cmd::kFileSave);
    EXPECT_EQ(ui.CountMessages(doc_text::kFileChangedOnDisk), 1);
    EXPECT_EQ(FileBytes(folder / "neu.vyr"), std::vector<std::uint8_t>(other.begin(), other.end()));
    EXPECT_TRUE(doc->IsModified());
}

// A save that cannot be done says so, leaves what is on disk as it was and the project modified,
// and leaves no half-written file behind: the project's folder gone, or a folder where the file
// was.
TEST_F(UnsavedWorkTest, AFailedSaveKeepsTheProjectModifiedAndTheDiskAsItWas) {
    namespace fs = std::filesystem;
    const auto base = TempFolder();
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder, const fs::path& file)> spoil;
    };
    const Case cases[] = {
        {"folder gone", [](const fs::path& folder, const fs::path&) { fs::remove_all(folder); }},
        {"a folder in its place",
         [](const fs::path&, const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
             WriteFile(file / "drin.txt", "bleibt");
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto folder = base / ("fall" + std::to_string(n++));
        fs::create_directories(folder);
        const auto file = folder / "plan.vyr";
        Place(16, 100, 100, "Licht");
        ASSERT_TRUE(doc->OnSaveDocument(file)) << c.what;
        Place(17, 200, 100, "Jalousie");
        doc->SetModifiedFlag();
        c.spoil(folder, file);
        ui.calls.clear();
        Trigger(cmd::kFileSave);
        EXPECT_EQ(ui.CountMessages(doc_text::kFileNotSaved), 1) << c.what;
        EXPECT_TRUE(doc->IsModified()) << c.what;
        EXPECT_EQ(doc->GetPathName(), file) << c.what;
        if (fs::exists(folder)) {
            std::vector<fs::path> left;
            for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path());
            EXPECT_EQ(left, std::vector<fs::path>{file}) << c.what;
            if (fs::is_directory(file)) {
                const std::string kept = "bleibt";
                EXPECT_EQ(FileBytes(file / "drin.txt"),
                          std::vector<std::uint8_t>(kept.begin(), kept.end()));
            }
        }
        // The close's save question with "Ja" keeps the window for the user to choose again.
        ui.Answer(IDYES);
        EXPECT_FALSE(doc->SaveModified()) << c.what;
        ui.answers.clear();
    }
}

// The options of the path search live in the project file, and "Erstellen..." of a sample case
// gives the devices new serial numbers: both are changes "Neu" must ask about. "OK" with
// nothing changed is none.
TEST_F(UnsavedWorkTest, OptionsThatTravelInTheProjectMakeNeuAsk) {
    using D = COptionsDlg;
    struct Case {
        const char* what;
        std::function<void(D&)> act;
        bool asks;
    };
    const Case cases[] = {
        {"nothing changed", [](D& d) { d.Control<QPushButton>(IDOK)->click(); }, false},
        {"good connections only",
         [](D& d) {
             d.Control<QCheckBox>(D::kCheckGoodOnly)->click();
             d.Control<QPushButton>(IDOK)->click();
         },
         true},
        {"automatic path search",
         [](D& d) {
             d.Control<QCheckBox>(D::kCheckAutoPath)->click();
             d.Control<QPushButton>(IDOK)->click();
         },
         true},
        {"sample case created",
         [](D& d) {
             WhenShown<CSampleCaseDlg>([](CSampleCaseDlg& number) {
                 number.Control<QLineEdit>(CSampleCaseDlg::kEditNumber)->setText("3");
                 number.Control<QPushButton>(IDOK)->click();
             });
             d.Control<QPushButton>(D::kButtonCreate)->click();
         },
         true},
    };
    for (const auto& c : cases) {
        // A "Neu" that did not ask has emptied the plan.
        if (doc->comps.empty()) Place(16, 100, 100, "Licht");
        doc->SetModifiedFlag(false);
        const auto before = doc->WriteProjectBytes();
        bool shown = false;
        WhenShown<D>([&](D& options) {
            shown = true;
            c.act(options);
        });
        Trigger(cmd::kOptions);
        ASSERT_TRUE(shown) << c.what;
        EXPECT_EQ(doc->WriteProjectBytes() != before, c.asks) << c.what;
        EXPECT_EQ(NewAsks(), c.asks) << c.what;
    }
}

// The project opened again from its file, with an edit made since its save dropped: the undo
// history starts with the file, so Undo neither brings back the dropped edit nor the project
// from before the first opening; a save afterwards asks nothing and writes the file's project.
TEST_F(UnsavedWorkTest, UndoAfterOpeningSavingAndOpeningAgainStaysWithTheFile) {
    const auto path = SavedProject("wieder.vyr");
    const QString name = QString::fromStdString(path.string());
    ASSERT_TRUE(app->OpenDocumentFile(name));
    Place(17, 200, 100, "Jalousie");
    PushUndoSnapshot(TestServices(), false);
    Trigger(cmd::kFileSave);
    ASSERT_FALSE(doc->IsModified());
    const std::vector<std::uint8_t> saved = FileBytes(path);
    Place(18, 300, 100, "Dimmer");
    PushUndoSnapshot(TestServices(), false);
    ui.Answer(IDNO);  // the dimmer is not saved
    ASSERT_TRUE(app->OpenDocumentFile(name));
    ui.answers.clear();
    ASSERT_EQ(doc->comps.size(), 2u);
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Action(cmd::kEditUndo)->isEnabled());
    EXPECT_FALSE(frame->Action(cmd::kEditRedo)->isEnabled());
    EXPECT_EQ(UndoSteps(TestServices(), 1), 0);
    EXPECT_EQ(doc->comps.size(), 2u);
    EXPECT_FALSE(doc->IsModified());

    // One edit and its Undo: the project is the file's again, and saving it asks nothing.
    Place(18, 300, 100, "Dimmer");
    PushUndoSnapshot(TestServices(), false);
    Trigger(cmd::kEditUndo);
    ASSERT_EQ(doc->comps.size(), 2u);
    ui.calls.clear();
    Trigger(cmd::kFileSave);
    EXPECT_EQ(ui.CountMessages(doc_text::kFileChangedOnDisk), 0);
    EXPECT_EQ(FileBytes(path), saved);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
}  // namespace unsaved_work_test
