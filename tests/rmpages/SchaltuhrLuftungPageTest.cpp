// "Schaltuhren" and "Lüftung": which time-switch rows show, the version gates, names and the
// programmes kept until OK.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "dialogs/WeekProgramDlg.h"
#include "rmpages/PropPageRMSchaltuhr.h"

namespace schaltuhr_luftung_page_test {

namespace {

using namespace rmsheet;
using Clock = CPropPageRMSchaltuhr;
using Air = CPropPageRMLuftung;

// Adds a page helper for two page classes and a visibility check to the common sheet fixture.
class SchaltuhrLuftungPage : public RmSheetFixture {
protected:
    // P has to be named at the call, as a lambda does not let the compiler deduce it from the
    // std::function parameter. Without a button argument the sheet ends with OK, so tests that
    // must store nothing pass IDCANCEL.
    template <class P>
    void OnPage(CComp& rm, std::function<void(P&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<P>(rm, act, button);
    }
    // isHidden asks whether the control itself was hidden, whatever its parents do. The id must
    // exist on the page, since the result is dereferenced at once.
    static bool Shown(QWidget& p, int id) { return !FindControl(&p, id)->isHidden(); }
};

TEST_F(SchaltuhrLuftungPage, ATimeSwitchUsedOnlyByAReleasedLogicLinkIsShown) {
    CComp& rm = PlaceRoomManager(37);
    // Connects the first time switch, which gives row 0. The third gets no connection, only the
    // logic link below.
    Target(rm, 40);
    CRMLogik& link = *rm.roomManager.logicLinks[0];
    // The link has to be in use for its operand to count. The operand names time switch index 2,
    // so rows 0 and 2 show and row 1 stays hidden.
    link.inUse = 1;
    link.operand1 = CRMVar(CRMVar::kTimeSwitch, 2, 0);
    OnPage<Clock>(rm, [](Clock& page, PropertySheet&) {
        EXPECT_TRUE(Shown(page, Clock::RowId(0, Clock::kName)));
        EXPECT_FALSE(Shown(page, Clock::RowId(1, Clock::kName)));
        EXPECT_TRUE(Shown(page, Clock::RowId(2, Clock::kName)));
        EXPECT_TRUE(Shown(page, Clock::RowId(2, Clock::kCyclic)));
        // The row shown through the link must also be editable: the click turns cyclic sending
        // from 0 to 1.
        page.Control<QCheckBox>(Clock::RowId(2, Clock::kCyclic))->click();
        Type(page.Control<QLineEdit>(Clock::RowId(2, Clock::kName)), "Garten");
    });
    EXPECT_EQ(rm.roomManager.timeSwitches[2]->name, "Garten");
    EXPECT_EQ(rm.roomManager.timeSwitches[2]->cyclicSending, 1);
    EXPECT_EQ(rm.roomManager.timeSwitches[2]->changed, 1);
}

TEST_F(SchaltuhrLuftungPage, VersionsGateCyclicSendingAndTheShowBox) {
    struct Case {
        int version;
        bool cyclic, show;
    };
    // The versions sit on both sides of each gate: cyclic sending starts between 26 and 27, the
    // show box between 36 and 37.
    for (const Case& c : {Case{26, false, false}, Case{27, true, false}, Case{36, true, false},
                          Case{37, true, true}}) {
        SCOPED_TRACE(c.version);
        CComp& rm = PlaceRoomManager(c.version);
        // One connection for each page, so that the sheet has both "Schaltuhren" and "Lüftung".
        Target(rm, 40);
        Target(rm, 30);
        OnPage<Clock>(
            rm,
            [&](Clock& page, PropertySheet&) {
                // The column header has to follow the same gate as the boxes below it, or an empty
                // column would be left.
                EXPECT_EQ(Shown(page, Clock::kCyclicHeader), c.cyclic);
                EXPECT_EQ(Shown(page, Clock::RowId(0, Clock::kCyclic)), c.cyclic);
                EXPECT_EQ(Shown(page, RmPage::kShowPage), c.show);
            },
            IDCANCEL);
        OnPage<Air>(
            rm,
            [&](Air& page, PropertySheet&) { EXPECT_EQ(Shown(page, RmPage::kShowPage), c.show); },
            IDCANCEL);
    }
}

TEST_F(SchaltuhrLuftungPage, NamesTakeThirteenCharactersAndTheShowBitsAreTheirOwn) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 41);
    Target(rm, 30);
    // Starts with no bit set, so that each bit found at the end was set by a click in this test.
    rm.roomManager.displayPageMask = 0;
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* clock = ShowPage<Clock>(sheet, Clock::kResource);
        // The text has 14 characters; the field keeps 13, and "Vierzehn Zeic" is what reaches the
        // model.
        Type(clock->Control<QLineEdit>(Clock::RowId(1, Clock::kName)), "Vierzehn Zeich");
        clock->Control<QCheckBox>(RmPage::kShowPage)->click();
        auto* air = ShowPage<Air>(sheet, Air::kResource);
        Type(air->Control<QLineEdit>(Air::kName), "Bad Abluft");
        Button(sheet, IDOK);
    });
    EXPECT_EQ(rm.roomManager.timeSwitches[1]->name, "Vierzehn Zeic");
    EXPECT_EQ(rm.roomManager.ventilations[0]->name, "Bad Abluft");
    EXPECT_EQ(rm.roomManager.ventilations[0]->changed, 1);
    // Compares the whole mask. The ventilation page was shown and written too, but its box was not
    // clicked, so its bit must stay 0.
    EXPECT_EQ(rm.roomManager.displayPageMask, 1 << Clock::kShowPageBit);
}

TEST_F(SchaltuhrLuftungPage, TheVentilationProgrammeIsStoredOnlyWithOk) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 30);
    // Cancel has to run first. Both rounds use the same device, and once OK has stored the 8 the
    // start hour could no longer be seen to stay at 6.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        OnPage<Air>(
            rm,
            [&](Air& page, PropertySheet&) {
                // The callback is queued before the click that opens the dialog, because it has to
                // work while the modal dialog is running.
                Soon([] {
                    auto* dialog = qobject_cast<WeekProgramDlg*>(QApplication::activeModalWidget());
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_FALSE(dialog->Control(WeekProgramDlg::kTakeOver)->isVisibleTo(dialog));
                    dialog
                        ->Control<QLineEdit>(
                            WeekProgramDlg::TimeField(1, 0, WeekProgramDlg::kStartHour))
                        ->setText("8");
                    // The dialog itself ends with OK in both rounds. Only the button of the sheet
                    // differs, so that one decides whether the programme is stored.
                    dialog->Control<QAbstractButton>(IDOK)->click();
                });
                page.Control<QPushButton>(Air::kTimeProgramme)->click();
            },
            button);
        // After Cancel the start hour is still the 6 it had before, after OK it is the 8 typed in
        // the dialog.
        EXPECT_EQ(rm.roomManager.ventilations[0]->programme.Range(1, 0).startHour,
                  button == IDOK ? 8 : 6);
    }
}

}  // namespace

}  // namespace schaltuhr_luftung_page_test
