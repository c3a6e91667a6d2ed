#include "ui/Controls.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QButtonGroup>
#include <QComboBox>
#include <QStandardItemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>

namespace {

// The objects given a number by SetControlId, by that number (the gone ones are dropped whenever
// the number is given again). A search of the widget tree for each lookup made large windows slow
// to fill and to refresh; this list names the few objects that can carry a number, and a lookup
// checks each of them as it is now (still there, still named so, below the window), so it answers
// as the tree search does whatever happened to the tree since.
using NumberedList = std::vector<QPointer<QObject>>;

std::unordered_map<int, NumberedList>& NumberedObjects() {
    // An index of the widget tree: every lookup checks what it finds against the tree as it is.
    static auto* objects = new std::unordered_map<int, NumberedList>;
    return *objects;
}

void RememberNumber(QObject* object, int id) {
    NumberedList& objects = NumberedObjects()[id];
    std::erase_if(objects, [](const QPointer<QObject>& o) { return o.isNull(); });
    if (std::find(objects.begin(), objects.end(), object) == objects.end())
        objects.emplace_back(object);
}

bool Below(const QObject* object, const QObject* parent) {
    for (const QObject* up = object->parent(); up; up = up->parent()) {
        if (up == parent) return true;
    }
    return false;
}

// The child positions from `parent` down to `object`; empty when a step is missing from its
// parent's list, as a child is while its parent deletes its children.
std::vector<qsizetype> PathBelow(const QObject* parent, const QObject* object) {
    std::vector<qsizetype> path;
    for (const QObject* up = object; up != parent; up = up->parent()) {
        const qsizetype position = up->parent()->children().indexOf(up);
        if (position < 0) return {};
        path.push_back(position);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Whether the tree search meets `a` before `b`, both below `parent`: it looks at all direct
// children first, then searches below each child in turn.
bool SearchedBefore(const QObject* parent, const QObject* a, const QObject* b) {
    const std::vector<qsizetype> pathA = PathBelow(parent, a);
    const std::vector<qsizetype> pathB = PathBelow(parent, b);
    if (pathA.empty() || pathB.empty()) return pathB.empty() && !pathA.empty();
    for (std::size_t level = 0;; ++level) {
        const bool aEnds = level + 1 == pathA.size();
        const bool bEnds = level + 1 == pathB.size();
        if (aEnds != bEnds) return aEnds;
        if (pathA[level] != pathB[level]) return pathA[level] < pathB[level];
        if (aEnds) return false;
    }
}

// The first object of `kind` named `id` below `parent` in the order of QObject::findChild. The
// positions in the tree are compared only where a number is held twice below `parent`.
QObject* FindNumbered(const QObject* parent, int id, const QMetaObject& kind) {
    const auto it = NumberedObjects().find(id);
    if (!parent || it == NumberedObjects().end()) return nullptr;
    const QString name = QString::number(id);
    QObject* first = nullptr;
    for (const QPointer<QObject>& object : it->second) {
        if (!object || !kind.cast(object.data()) || object->objectName() != name) continue;
        if (!Below(object, parent)) continue;
        if (!first || SearchedBefore(parent, object, first)) first = object;
    }
    return first;
}

}  // namespace

void SetControlId(QObject* control, int id) {
    control->setObjectName(QString::number(id));
    RememberNumber(control, id);
}

int ControlId(const QObject* control) {
    bool ok = false;
    const int id = control->objectName().toInt(&ok);
    return ok ? id : 0;
}

QWidget* FindControl(const QWidget* parent, int id) {
    return static_cast<QWidget*>(FindNumbered(parent, id, QWidget::staticMetaObject));
}

void ShowControl(const QWidget* parent, int id, bool show) {
    if (QWidget* control = FindControl(parent, id)) control->setVisible(show);
}

void EnableControl(const QWidget* parent, int id, bool enable) {
    if (QWidget* control = FindControl(parent, id)) control->setEnabled(enable);
}

// --- Radio groups -------------------------------------------------------------------------------

// The group takes its first button's name; a number is remembered as SetControlId does.
static void NameGroupAfter(QButtonGroup* group, const QRadioButton* button) {
    const int id = ControlId(button);
    if (button->objectName() == QString::number(id))
        SetControlId(group, id);
    else
        group->setObjectName(button->objectName());
}

QButtonGroup* MakeRadioGroup(QWidget* owner, std::initializer_list<QRadioButton*> buttons) {
    auto* group = new QButtonGroup(owner);
    int index = 0;
    for (QRadioButton* button : buttons) {
        if (index == 0) NameGroupAfter(group, button);
        group->addButton(button, index++);
    }
    return group;
}

QButtonGroup* FindRadioGroup(const QWidget* owner, int firstId) {
    return static_cast<QButtonGroup*>(FindNumbered(owner, firstId, QButtonGroup::staticMetaObject));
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

void AddComboItems(QComboBox* combo, const std::vector<std::pair<QString, int>>& entries) {
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model || combo->rootModelIndex().isValid() || combo->modelColumn() != 0) {
        for (const auto& [text, data] : entries) AddComboItem(combo, text, data);
        return;
    }
    // The entries as the box makes them one by one, put in with one insertion.
    QList<QStandardItem*> items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (const auto& [text, data] : entries) {
        auto* item = new QStandardItem(text);
        item->setData(data, Qt::UserRole);
        items.append(item);
    }
    model->invisibleRootItem()->insertRows(model->rowCount(), items);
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
