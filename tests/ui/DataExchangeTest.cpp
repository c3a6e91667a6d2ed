#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"
#include "ui/UserTouch.h"

namespace {

// A window with one control of each kind that data exchange serves.
struct Form {
    Form() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w :
             std::initializer_list<QWidget*>{name, count, level, setPoint, remark, info, enabled,
                                             radioA, radioB, radioC, kinds, items, slider}) {
            layout->addWidget(w);
        }
        group = MakeRadioGroup(&window, {radioA, radioB, radioC});
        AddComboItem(kinds, "Schalten", 10);
        AddComboItem(kinds, "Dimmen", 20);
        AddComboItem(kinds, "Jalousie", 50);
        items->addItems({"eins", "zwei", "drei"});
        slider->setRange(0, 79);
    }

    QWidget window;
    QLineEdit* name = Numbered(new QLineEdit, 1001);
    QLineEdit* count = Numbered(new QLineEdit, 1002);
    QLineEdit* level = Numbered(new QLineEdit, 1003);
    QLineEdit* setPoint = Numbered(new QLineEdit, 1004);
    QPlainTextEdit* remark = Numbered(new QPlainTextEdit, 1005);
    QLabel* info = Numbered(new QLabel, 1006);
    QCheckBox* enabled = Numbered(new QCheckBox("aktiv"), 1007);
    QRadioButton* radioA = Numbered(new QRadioButton("A"), 1010);
    QRadioButton* radioB = Numbered(new QRadioButton("B"), 1011);
    QRadioButton* radioC = Numbered(new QRadioButton("C"), 1012);
    QComboBox* kinds = Numbered(new QComboBox, 1020);
    QComboBox* items = Numbered(new QComboBox, 1021);
    QSlider* slider = Numbered(new QSlider(Qt::Horizontal), 1030);
    QButtonGroup* group = nullptr;
};

// The members a window would hold, exchanged in one order.
struct Values {
    std::string name = "Flur";
    int count = 12;
    std::uint8_t level = 200;
    float setPoint = 21.5f;
    std::string remark = "erste Zeile\r\nzweite Zeile";
    std::string info = "Info";
    int enabled = 1;
    int radio = 1;
    int kind = 20;
    int item = 2;
    int slider = 42;

    void Exchange(DataExchange& dx) {
        dx.Text(1001, name);
        dx.MaxChars(name, 21);
        dx.Text(1002, count);
        dx.MinMax(count, 1, 100);
        dx.Text(1003, level);
        dx.Text(1004, setPoint);
        dx.MinMaxFloat(setPoint, 5.0f, 30.0f);
        dx.Text(1005, remark);
        dx.MaxChars(remark, 255);
        dx.Text(1006, info);
        dx.Check(1007, enabled);
        dx.Radio(1010, radio);
        dx.ComboData(1020, kind);
        dx.ComboIndex(1021, item);
        dx.Slider(1030, slider);
    }
};

bool Load(Form& form, Values& values) {
    DataExchange dx(UiOf(TestServices()), &form.window, false);
    values.Exchange(dx);
    return !dx.Failed();
}

bool Save(Form& form, Values& values) {
    DataExchange dx(UiOf(TestServices()), &form.window, true);
    values.Exchange(dx);
    return !dx.Failed();
}

}  // namespace

TEST(DataExchange, LoadFillsEveryKindOfControl) {
    Form form;
    Values values;
    ASSERT_TRUE(Load(form, values));
    EXPECT_EQ(form.name->text(), "Flur");
    EXPECT_EQ(form.name->maxLength(), 21);
    EXPECT_EQ(form.count->text(), "12");
    EXPECT_EQ(form.level->text(), "200");
    EXPECT_EQ(form.setPoint->text(), "21,5");
    EXPECT_EQ(form.remark->toPlainText(), "erste Zeile\nzweite Zeile");
    EXPECT_EQ(form.info->text(), "Info");
    EXPECT_TRUE(form.enabled->isChecked());
    EXPECT_TRUE(form.radioB->isChecked());
    EXPECT_EQ(form.kinds->currentText(), "Dimmen");
    EXPECT_EQ(form.items->currentText(), "drei");
    EXPECT_EQ(form.slider->value(), 42);
}

TEST(DataExchange, SaveReadsTheControlsBack) {
    Form form;
    Values values;
    ASSERT_TRUE(Load(form, values));
    form.name->setText("Küche");
    form.count->setText(" 7 ");
    form.level->setText("0");
    form.setPoint->setText("5");
    form.remark->setPlainText("a\nb\nc");
    form.enabled->setChecked(false);
    form.radioC->setChecked(true);
    form.kinds->setCurrentIndex(2);
    form.items->setCurrentIndex(0);
    form.slider->setValue(79);

    ScriptedUi ui;
    ASSERT_TRUE(Save(form, values));
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(values.name, "Küche");
    EXPECT_EQ(values.count, 7);
    EXPECT_EQ(values.level, 0);
    EXPECT_EQ(values.setPoint, 5.0f);
    EXPECT_EQ(values.remark,
              "a\r\nb\r\nc");  // stored with the line breaks the files have always had
    EXPECT_EQ(values.enabled, 0);
    EXPECT_EQ(values.radio, 2);
    EXPECT_EQ(values.kind, 50);
    EXPECT_EQ(values.item, 0);
    EXPECT_EQ(values.slider, 79);
}

