#include "ui/FieldLetters.h"

#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>
#include <QVariant>

#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"
#include "ui/UiStrings.h"

namespace {

constexpr char kCodePageProperty[] = "zkTextCodePage";
constexpr char kRefusalPending[] = "zkLetterRefusalPending";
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
        return {{FileCodePage(), false}, {static_cast<CodePage>(own.toInt()), true}};
    }
    return {{FileCodePage(), false}};
}

bool Masked(const QWidget* field) {
    const auto* line = qobject_cast<const QLineEdit*>(field);
    return line && line->echoMode() != QLineEdit::Normal;
}

void ShowRefusal(QWidget* field, const LetterRefusal& refusal) {
    const QString message =
        FormatNumbered(QStr(LoadString(refusal.stringId)), refusal.arg1, refusal.arg2);
    CurrentUi().MessageBox(refusal.stringId, StdStr(NamedFieldMessage(field, message)),
                           MB_OK | MB_ICONWARNING);
    // The user goes on typing where the letter was refused.
    if (field->isVisible()) field->setFocus(Qt::OtherFocusReason);
}

// The message follows once the refused edit is over (a modal box inside a key press would run
// under the field's own handling of it), one for a burst of refused keys.
void RefuseWhenIdle(QWidget* field, const LetterRefusal& refusal) {
    if (field->property(kRefusalPending).toBool()) return;
    field->setProperty(kRefusalPending, true);
    QTimer::singleShot(0, field, [field = QPointer<QWidget>(field), refusal] {
        if (!field) return;
        field->setProperty(kRefusalPending, false);
        ShowRefusal(field, refusal);
    });
}

// A line edit's guard; the line edit takes a refused edit back itself. The program's own filling
// (setText) is never refused: the line edit counts it as unmodified.
class LetterValidator : public QValidator {
public:
    explicit LetterValidator(QLineEdit* field) : QValidator(field), field_(field) {}

    State validate(QString& input, int&) const override {
        if (!field_->isModified()) return Acceptable;
        const std::optional<LetterRefusal> refusal = RefusedLetter(field_, input);
        if (!refusal) return Acceptable;
        RefuseWhenIdle(field_, *refusal);
        return Invalid;
    }

private:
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

bool RefuseUnkeptLetter(QWidget* field, const QString& text) {
    const std::optional<LetterRefusal> refusal = RefusedLetter(field, text);
    if (refusal) RefuseWhenIdle(field, *refusal);
    return refusal.has_value();
}

void GuardFieldLetters() {
    static QPointer<LetterGuard> guard;
    if (guard || !qApp) return;
    guard = new LetterGuard(qApp);
    qApp->installEventFilter(guard);
}
