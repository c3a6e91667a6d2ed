// A text field refuses a letter that the code page its text is stored in cannot hold, whether it
// is typed, pasted or dropped: the field keeps what it held, and the message names the field and
// the letter. Without the refusal "Licht שלום" would be saved as "Licht ????".

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QWidget>

#include "UiTestSupport.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldLetters.h"
#include "ui/TextEdit.h"
#include "ui/UserTouch.h"

namespace field_letters_test {
namespace {

const QString kForeign = QStringLiteral("Licht שלום");

// A window of the test's program with a field of every kind the program has: line edit, masked
// line edit, editable combo box, multi-line field and table cell. Made `inNoProgram`, the window
// lies in no program.
struct Fields {
    explicit Fields(bool inNoProgram = false) {
        if (!inNoProgram) InTestProgram(window);
        auto* form = new QFormLayout(&window);
        form->addRow("Name:", name);
        form->addRow("Passwort:", password);
        form->addRow("Raum:", room);
        form->addRow("Notiz:", note);
        // Table cells as the program's windows have them: a column of fields under its header.
        auto* table = new QGridLayout;
        table->addWidget(new QLabel("Anzeigetext"), 0, 0);
        table->addWidget(new QLineEdit("Flur"), 1, 0);
        table->addWidget(cell, 2, 0);
        form->addRow(table);
        password->setEchoMode(QLineEdit::Password);
        room->setEditable(true);
        room->addItems({"Küche", "Flur"});
        cell->setText("Flur");
        name->setText("Flur");
        password->setText("geheim");
        note->setPlainText("Flur");
        window.show();
    }
    QWidget window;
    QLineEdit* name = new QLineEdit;
    QLineEdit* password = new QLineEdit;
    QComboBox* room = new QComboBox;
    PlainTextEdit* note = new PlainTextEdit;
    QLineEdit* cell = new QLineEdit;
};

QString TextOf(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->toPlainText();
    return {};
}

void PutCursorAtEnd(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->end(false);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) plain->moveCursor(QTextCursor::End);
}

// Types the text key by key, as a keyboard with these letters gives it.
void Type(QWidget* field, const QString& text) {
    PutCursorAtEnd(field);
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &release);
    }
}

void Paste(QWidget* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    PutCursorAtEnd(field);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void Drop(QWidget* field, const QString& text) {
    QWidget* target = field;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) target = plain->viewport();
    QMimeData data;
    data.setText(text);
    const QPoint at(4, 4);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// The messages shown once no refusal waits (a typed letter's waits for the keys to rest) and
// the event loop has nothing more to do.
std::vector<std::string> MessagesAfter(ScriptedUi& ui) {
    EXPECT_TRUE(RunLoopUntil([] { return !LetterRefusalWaits(); }, 30000))
        << "a refusal never told";
    RunLoop(20);
    std::vector<std::string> texts;
    for (const auto& call : ui.calls) {
        if (call.kind == "message") texts.push_back(call.text);
    }
    return texts;
}

const std::string kFileRefusal =
    "Das Zeichen „ש“ lässt sich in der Projektdatei nicht speichern (Zeichensatz Windows-1252). "
    "Geben Sie bitte ein anderes Zeichen ein.";

class FieldLetters : public ::testing::Test {
protected:
    void SetUp() override { GuardFieldLetters(); }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(FieldLetters, EveryFieldKindRefusesALetterTheFileCannotKeepHoweverItComes) {
    Fields f;
    const struct {
        const char* kind;
        std::function<QWidget*()> field;
        std::string message;  // after the field's name
    } kinds[] = {
        {"line edit", [&] { return f.name; }, "Name:\n" + kFileRefusal},
        {"editable combo box", [&] { return f.room->lineEdit(); }, "Raum:\n" + kFileRefusal},
        {"multi-line field", [&] { return f.note; }, "Notiz:\n" + kFileRefusal},
        {"table cell", [&] { return f.cell; }, "Anzeigetext, Zeile 2:\n" + kFileRefusal},
        // A masked field's letters stay unshown.
        {"masked field", [&] { return f.password; },
         "Passwort:\nEin eingegebenes Zeichen lässt sich nicht speichern (Zeichensatz "
         "Windows-1252). Geben Sie bitte ein anderes Zeichen ein."},
    };
    const struct {
        const char* way;
        void (*put)(QWidget*, const QString&);
    } ways[] = {{"typed", Type}, {"pasted", Paste}, {"dropped", Drop}};
    for (const auto& kind : kinds) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(kind.kind) + ", " + way.way);
            QWidget* field = kind.field();
            ASSERT_NE(field, nullptr);
            const QString before = TextOf(field);
            ScriptedUi ui;
            way.put(field, kForeign);
            const QString after = TextOf(field);
            // What came before the refused letter may stay; the letter and what follows do not.
            EXPECT_TRUE(after == before || (way.put == Type && after == before + "Licht "))
                << after.toStdString();
            EXPECT_EQ(MessagesAfter(ui), std::vector<std::string>{kind.message});
        }
    }
}

