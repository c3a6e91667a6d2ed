#include "ui/Controls.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>

void SetControlId(QObject* control, int id) {
    control->setObjectName(QString::number(id));
}

int ControlId(const QObject* control) {
    bool ok = false;
    const int id = control->objectName().toInt(&ok);
    return ok ? id : 0;
}

namespace {

// The numbered controls below a window, by number: a data exchange looks up every control of the
// window, and a search of the whole widget tree for each one made large pages slow to fill and
// slow to refresh. The index is taken in the order the tree search goes, so where two controls
// share a number it holds the one that search finds first; a second control given a number the
// index holds is found once the first one goes. An entry counts only while its control exists,
// still carries the number and still sits below the window; a control found that the index
// lacks, or holds moved or gone, takes the index anew.
using ControlIndex = std::unordered_map<int, QPointer<QWidget>>;

std::unordered_map<const QWidget*, ControlIndex>& Indexes() {
    static auto* indexes = new std::unordered_map<const QWidget*, ControlIndex>;
    return *indexes;
}

// The number a control is found by: its name is the number written plainly ("1019", not "01019").
int SearchedId(const QObject* control) {
    const int id = ControlId(control);
    return id != 0 && control->objectName() == QString::number(id) ? id : 0;
}

// Direct children first, then each child's tree in turn: the tree search's order.
void CollectControls(const QObject* parent, ControlIndex& index) {
    const QObjectList& children = parent->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (const int id = widget ? SearchedId(widget) : 0; id != 0) index.emplace(id, widget);
    }
    for (QObject* child : children) CollectControls(child, index);
}

bool Below(const QObject* control, const QWidget* window) {
    for (const QObject* up = control->parent(); up; up = up->parent()) {
        if (up == window) return true;
    }
    return false;
}

QWidget* Indexed(const ControlIndex& index, const QWidget* window, int id) {
    const auto it = index.find(id);
    if (it == index.end()) return nullptr;
    QWidget* control = it->second;
    return control && SearchedId(control) == id && Below(control, window) ? control : nullptr;
}

ControlIndex& IndexOf(const QWidget* window) {
    auto [it, added] = Indexes().try_emplace(window);
    if (added) QObject::connect(window, &QObject::destroyed, [window] { Indexes().erase(window); });
    return it->second;
}

}  // namespace

QWidget* FindControl(const QWidget* parent, int id) {
    if (!parent) return nullptr;
    if (id == 0) return parent->findChild<QWidget*>(QStringLiteral("0"));
    ControlIndex& index = IndexOf(parent);
    if (QWidget* control = Indexed(index, parent, id)) return control;
    // A number the window does not have costs one search, as it always did.
    if (!parent->findChild<QWidget*>(QString::number(id))) return nullptr;
    index.clear();
    CollectControls(parent, index);
    return Indexed(index, parent, id);
}

void ShowControl(const QWidget* parent, int id, bool show) {
    if (QWidget* control = FindControl(parent, id)) control->setVisible(show);
}

void EnableControl(const QWidget* parent, int id, bool enable) {
    if (QWidget* control = FindControl(parent, id)) control->setEnabled(enable);
}

// --- Radio groups -------------------------------------------------------------------------------

QButtonGroup* MakeRadioGroup(QWidget* owner, std::initializer_list<QRadioButton*> buttons) {
    auto* group = new QButtonGroup(owner);
    int index = 0;
    for (QRadioButton* button : buttons) {
        if (index == 0) group->setObjectName(button->objectName());
        group->addButton(button, index++);
    }
    return group;
}

QButtonGroup* FindRadioGroup(const QWidget* owner, int firstId) {
    return owner ? owner->findChild<QButtonGroup*>(QString::number(firstId)) : nullptr;
}

int RadioIndex(const QButtonGroup* group) {
    return group ? group->checkedId() : -1;
}

void SetRadioIndex(QButtonGroup* group, int index) {
    if (!group) return;
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last button; lift that for the moment.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
}

// --- Combo boxes --------------------------------------------------------------------------------