constexpr const char* kThousandsPoint =
    "Ein Punkt vor drei Ziffern trennt hier keine Tausender ab. Geben Sie bitte Tausender ohne "
    "Punkt ein (1000) und Dezimalstellen mit Komma (1,000).";

// Each bad entry gets its message; the exchange stops there and reports failure.
TEST(DataExchange, BadEntriesAreRefusedWithTheirMessage) {
    struct Case {
        QLineEdit* Form::*field;
        const char* entry;
        const char* message;
    };
    const Case cases[] = {
        {&Form::count, "abc", "Geben Sie bitte eine ganze Zahl ein."},
        {&Form::count, "", "Geben Sie bitte eine ganze Zahl ein."},
        {&Form::count, "1.5", "Geben Sie bitte eine ganze Zahl ein."},
        {&Form::count, "101", "Geben Sie bitte eine ganze Zahl zwischen 1 und 100 ein."},
        {&Form::count, "0", "Geben Sie bitte eine ganze Zahl zwischen 1 und 100 ein."},
        // Past the storage the field's own range is named, not the storage's.
        {&Form::count, "99999999999", "Geben Sie bitte eine ganze Zahl zwischen 1 und 100 ein."},
        {&Form::count, "-99999999999999999999",
         "Geben Sie bitte eine ganze Zahl zwischen 1 und 100 ein."},
        {&Form::level, "256", "Geben Sie bitte eine ganze Zahl zwischen 0 und 255 ein."},
        {&Form::level, "-1", "Geben Sie bitte eine ganze Zahl zwischen 0 und 255 ein."},
        {&Form::count, "+-5", "Geben Sie bitte eine ganze Zahl ein."},
        {&Form::count, "++5", "Geben Sie bitte eine ganze Zahl ein."},
        {&Form::setPoint, "+-7", "Geben Sie bitte eine Zahl ein."},
        {&Form::setPoint, "+-7,5", "Geben Sie bitte eine Zahl ein."},
        {&Form::setPoint, "21,5,0", "Geben Sie bitte eine Zahl ein."},
        {&Form::setPoint, "1.021,5", "Geben Sie bitte eine Zahl ein."},
        {&Form::setPoint, ",", "Geben Sie bitte eine Zahl ein."},
        {&Form::setPoint, "warm", "Geben Sie bitte eine Zahl ein."},
        {&Form::setPoint, "30.5", "Geben Sie bitte eine Zahl zwischen 5 und 30 ein."},
        {&Form::setPoint, "4.99", "Geben Sie bitte eine Zahl zwischen 5 und 30 ein."},
        {&Form::setPoint, "21.500", kThousandsPoint},
    };
    for (const Case& c : cases) {
        Form form;
        Values values;
        ASSERT_TRUE(Load(form, values));
        (form.*c.field)->setText(c.entry);
        form.slider->setValue(3);  // after the bad field: must stay unread

        ScriptedUi ui;
        EXPECT_FALSE(Save(form, values)) << c.entry;
        ASSERT_EQ(ui.calls.size(), 1u) << c.entry;
        EXPECT_EQ(ui.calls[0].text, c.message) << c.entry;
        EXPECT_EQ(ui.calls[0].type, MB_OK | MB_ICONWARNING);
        EXPECT_EQ(values.slider, 42) << c.entry;
    }
}

