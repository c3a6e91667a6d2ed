// The week time programme dialog with its two copy choices, run as the device dialogs and pages
// run it: through EditWeekProgram on a programme of their own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "dialogs/WeekProgramDlg.h"
#include "support/ScriptedUi.h"
#include "support/qt/PictureChecks.h"
#include "support/qt/ProgramFixture.h"

namespace week_program_dlg_test {

namespace {

using F = WeekProgramDlg::Field;

// The message number expected when OK refuses a range whose end comes before its start, such as
// 22:00 to 6:00.
constexpr int kOverMidnight = 62439;
// The message number expected when a time field holds a number outside its limits, such as 25 for
// an hour. OK and the copy buttons both run this check.
constexpr int kIntRange = 48103;

// Every field of two programmes, the defined flag, the choices and the name.
void ExpectSame(const CZeitprogramm& a, const CZeitprogramm& b) {
    // EXPECT rather than ASSERT, so that one call reports each differing field instead of stopping
    // at the first.
    EXPECT_EQ(a.firstValue, b.firstValue);
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.name, b.name);
    for (int i = 0; i < CZeitprogramm::kRanges; ++i) {
        const CBereich& x = a.ranges[static_cast<std::size_t>(i)];
        const CBereich& y = b.ranges[static_cast<std::size_t>(i)];
        // The parentheses around each array are needed: the preprocessor would otherwise split the
        // macro's arguments at the commas between the braces.
        EXPECT_EQ((std::array{x.startHour, x.startMinute, x.endHour, x.endMinute}),
                  (std::array{y.startHour, y.startMinute, y.endHour, y.endMinute}))
            << "range " << i;
    }
}

// Gives the fields in the order that Shown and SetRange use, so a stored range compares directly
// with a typed or displayed one.
std::array<int, 4> Values(const CBereich& range) {
    return {range.startHour, range.startMinute, range.endHour, range.endMinute};
}

class WeekProgramDlgTest : public ::testing::Test {
protected:
    // The three Monday ranges differ from each other and from a new programme's, so that a copy
    // which skips or swaps a range is noticed. The name serves the same purpose when another
    // programme is taken over.
    void SetUp() override {
        // Monday with three different ranges, the rest as a new programme has them.
        programme.Range(0, 0).Set(6, 30, 8, 0);
        programme.Range(0, 1).Set(11, 0, 13, 15);
        programme.Range(0, 2).Set(17, 45, 22, 5);
        programme.name = "Bad";
        options.infoText = "Definieren sie hier das Zeitprogramm für die Lüftung.";
        InTestProgram(owner);
    }

