// The week programmes of the room, shading, time-switch and ventilation pages: each opens with
// its own info text and offers, for the take-over, the programmes of the other connected
// elements of its kind under their names; the shading page's object names follow other pages.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "RmSheetFixture.h"
#include "dialogs/WeekProgramDlg.h"
#include "images/RoomManagerImage.h"
#include "platform/StringTable.h"
#include "rmpages/PropPageRMAusgang.h"
#include "rmpages/PropPageRMJalo.h"
#include "rmpages/PropPageRMRaum.h"
#include "rmpages/PropPageRMSchaltuhr.h"
#include "support/TestServices.h"

namespace programme_pages_test {

namespace {

using namespace rmsheet;
using Jalo = CPropPageRMJalo;
using Clock = CPropPageRMSchaltuhr;

// Drives the week programme window from a page of the sheet. There are three levels, programme
// window, page and sheet, and a change reaches the room manager only when both the window and the
// sheet are closed with OK.
class ProgrammePages : public RmSheetFixture {
protected:
    // Shows the page and opens its week programme by the page's button; `act` gets the window and
    // closes it.
    void WithWeekProgramme(PropertySheet& sheet, int resource, int button,
                           const std::function<void(WeekProgramDlg&)>& act) {
        PropertyPage* page = ShowPage(sheet, resource);
        ASSERT_NE(page, nullptr);
        // Queued before the click because the click does not return while the modal window is
        // open. The lambda then runs inside that window's event loop, so its references to locals
        // still hold. If act left the window open, the click would never return.
        Soon([&] {
            auto* dialog = qobject_cast<WeekProgramDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
        page->Control<QPushButton>(button)->click();
    }
};

// A week programme of the room manager: the page that edits it, the page's button that opens it,
// the data point that connects its element, and where the programme is kept.
struct ProgrammeCase {
    std::string what;
    int resource;
    int button;
    int dataPoint;
    // Hands out a reference into the given room manager, so each call reads the present state, and
    // the room manager must outlive the result.
    std::function<const CZeitprogramm&(const CRoomManager&)> programme;
};

// Room 1's, the shading group's and the time switch's (counted from 0), and the ventilation's
// programme.
std::vector<ProgrammeCase> ProgrammeCases(int shading, int timeSwitch) {
    // Both indexes count from 0 and also give the data point: ProgrammeCases(1, 2) means shading
    // group 2 at point 51 and time switch 3 at point 42.
    return {
        {"room 1", CPropPageRMRaum::kResource, CPropPageRMRaum::kTimeProgramme, 60,
         [](const CRoomManager& m) -> const CZeitprogramm& { return m.rooms[0]->programme; }},
        {"shading group " + std::to_string(shading + 1), Jalo::kResource,
         Jalo::RowId(shading, Jalo::kTimeProgramme), 50 + shading,
         [shading](const CRoomManager& m) -> const CZeitprogramm& {
             // The index is captured by value, since this function is called after ProgrammeCases
             // has returned and its parameters are gone.
             return m.shadingGroups[std::size_t(shading)]->programme;
         }},
        {"time switch " + std::to_string(timeSwitch + 1), Clock::kResource,
         Clock::RowId(timeSwitch, Clock::kTimeProgramme), 40 + timeSwitch,
         [timeSwitch](const CRoomManager& m) -> const CZeitprogramm& {
             return m.timeSwitches[std::size_t(timeSwitch)]->programme;
         }},
        {"ventilation", CPropPageRMLuftung::kResource, CPropPageRMLuftung::kTimeProgramme, 30,
         [](const CRoomManager& m) -> const CZeitprogramm& {
             return m.ventilations[0]->programme;
         }},
    };
}

TEST_F(ProgrammePages, EachProgrammeHasItsInfoTextAndTheOtherConnectedElementsAsSources) {
    // One page with its programme button, the connections it needs and what its window must then
    // show. An empty source list means the take-over button has to be hidden.
    struct Case {
        const char* what;
        int resource;
        int button;
        std::function<void(CComp&)> connect;
        int infoText;
        std::vector<std::string> sources;  // none: no take-over
        bool setPoints;                    // the set-point level choices
    };
    const Case cases[] = {
        {"room 1",
         CPropPageRMRaum::kResource,
         CPropPageRMRaum::kTimeProgramme,
         [this](CComp& rm) {
             // Room 1 is connected by its output point 60 and room 3 by its sensor point 82, so
             // either kind of connection counts. Room 2 has a name but no connection and must not
             // be offered.
             Target(rm, 60);
             Feed(rm, 24, 82, "Fühler Bad");
             rm.roomManager.rooms[2]->name = "Bad";
             rm.roomManager.rooms[1]->name = "Flur";  // 81 not connected
         },
         62496,
         {"Bad"},
         true},
        {"shading group 1",
         Jalo::kResource,
         Jalo::RowId(0, Jalo::kTimeProgramme),
         [this](CComp& rm) {
             // Groups 1 and 3 are connected. Group 1 is the one being edited and is no source for
             // itself, which leaves "West".
             Target(rm, 50);
             Target(rm, 52);
             rm.roomManager.shadingGroups[2]->name = "West";
         },
         62499,
         {"West"},
         false},
        {"time switch 1",
         Clock::kResource,
         Clock::RowId(0, Clock::kTimeProgramme),
         [this](CComp& rm) {
             Target(rm, 40);
             Target(rm, 42);
             rm.roomManager.timeSwitches[2]->name = "Garten";
         },
         62497,
         {"Garten"},
         false},
        {"ventilation",
         CPropPageRMLuftung::kResource,
         CPropPageRMLuftung::kTimeProgramme,
         [this](CComp& rm) { Target(rm, 30); },
         62498,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& rm = PlaceRoomManager(37);
        c.connect(rm);
        // Filled inside the windows and compared after they have closed, so that a failed check
        // cannot leave a modal window open.
        QString info;
        bool takeOver = false;
        bool setPoints = false;
        std::vector<std::string> offered;
        OpenSheet(rm, [&](PropertySheet& sheet) {
            ASSERT_NO_FATAL_FAILURE(
                WithWeekProgramme(sheet, c.resource, c.button, [&](WeekProgramDlg& dialog) {
                    info = dialog.Control<QLabel>(WeekProgramDlg::kInfoText)->text();
                    // Asks whether the control is hidden within the window, whatever the state of
                    // the window itself.
                    takeOver = dialog.Control(WeekProgramDlg::kTakeOver)->isVisibleTo(&dialog);
                    setPoints =
                        dialog.Control(WeekProgramDlg::kSetPointLabel)->isVisibleTo(&dialog);
                    if (takeOver) {
                        // The choice list is a second modal window on top of the first, so its
                        // handler too must be queued before the button that opens it is clicked.
                        Soon([&] {
                            auto* choice =
                                qobject_cast<CopyChoiceDlg*>(QApplication::activeModalWidget());
                            ASSERT_NE(choice, nullptr);
                            auto* list = choice->Control<QComboBox>(CopyChoiceDlg::kList);
                            for (int i = 0; i < list->count(); ++i) {
                                offered.push_back(list->itemText(i).toStdString());
                            }
                            // The windows are closed from the inside out: the choice list, then
                            // the programme window, then the sheet.
                            choice->Control<QPushButton>(IDCANCEL)->click();
                        });
                        dialog.Control<QPushButton>(WeekProgramDlg::kTakeOver)->click();
                    }
                    dialog.Control<QPushButton>(IDCANCEL)->click();
                }));
            Button(sheet, IDCANCEL);
        });
        EXPECT_EQ(info, QStr(LoadString(c.infoText)));
        EXPECT_EQ(takeOver, !c.sources.empty());
        EXPECT_EQ(offered, c.sources);
        EXPECT_EQ(setPoints, c.setPoints);
    }
}

TEST_F(ProgrammePages, AnEditedProgrammeIsStoredOnlyByTheSheetsOk) {
    const std::vector<ProgrammeCase> cases = ProgrammeCases(1, 2);
    for (const ProgrammeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& rm = PlaceRoomManager(37);
        Target(rm, c.dataPoint);
        const int before = c.programme(rm.roomManager).Range(1, 0).startHour;
        // The test types 3; had the programme begun with 3 already, storing and not storing would
        // look alike.
        ASSERT_NE(before, 3);
        // Cancel comes first because it must leave the old hour, which the OK pass then starts
        // from. The other way round, Cancel would find the 3 already stored.
        for (int button : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(button);
            OpenSheet(rm, [&](PropertySheet& sheet) {
                ASSERT_NO_FATAL_FAILURE(
                    WithWeekProgramme(sheet, c.resource, c.button, [&](WeekProgramDlg& dialog) {
                        dialog
                            .Control<QLineEdit>(
                                WeekProgramDlg::TimeField(1, 0, WeekProgramDlg::kStartHour))
                            ->setText("3");
                        dialog.Control<QPushButton>(IDOK)->click();
                    }));
                // The window was closed with OK but the sheet is still open: the new hour is held
                // by the page and not yet by the room manager.
                EXPECT_EQ(c.programme(rm.roomManager).Range(1, 0).startHour, before);
                Button(sheet, button);
            });
            EXPECT_EQ(c.programme(rm.roomManager).Range(1, 0).startHour,
                      button == IDOK ? 3 : before);
        }
    }
}

// The Divo-Zovavez keeps its switching times in whole tens of minutes. A time typed into one of
// its programmes is what the device gets, read back as a read-in reads it, or the week window
// refuses it by the field's name and stays open; it is never moved to another time unseen.
TEST_F(ProgrammePages, ATypedSwitchingTimeReachesTheDeviceAsTypedOrIsRefusedByName) {
    const std::vector<ProgrammeCase> cases = ProgrammeCases(0, 0);
    // Monday's first range as typed: start hour, start minute, end hour, end minute.
    const std::array<int, 4> typedTimes[] = {
        {6, 20, 21, 50}, {6, 25, 21, 50}, {6, 20, 21, 59}, {7, 1, 8, 0}};
    for (const ProgrammeCase& c : cases) {
        for (const auto& typed : typedTimes) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << typed[0] << ":" << typed[1]
                                            << " - " << typed[2] << ":" << typed[3]);
            CComp& rm = PlaceRoomManager(37);
            Target(rm, c.dataPoint);
            // A copy and not a reference, as it is compared after the sheet may have written to
            // the original.
            const CBereich before = c.programme(rm.roomManager).Range(0, 0);
            bool refused = false;
            QString refusal;
            OpenSheet(rm, [&](PropertySheet& sheet) {
                ASSERT_NO_FATAL_FAILURE(
                    WithWeekProgramme(sheet, c.resource, c.button, [&](WeekProgramDlg& dialog) {
                        const WeekProgramDlg::Field fields[] = {
                            WeekProgramDlg::kStartHour, WeekProgramDlg::kStartMinute,
                            WeekProgramDlg::kEndHour, WeekProgramDlg::kEndMinute};
                        for (int i = 0; i < 4; ++i) {
                            dialog.Control<QLineEdit>(WeekProgramDlg::TimeField(0, 0, fields[i]))
                                ->setText(QString::number(typed[std::size_t(i)]));
                        }
                        // Makes the first recorded call the refusal of the OK below.
                        ui.calls.clear();
                        dialog.Control<QPushButton>(IDOK)->click();
                        // A window still visible after OK has refused the time. The message is
                        // kept, and the window is then cancelled, as the click that opened it
                        // would otherwise not return.
                        refused = dialog.isVisible();
                        if (!refused) return;
                        refusal =
                            ui.calls.empty() ? QString() : QString::fromStdString(ui.calls[0].text);
                        dialog.Control<QPushButton>(IDCANCEL)->click();
                    }));
                // OK is clicked after a refusal too, to show that the refused minutes do not reach
                // the room manager with the sheet.
                Button(sheet, IDOK);
            });
            if (refused) {
                EXPECT_TRUE(refusal.startsWith("Montag, Spalte ")) << refusal.toStdString();
                // The tens beside the first minute off them, both minutes of an hour.
                const int minute = typed[1] % 10 != 0 ? typed[1] : typed[3];
                // 25 gives "20 oder 30" and 1 gives "0 oder 10". 59 would give 50 and 60, and 60
                // is no minute, so the lower one stops at 40 and the message offers "40 oder 50".
                const int below = std::min(minute - minute % 10, 40);
                EXPECT_TRUE(refusal.endsWith(QString("%1 oder %2 ein.").arg(below).arg(below + 10)))
                    << refusal.toStdString();
                const CBereich& kept = c.programme(rm.roomManager).Range(0, 0);
                EXPECT_EQ(kept.startMinute, before.startMinute);
                EXPECT_EQ(kept.endMinute, before.endMinute);
                continue;
            }
            // The image is built and parsed on a copy, so the times compared have gone through the
            // device's format while the project's own room manager stays as the sheet left it.
            CComp device(rm);
            BuildRoomManagerImage(TestServices(), device);
            ParseRoomManagerImage(TestServices(), device);
            const CBereich& held = c.programme(device.roomManager).Range(0, 0);
            // The extra parentheses keep the commas inside the braces from being read as macro
            // arguments.
            EXPECT_EQ((std::array<int, 4>{held.startHour, held.startMinute, held.endHour,
                                          held.endMinute}),
                      typed);
        }
    }
}

// A stored minute between the device's tens (an older project's) is shown as it is and goes back
// unchanged: the week window's OK takes what the user typed elsewhere and refuses nothing the
// user never typed.
TEST_F(ProgrammePages, AStoredMinuteBetweenTensIsKeptAndStopsNoOk) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 60);
    // Read again after the sheet's OK, so it relies on the page storing into this same programme
    // object.
    CZeitprogramm& programme = rm.roomManager.rooms[0]->programme;
    // Written straight into the data, since the window would refuse a typed 35.
    programme.Range(0, 0).startMinute = 35;
    const auto field = [](int day, WeekProgramDlg::Field f) {
        return WeekProgramDlg::TimeField(day, 0, f);
    };
    bool closed = false;
    OpenSheet(rm, [&](PropertySheet& sheet) {
        ASSERT_NO_FATAL_FAILURE(WithWeekProgramme(
            sheet, CPropPageRMRaum::kResource, CPropPageRMRaum::kTimeProgramme,
            [&](WeekProgramDlg& dialog) {
                EXPECT_EQ(dialog.Control<QLineEdit>(field(0, WeekProgramDlg::kStartMinute))->text(),
                          "35");
                // A real change on another day, so that OK has something to store while Monday's
                // 35 stays untouched.
                dialog.Control<QLineEdit>(field(1, WeekProgramDlg::kStartHour))->setText("3");
                ui.calls.clear();
                dialog.Control<QPushButton>(IDOK)->click();
                closed = !dialog.isVisible();
                // Only reached when OK was refused; without it the modal window would stay open
                // and the test would hang instead of failing.
                if (!closed) dialog.Control<QPushButton>(IDCANCEL)->click();
            }));
        Button(sheet, IDOK);
    });
    EXPECT_TRUE(closed) << (ui.calls.empty() ? std::string() : ui.calls[0].text);
    EXPECT_EQ(programme.Range(0, 0).startMinute, 35);
    EXPECT_EQ(programme.Range(1, 0).startHour, 3);
}

TEST_F(ProgrammePages, AnOutputRenamedAndAppliedElsewhereIsOfferedByItsNewName) {
    CComp& rm = PlaceRoomManager(37);
    // Point 50 brings up the first shading row and point 120 the first output, the only one there
    // is to offer.
    Target(rm, 50);
    Target(rm, 120);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* shading = ShowPage<Jalo>(sheet, Jalo::kResource);
        // With the kind set to output, the object list of the row offers the connected outputs by
        // name.
        Choose(shading->Control<QComboBox>(Jalo::RowId(0, Jalo::kKind)), CRMVar::kOutput);
        auto* outputs = ShowPage(sheet, CPropPageRMAusgang::kResource);
        Type(outputs->Control<QLineEdit>(CPropPageRMAusgang::kRows[0].name), "Pumpe");
        // Apply stores the new name and leaves the sheet open; until then the name is only in the
        // outputs page's edit.
        Button(sheet, kIdApply);
        // Coming back to the page must refresh its object list. The page object is still the same,
        // so the pointer from the first visit can be used.
        ShowPage(sheet, Jalo::kResource);
        auto* objects = shading->Control<QComboBox>(Jalo::RowId(0, Jalo::kObject));
        EXPECT_EQ(Items(objects), QStringList{"Pumpe"});
        Button(sheet, IDCANCEL);
    });
}

}  // namespace

}  // namespace programme_pages_test