// A number past its storage is refused with the range the field keeps: the field's own where one
// follows (as far as the storage reaches), the storage's where none does.
TEST(DataExchange, ANumberPastItsStorageNamesTheRangeTheFieldKeeps) {
    struct Case {
        bool byte;  // kept in a byte, else in 32 bits
        const char* typed;
        std::optional<std::pair<long long, long long>> fieldRange;
        const char* range;  // as the message names it
    };
    const Case cases[] = {
        {false, "99999999999", std::pair{-128LL, 127LL}, "-128 und 127"},
        {false, "-99999999999999999999", std::pair{2000LL, 4550LL}, "2000 und 4550"},
        {true, "300", std::pair{0LL, 1000LL}, "0 und 255"},  // the storage is the narrower
        {true, "300", std::nullopt, "0 und 255"},
        {true, "-1", std::nullopt, "0 und 255"},
        {false, "2147483648", std::nullopt, "-2147483648 und 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto* field = Numbered(new QLineEdit(&window), 1001);
        auto* next = Numbered(new QLineEdit(&window), 1002);
        std::uint8_t narrow = 7;
        std::int32_t wide = 7;
        int after = 5;
        const auto exchange = [&](DataExchange& dx) {
            if (c.byte) {
                dx.Text(1001, narrow);
            } else {
                dx.Text(1001, wide);
            }
            const long long value = c.byte ? narrow : wide;
            if (c.fieldRange) dx.MinMax(value, c.fieldRange->first, c.fieldRange->second);
            dx.Text(1002, after);
        };
        {
            DataExchange load(UiOf(TestServices()), &window, false);
            exchange(load);
        }
        field->setText(c.typed);
        MarkTouched(field);
        next->setText("6");
        MarkTouched(next);
        ScriptedUi ui;
        DataExchange save(UiOf(TestServices()), &window, true);
        exchange(save);
        EXPECT_TRUE(save.Failed());
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text,
                  std::string("Geben Sie bitte eine ganze Zahl zwischen ") + c.range + " ein.");
        EXPECT_EQ(narrow, 7);
        EXPECT_EQ(wide, 7);
        EXPECT_EQ(after, 5);  // the exchange stopped at the refused field
        EXPECT_EQ(save.LastControl(), field);
    }
}

// A point before three digits groups thousands for a German user: it is never read as a decimal
// point, and the field refuses it with a message of its own; other points stay decimal points.
TEST(DataExchange, APointBeforeThreeDigitsIsNoDecimalPoint) {
    for (const char* typed : {"1.000", "12.500", "-1.000", "+999.000", "1.000.000", " 21.250 "}) {
        SCOPED_TRACE(typed);
        double read = 0;
        EXPECT_FALSE(ReadDecimal(typed, read));
        EXPECT_TRUE(ThousandsPoint(typed));
        Form form;
        Values values;
        ASSERT_TRUE(Load(form, values));
        form.setPoint->setText(typed);
        ScriptedUi ui;
        EXPECT_FALSE(Save(form, values));
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, kThousandsPoint);
        EXPECT_EQ(values.setPoint, 21.5f);
    }
    const std::pair<const char*, double> decimals[] = {
        {"0.125", 0.125}, {"1.5", 1.5},      {"1.0000", 1.0}, {"1234.567", 1234.567},
        {"1,000", 1.0},   {"21,250", 21.25}, {".125", 0.125}, {"-0.500", -0.5}};
    for (const auto& [typed, expected] : decimals) {
        SCOPED_TRACE(typed);
        double read = 0;
        EXPECT_FALSE(ThousandsPoint(typed));
        EXPECT_TRUE(ReadDecimal(typed, read));
        EXPECT_EQ(read, expected);
    }
}

// German users type a decimal comma; the point is taken as before.
TEST(DataExchange, NumbersTakeADecimalCommaOrPoint) {
    const std::pair<const char*, float> cases[] = {{"21,5", 21.5f}, {" 21,5 ", 21.5f},
                                                   {"21.5", 21.5f}, {"5,25", 5.25f},
                                                   {"30", 30.0f},   {"+21,5", 21.5f}};
    for (const auto& [typed, expected] : cases) {
        Form form;
        Values values;
        ASSERT_TRUE(Load(form, values));
        form.setPoint->setText(typed);
        ScriptedUi ui;
        EXPECT_TRUE(Save(form, values)) << typed;
        EXPECT_EQ(values.setPoint, expected) << typed;
        EXPECT_TRUE(ui.calls.empty()) << typed;
    }
}

// A float shows every digit it holds and no more, with a comma, so that an untouched OK stores
// it again; a typed value a float cannot hold is refused with the nearest ones it can.
TEST(DataExchange, AFloatComesBackAsItWasAndAnInexactOneIsRefused) {
    const std::pair<float, const char*> shown[] = {
        {12.345678f, "12,345678"}, {5.1f, "5,1"}, {29.999998f, "29,999998"}, {21.0f, "21"}};
    for (const auto& [stored, text] : shown) {
        Form form;
        Values values;
        values.setPoint = stored;
        ASSERT_TRUE(Load(form, values));
        EXPECT_EQ(form.setPoint->text(), text);
        ScriptedUi ui;
        MarkTouched(form.setPoint);  // retyped as shown: the text alone brings the value back
        values.setPoint = 0;
        EXPECT_TRUE(Save(form, values)) << text;
        EXPECT_EQ(values.setPoint, stored) << text;
    }
    // More digits than the float holds: the floats beside the value are offered, unless the
    // value lies past the field's range, where they lie as well and the range is named.
    const std::pair<const char*, const char*> refused[] = {
        {"12,3456789",
         "Dieser Wert lässt sich nicht genau speichern. Geben Sie bitte 12,345678 oder 12,345679 "
         "ein."},
        {"16777217", "Geben Sie bitte eine Zahl zwischen 5 und 30 ein."},
        {"-2147483649", "Geben Sie bitte eine Zahl zwischen 5 und 30 ein."},
    };
    for (const auto& [typed, message] : refused) {
        Form form;
        Values values;
        ASSERT_TRUE(Load(form, values));
        form.setPoint->setText(typed);
        ScriptedUi ui;
        EXPECT_FALSE(Save(form, values)) << typed;
        EXPECT_EQ(values.setPoint, 21.5f) << typed;
        ASSERT_EQ(ui.calls.size(), 1u) << typed;
        EXPECT_NE(ui.calls[0].text.find(message), std::string::npos) << ui.calls[0].text;
    }
}

