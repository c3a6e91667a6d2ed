// The Celvana router's and the Celvana sensor's settings, opened by the plan's settings command.

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "dialogs/CelvanaRouterDlg.h"
#include "dialogs/CelvanaSensorDlg.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"
#include "ui/TimeScale.h"
#include "ui/UiStrings.h"

namespace celvana_dlgs_test {

namespace {

using namespace devdlg;
using R = CCelvanaRouterDlg;
using S = CCelvanaSensorDlg;

using devicetypes::kCelvanaSensor;
constexpr int kCelvanaRouter = 69;

class CelvanaDlgsTest : public ProgramFixture {
protected:
    static QString Shown(const DeviceDialog& d, int id) { return d.Control<QLineEdit>(id)->text(); }
    static void Type(const DeviceDialog& d, int id, const char* text) {
        d.Control<QLineEdit>(id)->setText(QString::fromUtf8(text));
    }
    static void ChooseMode(const DeviceDialog& d, int mode) {
        auto* combo = d.Control<QComboBox>(S::kMode);
        combo->setCurrentIndex(mode);
        emit combo->activated(mode);
    }
    // "OK + Laden" made reachable, as the resource could have it.
    static void ShowOkAndLoad(const DeviceDialog& d) {
        auto* button = d.Control<QPushButton>(DeviceDialog::kOkAndLoad);
        button->show();
        button->setEnabled(true);
    }
    // A sensor connected to a mains-powered actuator of the project.
    CComp& Connected(CComp& sensor) {
        CComp& actuator = Place(16, "Licht");
        actuator.AppendSensorEntry(sensor.id, 0, 0);
        EXPECT_TRUE(sensor.SetTarget(TestState(), 0, actuator.id, actuator.id, 0, 0));
        return actuator;
    }
    void Snapshot(CComp& comp, const char* file) {
        OpenSettings(comp, [&](DeviceDialog& d) {
            ExpectRendered(d, file);
            Press(d, IDCANCEL);
        });
    }
};

// --- router ----------------------------------------------------------------------------------

// Each sender of the router's table that is in the project gives a line, a Celvana sensor's first
// channel with its PRC number; the output names the first target.
TEST_F(CelvanaDlgsTest, TheRouterListsItsSendersAndItsOutput) {
    CComp& sensor = Place(kCelvanaSensor, "Fenster");
    sensor.celvanaSensor.prcNumber = 7;
    CComp& button = Place(2, "Taster");
    CComp& gateway = Place(28, "Gateway");
    CComp& router = Place(kCelvanaRouter, "Router");
    router.AppendSensorEntry(sensor.id, 0, 0);
    router.AppendSensorEntry(0x7654321, 0, 1);  // not in the project
    router.AppendSensorEntry(sensor.id, 1, 2);
    router.AppendSensorEntry(button.id, 1, 3);
    ASSERT_TRUE(router.SetTarget(TestState(), 0, gateway.id, gateway.id, 4, 0));
    const auto channel = [](const CComp& c, int n) { return CZinkoDoc::DescribeChannel(&c, n); };
    const QStringList expected = {
        QString::fromStdString("Fenster (7)" + channel(sensor, 0)),
        QString::fromStdString("Fenster " + channel(sensor, 1)),
        QString::fromStdString("Taster " + channel(button, 1)),
    };
    OpenSettings(router, [&](DeviceDialog& d) {
        auto* list = d.Control<QListWidget>(R::kInputs);
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(Shown(d, R::kOutput).toStdString(), "Gateway " + channel(gateway, 4));
        EXPECT_EQ(Shown(d, R::kDelayFactor), "1");
        EXPECT_EQ(Shown(d, R::kTimeBase), "1000");
        EXPECT_EQ(Shown(d, R::kWhFactor), "31");
        Press(d, IDCANCEL);
    });

    // Without entries the list and the output stay empty; a target not in the project too.
    CComp& bare = Place(kCelvanaRouter, "Leer");
    for (bool strangeTarget : {false, true}) {
        if (strangeTarget) {
            ASSERT_TRUE(bare.SetTarget(TestState(), 0, 0x1111111, 0x1111111, 0, 0));
        }
        OpenSettings(bare, [&](DeviceDialog& d) {
            EXPECT_EQ(d.Control<QListWidget>(R::kInputs)->count(), 0);
            EXPECT_EQ(Shown(d, R::kOutput), "");
            Press(d, IDCANCEL);
        });
    }
}

// A group window of routers edits the lead's three values only (a delay factor is its router's
// own) and says that the members keep theirs; the window of one router says nothing of it.
TEST_F(CelvanaDlgsTest, TheRoutersGroupWindowSaysOnlyTheLeadTakesItsValues) {
    CComp& opened = Place(kCelvanaRouter, "Router 1");
    CComp& member = Place(kCelvanaRouter, "Router 2");
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_TRUE(d.Control(R::kLeadOnly)->isHidden());
        Press(d, IDCANCEL);
    });
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_TRUE(d.Control(R::kLeadOnly)->isVisible());
        EXPECT_EQ(
            d.Control<QLabel>(R::kLeadOnly)->text(),
            "Gilt nur für \"Router 1\": die anderen ausgewählten Geräte behalten ihren Wert.");
        Type(d, R::kWhFactor, "40");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(opened.celvanaRouter.whFactor, 40);
    EXPECT_EQ(member.celvanaRouter.whFactor, 31);
}

