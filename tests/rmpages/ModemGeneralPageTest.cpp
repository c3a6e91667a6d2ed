// "Bluetooth/SMS": phone book, SMS password and passkey (masked), SMS limit, and the phone by
// maker and model from the phone-maker file in the user's data folder.

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QSlider>

#include <filesystem>
#include <fstream>

#include "RmSheetFixture.h"
#include "platform/Settings.h"
#include "platform/UserData.h"
#include "rmpages/PropPageRMBluetoothAllg.h"
#include "roommanager/PhoneMakerData.h"
#include "roommanager/RMModemTexts.h"
#include "support/TestServices.h"

namespace modem_general_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMBluetoothAllg;
// Shorthand for the code that stands for no choice: it is the item data of the model list's dash
// row and the maker left in the settings when nothing was stored.
constexpr int kNone = CRMBluetoothAllg::kNoPhoneChoice;

// Two makers; "Nokia" has a model that needs no passkey and one with numbers to derive.
std::string PhoneFile() {
    // The leading 3 is followed by the text shown as file version and the count of makers. A maker
    // is its name and count of models, a model its name and sixteen value lines. No line carries a
    // label, so the counts and the lines behind them must stay in step.
    std::string file = "3\nHandy 2.4\n2\nNokia\n2\n";
    file += "6310i\n";
    // Value 12 of the 6310i is NOKEY, which makes NeedsNoPasskey() true once this model is chosen;
    // the other values are n0 to n15.
    for (int i = 0; i < 16; ++i) file += i == 12 ? "NOKEY\n" : "n" + std::to_string(i) + "\n";
    file += "6230\n";
    for (int i = 0; i < 16; ++i) {
        // The 6230 has the lines whose numbers are checked: index 6 gives 1 beside its text, the
        // lone point at 7 gives 1, the 7 at index 13 gives 7, and a plain "s", as at 14, gives 0.
        file += i == 6 ? "AT+Zxxx\n" : i == 13 ? "7\n" : i == 7 ? ".\n" : "s\n";
    }
    // The second of the two announced makers, with a single model, so maker 1 and model 0 name the
    // S55.
    file += "Siemens\n1\nS55\n";
    for (int i = 0; i < 16; ++i) file += "x\n";
    return file;
}