// Of several number fields the message means the one that gets the focus with its text selected,
// also when the message box handed the activation to another window as it closed.
TEST(DataExchange, AfterTheMessageTheBadFieldHasTheFocus) {
    Form form;
    Values values;
    ASSERT_TRUE(Load(form, values));
    form.window.show();
    QApplication::setActiveWindow(&form.window);
    form.name->setFocus();
    form.setPoint->setText("warm");
    QWidget elsewhere;  // the window the activation went to
    elsewhere.show();
    ScriptedUi ui;
    ui.onMessage = [&](const ScriptedUi::Call&) { QApplication::setActiveWindow(&elsewhere); };
    EXPECT_FALSE(Save(form, values));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.window.isActiveWindow());
    EXPECT_TRUE(form.setPoint->hasFocus());
    EXPECT_EQ(form.setPoint->selectedText(), "warm");
}

// Edits stop typing at the limit; a control that does not (a static) is still checked on saving.
TEST(DataExchange, TooLongTextIsRefusedWithTheLengthMessage) {
    QWidget window;
    auto* caption = Numbered(new QLabel(&window), 1);
    std::string text = "Wohnzimmer";
    DataExchange load(UiOf(TestServices()), &window, false);
    load.Text(1, text);
    load.MaxChars(text, 21);
    caption->setText(QString(22, 'x'));

    ScriptedUi ui;
    DataExchange save(UiOf(TestServices()), &window, true);
    save.Text(1, text);
    save.MaxChars(text, 21);
    EXPECT_TRUE(save.Failed());
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text, "Geben Sie bitte nicht mehr als 21 Zeichen ein.");
}

TEST(DataExchange, FailurePutsTheFocusOnTheOffendingControl) {
    Form form;
    Values values;
    ASSERT_TRUE(Load(form, values));
    form.window.show();
    QApplication::setActiveWindow(&form.window);
    form.name->setFocus();
    form.count->setText("500");
    ScriptedUi ui;
    EXPECT_FALSE(Save(form, values));
    EXPECT_TRUE(form.count->hasFocus());
    EXPECT_EQ(form.count->selectedText(), "500");
}

TEST(DataExchange, MultiLineLimitCutsAndCountsLineBreaksTwice) {
    QPlainTextEdit edit;
    LimitText(&edit, 10);
    edit.setPlainText("12345\n7890123");  // stored: 5 + 2 + 7 characters
    EXPECT_EQ(edit.toPlainText(), "12345\n789");
    edit.setPlainText(QString(300, 'n'));
    EXPECT_EQ(edit.toPlainText().size(), 10);
}

TEST(DataExchange, ComboByItemDataKeepsNoSelectionAsMinusOne) {
    Form form;
    Values values;
    values.kind = 30;  // no item carries it
    ASSERT_TRUE(Load(form, values));
    EXPECT_EQ(form.kinds->currentIndex(), -1);
    ASSERT_TRUE(Save(form, values));
    EXPECT_EQ(values.kind, 30);  // untouched, the code stays
    MarkTouched(form.kinds);
    ASSERT_TRUE(Save(form, values));
    EXPECT_EQ(values.kind, -1);

    // Items without data never match, not even data 0.
    form.kinds->addItem("ohne Daten");
    EXPECT_FALSE(SelectComboByData(form.kinds, 0));
    EXPECT_EQ(SelectedComboData(form.kinds), -1);
    form.kinds->setCurrentIndex(3);
    EXPECT_EQ(SelectedComboData(form.kinds), -1);
    EXPECT_TRUE(SelectComboByData(form.kinds, 10));
    EXPECT_EQ(form.kinds->currentIndex(), 0);
}

TEST(DataExchange, RadioGroupAsIndexWithMinusOneForNone) {
    Form form;
    Values values;
    for (int index : {0, 2, 1}) {
        values.radio = index;
        ASSERT_TRUE(Load(form, values));
        EXPECT_EQ(RadioIndex(form.group), index);
    }
    values.radio = -1;
    ASSERT_TRUE(Load(form, values));
    EXPECT_FALSE(form.radioA->isChecked() || form.radioB->isChecked() || form.radioC->isChecked());
    values.radio = 5;
    ASSERT_TRUE(Save(form, values));
    EXPECT_EQ(values.radio, 5);  // untouched, the stored index stays
    MarkTouched(form.radioA);
    ASSERT_TRUE(Save(form, values));
    EXPECT_EQ(values.radio, -1);

    // The buttons exclude one another.
    form.radioA->click();
    form.radioC->click();
    EXPECT_EQ(RadioIndex(form.group), 2);
    EXPECT_FALSE(form.radioA->isChecked());
}