// A field no program's window holds has nobody to tell a refusal to: its letter is refused all
// the same, and no program hears of it.
TEST_F(FieldLetters, AFieldInNoProgramRefusesTheLetterTellingNobody) {
    Fields f(true);
    ScriptedUi ui;
    for (const auto put : {Type, Paste}) {
        put(f.name, " " + kForeign);
        EXPECT_FALSE(f.name->text().contains(kForeign.back())) << f.name->text().toStdString();
        EXPECT_TRUE(MessagesAfter(ui).empty());
    }
}

TEST_F(FieldLetters, WhatTheCodePagesHoldIsTakenAsBefore) {
    Fields f;
    ScriptedUi ui;
    Paste(f.name, " Küche € ½");
    Type(f.note, " Grüße");
    EXPECT_EQ(f.name->text(), "Flur Küche € ½");
    EXPECT_EQ(f.note->toPlainText(), "Flur Grüße");
    EXPECT_TRUE(MessagesAfter(ui).empty());
}

// Another program may offer its text as markdown (first, or alone): a multi-line field takes the
// markdown's letters as well, so they are checked as any pasted or dropped text is.
TEST_F(FieldLetters, AMultiLineFieldRefusesAForeignLetterOfferedAsMarkdown) {
    const struct {
        const char* offer;
        bool withPlainText;
    } offers[] = {{"markdown only", false}, {"markdown first, plain text without the letter", true}};
    for (const auto& offer : offers) {
        SCOPED_TRACE(offer.offer);
        Fields f;
        ScriptedUi ui;
        auto* data = new QMimeData;
        data->setData("text/markdown", kForeign.toUtf8());
        if (offer.withPlainText) data->setText("Licht");
        QGuiApplication::clipboard()->setMimeData(data);
        PutCursorAtEnd(f.note);
        QTest::keyClick(f.note, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f.note->toPlainText(), "Flur");
        EXPECT_EQ(MessagesAfter(ui), std::vector<std::string>{"Notiz:\n" + kFileRefusal});
    }
}

// A markdown writes a letter as an entity too ("&#1513;" is "ש"): the field takes the letter the
// entity stands for, so that letter is checked, not the entity's own plain characters.
TEST_F(FieldLetters, AMultiLineFieldRefusesAForeignLetterAMarkdownEntityStandsFor) {
    for (const char* markdown : {" Licht &#1513;", " Licht &#x5E9;"}) {
        SCOPED_TRACE(markdown);
        Fields f;
        ScriptedUi ui;
        auto* data = new QMimeData;
        data->setData("text/markdown", QByteArray(markdown));
        QGuiApplication::clipboard()->setMimeData(data);
        PutCursorAtEnd(f.note);
        QTest::keyClick(f.note, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f.note->toPlainText(), "Flur");
        EXPECT_EQ(MessagesAfter(ui), std::vector<std::string>{"Notiz:\n" + kFileRefusal});
    }
}