int AddComboItem(QComboBox* combo, const QString& text, int data) {
    combo->addItem(text, data);
    return combo->count() - 1;
}

bool SelectComboByData(QComboBox* combo, int data) {
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == data && combo->itemData(i).isValid()) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    combo->setCurrentIndex(-1);
    return false;
}

void SelectComboShowingCode(QComboBox* combo, int code) {
    const bool listed = SelectComboByData(combo, code);
    combo->setPlaceholderText(listed ? QString() : QString::number(code));
}

int SelectedComboData(const QComboBox* combo) {
    const int index = combo->currentIndex();
    if (index < 0) return -1;
    const QVariant data = combo->itemData(index);
    return data.isValid() ? data.toInt() : -1;
}

// --- Text limits --------------------------------------------------------------------------------

QString ToStoredText(const QString& editText) {
    QString text = editText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString FromStoredText(const QString& storedText) {
    QString text = storedText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

namespace {

int StoredLength(const QString& editText) {
    return static_cast<int>(editText.size() + editText.count(QLatin1Char('\n')));
}

// The longest prefix of `text` whose stored form has at most `maxChars` characters.
QString CutToStoredLength(const QString& text, int maxChars) {
    int used = 0;
    qsizetype keep = 0;
    for (; keep < text.size(); ++keep) {
        used += text[keep] == QLatin1Char('\n') ? 2 : 1;
        if (used > maxChars) break;
    }
    return text.left(keep);
}

// Where `now` differs from `before`: the start and the length in `now` of what was put in.
std::pair<int, int> ChangedPart(const QString& before, const QString& now) {
    const qsizetype shorter = std::min(before.size(), now.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == now[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
        ++suffix;
    }
    return {static_cast<int>(prefix), static_cast<int>(now.size() - prefix - suffix)};
}

// Keeps a multi-line edit within its limit: of anything typed, pasted or dropped beyond it, the
// part that does not fit is cut off, wherever it was put in; what stood there before stays.
template <class Edit>
void LimitMultiLine(Edit* edit, int maxChars) {
    const char* property = "zkMaxChars";
    const bool connected = edit->property(property).isValid();
    edit->setProperty(property, maxChars);
    // The text as it last kept within the limit; none before the limit came.
    auto kept = std::make_shared<QString>();
    auto enforce = [edit, property, kept] {
        const int limit = edit->property(property).toInt();
        const QString text = edit->toPlainText();
        if (StoredLength(text) > limit) {
            const auto [at, length] = ChangedPart(*kept, text);
            const QString around = text.left(at) + text.mid(at + length);
            const int room = std::max(0, limit - StoredLength(around));
            const int fits = static_cast<int>(CutToStoredLength(text.mid(at, length), room).size());
            const int cursorPos = edit->textCursor().position();
            QTextCursor cut(edit->document());
            cut.setPosition(at + fits);
            cut.setPosition(at + length, QTextCursor::KeepAnchor);
            {
                const QSignalBlocker blocker(edit);
                cut.removeSelectedText();
                // Text that stood there before and alone is over the limit (a limit set on a
                // longer text): its end goes.
                if (StoredLength(edit->toPlainText()) > limit) {
                    edit->setPlainText(CutToStoredLength(edit->toPlainText(), limit));
                }
            }
            const int removed = length - fits;
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(std::min(cursorPos > at + length ? cursorPos - removed : cursorPos,
                                        static_cast<int>(edit->toPlainText().size())));
            edit->setTextCursor(cursor);
        }
        *kept = edit->toPlainText();
    };
    if (!connected) QObject::connect(edit, &Edit::textChanged, edit, enforce);
    enforce();
}

}  // namespace

void LimitText(QWidget* edit, int maxChars) {
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setMaxLength(maxChars);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
        LimitMultiLine(plain, maxChars);
    } else if (auto* rich = qobject_cast<QTextEdit*>(edit)) {
        LimitMultiLine(rich, maxChars);
    } else if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->lineEdit()) {
        combo->lineEdit()->setMaxLength(maxChars);
    }
}