TEST(DataExchange, ThreeStateCheckBox) {
    Form form;
    form.enabled->setTristate(true);
    Values values;
    for (int state : {2, 0, 1}) {
        values.enabled = state;
        ASSERT_TRUE(Load(form, values));
        MarkTouched(form.enabled);
        values.enabled = -7;
        ASSERT_TRUE(Save(form, values));
        EXPECT_EQ(values.enabled, state);
    }
}

TEST(DataExchange, ComboTextSelectsByBeginningOrShowsTheText) {
    QWidget window;
    auto* list = Numbered(new QComboBox(&window), 1);
    list->addItems({"Montag", "Dienstag", "Mittwoch"});
    auto* editable = Numbered(new QComboBox(&window), 2);
    editable->setEditable(true);
    editable->addItems({"Montag", "Dienstag"});

    std::string day = "mitt";
    std::string free = "Feiertag";
    DataExchange load(UiOf(TestServices()), &window, false);
    load.Text(1, day);
    load.Text(2, free);
    EXPECT_EQ(list->currentText(), "Mittwoch");
    EXPECT_EQ(editable->currentText(), "Feiertag");
}

TEST(DataExchange, NumberedPlaceholdersAreReplaced) {
    EXPECT_EQ(FormatNumbered("%1 bis %2, %3 und 100%", "a", "b"), "a bis b, %3 und 100%");
}

namespace data_exchange_field_names {

// The layouts the dialogs use, each with a field whose bad value must name it.
struct NamedFields {
    NamedFields() {
        auto* layout = new QVBoxLayout(&window);

        auto* form = new QFormLayout;
        form->addRow("Schwelle:", threshold);
        auto* withUnit = new QHBoxLayout;
        withUnit->addWidget(delta);
        withUnit->addWidget(new QLabel("dB"));
        form->addRow("Delta:", withUnit);
        layout->addLayout(form);

        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("Intervall:"));
        row->addWidget(interval);
        row->addWidget(new QLabel("ms"));
        layout->addLayout(row);

        // A table with row and column headers.
        auto* table = new QGridLayout;
        table->addWidget(new QLabel("Von"), 0, 1);
        table->addWidget(new QLabel("Bis"), 0, 2);
        for (int r = 0; r < 2; ++r) {
            table->addWidget(new QLabel(r == 0 ? "Montag" : "Dienstag"), r + 1, 0);
            for (int c = 0; c < 2; ++c) table->addWidget(cells[r][c], r + 1, c + 1);
        }
        layout->addLayout(table);

        // Rows of look-alike time boxes with only separators between them.
        auto* week = new QGridLayout;
        week->addWidget(new QLabel("Mittwoch"), 0, 0);
        for (int range = 0; range < 2; ++range) {
            auto* box = new QWidget;
            auto* times = new QHBoxLayout(box);
            for (int field = 0; field < 2; ++field) {
                if (field == 1) times->addWidget(new QLabel(":"));
                times->addWidget(clock[range][field]);
            }
            week->addWidget(box, 0, range + 1);
        }
        layout->addLayout(week);

        // A table without any label.
        auto* bare = new QGridLayout;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                bare->addWidget(r == 1 && c == 2 ? plain : new QLineEdit, r, c);
        layout->addLayout(bare);
    }

    QWidget window;
    QLineEdit* threshold = new QLineEdit;
    QLineEdit* delta = new QLineEdit;
    QLineEdit* interval = new QLineEdit;
    QLineEdit* cells[2][2] = {{new QLineEdit, new QLineEdit}, {new QLineEdit, new QLineEdit}};
    QLineEdit* clock[2][2] = {{new QLineEdit, new QLineEdit}, {new QLineEdit, new QLineEdit}};
    QLineEdit* plain = new QLineEdit;
};

TEST(DataExchange, ABadNumberNamesItsField) {
    NamedFields f;
    const std::pair<QLineEdit*, const char*> cases[] = {
        {f.threshold, "Schwelle:"},
        {f.delta, "Delta:"},
        {f.interval, "Intervall:"},
        {f.cells[1][1], "Dienstag, Bis:"},
        {f.cells[0][0], "Montag, Von:"},
        {f.clock[0][1], "Mittwoch, Spalte 2:"},
        {f.clock[1][0], "Mittwoch, Spalte 3:"},
        {f.plain, "Zeile 2, Spalte 3:"},
    };
    for (const auto& [field, name] : cases) {
        field->setText("300");
        ScriptedUi ui;
        DataExchange save(UiOf(TestServices()), &f.window, true);
        int value = 0;
        save.Text(field, value);
        save.MinMax(value, 0, 255);
        ASSERT_EQ(ui.calls.size(), 1u) << name;
        EXPECT_EQ(ui.calls[0].text,
                  std::string(name) + "\nGeben Sie bitte eine ganze Zahl zwischen 0 und 255 ein.");
    }
}

