#include "ui/FieldLetters.h"

#include <algorithm>
#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QValidator>
#include <QVariant>

#include "platform/ProgramServices.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/Dialog.h"
#include "ui/FieldName.h"
#include "ui/UiStrings.h"

namespace {

constexpr char kCodePageProperty[] = "zkTextCodePage";
constexpr char kNumberField[] = "zkNumberField";
constexpr int kUnencoded = 0;

struct FieldCodePage {
    CodePage cp;
    bool device;
};

// The code pages the field's text is stored in: the file's, and the device's that the field's
// nearest holder names. A file dialog's names and a holder kept unencoded take any letter.
std::vector<FieldCodePage> CodePagesOf(const QWidget* field) {
    for (const QWidget* w = field; w; w = w->parentWidget()) {
        if (qobject_cast<const QFileDialog*>(w)) return {};
        const QVariant own = w->property(kCodePageProperty);
        if (!own.isValid()) continue;
        if (own.toInt() == kUnencoded) return {};
        return {{kFileCodePage, false}, {static_cast<CodePage>(own.toInt()), true}};
    }
    return {{kFileCodePage, false}};
}

bool Masked(const QWidget* field) {
    const auto* line = qobject_cast<const QLineEdit*>(field);
    return line && line->echoMode() != QLineEdit::Normal;
}

// The program whose window holds the field tells the refusal. A field that lies in no program
// has nobody to tell it to: its letter is refused all the same, silently.
void ShowRefusal(QWidget* field, const LetterRefusal& refusal) {
    if (ProgramServices* program = ProgramOfWidget(field)) {
        const QString message =
            FormatNumbered(QStr(LoadString(refusal.stringId)), refusal.arg1, refusal.arg2);
        UiOf(*program).MessageBox(refusal.stringId, StdStr(NamedFieldMessage(field, message)),
                                  MB_OK | MB_ICONWARNING);
    }
    // The user goes on typing where the letter was refused.
    if (field->isVisible()) field->setFocus(Qt::OtherFocusReason);
}

// How long the keys rest before the refusal of a typed letter is told.
constexpr int kTypingPauseMs = 1000;

// A key that moves in the text, corrects it, or is a modifier or a dead key alone.
bool IsEditingKey(int key) {
    switch (key) {
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Left: case Qt::Key_Right:
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Insert: case Qt::Key_Shift:
        case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
        case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_Multi_key:
            return true;
        default:
            return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

// A key that goes on with the typing: a letter (also one typed with AltGr, which some systems
// give as Ctrl+Alt) or an editing key. Anything else (Enter, Tab, Esc, a shortcut, a mnemonic,
// a function key) ends it.
bool GoesOnTyping(const QKeyEvent& key) {
    if (IsEditingKey(key.key())) return true;
    const QString text = key.text();
    if (text.isEmpty() || text.front() < QLatin1Char(' ') || text.front() == QChar(0x7f))
        return false;
    const Qt::KeyboardModifiers mods = key.modifiers();
    const bool control = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    return (!control && !alt && !(mods & Qt::MetaModifier)) || (control && alt);
}

// Tells a refusal without taking the keys that follow it. A box opened between two keys would
// take the rest of the word: the refusal of a typed letter waits until the keys rest, and the
// keys typed meanwhile reach the field. Whatever would end the edit instead (Enter, Tab, Esc, a
// shortcut, a click) brings the refusal at once and does nothing itself, so that nothing is
// taken or closed before the user has read why a letter is missing. One refusal for a burst of
// refused keys; a refusal of a paste or a drop follows once the event at hand is over.
class RefusalHerald : public QObject {
public:
    static RefusalHerald& Instance() {
        // An event filter of the application object, which owns it; the refusal it holds waits
        // only until the keys at hand rest.
        static QPointer<RefusalHerald> herald;
        if (!herald) {
            herald = new RefusalHerald(qApp);
            qApp->installEventFilter(herald);
        }
        return *herald;
    }

    void Refuse(QWidget* field, const LetterRefusal& refusal) {
        if (!field_) {
            field_ = field;
            refusal_ = refusal;
        }
        // A modal box inside the refused edit would run under the field's own handling of it.
        pause_.start(lastInputTyped_ ? kTypingPauseMs : 0);
    }
    bool Waiting() const { return !field_.isNull(); }
    bool Telling() const { return telling_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        NoteInput(*event);
        if (!field_) return false;
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                if (GoesOnTyping(static_cast<QKeyEvent&>(*event))) return false;
                // Taken as a key press, so that no shortcut runs; the press is held back below.
                event->accept();
                return true;
            case QEvent::KeyPress:
                if (GoesOnTyping(static_cast<QKeyEvent&>(*event))) {
                    pause_.start(kTypingPauseMs);
                    return false;
                }
                return TellInstead();
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return TellInstead();
            default:
                return false;
        }
    }

private:
    explicit RefusalHerald(QObject* parent) : QObject(parent) {
        pause_.setSingleShot(true);
        connect(&pause_, &QTimer::timeout, this, [this] { TellOnceInputIsTaken(); });
    }

    // Whether the input being handled is typing: a refusal that comes of it waits for the keys
    // to rest. It is forgotten once the event is over.
    void NoteInput(const QEvent& event) {
        bool typed = false;
        if (event.type() == QEvent::KeyPress) {
            typed = GoesOnTyping(static_cast<const QKeyEvent&>(event));
        } else if (event.type() == QEvent::InputMethod) {
            typed = !static_cast<const QInputMethodEvent&>(event).commitString().isEmpty();
        }
        if (!typed || lastInputTyped_) return;
        lastInputTyped_ = true;
        QMetaObject::invokeMethod(
            this, [this] { lastInputTyped_ = false; }, Qt::QueuedConnection);
    }

    // The key or click that would end the edit is held back; the refusal comes first.
    bool TellInstead() {
        pause_.start(0);
        return true;
    }

    void TellOnceInputIsTaken() {
        // Keys that came while the loop was busy reach the field before the box does.
        QCoreApplication::processEvents();
        if (pause_.isActive() || !field_) return;
        const QPointer<QWidget> field = field_;
        const LetterRefusal refusal = *refusal_;
        field_ = nullptr;
        refusal_.reset();
        const QScopedValueRollback<bool> telling(telling_, true);
        ShowRefusal(field, refusal);
    }

    QTimer pause_;
    QPointer<QWidget> field_;
    std::optional<LetterRefusal> refusal_;
    bool lastInputTyped_ = false;
    bool telling_ = false;
};

void RefuseWhenIdle(QWidget* field, const LetterRefusal& refusal) {
    RefusalHerald::Instance().Refuse(field, refusal);
}

// Whether the field's text goes into a code page: not a number's, not one kept as typed (a file
// name must stay as the file system spells it).
bool KeptInCodePages(const QWidget* field) {
    return !field->property(kNumberField).toBool() && !CodePagesOf(field).empty();
}

// A line edit's guard; the line edit takes a refused edit back itself. The program's own filling
// (setText) is never refused: the line edit counts it as unmodified.
class LetterValidator : public QValidator {
public:
    explicit LetterValidator(QLineEdit* field) : QValidator(field), field_(field) {}

    State validate(QString& input, int& position) const override {
        if (!field_->isModified()) return Acceptable;
        if (KeptInCodePages(field_)) ComposeLetters(input, position);
        const std::optional<LetterRefusal> refusal = RefusedLetter(field_, input);
        if (!refusal) return Acceptable;
        RefuseWhenIdle(field_, *refusal);
        return Invalid;
    }

private:
    // A letter handed out as its base and combining marks ("u" and U+0308, as some programs and
    // file systems give "ü") becomes the one letter the code pages keep. The line edit takes the
    // changed text as set anew, which it counts as unmodified: it is the user's edit all the same.
    void ComposeLetters(QString& input, int& position) const {
        const QString composed = input.normalized(QString::NormalizationForm_C);
        if (composed == input) return;
        position = std::min(static_cast<int>(composed.size()),
                            static_cast<int>(input.left(position)
                                                 .normalized(QString::NormalizationForm_C)
                                                 .size()));
        input = composed;
        QTimer::singleShot(0, field_, [field = QPointer<QLineEdit>(field_)] {
            if (field) field->setModified(true);
        });
    }

    QLineEdit* field_;
};

// Gives every line edit that has no checker of its own the guard before it is first shown. A spin
// box's edit is the spin box's: it takes numbers only.
class LetterGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            auto* line = qobject_cast<QLineEdit*>(watched);
            if (line && !line->validator() &&
                !qobject_cast<QAbstractSpinBox*>(line->parentWidget())) {
                line->setValidator(new LetterValidator(line));
            }
        }
        return false;
    }
};

}  // namespace