// Gives each test a user data folder of its own and a phone-maker reader that has forgotten
// earlier files. A test writes its file first, then opens the page through OnPage, and checks the
// room manager after the sheet has closed.
class ModemGeneralPage : public RmSheetFixture {
protected:
    void SetUp() override {
        RmSheetFixture::SetUp();
        // The test's name is part of the path, so tests running side by side in several processes
        // do not share a phone file.
        folder = std::filesystem::temp_directory_path() /
                 ("zk_modem_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
        SetUserDataFolder(TestState(), folder);
        // The reader is reached through the test state and can hold what it read before; dropping
        // that makes the next page read from the new folder.
        PhoneMakerData::Instance(TestState()).Forget();
    }
    // Undoes SetUp in reverse: the reader and the folder setting let go of the directory before it
    // is deleted, and the base fixture goes last.
    void TearDown() override {
        PhoneMakerData::Instance(TestState()).Forget();
        SetUserDataFolder(TestState(), {});
        std::filesystem::remove_all(folder);
        RmSheetFixture::TearDown();
    }
    void WriteFile(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk when the
        // method returns. Binary mode keeps the line ends as written, and an existing file is
        // replaced. The reader is not told of the new file.
        std::ofstream(folder / PhoneMakerData::kFileName, std::ios::binary) << text;
    }
    // Works on the page once the sheet has handled what the page queued (its file notice).
    void OnPage(CComp& rm, std::function<void(Page&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<Page>(
            rm,
            [&act](Page& page, PropertySheet& sheet) {
                // Handles the queued notice before act starts, so that it is already recorded in
                // ui.calls and does not come up in the middle of act's steps.
                QCoreApplication::processEvents();
                act(page, sheet);
            },
            button);
    }
    static QComboBox* Maker(Page& p) { return p.Control<QComboBox>(Page::kMaker); }
    static QComboBox* Model(Page& p) { return p.Control<QComboBox>(Page::kModel); }

    std::filesystem::path folder;
};

TEST_F(ModemGeneralPage, ChoosingAModelCopiesItsValuesAndDerivesTheNumbers) {
    WriteFile(PhoneFile());
    CComp& rm = PlaceRoomManager(37);
    OnPage(rm, [](Page& page, PropertySheet&) {
        EXPECT_EQ(Items(Maker(page)), (QStringList{"-------------", "Nokia", "Siemens"}));
        EXPECT_EQ(page.Control<QLabel>(Page::kFileVersion)->text(), "Handy 2.4");
        // Choose goes by item data, not by row: 0 picks Nokia although the dash row stands first.
        // The model list is filled only by this choice, so the maker has to come first.
        Choose(Maker(page), 0);
        EXPECT_EQ(ItemData(Model(page)), (std::vector<int>{kNone, 0, 1}));
        Choose(Model(page), 1);
    });
    const CRoomManager& m = rm.roomManager;
    EXPECT_EQ(m.modemSettings.maker, 0);
    EXPECT_EQ(m.modemSettings.model, 1);
    EXPECT_EQ(m.phoneData.GetText1(6), "AT+Zxxx");
    EXPECT_EQ(m.phoneData.GetValue1(6), 1);
    EXPECT_EQ(m.phoneData.GetValue1(13), 7);
    EXPECT_EQ(m.phoneData.GetValue1(7), 1);  // "." counts as absent
    EXPECT_EQ(m.phoneData.GetValue1(14), 0);
    // The phone's values and the maker and model numbers are kept in two objects, each with its
    // own changed word; one choice must mark both.
    EXPECT_EQ(m.phoneData.changed, 1);
    EXPECT_EQ(m.modemSettings.changed, 1);
}

TEST_F(ModemGeneralPage, ANoKeyPhoneTakesThePasskeySettingAndLocksThePasskey) {
    WriteFile(PhoneFile());
    // The setting has to be there before the model is chosen, because the choice is what copies it
    // into the passkey.
    SettingsOf(TestServices()).SetString("RM-BT-Passkey", "2468");
    CComp& rm = PlaceRoomManager(37);
    rm.roomManager.modemSettings.SetPasskey("1111");
    // Starts at 1 so that the reset to 0 by the phone without a passkey can be seen.
    rm.roomManager.modemSettings.passkeyGenerated = 1;
    OnPage(rm, [](Page& page, PropertySheet&) {
        EXPECT_TRUE(page.Control(Page::kPasskey)->isEnabled());
        EXPECT_EQ(page.Control<QLineEdit>(Page::kPasskey)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(page.Control<QLineEdit>(Page::kSmsPassword)->echoMode(), QLineEdit::Password);
        Choose(Maker(page), 0);
        Choose(Model(page), 0);
        EXPECT_FALSE(page.Control(Page::kPasskey)->isEnabled());
        EXPECT_FALSE(page.Control(Page::kPasskeyGenerated)->isEnabled());
        EXPECT_FALSE(page.Control<QCheckBox>(Page::kPasskeyGenerated)->isChecked());
    });
    // Changed only after the sheet has closed: the PIN stays 2468, so the modem settings hold a
    // copy and do not look the setting up again.
    SettingsOf(TestServices()).SetString("RM-BT-Passkey", "9517");
    EXPECT_EQ(rm.roomManager.modemSettings.GetPin(), "2468");
    EXPECT_EQ(rm.roomManager.modemSettings.passkeyGenerated, 0);
    EXPECT_TRUE(rm.roomManager.phoneData.NeedsNoPasskey());
}

// Picks the Siemens S55, whose first value is "x". After Cancel neither that value nor the maker
// number may have arrived, as one without the other would describe no real phone.
TEST_F(ModemGeneralPage, CancelLeavesPhoneDataAndChoiceTogether) {
    WriteFile(PhoneFile());
    CComp& rm = PlaceRoomManager(37);
    OnPage(
        rm,
        [](Page& page, PropertySheet&) {
            Choose(Maker(page), 1);
            Choose(Model(page), 0);
        },
        IDCANCEL);
    EXPECT_EQ(rm.roomManager.modemSettings.maker, kNone);
    EXPECT_EQ(rm.roomManager.phoneData.GetText1(0), "");
}

// The stored phone is shown as its numbers and kept until the user chooses.
TEST_F(ModemGeneralPage, WithoutAUsableFileBothCombosOfferNothingAndKeepTheStoredPhone) {
    struct Case {
        const char* what;
        const char* file;  // nullptr: no file
        // The expected notice, 0 for none. A file announcing 0 makers is valid and brings no
        // notice, one announcing 51 counts as faulty, and one that starts with 4 as outdated.
        int message;
    } cases[] = {{"missing", nullptr, modem_text::kPhoneFileMissing},
                 {"no makers", "2\n0\n", 0},
                 {"faulty", "2\n51\n", modem_text::kPhoneFileFaulty},
                 {"outdated", "4\n", modem_text::kPhoneFileOutdated}};
    for (const Case& c : cases) {
        // Without this the reader could answer from the file of the case before.
        PhoneMakerData::Instance(TestState()).Forget();
        std::filesystem::remove(folder / PhoneMakerData::kFileName);
        if (c.file) WriteFile(c.file);
        CComp& rm = PlaceRoomManager(37);
        // Numbers with no name behind them in these files; the disabled lists show them as
        // placeholder text, "1" and "3".
        rm.roomManager.modemSettings.maker = 1;
        rm.roomManager.modemSettings.model = 3;
        // Leaves only this case's notices to be compared below.
        ui.calls.clear();
        OnPage(rm, [&](Page& page, PropertySheet&) {
            EXPECT_EQ(Items(Maker(page)), QStringList{"-------------"}) << c.what;
            EXPECT_EQ(Items(Model(page)), QStringList{"-------------"}) << c.what;
            EXPECT_FALSE(Maker(page)->isEnabled()) << c.what;
            EXPECT_FALSE(Model(page)->isEnabled()) << c.what;
            EXPECT_EQ(Maker(page)->placeholderText(), "1") << c.what;
            EXPECT_EQ(Model(page)->placeholderText(), "3") << c.what;
        });
        EXPECT_EQ(ui.MessageIds(), c.message ? std::vector<int>{c.message} : std::vector<int>{})
            << c.what;
        // The sheet was closed with OK, so the page did store; the empty lists must not have
        // turned the phone into no choice.
        EXPECT_EQ(rm.roomManager.modemSettings.maker, 1) << c.what;
        EXPECT_EQ(rm.roomManager.modemSettings.model, 3) << c.what;
    }
}

// A missing file is looked for again at the next opening, while a faulty one is remembered.
// Forget() is not called between the two halves, so the page has to find the newly written file by
// itself.
TEST_F(ModemGeneralPage, AMissingFileIsReportedAtEveryOpeningAFaultyOneOnce) {
    CComp& rm = PlaceRoomManager(37);
    OnPage(
        rm, [](Page&, PropertySheet&) {}, IDCANCEL);
    OnPage(
        rm, [](Page&, PropertySheet&) {}, IDCANCEL);
    EXPECT_EQ(ui.CountMessages(modem_text::kPhoneFileMissing), 2);
    // A count beyond the range of a 32-bit integer, which must end in the faulty notice just as
    // the 51 makers do.
    WriteFile("2\n99999999999\n");
    OnPage(
        rm, [](Page&, PropertySheet&) {}, IDCANCEL);
    OnPage(
        rm, [](Page&, PropertySheet&) {}, IDCANCEL);
    EXPECT_EQ(ui.CountMessages(modem_text::kPhoneFileFaulty), 1);
}

// The notice of a missing file comes once per sheet however often the page is shown, and only
// when the page stands laid out behind it with its lists filled.
TEST_F(ModemGeneralPage, TheFileNoticeComesOncePerSheetOverTheLaidOutPage) {
    CComp& rm = PlaceRoomManager(37);
    Page* page = nullptr;
    PropertySheet* shown = nullptr;
    std::vector<std::string> behind;  // what was wrong with the page while the notice was up
    // Runs while the notice is up and collects what is not ready yet. Page and sheet are captured
    // by reference, so the hook sees them as soon as the loop below sets them.
    ui.onMessage = [&](const ScriptedUi::Call&) {
        if (!page || !shown) {
            behind.push_back("no page yet");
            return;
        }
        if (shown->ActivePage() != page) behind.push_back("not the active page");
        if (!page->isVisible()) behind.push_back("not visible");
        if (page->layout()->geometry().isEmpty()) behind.push_back("not laid out");
        if (Maker(*page)->count() == 0) behind.push_back("makers not filled");
    };
    for (int opening = 0; opening < 2; ++opening) {
        OpenSheet(rm, [&](PropertySheet& sheet) {
            shown = &sheet;
            for (int visit = 0; visit < 3; ++visit) {
                // Leaves the page before each visit, so that every ShowPage is a real return to it
                // and gives it a new chance to repeat the notice.
                sheet.SetActivePage(0);
                QCoreApplication::processEvents();
                // The pointer is set only when ShowPage returns. On the first visit a notice
                // raised during the showing itself would therefore find null and be recorded as
                // "no page yet"; the queued one comes with the processEvents below.
                page = ShowPage<Page>(sheet, Page::kResource);
                ASSERT_NE(page, nullptr);
                QCoreApplication::processEvents();
            }
        });
        // The pointers belong to the sheet just closed; cleared, they cannot be used by a notice
        // that comes early in the next opening.
        page = nullptr;
        shown = nullptr;
    }
    // The hook refers to local variables and must be gone before they are.
    ui.onMessage = nullptr;
    // Two openings of three visits show the page six times, yet give two notices.
    EXPECT_EQ(ui.CountMessages(modem_text::kPhoneFileMissing), 2);
    EXPECT_EQ(behind, std::vector<std::string>{});
}

TEST_F(ModemGeneralPage, PasswordHintSliderAndTargetLimits) {
    // A valid file without makers, so that no notice comes between the steps.
    WriteFile("2\n0\n");
    CComp& rm = PlaceRoomManager(37);
    rm.roomManager.modemSettings.smsPerDay = 40;
    OnPage(rm, [](Page& page, PropertySheet&) {
        auto* hint = page.Control<QLabel>(Page::kPasswordHint);
        // Four characters are enough to hide the hint, three bring it back.
        Type(page.Control<QLineEdit>(Page::kSmsPassword), "abcd");
        EXPECT_FALSE(hint->isVisible());
        Type(page.Control<QLineEdit>(Page::kSmsPassword), "abc");
        EXPECT_TRUE(hint->isVisible());
        auto* slider = page.Control<QSlider>(Page::kSmsPerDay);
        auto* limit = page.Control<QLabel>(Page::kSmsPerDayText);
        EXPECT_EQ(limit->text(), "40");
        slider->setFocus();
        // The End key moves the slider to its maximum, 100, which the label shows as "unendlich"
        // and the settings store as plain 100.
        QTest::keyClick(slider, Qt::Key_End);
        EXPECT_EQ(limit->text(), "unendlich");
        // Both edits get one character too many: of 16 letters 15 stay, of 21 digits 20.
        Type(page.Control<QLineEdit>(Page::kTargetNames[0]), QString(16, 'a'));
        Type(page.Control<QLineEdit>(Page::kTargetNumbers[0]), QString(21, '1'));
        EXPECT_EQ(page.Control<QLineEdit>(Page::kTargetNames[0])->text(), QString(15, 'a'));
        EXPECT_FALSE(page.Control(Page::kVisible)->isVisible());
        EXPECT_FALSE(page.Control(Page::kAutomatic)->isVisible());
    });
    const CRMBluetoothAllg& s = rm.roomManager.modemSettings;
    EXPECT_EQ(s.GetSmsPassword(), "abc");  // the minimum is a hint only
    EXPECT_EQ(s.smsPerDay, 100);
    EXPECT_EQ(s.GetContactName(0), std::string(15, 'a'));
    EXPECT_EQ(s.GetContactNumber(0), std::string(20, '1'));
}

}  // namespace

}  // namespace modem_general_page_test