// Look-alike fields: the upper end of a range named by the caption its row opens with, never by
// the unit before it; the same captions in two channels told apart by their groups' titles.
TEST(DataExchange, LookAlikeFieldsGetNamesOfTheirOwn) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* limits = new QHBoxLayout;
    QLineEdit* lower = new QLineEdit;
    QLineEdit* upper = new QLineEdit;
    limits->addWidget(new QLabel("Dimmgrenzen:"));
    limits->addWidget(lower);
    limits->addWidget(new QLabel("% bis:"));
    limits->addWidget(upper);
    limits->addWidget(new QLabel("%"));
    column->addLayout(limits);
    QLineEdit* switchPoint[2] = {};
    QLineEdit* maximum[2] = {};
    for (int channel = 0; channel < 2; ++channel) {
        auto* group = new QGroupBox(channel == 0 ? "Kanal A" : "Kanal B");
        auto* grid = new QGridLayout(group);
        grid->addWidget(new QLabel("Messwert:"), 0, 0);
        grid->addWidget(new QLineEdit, 0, 1);
        grid->addWidget(new QLabel("bis:"), 0, 2);
        grid->addWidget(maximum[channel] = new QLineEdit, 0, 3);
        grid->addWidget(new QLabel("Schaltpunkt:"), 1, 0);
        grid->addWidget(switchPoint[channel] = new QLineEdit, 1, 1);
        column->addWidget(group);
    }
    const std::pair<QLineEdit*, QString> cases[] = {
        {lower, "Dimmgrenzen:"},
        {upper, "Dimmgrenzen bis:"},
        {switchPoint[0], "Schaltpunkt Kanal A:"},
        {switchPoint[1], "Schaltpunkt Kanal B:"},
        {maximum[0], "Messwert bis Kanal A:"},
        {maximum[1], "Messwert bis Kanal B:"},
    };
    // Named one by one or all together, alike.
    const FieldNames names(&window);
    for (const auto& [field, name] : cases) {
        EXPECT_EQ(FieldName(field).toStdString(), name.toStdString());
        EXPECT_EQ(names.Of(field).toStdString(), name.toStdString());
    }
}

// A window that asks for one value without a label before it ("Wert  eingeben": a field, "%"
// behind it) names the field by its title; beside another field, or with a label, it does not.
TEST(DataExchange, ALoneFieldWithoutALabelGoesByTheWindowsTitle) {
    struct Window {
        QWidget window;
        QLineEdit* field = new QLineEdit;
        Window(bool labelled, bool another, bool anotherHidden) {
            window.setWindowTitle("Wert  eingeben");
            auto* row = new QHBoxLayout(&window);
            if (labelled) row->addWidget(new QLabel("Helligkeit:"));
            row->addWidget(field);
            row->addWidget(new QLabel("%"));
            if (another) {
                auto* other = new QLineEdit;
                row->addWidget(other);
                other->setHidden(anotherHidden);
            }
        }
    };
    const struct {
        bool labelled, another, anotherHidden;
        const char* name;
    } cases[] = {
        {false, false, false, "Wert  eingeben"},
        {true, false, false, "Helligkeit:"},
        {false, true, false, ""},
        {false, true, true, "Wert  eingeben"},
    };
    for (const auto& c : cases) {
        Window w(c.labelled, c.another, c.anotherHidden);
        EXPECT_EQ(FieldName(w.field).toStdString(), c.name)
            << c.labelled << c.another << c.anotherHidden;
        EXPECT_EQ(FieldNames(&w.window).Of(w.field).toStdString(), c.name)
            << c.labelled << c.another << c.anotherHidden;
    }
    // The message about it carries the name on its first line.
    Window w(false, false, false);
    EXPECT_EQ(NamedFieldMessage(w.field, "Geben Sie bitte eine ganze Zahl ein.").toStdString(),
              "Wert  eingeben:\nGeben Sie bitte eine ganze Zahl ein.");
}

}  // namespace data_exchange_field_names