void SetDeviceTextCodePage(QWidget* holder, CodePage cp) {
    holder->setProperty(kCodePageProperty, static_cast<int>(cp));
}

void KeepFieldsUnencoded(QWidget* holder) {
    holder->setProperty(kCodePageProperty, kUnencoded);
}

void ExemptNumberField(QWidget* field) {
    field->setProperty(kNumberField, true);
    // An editable combo box is typed into through its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->setProperty(kNumberField, true);
}

std::optional<LetterRefusal> RefusedLetter(const QWidget* field, const QString& text) {
    if (field->property(kNumberField).toBool()) return std::nullopt;
    const std::string utf8 = StdStr(text);
    for (const FieldCodePage& page : CodePagesOf(field)) {
        const std::string letter = FirstUnrepresentable(utf8, page.cp);
        if (letter.empty()) continue;
        const QString codePage = QString::number(static_cast<int>(page.cp));
        if (Masked(field)) return LetterRefusal{kStrUnkeptMaskedLetter, {}, codePage};
        return LetterRefusal{page.device ? kStrUnkeptDeviceLetter : kStrUnkeptFileLetter,
                             QStr(letter), codePage};
    }
    return std::nullopt;
}

QString ComposedLetters(const QWidget* field, const QString& text) {
    return KeptInCodePages(field) ? text.normalized(QString::NormalizationForm_C) : text;
}

bool RefuseUnkeptLetter(QWidget* field, const QString& text) {
    const std::optional<LetterRefusal> refusal = RefusedLetter(field, text);
    if (refusal) RefuseWhenIdle(field, *refusal);
    return refusal.has_value();
}

bool LetterRefusalWaits() {
    return qApp && RefusalHerald::Instance().Waiting();
}

bool TellingLetterRefusal() {
    return qApp && RefusalHerald::Instance().Telling();
}

void GuardFieldLetters() {
    // An event filter of the application object, which owns it; it keeps nothing of its own.
    static QPointer<LetterGuard> guard;
    if (guard || !qApp) return;
    guard = new LetterGuard(qApp);
    qApp->installEventFilter(guard);
    // Sees from the start which input each refusal comes of.
    RefusalHerald::Instance();
}
