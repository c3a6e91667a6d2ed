// The router's WH factor is not kept in the project file but goes into the device's image: typed
// alone in the router's window while the router already waits for a load of its parameters (an
// earlier window's change), it still takes an undo step of its own, and undo and redo move
// between the two windows' values.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/CommandIds.h"
#include "dialogs/CelvanaRouterDlg.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "support/TestServices.h"
#include "support/qt/DeviceDialogFixture.h"

namespace router_wh_factor_undo_test {

namespace {

using R = CCelvanaRouterDlg;

class RouterWhFactorUndo : public devdlg::ProgramFixture {
protected:
    void Type(const char* delay, const char* wh) {
        OpenSettings(Router(), [&](DeviceDialog& d) {
            d.Control<QLineEdit>(R::kDelayFactor)->setText(QString::fromLatin1(delay));
            d.Control<QLineEdit>(R::kWhFactor)->setText(QString::fromLatin1(wh));
            Press(d, DeviceDialog::kOkOnly);
        });
    }
    CComp& Router() { return *doc->FindCompById(id_); }
    std::uint32_t id_ = 0;
};

TEST_F(RouterWhFactorUndo, EachWindowsChangeIsOneUndoStep) {
    CComp& router = Place(69, "Router");
    id_ = router.id;
    router.swMajor = 200;
    router.pendingMask = 0;
    PushUndoSnapshot(TestServices(), true);
    doc->SetModifiedFlag(false);
    const int start = UndoIndex();

    Type("5", "31");  // the delay factor: a record change, the parameters marked
    ASSERT_EQ(Router().celvanaRouter.delayFactor, 5);
    ASSERT_NE(Router().pendingMask & loadblocks::kParameters, 0u);
    EXPECT_EQ(UndoIndex(), start + 1);

    Type("5", "150");  // only the WH factor
    EXPECT_EQ(Router().celvanaRouter.whFactor, 150);
    EXPECT_EQ(UndoIndex(), start + 2) << "the WH factor's change took no undo step";

    app->Router().Execute(cmd::kEditUndo);
    EXPECT_EQ(Router().celvanaRouter.delayFactor, 5) << "one undo took back the earlier window";
    EXPECT_EQ(Router().celvanaRouter.whFactor, 31);
    app->Router().Execute(cmd::kEditRedo);
    EXPECT_EQ(Router().celvanaRouter.whFactor, 150) << "redo lost the WH factor";
}

}  // namespace

}  // namespace router_wh_factor_undo_test