// A control the user changed and brought back to what it showed at opening is untouched: its OK
// writes back the stored value, also one the control cannot show (255 shown ticked, a code no
// list holds). It is, too, in a window that reads its controls at every change, which has stored
// the way forth before the control comes back.
TEST(UserTouch, AControlBroughtBackToWhatItShowedIsUntouched) {
    struct Case {
        const char* what;
        std::function<void(Form&)> forth;
        std::function<void(Form&)> back;
    };
    const auto type = [](QLineEdit* edit, const char* text) {
        edit->setText(QString::fromLatin1(text));
        emit edit->textEdited(edit->text());
    };
    const auto choose = [](QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    const Case cases[] = {
        {"check box clicked twice", [](Form& f) { f.enabled->click(); },
         [](Form& f) { f.enabled->click(); }},
        {"line edit typed and typed back", [&](Form& f) { type(f.count, "13"); },
         [&](Form& f) { type(f.count, "12"); }},
        {"real edit typed and typed back", [&](Form& f) { type(f.setPoint, "22"); },
         [&](Form& f) { type(f.setPoint, "21,5"); }},
        {"combo chosen and chosen back", [&](Form& f) { choose(f.items, 0); },
         [&](Form& f) { choose(f.items, 2); }},
        {"slider stepped and stepped back",
         [](Form& f) { f.slider->triggerAction(QAbstractSlider::SliderSingleStepSub); },
         [](Form& f) { f.slider->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"radio clicked away and back", [](Form& f) { f.radioC->click(); },
         [](Form& f) { f.radioB->click(); }},
    };
    for (const bool readBetween : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (readBetween ? ", read between" : ""));
            Form form;
            // Values the controls cannot show as they are: 255 in a box, a code no list holds, a
            // slider position beyond its end, a set point finer than its text.
            Values values;
            values.enabled = 255;
            values.kind = 77;
            values.slider = 200;
            values.setPoint = 21.5f;
            ASSERT_TRUE(Load(form, values));
            Values saved = values;
            c.forth(form);
            if (readBetween) {
                ASSERT_TRUE(Save(form, saved));
            }
            c.back(form);
            ASSERT_TRUE(Save(form, saved));
            EXPECT_EQ(saved.enabled, 255);
            EXPECT_EQ(saved.count, 12);
            EXPECT_EQ(saved.setPoint, 21.5f);
            EXPECT_EQ(saved.kind, 77);
            EXPECT_EQ(saved.item, 2);
            EXPECT_EQ(saved.slider, 200);
            EXPECT_EQ(saved.radio, 1);
        }
    }
}

// Forth, read, back: the window that reads at every change stores the change while it shows,
// and the stored value again once the control is back; a fill of the window from its members in
// between does not make the changed value the opening one.
TEST(UserTouch, AWindowReadingAtEveryClickFollowsTheBoxAndGetsTheStoredValueBack) {
    Form form;
    Values values;
    values.enabled = 255;
    ASSERT_TRUE(Load(form, values));
    form.enabled->click();
    ASSERT_TRUE(Save(form, values));
    EXPECT_EQ(values.enabled, 0);
    ASSERT_TRUE(Load(form, values));  // the window shows its members again
    form.enabled->click();
    ASSERT_TRUE(Save(form, values));
    EXPECT_EQ(values.enabled, 255);
    form.enabled->click();
    ASSERT_TRUE(Save(form, values));
    EXPECT_EQ(values.enabled, 0);
}

TEST(UserTouch, AThreeStateBoxStoresWhatTheClicksLeftShown) {
    const struct {
        int clicks;
        int stored;
    } cases[] = {{1, 1}, {2, 0}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicks);
        for (const bool readEveryClick : {false, true}) {
            SCOPED_TRACE(readEveryClick ? "read at every click" : "read at OK");
            Form form;
            Values values;
            values.enabled = 2;
            ASSERT_TRUE(Load(form, values));
            EXPECT_EQ(form.enabled->checkState(), Qt::PartiallyChecked);
            for (int i = 0; i < c.clicks; ++i) {
                form.enabled->click();
                if (readEveryClick) {
                    ASSERT_TRUE(Save(form, values));
                }
            }
            ASSERT_TRUE(Save(form, values));
            EXPECT_EQ(values.enabled, c.stored);
        }
    }
}

