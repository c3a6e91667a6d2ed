#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "UiTestSupport.h"
#include "platform/ProgramServices.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "ui/Dialog.h"

namespace {

constexpr int kOkOnly = 1049;

// A small dialog of the test's program (or, made `inNoProgram`, of none): a name of at most 21
// characters and a count 1..100.
class SampleDialog : public Dialog {
public:
    explicit SampleDialog(bool inNoProgram = false) : Dialog(280) {
        if (!inNoProgram) InTestProgram(*this);
        setWindowTitle("Umbenennen");
        auto* form = new QFormLayout;
        form->addRow("Name:", Numbered(new QLineEdit(this), 1000));
        form->addRow("Anzahl:", Numbered(new QLineEdit(this), 1001));
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addLayout(MakeOkCancelRow());
    }

    std::string name = "Taster";
    int count = 1;
    int initCalls = 0;
    int ticks = 0;
    bool endInInit = false;
    int timerMs = 0;

protected:
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(1000, name);
        dx.MaxChars(name, 21);
        dx.Text(1001, count);
        dx.MinMax(count, 1, 100);
    }
    bool OnInitDialog() override {
        ++initCalls;
        Dialog::OnInitDialog();
        if (timerMs) SetTimer(7, timerMs);
        if (endInInit) EndDialog(IDCANCEL);
        return true;
    }
    void OnTimer(int id) override {
        KillTimer(id);  // a deferred check runs once
        ++ticks;
    }
};

// The button row of the device dialogs: a hidden "OK + Laden" (1), "OK" (1049), "Abbrechen".
class DeviceStyleDialog : public Dialog {
public:
    explicit DeviceStyleDialog(bool okOnlyIsDefault) : Dialog(0) {
        InTestProgram(*this);
        auto* layout = new QHBoxLayout(this);
        auto* load = CommandButton(new QPushButton("OK + Laden", this), IDOK);
        load->hide();
        load->setEnabled(false);
        auto* ok = CommandButton(new QPushButton("OK", this), kOkOnly);
        ok->setDefault(okOnlyIsDefault);
        ok->setAutoDefault(okOnlyIsDefault);
        auto* cancel = CommandButton(new QPushButton("Abbrechen", this), IDCANCEL);
        // Without a default, no button may become one by itself either.
        for (QPushButton* button : {load, cancel}) button->setAutoDefault(okOnlyIsDefault);
        layout->addWidget(load);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        layout->addWidget(Numbered(new QLineEdit(this), 1000));
    }
    int withoutLoad = 0;

    bool OnCommand(int id) override {
        if (id != kOkOnly) return Dialog::OnCommand(id);
        withoutLoad = 1;
        OnOK();
        return true;
    }
};

Dialog* ModalDialog() {
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

void Click(Dialog* dialog, int id) {
    dialog->Control<QAbstractButton>(id)->click();
}

}  // namespace

TEST(Dialog, OkValidatesAndEndsWithTheEnteredValues) {
    SampleDialog dialog;
    Soon([] {
        Dialog* d = ModalDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Control<QLineEdit>(1000)->text(), "Taster");  // filled by OnInitDialog
        d->Control<QLineEdit>(1000)->setText("Flur links");
        d->Control<QLineEdit>(1001)->setText("42");
        Click(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.name, "Flur links");
    EXPECT_EQ(dialog.count, 42);
    EXPECT_EQ(dialog.initCalls, 1);
}

namespace {

// Types a count above the range, presses OK, then Cancel: true when OK left the dialog open.
bool OkWithTooLargeACountKeepsItOpen(Dialog& dialog) {
    bool stillOpen = false;
    Soon([&] {
        Dialog* d = ModalDialog();
        ASSERT_NE(d, nullptr);
        d->Control<QLineEdit>(1001)->setText("101");
        Click(d, IDOK);
        stillOpen = d->isVisible();
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    return stillOpen;
}

}  // namespace

TEST(Dialog, FailedValidationKeepsTheDialogOpen) {
    ScriptedUi ui;
    SampleDialog dialog;
    EXPECT_TRUE(OkWithTooLargeACountKeepsItOpen(dialog));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{48103});
    EXPECT_EQ(ui.calls.at(0).text,
              "Anzahl:\nGeben Sie bitte eine ganze Zahl zwischen 1 und 100 ein.");
}

// A dialog made with neither a parent nor a program lies in no program. Made so on purpose, it
// has a silent program of its own, over a state of its own, which the windows it holds share; its
// messages take their first answer and reach nobody. Named with a program, it and what it holds
// answer with that one.
TEST(Dialog, ADialogInNoProgramHasASilentProgramOfItsOwn) {
    const BareWindowsAllowed bare;
    ScriptedUi ui;
    SampleDialog dialog(true);
    ProgramServices& own = dialog.Program();
    EXPECT_NE(&own, &TestServices());
    EXPECT_NE(&own.State(), &TestState());
    EXPECT_EQ(&dialog.Program(), &own);
    SampleDialog other(true);
    EXPECT_NE(&other.Program(), &own);
    EXPECT_NE(&other.Program().State(), &own.State());
    Dialog inside(0, &dialog);
    EXPECT_EQ(&inside.Program(), &own);

    EXPECT_TRUE(OkWithTooLargeACountKeepsItOpen(dialog));
    EXPECT_TRUE(ui.MessageIds().empty());

    BelongsToProgram(dialog, TestServices());
    EXPECT_EQ(&dialog.Program(), &TestServices());
    EXPECT_EQ(&inside.Program(), &TestServices());
}

#ifdef NDEBUG
namespace {

std::vector<QString>& CriticalMessages() {
    static std::vector<QString> messages;
    return messages;
}

void KeepCriticalMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg) CriticalMessages().push_back(message);
}

}  // namespace
#endif