    // Runs the dialog as a caller does; `act` works on it once it is up. Returns its answer.
    bool Run(const std::function<void(WeekProgramDlg&)>& act) {
        // The timer must be set before EditWeekProgram, which returns only once the dialog has
        // closed; the callback runs inside the dialog's own event loop. Its ASSERT leaves just the
        // callback, so `act` is not called on a null dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<WeekProgramDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            // Without this the modal loop would go on and Run would not return. An `act` that
            // presses neither OK nor Cancel therefore ends as cancelled, with the answer false.
            if (dialog->isVisible()) Press(*dialog, IDCANCEL);  // a refused OK stays open
        });
        return EditWeekProgram(programme, options, &owner);
    }

    // Answers the next copy choice (260 or 261) with entry `index`, or cancels it; records its
    // resource number and entries.
    void AnswerChoice(int index, bool ok = true) {
        // Call this before the press that opens the choice, because that click does not return
        // until the choice is closed. The index and the answer are captured by value, since this
        // method has long returned when the timer fires.
        QTimer::singleShot(0, [this, index, ok] {
            auto* choice = qobject_cast<CopyChoiceDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(choice, nullptr);
            // The object name is the resource number written as text, so "260" becomes 260.
            choiceShown = choice->objectName().toInt();
            auto* list = choice->Control<QComboBox>(CopyChoiceDlg::kList);
            choiceTitle = choice->windowTitle().toStdString();
            // A test may open several choices; without clearing, the entries of an earlier one
            // would stand before those of the last.
            choiceItems.clear();
            for (int i = 0; i < list->count(); ++i)
                choiceItems.push_back(list->itemText(i).toStdString());
            // Read before the line below changes the selection, so this is the entry the choice
            // itself had selected on opening.
            choiceFirstSelected = list->currentIndex();
            list->setCurrentIndex(index);
            Press(*choice, ok ? IDOK : IDCANCEL);
        });
    }

    // click() runs the button's handler at once. The next statement of a test therefore sees the
    // finished result, including that of a choice opened and answered in between.
    static void Press(Dialog& d, int id) { d.Control<QPushButton>(id)->click(); }
    static QLineEdit* Edit(const WeekProgramDlg& d, int day, int range, F field) {
        return d.Control<QLineEdit>(WeekProgramDlg::TimeField(day, range, field));
    }
    // Counts on the values 0 to 3 of Field meaning start hour, start minute, end hour and end
    // minute, and on day 0 being Monday.
    static void SetRange(const WeekProgramDlg& d, int day, int range, std::array<int, 4> v) {
        for (int f = 0; f < 4; ++f) Edit(d, day, range, F(f))->setText(QString::number(v[f]));
    }
    // toInt gives 0 for an empty or unreadable text, so a 0 in the result does not prove that the
    // field shows "0".
    static std::array<int, 4> Shown(const WeekProgramDlg& d, int day, int range) {
        std::array<int, 4> v{};
        for (int f = 0; f < 4; ++f) v[f] = Edit(d, day, range, F(f))->text().toInt();
        return v;
    }
    // Each column has two radio buttons with neighbouring numbers, the second being Standby.
    // Column 2 thus has kSetPoint + 4 and kSetPoint + 5.
    static bool Standby(const WeekProgramDlg& d, int column) {
        return d.Control<QRadioButton>(WeekProgramDlg::kSetPoint + 2 * column + 1)->isChecked();
    }

    // Collects the messages raised during a test. They add up over several runs, so a test that
    // expects an exact list clears `calls` before the next run.
    ScriptedUi ui;
    // The caller's window, which lies in the test's program.
    QWidget owner;
    CZeitprogramm programme;
    WeekProgramOptions options;
    // Stays 0 until AnswerChoice has dealt with a choice. The choice fields below hold what the
    // latest one showed.
    int choiceShown = 0;
    int choiceFirstSelected = -1;
    std::string choiceTitle;
    std::vector<std::string> choiceItems;
};

// --- opening ------------------------------------------------------------------------------------

TEST_F(WeekProgramDlgTest, OpensWithTheProgrammeTheInfoTextAndTheCallersChoiceOfControls) {
    struct Case {
        bool setPoints, copyFromOther, withSource, oneRange, takeOverShown;
    };
    CZeitprogramm source;
    const Case cases[] = {
        {false, false, false, false, false},
        {true, true, true, true, true},
        {false, true, false, false, false},  // the flag alone offers nothing to take over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setPoints << c.copyFromOther << c.withSource);
        // Starting from fresh options matters for the third case: the source added by the second
        // would otherwise still be listed, and the take-over button would rightly be shown.
        options = WeekProgramOptions{};
        options.infoText = "Definieren sie hier das Zeitprogramm.";
        options.showSetPoints = c.setPoints;
        options.showCopyFromOther = c.copyFromOther;
        if (c.withSource) options.sources.push_back(&source);
        options.oneRangePerDay = c.oneRange;
        // `act` only looks, so Run cancels the dialog and the programme reaches the next case
        // unchanged.
        Run([&](WeekProgramDlg& d) {
            EXPECT_EQ(d.Control<QLabel>(WeekProgramDlg::kInfoText)->text().toStdString(),
                      options.infoText);
            EXPECT_EQ(Shown(d, 0, 0), (std::array{6, 30, 8, 0}));
            EXPECT_EQ(Shown(d, 0, 2), (std::array{17, 45, 22, 5}));
            EXPECT_EQ(Shown(d, 6, 0), (std::array{6, 0, 22, 0}));
            EXPECT_EQ(Shown(d, 6, 1), (std::array{0, 0, 0, 0}));
            EXPECT_EQ(d.Control(WeekProgramDlg::kSetPointLabel)->isVisible(), c.setPoints);
            EXPECT_EQ(d.Control(WeekProgramDlg::kSetPoint + 5)->isVisible(), c.setPoints);
            EXPECT_EQ(d.Control(WeekProgramDlg::kTakeOver)->isVisible(), c.takeOverShown);
            for (int day = 0; day < 7; ++day) {
                // The first range stays visible in both layouts. One field each of the second and
                // third ranges stands for the part that a single range per day hides.
                EXPECT_TRUE(Edit(d, day, 0, F::kEndMinute)->isVisible());
                EXPECT_EQ(Edit(d, day, 1, F::kStartHour)->isVisible(), !c.oneRange);
                EXPECT_EQ(Edit(d, day, 2, F::kEndMinute)->isVisible(), !c.oneRange);
            }
            EXPECT_TRUE(d.Control(WeekProgramDlg::kHelp)->isVisible());
        });
    }
}