// The ranges are checked; OK stores the three values and marks block 5 itself, and no button
// ever loads the router.
TEST_F(CelvanaDlgsTest, TheRouterChecksItsRangesAndNeverLoads) {
    struct Case {
        const char* delay;
        const char* timeBase;
        const char* wh;
        bool accepted;
    };
    const Case cases[] = {
        {"0", "1", "0", true},      {"255", "30000", "255", true}, {"0", "0", "0", false},
        {"0", "30001", "0", false}, {"256", "1", "0", false},      {"0", "1", "256", false},
        {"-1", "1000", "0", false},
    };
    for (const Case& c : cases) {
        CComp& router = Place(kCelvanaRouter, "Router");
        doc->singleTarget = nullptr;
        doc->deferredLoadRequest = 0;
        const int undoBefore = UndoIndex();
        ui.calls.clear();
        OpenSettings(router, [&](DeviceDialog& d) {
            Type(d, R::kDelayFactor, c.delay);
            Type(d, R::kTimeBase, c.timeBase);
            Type(d, R::kWhFactor, c.wh);
            ShowOkAndLoad(d);
            Press(d, DeviceDialog::kOkAndLoad);
        });
        const std::string name = std::string(c.delay) + "/" + c.timeBase + "/" + c.wh;
        EXPECT_EQ(stayedOpen, !c.accepted) << name;
        EXPECT_EQ(ui.CountMessages(kStrIntRange), c.accepted ? 0 : 1) << name;
        const CCelvanaRouter& r = router.celvanaRouter;
        if (c.accepted) {
            EXPECT_EQ((std::array{r.delayFactor, r.timeBase, r.whFactor}),
                      (std::array{std::stoi(c.delay), std::stoi(c.timeBase), std::stoi(c.wh)}))
                << name;
        } else {
            EXPECT_EQ(r.timeBase, 1000) << name;
        }
        EXPECT_EQ(router.pendingMask, c.accepted ? loadblocks::kParameters : 0u) << name;
        EXPECT_FALSE(LoadArmed()) << name;
        EXPECT_EQ(UndoIndex(), undoBefore + (c.accepted ? 1 : 0)) << name;
    }
}

// --- sensor ----------------------------------------------------------------------------------

// Both contact groups always; the opening behaviour only while contact B is a switch (modes 1 and
// 2), also when the user picks another mode. A's slider starts at position 1, B's at 10.
TEST_F(CelvanaDlgsTest, TheSensorsLayoutFollowsTheMode) {
    for (int mode = 0; mode < 4; ++mode) {
        CComp& sensor = Place(kCelvanaSensor, "Fenster");
        sensor.celvanaSensor.operatingMode = mode;
        OpenSettings(sensor, [&](DeviceDialog& d) {
            EXPECT_EQ(d.Control<QComboBox>(S::kMode)->currentIndex(), mode);
            EXPECT_FALSE(d.Control(S::kContactGroup)->isHidden()) << mode;
            EXPECT_FALSE(d.Control(S::kContactGroup + 1)->isHidden()) << mode;
            EXPECT_EQ(d.Control(S::kOpeningGroup)->isHidden(), mode == 0 || mode == 3) << mode;
            const int other = (mode + 1) % 4;
            ChooseMode(d, other);
            EXPECT_EQ(d.Control(S::kOpeningGroup)->isHidden(), other == 0 || other == 3) << mode;
            EXPECT_FALSE(d.Control(S::kContactGroup)->isHidden()) << mode;
            Press(d, IDCANCEL);
        });
    }
    CComp& sensor = Place(kCelvanaSensor, "Fenster");
    OpenSettings(sensor, [&](DeviceDialog& d) {
        EXPECT_EQ(d.Control<QComboBox>(S::kMode)->itemText(3),
                  "Mode 4: Wippe (A = oben, B = unten)");
        auto* a = d.Control<QSlider>(S::kInterval);
        auto* b = d.Control<QSlider>(S::kInterval + 1);
        EXPECT_EQ(std::pair(a->minimum(), a->maximum()), std::pair(1, SecondsToSliderPos(1080)));
        EXPECT_EQ(std::pair(b->minimum(), b->maximum()), std::pair(10, SecondsToSliderPos(1080)));
        EXPECT_EQ(d.Control<QLabel>(S::kIntervalText)->text(), "2:00 Stunden");
        EXPECT_FALSE(a->isEnabled());  // no cyclic sending
        Press(d, IDCANCEL);
    });
}