// A whole number kept in steps (milliseconds kept in tenths of a second) is taken on a step and
// refused between two with the steps beside it, naming the field; a stored value between steps
// that the user left alone stays as it is.
TEST(DataExchange, AWholeNumberBetweenItsStepsIsRefusedWithTheTwoBesideIt) {
    const struct {
        const char* typed;
        const char* message;  // null: taken
    } cases[] = {
        {"200", nullptr},
        {"0", nullptr},
        {"150", "Pause:\nDieser Wert lässt sich nicht genau speichern. Geben Sie bitte 100 oder "
                "200 ein."},
        {"5", "Pause:\nDieser Wert lässt sich nicht genau speichern. Geben Sie bitte 0 oder 100 "
              "ein."},
        {"-150", "Pause:\nDieser Wert lässt sich nicht genau speichern. Geben Sie bitte -200 oder "
                 "-100 ein."},
        {nullptr, nullptr},  // untouched: the stored 50 stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "untouched");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel("Pause:");
        auto* pause = Numbered(new QLineEdit, 1001);
        label->setBuddy(pause);
        layout->addWidget(label);
        layout->addWidget(pause);
        int value = 50;
        const auto exchange = [&](bool saving) {
            DataExchange dx(UiOf(TestServices()), &window, saving);
            dx.Text(1001, value);
            dx.MultipleOf(value, 100);
            return !dx.Failed();
        };
        ASSERT_TRUE(exchange(false));
        if (c.typed) {
            pause->setText(c.typed);
            MarkTouched(pause);
        }
        ScriptedUi ui;
        const bool taken = exchange(true);
        if (!c.message) {
            EXPECT_TRUE(taken);
            EXPECT_TRUE(ui.calls.empty());
            EXPECT_EQ(value, c.typed ? QString(c.typed).toInt() : 50);
            continue;
        }
        EXPECT_FALSE(taken);
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, c.message);
    }
}

// A float is judged by the digits typed, not by the double they make: twenty nines read as 1e20,
// a float's shortest decimal, yet no float holds them, nor 1e20 itself. Taken are the digits the
// field shows for a float and every digit a float holds.
TEST(DataExchange, AFloatIsTakenOnlyWhenItsTypedDigitsAreAFloats) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {
        {"99999999999999999999", false},
        {"0,10000000000000000001", false},
        {"16777217", false},
        {"1e20", false},
        {"1,0E+20", false},
        {"100000000000", false},
        {"100000002004087734272", true},
        {"1,00000002004087734272E+20", true},
        {"99999997952", true},
        {"0,1", true},
        {"0,100000001490116119384765625", true},
        {"-0", true},
        {"000,50", true},
    };
    for (const auto& c : cases) {
        float value = 0;
        EXPECT_EQ(ReadFloat(c.typed, value), c.taken) << c.typed;
    }
}

// A float field's refusal offers what, typed, the field takes and shows again as typed: the
// floats beside a value no float holds (judged by the digits: the double of nineteen digits may be
// a float itself), and the largest float as the range's end, with all their digits where the
// message writes a power of ten.
TEST(DataExchange, AFloatRefusalOffersValuesTheFieldTakesAndShowsAsTyped) {
    const struct {
        const char* typed;
        const char* offer;
    } cases[] = {
        {"99999999999999999999",
         "bitte 9,9999993207994712064E+19 oder 1,00000002004087734272E+20 ein"},
        {"-9223372036854775809",
         "bitte -9,223373136366403584E+18 oder -9,223372036854775808E+18 ein"},
        {"100000000000", "bitte 99999997952 oder 100000006144 ein"},
        {"3,4028235E+38",
         "zwischen -3,4028234663852885981170418348451692544E+38 und "
         "3,4028234663852885981170418348451692544E+38 ein"},
    };
    // A number of the message as the digits it stands for, without a power of ten.
    const auto written = [](const QString& number) {
        const qsizetype e = number.indexOf(QLatin1Char('E'));
        if (e < 0) return number;
        QString digits = number.left(e);
        const bool negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(QLatin1Char('-'));
        const qsizetype comma = digits.indexOf(QLatin1Char(','));
        const int places = comma < 0 ? 0 : static_cast<int>(digits.size() - comma - 1);
        digits.remove(QLatin1Char(','));
        digits += QString(number.mid(e + 1).toInt() - places, QLatin1Char('0'));
        return negative ? QLatin1Char('-') + digits : digits;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel("Float:");
        auto* field = Numbered(new QLineEdit, 1001);
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field);
        float value = 0;
        const auto exchange = [&](bool saving) {
            DataExchange dx(UiOf(TestServices()), &window, saving);
            dx.Text(1001, value);
            return !dx.Failed();
        };
        ASSERT_TRUE(exchange(false));
        field->setText(c.typed);
        MarkTouched(field);
        QString message;
        {
            ScriptedUi ui;
            EXPECT_FALSE(exchange(true));
            ASSERT_EQ(ui.calls.size(), 1u);
            message = QString::fromStdString(ui.calls[0].text);
        }
        EXPECT_TRUE(message.contains(c.offer)) << message.toStdString();
        static const QRegularExpression number(QStringLiteral("-?\\d+(?:,\\d+)?(?:E[+-]\\d+)?"));
        for (auto it = number.globalMatch(message.section(QLatin1Char('\n'), 1)); it.hasNext();) {
            const QString offered = it.next().captured();
            SCOPED_TRACE(offered.toStdString());
            field->setText(offered);
            MarkTouched(field);
            ScriptedUi ui;
            EXPECT_TRUE(exchange(true));
            EXPECT_TRUE(ui.calls.empty());
            ASSERT_TRUE(exchange(false));
            EXPECT_EQ(field->text(), written(offered));
        }
    }
}