TEST_F(WeekProgramDlgTest, TheInfoTextIsShownAsGivenEvenWithMarkupInTheDevicesName) {
    options.infoText = "Thermostat '<b>Bad</b>'.\n\nHilfe:\n\nsiehe 'Info'.";
    Run([&](WeekProgramDlg& d) {
        // The text has two double line breaks, so four breaks and five lines. The height is asked
        // for a generous width of 2000 so that wrapping does not add lines and blur the count.
        auto* info = d.Control<QLabel>(WeekProgramDlg::kInfoText);
        // As markup the name would turn bold and the five lines would run into one.
        EXPECT_GE(info->heightForWidth(2000), 5 * info->fontMetrics().lineSpacing());
    });
}

TEST_F(WeekProgramDlgTest, SetPointChoicesShowStandbyOnlyFor20AndAreStoredAs10Or20) {
    // 15 is neither of the two values that OK stores. It shows as not Standby and comes back as
    // 10, although its radio button is not touched.
    programme.levels = {15, 20, 10};
    options.showSetPoints = true;
    EXPECT_TRUE(Run([&](WeekProgramDlg& d) {
        EXPECT_FALSE(Standby(d, 0));
        EXPECT_TRUE(d.Control<QRadioButton>(WeekProgramDlg::kSetPoint)->isChecked());
        EXPECT_TRUE(Standby(d, 1));
        EXPECT_FALSE(Standby(d, 2));
        d.Control<QRadioButton>(WeekProgramDlg::kSetPoint + 5)->click();  // third: Standby
        Press(d, IDOK);
    }));
    EXPECT_EQ(programme.levels, (std::array<std::int32_t, 3>{10, 20, 20}));
}

// --- OK: the ranges and the midnight rule -------------------------------------------------------

TEST_F(WeekProgramDlgTest, OkStoresTheRangesOnlyWhenNoneRunsOverMidnight) {
    struct Case {
        std::array<int, 4> range;
        bool accepted;
    };
    // The end may equal the start but not precede it. In minutes of the day, 12:30 to 12:29 is 750
    // to 749 and fails by one, while 23:59 to 24:00 is 1439 to 1440 and passes.
    const Case cases[] = {
        {{22, 0, 6, 0}, false},                           // over midnight
        {{12, 30, 12, 29}, false}, {{6, 0, 6, 0}, true},  // empty range
        {{0, 0, 24, 0}, true},                            // the whole day
        {{23, 59, 24, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range[0] * 100 + c.range[2]);
        // An accepted case writes its ranges, so each case starts with a new programme.
        programme = CZeitprogramm();
        programme.levels = {15, 20, 10};
        CZeitprogramm before;
        before.CopyFrom(programme);
        ui.calls.clear();
        bool stayedOpen = false;
        const bool accepted = Run([&](WeekProgramDlg& d) {
            Edit(d, 0, 0, F::kStartHour)->setText("7");  // an edit beside the tested one
            SetRange(d, 4, 1, c.range);
            Press(d, IDOK);
            // Must be read here: once the callback's `act` is done, Run cancels a dialog that is
            // still open, and its visibility would say nothing about the refusal.
            stayedOpen = d.isVisible();
        });
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(stayedOpen, !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(ui.MessageIds().empty());
            EXPECT_EQ(Values(programme.Range(4, 1)), c.range);
            EXPECT_EQ(programme.Range(0, 0).startHour, 7);
            // The flag is 0 in a programme whose ranges have not been stored, and OK sets it to 1.
            // The set points are written along with the ranges, which turns the first from 15 into
            // 10.
            EXPECT_EQ(programme.firstValue, 1);
            EXPECT_EQ(programme.levels, (std::array<std::int32_t, 3>{10, 20, 10}));
        } else {
            // ASSERT, because the lines below read the first message and there must be one.
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{kOverMidnight});
            // Named by the range's first field, where the focus goes.
            const QString text = QString::fromStdString(ui.calls[0].text);
            EXPECT_TRUE(text.startsWith("Freitag, Spalte ")) << ui.calls[0].text;
            EXPECT_TRUE(text.endsWith(":\nUngültiger Zeitbereich über Mitternacht!"))
                << ui.calls[0].text;
            ExpectSame(programme, before);  // nothing written, not even the other edit
        }
    }
}