// A refused letter typed in the middle of a word: the letters typed after it, at a typist's pace,
// all reach the field, and the refusal is told once, when the keys rest. A box opened between two
// keys would take the rest of the word.
TEST_F(FieldLetters, TheLettersTypedAfterARefusedOneReachTheField) {
    const struct {
        const char* kind;
        std::function<QWidget*(Fields&)> field;
        std::string name;
    } kinds[] = {
        {"line edit", [](Fields& f) { return f.name; }, "Name:\n"},
        {"multi-line field", [](Fields& f) { return f.note; }, "Notiz:\n"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        Fields f;
        QWidget* field = kind.field(f);
        ScriptedUi ui;
        PutCursorAtEnd(field);
        for (const QChar letter : QStringLiteral(" Łazienka")) {
            Type(field, QString(letter));
            RunLoop(1);  // the loop turns between two keys, as it does for a typist
            EXPECT_TRUE(ui.calls.empty()) << "told while the keys still come";
        }
        EXPECT_EQ(MessagesAfter(ui),
                  std::vector<std::string>{
                      kind.name + "Das Zeichen „Ł“ lässt sich in der Projektdatei nicht speichern "
                                  "(Zeichensatz Windows-1252). Geben Sie bitte ein anderes Zeichen "
                                  "ein."});
        EXPECT_EQ(TextOf(field), "Flur azienka");
    }
}

// While a typed letter's refusal waits, what would end the edit (Enter on the window's default
// button, a click, a shortcut) brings the refusal at once and does nothing else: the user reads
// why a letter is missing before the text is taken. Done again afterwards, it does its work.
TEST_F(FieldLetters, WhatWouldEndTheEditBringsAWaitingRefusalInsteadOfEndingIt) {
    const struct {
        const char* way;
        std::function<void(Fields&, QPushButton&)> act;
    } ways[] = {
        {"Enter", [](Fields& f, QPushButton&) { QTest::keyClick(f.name, Qt::Key_Return); }},
        {"click", [](Fields&, QPushButton& take) { QTest::mouseClick(&take, Qt::LeftButton); }},
        {"shortcut", [](Fields& f, QPushButton&) {
             QTest::keyClick(f.name, Qt::Key_S, Qt::ControlModifier);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Fields f;
        auto* take = new QPushButton("Übernehmen", &f.window);
        take->show();
        int taken = 0;
        QObject::connect(take, &QPushButton::clicked, [&taken] { ++taken; });
        QObject::connect(f.name, &QLineEdit::returnPressed, [&taken] { ++taken; });
        auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &f.window);
        QObject::connect(save, &QShortcut::activated, [&taken] { ++taken; });
        f.window.activateWindow();
        f.name->setFocus();
        ASSERT_TRUE(RunLoopUntil([&] { return f.name->hasFocus(); }));
        ScriptedUi ui;
        Type(f.name, QStringLiteral("Ła"));
        ASSERT_TRUE(LetterRefusalWaits());
        way.act(f, *take);
        ASSERT_EQ(MessagesAfter(ui).size(), 1u);
        EXPECT_EQ(taken, 0) << "the edit ended before the refusal was told";
        EXPECT_EQ(f.name->text(), "Flura");
        way.act(f, *take);
        RunLoop(20);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(ui.calls.size(), 1u);
    }
}

// A letter written as its base and a combining mark ("u" and U+0308, as some programs and file
// systems hand out "ü") is the letter the file keeps: a field takes it as that one letter, not a
// refusal of a mark standing alone.
TEST_F(FieldLetters, ALetterGivenAsBaseAndMarkIsTakenAsTheLetter) {
    const QString decomposed = QStringLiteral(" Ku\u0308che");
    const struct {
        const char* kind;
        std::function<QWidget*(Fields&)> field;
    } kinds[] = {
        {"line edit", [](Fields& f) { return f.name; }},
        {"editable combo box", [](Fields& f) { return f.room->lineEdit(); }},
        {"table cell", [](Fields& f) { return f.cell; }},
        {"multi-line field", [](Fields& f) { return f.note; }},
    };
    for (const auto& kind : kinds) {
        for (const auto& way : {Paste, Drop}) {
            SCOPED_TRACE(std::string(kind.kind) + (way == Paste ? ", pasted" : ", dropped"));
            Fields f;
            QWidget* field = kind.field(f);
            const QString before = TextOf(field);
            ScriptedUi ui;
            way(field, decomposed);
            EXPECT_TRUE(MessagesAfter(ui).empty());
            // A drop puts it where it falls, a paste at the cursor.
            const QString taken = QStringLiteral(" Küche");
            EXPECT_TRUE(TextOf(field) == before + taken || TextOf(field) == taken + before)
                << TextOf(field).toStdString();
        }
    }
    // A text kept as typed (a file's name) stays as the other program spelt it.
    Fields f;
    KeepFieldsUnencoded(&f.window);
    ScriptedUi ui;
    Paste(f.name, decomposed);
    Paste(f.note, decomposed);
    EXPECT_EQ(f.name->text(), "Flur" + decomposed);
    EXPECT_EQ(f.note->toPlainText(), "Flur" + decomposed);
    EXPECT_TRUE(MessagesAfter(ui).empty());
}

// A device's texts go into its own code page as well as into the file's; a setting kept as typed
// goes into none; what the program fills in itself is shown as it is.
TEST_F(FieldLetters, EachFieldIsCheckedAgainstTheCodePagesItsTextGoesInto) {
    Fields f;
    SetDeviceTextCodePage(&f.window, CodePage::Cp1250);
    ScriptedUi ui;
    Paste(f.name, " España");
    EXPECT_EQ(f.name->text(), "Flur");
    EXPECT_EQ(MessagesAfter(ui),
              std::vector<std::string>{
                  "Name:\nDas Zeichen „ñ“ lässt sich im Gerät nicht speichern (Zeichensatz "
                  "Windows-1250 des Geräts). Geben Sie bitte ein anderes Zeichen ein."});

    ui.calls.clear();
    Paste(f.name, " Łódź");  // the device has it, the file does not
    EXPECT_EQ(f.name->text(), "Flur");
    ASSERT_EQ(MessagesAfter(ui).size(), 1u);
    EXPECT_NE(ui.calls[0].text.find("„Ł“ lässt sich in der Projektdatei"), std::string::npos);

    ui.calls.clear();
    KeepFieldsUnencoded(&f.window);
    Paste(f.name, " " + kForeign);
    EXPECT_EQ(f.name->text(), "Flur " + kForeign);
    f.note->setPlainText(kForeign);
    EXPECT_TRUE(MessagesAfter(ui).empty());

    SetDeviceTextCodePage(&f.window, CodePage::Cp1252);
    f.name->setText(kForeign);
    EXPECT_EQ(f.name->text(), kForeign);
    EXPECT_TRUE(MessagesAfter(ui).empty());
}

// The data exchange reads a field with the same rule: a text that came in past the field's own
// guard is refused by the field's name, and the member keeps what it held.
TEST_F(FieldLetters, DataExchangeRefusesAnUnkeptLetterAndKeepsTheMember) {
    Fields f;
    QString shown = "Flur";
    {
        DataExchange load(UiOf(TestServices()), &f.window, false);
        load.Text(f.name, shown);
    }
    f.name->setText(kForeign);
    MarkTouched(f.name);
    ScriptedUi ui;
    DataExchange save(UiOf(TestServices()), &f.window, true);
    save.Text(f.name, shown);
    EXPECT_TRUE(save.Failed());
    EXPECT_EQ(shown, "Flur");
    EXPECT_EQ(MessagesAfter(ui), std::vector<std::string>{"Name:\n" + kFileRefusal});
}

// A field the data exchange reads as a number is no text the file stores: a minus sign no code
// page holds ("−", as documents write it) passes the letter guard and is refused by the number
// check, by the field's name; a text field beside it still refuses it as a letter.
TEST_F(FieldLetters, ANumberFieldLeavesAForeignMinusToItsNumberCheck) {
    const QString minusFive = QStringLiteral("\u22125");
    struct Members {
        int whole = 7;
        double real = 21.5;
        int choice = 3;
        QString text = "Flur";
    };
    const struct {
        const char* kind;
        std::function<void(DataExchange&, Fields&, Members&)> exchange;
        std::function<QWidget*(Fields&)> typed;  // where the user types
        std::string message;                     // at typing (letter) or at saving (number)
        bool atTyping;
    } kinds[] = {
        {"whole number", [](DataExchange& dx, Fields& f, Members& m) { dx.Text(f.name, m.whole); },
         [](Fields& f) { return f.name; }, "Name:\nGeben Sie bitte eine ganze Zahl ein.", false},
        {"real number", [](DataExchange& dx, Fields& f, Members& m) { dx.Text(f.cell, m.real); },
         [](Fields& f) { return f.cell; }, "Anzeigetext, Zeile 2:\nGeben Sie bitte eine Zahl ein.",
         false},
        {"number in an editable combo box",
         [](DataExchange& dx, Fields& f, Members& m) { dx.Text(f.room, m.choice); },
         [](Fields& f) { return f.room->lineEdit(); },
         "Raum:\nGeben Sie bitte eine ganze Zahl ein.", false},
        {"text", [](DataExchange& dx, Fields& f, Members& m) { dx.Text(f.name, m.text); },
         [](Fields& f) { return f.name; },
         "Name:\nDas Zeichen „−“ lässt sich in der Projektdatei nicht speichern (Zeichensatz "
         "Windows-1252). Geben Sie bitte ein anderes Zeichen ein.",
         true},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        Fields f;
        Members members;
        {
            DataExchange load(UiOf(TestServices()), &f.window, false);
            kind.exchange(load, f, members);
        }
        QWidget* field = kind.typed(f);
        auto* line = qobject_cast<QLineEdit*>(field);
        ASSERT_NE(line, nullptr);
        line->clear();
        ScriptedUi ui;
        Type(field, minusFive);
        if (kind.atTyping) {
            EXPECT_EQ(MessagesAfter(ui), std::vector<std::string>{kind.message});
            EXPECT_FALSE(line->text().contains(minusFive.front())) << line->text().toStdString();
            continue;
        }
        EXPECT_TRUE(MessagesAfter(ui).empty());
        EXPECT_EQ(line->text(), minusFive);
        DataExchange save(UiOf(TestServices()), &f.window, true);
        kind.exchange(save, f, members);
        EXPECT_TRUE(save.Failed());
        EXPECT_EQ(members.whole + members.choice, 10);
        EXPECT_EQ(members.real, 21.5);
        EXPECT_EQ(MessagesAfter(ui), std::vector<std::string>{kind.message});
    }
}

}  // namespace
}  // namespace field_letters_test

