// What every device dialog shares, on a minimal sensor dialog in the temperature sensor's place:
// the buttons and their protocol with the settings command, the accept order, the titles and the
// selection group, and the deferred check 100 ms after opening.

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DeviceTypeCodes.h"
#include "app/ShellStrings.h"
#include "model/LoadBlocks.h"
#include "platform/Ui.h"
#include "support/TestServices.h"
#include "support/qt/DeviceDialogFixture.h"
#include "ui/DataExchange.h"
#include "ui/UiStrings.h"

namespace device_dialog_test {

namespace {

using namespace devdlg;

// Edits one plain number of the component through one numbered field; refuses when told to.
class TestSensorDlg : public DeviceDialog {
public:
    static constexpr int kResource = 164;
    static inline bool refuse = false;

    explicit TestSensorDlg(QWidget* parent = nullptr,
                           DeviceDialogOptions options = {.deferredCheck = true})
        : DeviceDialog(kResource, options, parent) {
        edit_ = new QLineEdit(this);
        edit_->setObjectName(QStringLiteral("value"));
        Body()->addWidget(edit_);
    }

protected:
    bool OnInitDialog() override {
        value_ = comp->aux1;
        return DeviceDialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(edit_, value_);
        dx.MinMax(value_, 0, 99);
    }
    bool CheckValues() override {
        if (refuse) ShowText(UiOf(Program()), "nein", MB_OK);
        return !refuse;
    }
    void WriteBack() override { comp->aux1 = value_; }

private:
    QLineEdit* edit_;
    int value_ = 0;
};

// "OK + Laden" as the one accept button, as the meter interface's communication parameters have
// it (OEM parameters of kind 62).
class TestServiceDlg : public TestSensorDlg {
public:
    static constexpr int kResource = 2114;
    explicit TestServiceDlg(QWidget* parent = nullptr)
        : TestSensorDlg(parent, {.offersOkAndLoad = true, .okAndLoadNeedsGateway = false}) {}
};

class DeviceDialogTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        TestSensorDlg::refuse = false;
        RegisterDeviceDialog(TestState(), TestSensorDlg::kResource, OpenDeviceDialog<TestSensorDlg>);
        RegisterDeviceDialog(TestState(), TestServiceDlg::kResource, OpenDeviceDialog<TestServiceDlg>);
    }
    void TearDown() override {
        RegisterDeviceDialog(TestState(), TestSensorDlg::kResource, {});
        RegisterDeviceDialog(TestState(), TestServiceDlg::kResource, {});
        ProgramFixture::TearDown();
    }
    static void Type(DeviceDialog& d, const QString& text) {
        Named<QLineEdit>(d, "value")->setText(text);
    }
};