TEST_F(WeekProgramDlgTest, WithOneRangePerDayTheHiddenRangesAreStillWrittenAndTested) {
    options.oneRangePerDay = true;
    programme.Range(3, 2).Set(23, 0, 1, 0);  // hidden, over midnight
    EXPECT_FALSE(Run([&](WeekProgramDlg& d) {
        Edit(d, 3, 0, F::kEndHour)->setText("21");
        Press(d, IDOK);
    }));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kOverMidnight});
    // The visible edit to 21 is lost as well: one bad range, even a hidden one, keeps OK from
    // writing any of them.
    EXPECT_EQ(programme.Range(3, 0).endHour, 22);

    programme.Range(3, 2).Set(23, 0, 23, 30);
    EXPECT_TRUE(Run([&](WeekProgramDlg& d) {
        // Typed again because the first edit went with its dialog; the programme still holds 22.
        Edit(d, 3, 0, F::kEndHour)->setText("21");
        Press(d, IDOK);
    }));
    EXPECT_EQ(Values(programme.Range(3, 0)), (std::array{6, 0, 21, 0}));
    EXPECT_EQ(Values(programme.Range(3, 2)), (std::array{23, 0, 23, 30}));
}

TEST_F(WeekProgramDlgTest, AFieldOutOfRangeGivesThePlatformMessageWithItsPlaceAndWritesNothing) {
    struct Case {
        int day, range;
        F field;
        const char* text;
        const char* message;
    };
    // The column in the message counts a day's twelve fields from 1: range x 4 + field + 1.
    // Sunday's third range with its end hour gives 2 x 4 + 2 + 1 = 11. Hours go up to 24, minutes
    // up to 59.
    const Case cases[] = {
        {6, 2, F::kEndHour, "25",
         "Sonntag, Spalte 11:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 24 ein."},
        {2, 0, F::kStartMinute, "60",
         "Mittwoch, Spalte 2:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 59 ein."},
        {1, 1, F::kStartHour, "-1",
         "Dienstag, Spalte 5:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 24 ein."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.calls.clear();
        QWidget* focused = nullptr;
        QLineEdit* offending = nullptr;
        EXPECT_FALSE(Run([&](WeekProgramDlg& d) {
            Edit(d, 0, 0, F::kStartHour)->setText("7");
            offending = Edit(d, c.day, c.range, c.field);
            offending->setText(c.text);
            Press(d, IDOK);
            // The focus has to be noted while the dialog exists. After Run the two pointers are
            // only compared, not followed.
            focused = d.focusWidget();
        }));
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{kIntRange});
        EXPECT_EQ(ui.calls[0].text, c.message);
        EXPECT_EQ(focused, offending);
        EXPECT_EQ(programme.Range(0, 0).startHour, 6);
        EXPECT_EQ(programme.firstValue, 0);
    }
}

TEST_F(WeekProgramDlgTest, AbbruchLeavesTheProgrammeUntouched) {
    CZeitprogramm before;
    before.CopyFrom(programme);
    options.showSetPoints = true;
    EXPECT_FALSE(Run([&](WeekProgramDlg& d) {
        // Hours and minutes are all within their limits and the range is in order, so it is the
        // cancelling that keeps it out of the programme, not a refusal.
        SetRange(d, 5, 0, {1, 2, 3, 4});
        d.Control<QRadioButton>(WeekProgramDlg::kSetPoint + 1)->click();
        Press(d, IDCANCEL);
    }));
    ExpectSame(programme, before);
}