// Each interval text names the time OK stores: a stored time as it is (also between two steps of
// the slider or outside its range, where the knob stands at the nearest place it can), and once
// the user moves the knob, the time at the knob, anywhere across the range.
TEST_F(CelvanaDlgsTest, TheIntervalTextsNameTheTimeOkStores) {
    struct Case {
        int stored;
        const char* shown;
    };
    const Case cases[] = {
        {120, "2:00 Stunden"},   {13, "13 Minuten"},      {5, "5 Minuten"},
        {1080, "18:00 Stunden"}, {5000, "83:20 Stunden"},
    };
    for (const Case& c : cases) {
        CComp& sensor = Place(kCelvanaSensor, "Fenster");
        CCelvanaSensor& s = sensor.celvanaSensor;
        s.cyclicSendA = s.cyclicSendB = 1;
        s.cyclicIntervalA = s.cyclicIntervalB = c.stored;
        OpenSettings(sensor, [&](DeviceDialog& d) {
            for (int contact = 0; contact < 2; ++contact) {
                EXPECT_EQ(d.Control<QLabel>(S::kIntervalText + contact)->text(),
                          QString::fromUtf8(c.shown))
                    << c.stored << " " << contact;
            }
            ChooseMode(d, 1);  // another setting changes, the intervals stay untouched
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(s.operatingMode, 1);
        EXPECT_EQ(std::pair(s.cyclicIntervalA, s.cyclicIntervalB), std::pair(c.stored, c.stored));
    }
    for (int contact = 0; contact < 2; ++contact) {
        CComp& sensor = Place(kCelvanaSensor, "Fenster");
        CCelvanaSensor& s = sensor.celvanaSensor;
        s.cyclicSendA = s.cyclicSendB = 1;
        int last = 0;
        OpenSettings(sensor, [&](DeviceDialog& d) {
            auto* slider = d.Control<QSlider>(S::kInterval + contact);
            for (int pos = slider->minimum(); pos <= slider->maximum(); ++pos) {
                slider->setSliderPosition(pos);
                slider->triggerAction(QAbstractSlider::SliderMove);
                last = SliderPosToSeconds(pos);
                EXPECT_EQ(d.Control<QLabel>(S::kIntervalText + contact)->text(),
                          QStr(FormatMinutes(last)))
                    << contact << " " << pos;
            }
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(contact == 0 ? s.cyclicIntervalA : s.cyclicIntervalB, last);
    }
}

// A sensor with a connection keeps its mode: the list is disabled and the hint shown.
TEST_F(CelvanaDlgsTest, AConnectedSensorCannotChangeItsMode) {
    for (bool connected : {false, true}) {
        CComp& sensor = Place(kCelvanaSensor, "Fenster");
        if (connected) Connected(sensor);
        OpenSettings(sensor, [&](DeviceDialog& d) {
            EXPECT_EQ(d.Control(S::kMode)->isEnabled(), !connected);
            EXPECT_EQ(d.Control(S::kModeLocked)->isHidden(), !connected);
            Press(d, IDCANCEL);
        });
    }
}

// OK stores the mode, the contacts and the reaction from the controls, the PRC-ID only shown;
// neither button loads, the icon is refreshed and block 5 marked.
TEST_F(CelvanaDlgsTest, TheSensorStoresItsSettingsAndNeverLoads) {
    for (int button : {DeviceDialog::kOkOnly, DeviceDialog::kOkAndLoad}) {
        CComp& sensor = Place(kCelvanaSensor, "Fenster");
        CCelvanaSensor& s = sensor.celvanaSensor;
        s.prcNumber = 12;
        s.cyclicSendB = 1;
        s.cyclicIntervalB = 13;  // between two steps: kept, as its text says, while untouched
        sensor.iconIndex = 4711;
        doc->singleTarget = nullptr;
        doc->deferredLoadRequest = 0;
        OpenSettings(sensor, [&](DeviceDialog& d) {
            EXPECT_EQ(Shown(d, S::kPrcId), "12");
            EXPECT_FALSE(d.Control(S::kPrcId)->isEnabled());
            EXPECT_EQ(d.Control<QLabel>(S::kIntervalText + 1)->text(), "13 Minuten");
            ChooseMode(d, 2);
            d.Control<QCheckBox>(S::kCyclic)->click();
            EXPECT_TRUE(d.Control(S::kInterval)->isEnabled());
            auto* a = d.Control<QSlider>(S::kInterval);
            a->setSliderPosition(SecondsToSliderPos(90));
            a->triggerAction(QAbstractSlider::SliderMove);
            EXPECT_EQ(d.Control<QLabel>(S::kIntervalText)->text(), "1:30 Stunden");
            d.Control<QSlider>(S::kReaction)->setValue(20);
            ShowOkAndLoad(d);
            Press(d, button);
        });
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(s.operatingMode, 2);
        EXPECT_EQ(std::pair(s.cyclicSendA, s.cyclicSendB), std::pair(1, 1));
        EXPECT_EQ(std::pair(s.cyclicIntervalA, s.cyclicIntervalB), std::pair(90, 13));
        EXPECT_EQ(s.reactionStep, 20);
        EXPECT_EQ(s.prcNumber, 12);
        EXPECT_NE(sensor.iconIndex, 4711);
        EXPECT_EQ(sensor.pendingMask, loadblocks::kParameters) << button;
        EXPECT_FALSE(LoadArmed()) << button;
    }
}

// The hidden delay values are carried through; a change marks their blocks when the window's
// work is taken, never at the typing, and "Abbrechen" leaves the sensor as it was.
TEST_F(CelvanaDlgsTest, TheHiddenDelayValuesMarkTheirBlocksOnlyWhenChanged) {
    CComp& sensor = Place(kCelvanaSensor, "Fenster");
    const auto setStored = [&sensor] {
        sensor.delayClassCode = 760;
        sensor.Aux(8) = 20;
        sensor.Aux(9) = 3;
        sensor.pendingMask = 0;
    };
    const auto stored = [&sensor] {
        return std::array{sensor.delayClassCode, sensor.Aux(8), sensor.Aux(9)};
    };
    setStored();
    OpenSettings(sensor, [&](DeviceDialog& d) {
        EXPECT_TRUE(d.Control(S::kDelay)->isHidden());
        EXPECT_TRUE(d.Control(S::kMinWaitCaption)->isHidden());
        EXPECT_EQ(Shown(d, S::kDelay), "760");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(sensor.pendingMask, 0u);  // nothing changed: nothing to load
    EXPECT_EQ(stored(), (std::array{760, 20, 3}));

    struct Case {
        int id;
        std::uint32_t block;
    };
    for (const Case& c :
         {Case{S::kDelay, loadblocks::kDelayClass}, Case{S::kMinWait, loadblocks::kRadioTest},
          Case{S::kDelayClass, loadblocks::kRadioTest}}) {
        for (const int button : {static_cast<int>(IDCANCEL), DeviceDialog::kOkOnly}) {
            setStored();
            OpenSettings(sensor, [&](DeviceDialog& d) {
                auto* edit = d.Control<QLineEdit>(c.id);
                edit->show();
                edit->selectAll();
                QTest::keyClicks(edit, "9");
                EXPECT_EQ(sensor.pendingMask, 0u) << c.id << ": marked at the typing";
                Press(d, button);
            });
            if (button == IDCANCEL) {
                EXPECT_EQ(sensor.pendingMask, 0u) << c.id;
                EXPECT_EQ(stored(), (std::array{760, 20, 3})) << c.id;
            } else {
                EXPECT_EQ(sensor.pendingMask, c.block) << c.id;
                EXPECT_NE(stored(), (std::array{760, 20, 3})) << c.id;
            }
        }
    }
}

// 100 ms after opening the sensor tells once that the actuator lacks it.
TEST_F(CelvanaDlgsTest, TheSensorTellsWhenItsActuatorLacksIt) {
    CComp& sensor = Place(kCelvanaSensor, "Fenster");
    CComp& actuator = Connected(sensor);
    actuator.DeleteSensorEntries();
    qint64 shownAfterMs = -1;
    QElapsedTimer clock;
    clock.start();
    OpenSettings(sensor, [&](DeviceDialog& d) {
        // However late a loaded machine runs its timer, the notice comes; ten seconds only keep a
        // broken dialog from waiting for ever.
        while (clock.elapsed() < 10000 && shownAfterMs < 0) {
            if (ui.CountMessages(DeviceDialog::kBasicSettingsFirst) > 0)
                shownAfterMs = clock.elapsed();
            RunLoop(5);
        }
        RunLoop(150);
        Press(d, IDCANCEL);
    });
    // A coarse timer may fire up to 5 % early, and the clock counts whole milliseconds.
    EXPECT_GE(shownAfterMs, 90);
    EXPECT_EQ(ui.CountMessages(DeviceDialog::kBasicSettingsFirst), 1);
}

// A group whose members' connections fix the mode hides the mode and every contact that is a
// push button in some member; only what is shown is copied.
TEST_F(CelvanaDlgsTest, TheGroupCopiesOnlyWhatAllItsMembersShow) {
    CComp& opened = Place(kCelvanaSensor, "Fenster 1");
    CComp& member = Place(kCelvanaSensor, "Fenster 2");
    opened.celvanaSensor.operatingMode = 1;
    member.celvanaSensor.operatingMode = 2;  // A is a push button here
    Connected(member);
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_TRUE(d.Control(S::kMode)->isHidden());
        EXPECT_TRUE(d.Control(S::kModeCaption)->isHidden());
        EXPECT_FALSE(d.Control(S::kModeLocked)->isHidden());
        EXPECT_TRUE(d.Control(S::kContactGroup)->isHidden());
        EXPECT_FALSE(d.Control(S::kContactGroup + 1)->isHidden());
        d.Control<QCheckBox>(S::kCyclic)->click();
        d.Control<QCheckBox>(S::kCyclic + 1)->click();
        d.Control<QSlider>(S::kReaction)->setValue(9);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Fenster 1)");
    const CCelvanaSensor& m = member.celvanaSensor;
    EXPECT_EQ(m.operatingMode, 2);
    EXPECT_EQ(m.cyclicSendA, 0);
    EXPECT_EQ(m.cyclicSendB, 1);
    EXPECT_EQ(m.reactionStep, 9);
    EXPECT_EQ(opened.celvanaSensor.cyclicSendA, 1);
    for (const CComp* c : {&opened, &member})
        EXPECT_EQ(c->pendingMask, loadblocks::kParameters) << c->name;
}

// Without connections the mode and both contacts go to every member.
TEST_F(CelvanaDlgsTest, AGroupWithoutConnectionsTakesTheModeAndBothContacts) {
    CComp& opened = Place(kCelvanaSensor, "Fenster 1");
    CComp& member = Place(kCelvanaSensor, "Fenster 2");
    member.celvanaSensor.reactionStep = 2;
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_FALSE(d.Control(S::kMode)->isHidden());
        EXPECT_TRUE(d.Control(S::kModeLocked)->isHidden());
        ChooseMode(d, 3);
        d.Control<QCheckBox>(S::kCyclic)->click();
        d.Control<QCheckBox>(S::kCyclic + 1)->click();
        Press(d, DeviceDialog::kOkOnly);
    });
    const CCelvanaSensor& m = member.celvanaSensor;
    EXPECT_EQ(m.operatingMode, 3);
    EXPECT_EQ(std::pair(m.cyclicSendA, m.cyclicSendB), std::pair(1, 1));
    EXPECT_EQ(m.reactionStep, 2);  // the opening group is hidden in mode 3
    EXPECT_EQ(member.pendingMask, loadblocks::kParameters);
}

TEST_F(CelvanaDlgsTest, BothDialogsDraw) {
    CComp& sensor = Place(kCelvanaSensor, "Fenster");
    sensor.celvanaSensor.operatingMode = 1;
    sensor.celvanaSensor.cyclicSendA = 1;
    Connected(sensor);
    Snapshot(sensor, "dialog2121");
    CComp& router = Place(kCelvanaRouter, "Router");
    router.AppendSensorEntry(sensor.id, 0, 0);
    Snapshot(router, "dialog2123");
}

}  // namespace

}  // namespace celvana_dlgs_test