// "OK", Enter and any way to the hidden "OK + Laden" accept without loading: the blocks are
// marked and one undo copy taken; "Abbrechen" leaves everything as it was.
TEST_F(DeviceDialogTest, OkEnterAndCancelFollowTheSettingsProtocol) {
    struct Case {
        const char* name;
        std::function<void(DeviceDialog&)> end;
        bool accepted;
    };
    const Case cases[] = {
        {"OK", [](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); }, true},
        {"Enter", [](DeviceDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, true},
        {"hidden OK + Laden", [](DeviceDialog& d) { d.OnCommand(DeviceDialog::kOkAndLoad); }, true},
        {"Abbrechen", [](DeviceDialog& d) { Press(d, IDCANCEL); }, false},
        {"Escape", [](DeviceDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
    };
    CComp& armedBefore = Place(16, "Schon gewählt");  // a load target set earlier stays
    for (const Case& c : cases) {
        CComp& sensor = Place(kTempSensor, "Fühler");
        sensor.aux1 = 3;
        doc->singleTarget = &armedBefore;
        const int undoBefore = UndoIndex();
        OpenSettings(sensor, [&](DeviceDialog& d) {
            Type(d, "7");
            c.end(d);
        });
        EXPECT_FALSE(stayedOpen) << c.name;
        EXPECT_EQ(sensor.aux1, c.accepted ? 7 : 3) << c.name;
        // The value lies in the tail of the device's memory: that is what the load writes.
        EXPECT_EQ(sensor.pendingMask, c.accepted ? loadblocks::kTail : 0u) << c.name;
        EXPECT_EQ(doc->singleTarget, &armedBefore) << c.name;
        EXPECT_EQ(doc->deferredLoadRequest, 0) << c.name;
        EXPECT_EQ(UndoIndex() - undoBefore, c.accepted ? 1 : 0) << c.name;
        EXPECT_TRUE(ui.MessageIds().empty()) << c.name;
    }
}

// A failed range validation or a refused check of the dialog keeps it open and writes nothing.
TEST_F(DeviceDialogTest, AFailedValidationOrCheckKeepsTheDialogOpenAndWritesNothing) {
    CComp& sensor = Place(kTempSensor, "Fühler");
    sensor.aux1 = 3;
    OpenSettings(sensor, [&](DeviceDialog& d) {
        Type(d, "100");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ui.CountMessages(kStrIntRange), 1);
    EXPECT_EQ(sensor.aux1, 3);

    TestSensorDlg::refuse = true;
    OpenSettings(sensor, [&](DeviceDialog& d) {
        Type(d, "9");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(sensor.aux1, 3);
    EXPECT_EQ(sensor.pendingMask, 0u);
}

TEST_F(DeviceDialogTest, OnlyOkIsTheDefaultAndOkAndLadenIsHiddenUnlessOffered) {
    CComp& sensor = Place(kTempSensor, "Fühler");
    OpenSettings(sensor, [&](DeviceDialog& d) {
        auto* okOnly = d.Control<QPushButton>(DeviceDialog::kOkOnly);
        auto* okAndLoad = d.Control<QPushButton>(DeviceDialog::kOkAndLoad);
        EXPECT_TRUE(okOnly->isDefault());
        EXPECT_FALSE(okAndLoad->isVisible());
        EXPECT_FALSE(okAndLoad->isEnabled());  // no gateway interface open
        EXPECT_EQ(okOnly->text(), "OK");
        EXPECT_EQ(okAndLoad->text(), "OK + Laden");
        EXPECT_EQ(d.Control<QPushButton>(IDCANCEL)->text(), "Abbrechen");
        // "Info" asks for the dialog's help, here without a help file.
        Press(d, DeviceDialog::kInfo);
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text.rfind(LoadString(shell_text::kHelpFileNotFound), 0), 0u);
        EXPECT_TRUE(d.isVisible());
        Press(d, IDCANCEL);
    });
}

// The selection group is the plan's selection in its order, of the dialog's own type, without
// the component itself.
TEST_F(DeviceDialogTest, InSelectionModeTheDialogIsTitledGroupAndWalksItsOwnType) {
    CComp& first = Place(kTempSensor, "Erster");
    CComp& actuator = Place(16, "Licht");
    CComp& opened = Place(kTempSensor, "Fühler");
    CComp& last = Place(kTempSensor, "Letzter");
    Place(kTempSensor, "Nicht gewählt");

    std::vector<CComp*> members;
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_FALSE(d.InSelectionMode());
        EXPECT_TRUE(d.GroupMembers().empty());
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(title, "Fühler");

    SetSelectionMode(true);
    Select({&last, &opened, &actuator, &first});
    OpenSettings(opened, [&](DeviceDialog& d) {
        members = d.GroupMembers();
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(title, "Gruppe (Fühler)");
    EXPECT_EQ(members, (std::vector<CComp*>{&first, &last}));

    // The multi-switch of a sensor names the sensor.
    TestSensorDlg dialog;
    DeviceDialogRequest request{opened, *doc, plan};
    request.groupSensor = &first;
    dialog.Setup(request);
    EXPECT_EQ(dialog.DialogTitle(), "Mehrfachschaltung (Erster)");
}

// Target slot 0 or 1 naming a mains-powered actuator that has no entry for the sensor: the
// notice comes once, about 100 ms after the dialog opened.
TEST_F(DeviceDialogTest, TheDeferredCheckTellsOnceWhenAnActuatorLacksTheSensor) {
    CComp& lacking = Place(16, "Ohne Eintrag");
    CComp& knowing = Place(16, "Mit Eintrag");
    CComp& battery = Place(65, "Batterie");
    battery.batteryState = 3;
    struct Case {
        const char* name;
        int slot;
        std::uint32_t target;
        int messages;
    };
    const Case cases[] = {
        {"slot 0, entry missing", 0, lacking.id, 1}, {"slot 1, entry missing", 1, lacking.id, 1},
        {"entry there", 0, knowing.id, 0},           {"battery actuator", 0, battery.id, 0},
        {"not in the project", 0, 0x7777777, 0},     {"no target", -1, 0, 0},
    };
    for (const Case& c : cases) {
        CComp& sensor = Place(kTempSensor, "Fühler");
        knowing.AppendSensorEntry(sensor.id, 0, 0);
        if (c.slot >= 0) {
            ASSERT_TRUE(sensor.SetTarget(TestState(), c.slot, c.target, c.target, 0, 0));
        }
        ui.calls.clear();
        // When the notice came, counted from the settings command.
        qint64 noticeAfterMs = -1;
        QElapsedTimer clock;
        clock.start();
        OpenSettings(sensor, [&](DeviceDialog& d) {
            // A notice that is due comes however late a loaded machine runs its timer (ten
            // seconds only keep a broken dialog from waiting for ever); one that is not due has
            // half a second to show that it stays away.
            const qint64 waitMs = c.messages > 0 ? 10000 : 500;
            while (clock.elapsed() < waitMs && noticeAfterMs < 0) {
                if (ui.CountMessages(DeviceDialog::kBasicSettingsFirst) > 0) {
                    noticeAfterMs = clock.elapsed();
                }
                RunLoop(5);
            }
            RunLoop(200);  // no second one
            Press(d, IDCANCEL);
        });
        if (c.messages > 0) {
            // A coarse timer may fire up to 5 % early, and the clock counts whole milliseconds.
            EXPECT_GE(noticeAfterMs, 90) << c.name;
        }
        EXPECT_EQ(ui.CountMessages(DeviceDialog::kBasicSettingsFirst), c.messages) << c.name;
        EXPECT_EQ(ui.MessageIds().size(), static_cast<std::size_t>(c.messages)) << c.name;
    }
}

// Where "OK + Laden" is offered and needs no gateway, it accepts and makes the component the
// single load target; "OK" beside it only marks.
TEST_F(DeviceDialogTest, OkAndLadenArmsTheLoadOfTheComponentAndOkDoesNot) {
    for (int button : {DeviceDialog::kOkAndLoad, DeviceDialog::kOkOnly}) {
        CComp& meter = Place(62, "Zähler");
        doc->singleTarget = nullptr;
        doc->deferredLoadRequest = 0;
        OpenSettings(
            meter,
            [&](DeviceDialog& d) {
                EXPECT_TRUE(d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->isVisible());
                Type(d, "5");
                Press(d, button);
            },
            true);
        EXPECT_EQ(meter.aux1, 5) << button;
        // The value lies in the tail of the device's memory: that is what the load writes.
        EXPECT_EQ(meter.pendingMask, loadblocks::kTail) << button;
        const bool load = button == DeviceDialog::kOkAndLoad;
        EXPECT_EQ(doc->singleTarget, load ? &meter : nullptr) << button;
        EXPECT_EQ(doc->deferredLoadRequest != 0, load) << button;
    }
}

}  // namespace

}  // namespace device_dialog_test