// --- COPY ---------------------------------------------------------------------------------------

TEST_F(WeekProgramDlgTest, CopyTakesAllThreeRangesOfTheChosenDayAndKeepsTheRadios) {
    options.showSetPoints = true;
    options.oneRangePerDay = true;  // the hidden ranges travel too
    CZeitprogramm before;
    before.CopyFrom(programme);
    bool accepted = Run([&](WeekProgramDlg& d) {
        Edit(d, 0, 0, F::kStartHour)->setText("5");  // typed, not yet stored: copied as shown
        d.Control<QRadioButton>(WeekProgramDlg::kSetPoint + 3)->click();  // second: Standby
        AnswerChoice(0);                                                  // "Montag"
        Press(d, WeekProgramDlg::kCopyDay + 2);                           // onto Wednesday
        EXPECT_EQ(Shown(d, 2, 0), (std::array{5, 30, 8, 0}));
        EXPECT_EQ(Shown(d, 2, 1), (std::array{11, 0, 13, 15}));
        EXPECT_EQ(Shown(d, 2, 2), (std::array{17, 45, 22, 5}));
        // Thursday keeps its default range, which shows that the copy reached Wednesday alone.
        EXPECT_EQ(Shown(d, 3, 0), (std::array{6, 0, 22, 0}));
        EXPECT_TRUE(Standby(d, 1));
        ExpectSame(programme, before);  // only the dialog's fields changed so far
        Press(d, IDCANCEL);
    });
    EXPECT_FALSE(accepted);
    ExpectSame(programme, before);
    EXPECT_EQ(choiceShown, CopyChoiceDlg::kResourceDays);
    EXPECT_EQ(choiceTitle, "Zeitbereiche kopieren");
    EXPECT_EQ(choiceItems, (std::vector<std::string>{"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                                     "Freitag", "Samstag", "Sonntag"}));
    EXPECT_EQ(choiceFirstSelected, 0);

    accepted = Run([&](WeekProgramDlg& d) {
        // The first run was cancelled, so Monday is back at 6:30 instead of the typed 5:30. This
        // is why the stored result can be compared with `before`.
        AnswerChoice(0);
        Press(d, WeekProgramDlg::kCopyDay + 2);
        Press(d, IDOK);
    });
    EXPECT_TRUE(accepted);
    for (int range = 0; range < 3; ++range)
        EXPECT_EQ(Values(programme.Range(2, range)), Values(before.Range(0, range)));
}

TEST_F(WeekProgramDlgTest, CopyChecksTheFieldsFirstButLeavesMidnightToOk) {
    // A bad field: the message, and no choice is offered.
    EXPECT_FALSE(Run([&](WeekProgramDlg& d) {
        // The bad field is on Sunday while the copy goes to Tuesday: the check covers fields
        // outside the day being filled.
        Edit(d, 6, 0, F::kEndHour)->setText("25");
        Press(d, WeekProgramDlg::kCopyDay + 1);
    }));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kIntRange});
    EXPECT_EQ(choiceShown, 0);

    // A range over midnight copies silently and is refused by OK.
    ui.calls.clear();
    EXPECT_FALSE(Run([&](WeekProgramDlg& d) {
        // Each number is within its own limits, which is all that copying checks. The order of
        // start and end is first tested by OK, so the bad range now stands on Monday and Friday.
        SetRange(d, 0, 1, {22, 0, 6, 0});
        AnswerChoice(0);
        Press(d, WeekProgramDlg::kCopyDay + 4);
        EXPECT_TRUE(ui.MessageIds().empty());
        EXPECT_EQ(Shown(d, 4, 1), (std::array{22, 0, 6, 0}));
        Press(d, IDOK);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{kOverMidnight});
    }));
    EXPECT_EQ(Values(programme.Range(4, 1)), (std::array{0, 0, 0, 0}));
}

// --- taking over another programme --------------------------------------------------------------