// Anywhere else a window in no program was made without its parent: it says so, naming its
// class, and the running test fails on it (the debug build stops at an assertion instead).
TEST(Dialog, ADialogInNoProgramByMistakeIsReported) {
#ifndef NDEBUG
    GTEST_SKIP() << "the debug build stops at an assertion";
#else
    CriticalMessages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepCriticalMessages);
    {
        SampleDialog dialog(true);
        dialog.Program();
        dialog.Program();
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(CriticalMessages(),
              std::vector<QString>{QString(kWindowWithoutProgram) + " Dialog"});
#endif
}

TEST(Dialog, EscapeAndTheCloseBoxCancel) {
    for (bool closeBox : {false, true}) {
        SampleDialog dialog;
        Soon([closeBox] {
            Dialog* d = ModalDialog();
            ASSERT_NE(d, nullptr);
            if (closeBox) {
                d->close();
            } else {
                PressKey(d, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << closeBox;
    }
}

// Enter is the default button; the hidden "OK + Laden" of a device dialog is never pressed.
TEST(Dialog, EnterPressesTheDefaultButtonOnly) {
    {
        SampleDialog dialog;
        Soon([] { PressKey(ModalDialog()->Control(1000), Qt::Key_Return); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    {
        DeviceStyleDialog dialog(true);
        Soon([] { PressKey(ModalDialog()->Control(1000), Qt::Key_Return); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.withoutLoad, 1);
    }
    {
        DeviceStyleDialog dialog(false);
        bool stillOpen = false;
        Soon([&] {
            Dialog* d = ModalDialog();
            PressKey(d->Control(1000), Qt::Key_Return);
            stillOpen = d->isVisible();
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(dialog.withoutLoad, 0);
    }
}

TEST(Dialog, EndingInOnInitDialogReturnsWithoutShowing) {
    SampleDialog dialog;
    dialog.endInInit = true;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Dialog, EachModalRunStartsWithOnInitDialog) {
    SampleDialog dialog;
    Soon([] { Click(ModalDialog(), IDCANCEL); });
    dialog.DoModal();
    Soon([] { Click(ModalDialog(), IDCANCEL); });
    dialog.DoModal();
    EXPECT_EQ(dialog.initCalls, 2);
}

TEST(Dialog, TimerKilledOnItsFirstTickRunsOnce) {
    SampleDialog dialog;
    dialog.timerMs = 10;
    Soon([] { Click(ModalDialog(), IDCANCEL); }, 150);
    dialog.DoModal();
    EXPECT_EQ(dialog.ticks, 1);
}

TEST(Dialog, ModelessDialogHidesOnEndAndDeletesItselfWhenDestroyed) {
    QPointer<SampleDialog> dialog = new SampleDialog;
    dialog->Create(nullptr, true);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->initCalls, 1);
    EXPECT_FALSE(dialog->IsModal());

    Click(dialog, IDOK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->Result(), IDOK);
    ASSERT_FALSE(dialog.isNull());

    dialog->DestroyWindow();
    RunLoopUntil([&] { return dialog.isNull(); });
    EXPECT_TRUE(dialog.isNull());
}

TEST(Dialog, ControlsAreFoundByTheirNumber) {
    SampleDialog dialog;
    EXPECT_EQ(dialog.objectName(), "280");
    ASSERT_NE(dialog.Control<QLineEdit>(1001), nullptr);
    EXPECT_EQ(ControlId(dialog.Control(1001)), 1001);
    EXPECT_EQ(dialog.Control(4711), nullptr);
    EXPECT_EQ(dialog.Control<QLabel>(1001), nullptr);  // a number of another kind of control
    ShowControl(&dialog, 1001, false);
    EXPECT_TRUE(dialog.Control(1001)->isHidden());
    EnableControl(&dialog, 1000, false);
    EXPECT_FALSE(dialog.Control(1000)->isEnabled());
}

// Whatever happened to a control since it was last found, a lookup by number finds it as it is
// now: the first of a number in the tree's order, never one deleted, moved away or renumbered.
TEST(Dialog, ControlsAreFoundAsTheyAreNowAfterTheyChanged) {
    QWidget window;
    QWidget elsewhere;
    auto* group = new QWidget(&window);
    auto* nested = Numbered(new QLineEdit(group), 1001);
    auto* direct = Numbered(new QLineEdit(&window), 1001);  // a number twice: the direct child
    auto* moving = Numbered(new QLineEdit(group), 1002);
    auto* renamed = Numbered(new QLineEdit(group), 1003);
    auto* doomed = Numbered(new QLineEdit(group), 1004);
    for (int id : {1001, 1002, 1003, 1004})
        EXPECT_EQ(FindControl(&window, id), window.findChild<QWidget*>(QString::number(id))) << id;
    EXPECT_EQ(FindControl(&window, 1001), direct);

    delete direct;
    EXPECT_EQ(FindControl(&window, 1001), nested);
    moving->setParent(&elsewhere);
    EXPECT_EQ(FindControl(&window, 1002), nullptr);
    EXPECT_EQ(FindControl(&elsewhere, 1002), moving);
    SetControlId(renamed, 1013);
    EXPECT_EQ(FindControl(&window, 1003), nullptr);
    EXPECT_EQ(FindControl(&window, 1013), renamed);
    delete doomed;
    EXPECT_EQ(FindControl(&window, 1004), nullptr);
    auto* reborn = Numbered(new QLineEdit(group), 1004);
    EXPECT_EQ(FindControl(&window, 1004), reborn);
    auto* added = Numbered(new QLineEdit(&window), 1005);  // added after the first lookups
    EXPECT_EQ(FindControl(&window, 1005), added);
    moving->setParent(group);
    EXPECT_EQ(FindControl(&window, 1002), moving);
    // A name that only reads as the number is not it.
    renamed->setObjectName("01013");
    EXPECT_EQ(FindControl(&window, 1013), nullptr);
}

// Where numbers repeat, a lookup by number answers as the widget tree's own search after every
// change of the tree since the last lookup: a control added before the one found, moved up or
// down, renumbered, renamed, deleted, a branch moved behind another; from every level.
TEST(Dialog, ControlsAreFoundAsTheTreeSearchFindsThemWhereNumbersRepeat) {
    QWidget window;
    auto* upper = new QWidget(&window);
    auto* lower = new QWidget(&window);
    auto* deep = new QWidget(lower);
    std::vector<QWidget*> made;
    const auto add = [&made](QWidget* parent, int id) {
        made.push_back(Numbered(new QLineEdit(parent), id));
    };
    add(deep, 1001);   // 0
    add(lower, 1002);  // 1
    add(upper, 1002);  // 2
    add(deep, 1003);   // 3
    SetControlId(new QObject(&window), 1004);  // not a control: never found
    add(deep, 1004);   // 4
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as built", [] {}},
        {"a number added nearer the window", [&] { add(&window, 1001); }},   // 5
        {"one added in an earlier branch", [&] { add(upper, 1003); }},        // 6
        {"a deeper one moved up", [&] { made[0]->setParent(&window); }},
        {"the one found moved down", [&] { made[2]->setParent(deep); }},
        {"one renumbered", [&] { SetControlId(made[1], 1003); }},
        {"one renamed", [&] { made[5]->setObjectName("x"); }},
        {"one named back", [&] { made[5]->setObjectName("1001"); }},
        {"the one found deleted", [&] { delete made[6]; }},
        {"a branch moved behind another", [&] {
             upper->setParent(nullptr);
             upper->setParent(&window);
         }},
        {"the window itself numbered", [&] { SetControlId(&window, 1002); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        for (const QWidget* from : {&window, upper, lower, deep}) {
            for (int id : {1001, 1002, 1003, 1004, 1005}) {
                EXPECT_EQ(FindControl(from, id), from->findChild<QWidget*>(QString::number(id)))
                    << what << ", number " << id << " below " << from;
            }
        }
    }
}

TEST(Dialog, RadioGroupsAreFoundByTheirFirstButtonsNumber) {
    QWidget window;
    auto* inner = new QWidget(&window);
    auto* first = Numbered(new QRadioButton("a", inner), 1010);
    QButtonGroup* group = MakeRadioGroup(inner, {first, new QRadioButton("b", inner)});
    EXPECT_EQ(FindRadioGroup(&window, 1010), group);
    EXPECT_EQ(FindRadioGroup(&window, 1011), nullptr);
    auto* plain = new QRadioButton("c", &window);  // no number: its group cannot be found by one
    MakeRadioGroup(&window, {plain});
    EXPECT_EQ(FindRadioGroup(&window, 0), nullptr);
    delete group;
    EXPECT_EQ(FindRadioGroup(&window, 1010), nullptr);
}

namespace {

// Every kind of control, each reporting user changes into one counter.
class ChangeCountingDialog : public Dialog {
public:
    ChangeCountingDialog() : Dialog(0) {
        InTestProgram(*this);
        auto* layout = new QVBoxLayout(this);
        auto* combo = Numbered(new QComboBox(this), 2);
        combo->addItems({"eins", "zwei", "drei"});
        for (QWidget* w : std::initializer_list<QWidget*>{
                 Numbered(new QLineEdit(this), 1), combo, Numbered(new QCheckBox("x", this), 3),
                 Numbered(new QSlider(Qt::Horizontal, this), 4),
                 Numbered(new QPlainTextEdit(this), 5), Numbered(new QSpinBox(this), 6)}) {
            layout->addWidget(w);
            OnUserChange(w, [this] { ++changes; });
        }
    }
    int changes = 0;
    std::string text = "a";
    int index = 0;
    int check = 0;
    int slider = 0;
    std::string remark = "r";
    int spin = 0;

protected:
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(1, text);
        dx.ComboIndex(2, index);
        dx.Check(3, check);
        dx.Slider(4, slider);
        dx.Text(5, remark);
        dx.Text(6, spin);
    }
};

void Type(QWidget* target, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

}  // namespace

// Only the user's actions count as changes (they light a sheet's apply button); filling the
// controls does not.
TEST(Dialog, UserChangesAreReportedFillingIsNot) {
    ChangeCountingDialog d;
    d.show();
    QApplication::setActiveWindow(&d);
    d.text = "neu";
    d.index = 2;
    d.check = 1;
    d.slider = 50;
    d.remark = "anders";
    d.spin = 7;
    d.UpdateData(false);
    d.Control<QLineEdit>(1)->setText("Programm");
    EXPECT_EQ(d.changes, 0);
    EXPECT_EQ(d.Control<QSpinBox>(6)->value(), 7);

    Type(d.Control(1), "x");
    EXPECT_EQ(d.changes, 1);
    PressKey(d.Control(2), Qt::Key_Up);
    EXPECT_EQ(d.changes, 2);
    d.Control<QCheckBox>(3)->click();
    EXPECT_EQ(d.changes, 3);
    d.Control<QSlider>(4)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(d.changes, 4);
    d.Control(5)->setFocus();
    Type(d.Control(5), "y");
    EXPECT_EQ(d.changes, 5);
    d.Control(6)->setFocus();
    PressKey(d.Control(6), Qt::Key_Up);
    EXPECT_EQ(d.changes, 6);

    d.UpdateData(false);  // the focused controls are filled again: still no change
    EXPECT_EQ(d.changes, 6);
    ASSERT_TRUE(d.UpdateData(true));
    EXPECT_EQ(d.spin, 7);
}