TEST_F(WeekProgramDlgTest, TakeOverCopiesEverythingOfTheChosenProgrammeIncludingItsName) {
    // The four numbers become the first range of the days. The range added to Sunday below and the
    // changed set points show that more than this first range is taken over.
    CZeitprogramm kitchen(7, 0, 9, 0), office(8, 15, 17, 45);
    kitchen.name = "Küche";
    office.name = "Büro";
    office.levels = {20, 10, 20};
    office.Range(6, 2).Set(20, 0, 21, 0);
    options.AddSource(kitchen);
    options.AddSource(office);
    options.showSetPoints = true;

    // Cancelling the choice keeps what was typed; taking over replaces it.
    EXPECT_TRUE(Run([&](WeekProgramDlg& d) {
        Edit(d, 0, 0, F::kStartHour)->setText("4");
        // Entry 1 is selected and then cancelled, so a choice that acted on the selection alone
        // would overwrite the typed 4.
        AnswerChoice(1, false);
        Press(d, WeekProgramDlg::kTakeOver);
        EXPECT_EQ(Edit(d, 0, 0, F::kStartHour)->text(), "4");

        AnswerChoice(1);
        Press(d, WeekProgramDlg::kTakeOver);
        EXPECT_EQ(Shown(d, 0, 0), (std::array{8, 15, 17, 45}));
        EXPECT_EQ(Shown(d, 6, 2), (std::array{20, 0, 21, 0}));
        EXPECT_TRUE(Standby(d, 0));
        EXPECT_FALSE(Standby(d, 1));
        Press(d, IDOK);
    }));
    EXPECT_EQ(choiceShown, CopyChoiceDlg::kResourceProgramme);
    EXPECT_EQ(choiceTitle, "Zeitprogramm kopieren");
    EXPECT_EQ(choiceItems, (std::vector<std::string>{"Küche", "Büro"}));
    // Recorded by the second opening: the entry picked in the cancelled choice before it is not
    // remembered.
    EXPECT_EQ(choiceFirstSelected, 0);
    office.firstValue = 1;  // the dialog wrote the ranges
    ExpectSame(programme, office);
}

TEST_F(WeekProgramDlgTest, TakeOverThenAbbruchLeavesTheProgrammeUntouched) {
    // The times differ from the fixture's programme, so the check inside the dialog proves that
    // the take-over happened before it is cancelled.
    CZeitprogramm other(1, 0, 2, 0);
    other.name = "Flur";
    options.AddSource(other);
    CZeitprogramm before;
    before.CopyFrom(programme);
    EXPECT_FALSE(Run([&](WeekProgramDlg& d) {
        AnswerChoice(0);
        Press(d, WeekProgramDlg::kTakeOver);
        EXPECT_EQ(Shown(d, 3, 0), (std::array{1, 0, 2, 0}));
        Press(d, IDCANCEL);
    }));
    ExpectSame(programme, before);
}

// --- the look -----------------------------------------------------------------------------------

// With ZK_SNAPSHOT_DIR set, the dialog and its two choices are written there as PNG files.
TEST_F(WeekProgramDlgTest, Renders) {
    auto snapshot = [&](QWidget& window, const char* name) { ExpectRendered(window, name); };
    CZeitprogramm other;
    other.name = "Wohnen";
    options.AddSource(other);
    options.showSetPoints = true;
    // Run cancels the dialog after the picture is taken, so the same programme serves the next
    // layout.
    Run([&](WeekProgramDlg& d) { snapshot(d, "week_programme"); });
    options.oneRangePerDay = true;
    options.showSetPoints = false;
    Run([&](WeekProgramDlg& d) { snapshot(d, "week_programme_one_range"); });
    std::unique_ptr<CopyChoiceDlg> choices[] = {CopyChoiceDlg::ForDays(),
                                                CopyChoiceDlg::ForProgrammes({"Wohnen", "Bad"})};
    for (auto& choice : choices) {
        InTestProgram(*choice);
        // Set before DoModal, which blocks until the choice closes. The cancel at the end of the
        // callback is what lets the loop go on to the next choice.
        QTimer::singleShot(0, [&] {
            snapshot(*choice, choice->objectName() == "260" ? "copy_days" : "copy_programme");
            Press(*choice, IDCANCEL);
        });
        choice->DoModal();
    }
}

}  // namespace

}  // namespace week_program_dlg_test
