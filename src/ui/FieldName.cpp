#include "ui/FieldName.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace {

using WidgetList = std::vector<const QWidget*>;

// What the user types into; the edit inside a spin or combo box counts as its box.
bool TakesInput(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
        const QObject* owner = line->parent();
        return !qobject_cast<const QAbstractSpinBox*>(owner) &&
               !qobject_cast<const QComboBox*>(owner);
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// A caption that carries the unit of the field before it ("% bis:") names the next one by its
// words alone ("bis:").
QString WithoutLeadingUnit(const QString& text) {
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '), start);
        if (blank < 0) break;
        const QStringView word = QStringView(text).mid(start, blank - start);
        if (std::any_of(word.begin(), word.end(), [](QChar ch) { return ch.isLetterOrNumber(); }))
            break;
        start = blank + 1;
    }
    return text.mid(start).trimmed();
}

// A caption's text as the user reads it: without the mnemonic marks, on one line.
QString CaptionText(QString text) {
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.trimmed();
    const bool hasLetter =
        std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetter(); });
    return hasLetter ? WithoutLeadingUnit(text) : QString();
}

// The text of a shown label, check box or radio button that names something; empty otherwise
// (separators such as ":" or "-" name nothing).
QString NamingText(const QWidget* w) {
    if (!w || w->isHidden()) return {};
    if (const auto* label = qobject_cast<const QLabel*>(w)) return CaptionText(label->text());
    if (const auto* box = qobject_cast<const QCheckBox*>(w)) return CaptionText(box->text());
    if (const auto* radio = qobject_cast<const QRadioButton*>(w)) return CaptionText(radio->text());
    return {};
}

void CollectWidgets(QLayoutItem* item, WidgetList& out) {
    if (!item) return;
    if (const QWidget* w = item->widget()) {
        out.push_back(w);
        for (const QWidget* child : w->findChildren<QWidget*>()) out.push_back(child);
    } else if (const QLayout* layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i) CollectWidgets(layout->itemAt(i), out);
    }
}

WidgetList FieldsIn(QLayoutItem* item) {
    WidgetList all;
    CollectWidgets(item, all);
    WidgetList fields;
    std::copy_if(all.begin(), all.end(), std::back_inserter(fields), TakesInput);
    return fields;
}

// The texts that name something in an item, in order, joined by blanks.
QString NamingTextsIn(QLayoutItem* item) {
    WidgetList all;
    CollectWidgets(item, all);
    QStringList texts;
    for (const QWidget* w : all) {
        if (const QString text = NamingText(w); !text.isEmpty()) texts << text;
    }
    return texts.join(QLatin1Char(' '));
}

bool Holds(QLayoutItem* item, const QWidget* field) {
    if (!item) return false;
    if (const QWidget* w = item->widget()) return w == field || w->isAncestorOf(field);
    if (const QLayout* layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i) {
            if (Holds(layout->itemAt(i), field)) return true;
        }
    }
    return false;
}

struct LayoutLevel {
    const QLayout* layout;
    int index;  // of the item that holds the field
};

// The layouts from `layout` down to the innermost one that holds the field.
bool FindLevels(const QLayout* layout, const QWidget* field, std::vector<LayoutLevel>& levels) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!Holds(item, field)) continue;
        levels.push_back({layout, i});
        if (const QLayout* inner = item->layout()) FindLevels(inner, field, levels);
        return true;
    }
    return false;
}

int PositionOf(const WidgetList& fields, const QWidget* field) {
    const auto it = std::find(fields.begin(), fields.end(), field);
    return it == fields.end() ? 0 : static_cast<int>(it - fields.begin()) + 1;
}

// A caption's text as the first part of a longer name: without its closing colon.
QString Leading(QString name) {
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name.trimmed();
}

QString Joined(const QString& first, const QString& second) {
    return Leading(first) + QStringLiteral(", ") + second;
}

QString WithColumn(const QString& name, int column) {
    return Joined(name, QStringLiteral("Spalte %1").arg(column));
}

// A field that shares its item with others gets its place among them.
QString NameForItem(const QString& name, QLayoutItem* item, const QWidget* field) {
    if (name.isEmpty()) return {};
    const WidgetList fields = FieldsIn(item);
    return fields.size() > 1 ? WithColumn(name, PositionOf(fields, field)) : name;
}

QString NameInForm(const QFormLayout* form, int index, const QWidget* field) {
    int row = 0;
    QFormLayout::ItemRole role{};
    form->getItemPosition(index, &row, &role);
    if (role != QFormLayout::FieldRole) return {};
    QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
    return NameForItem(label ? NamingText(label->widget()) : QString(), form->itemAt(index), field);
}

// A caption that goes on from the one before in its row ("bis:") rather than naming a field of
// its own ("Ci:"): it starts with a small letter.
bool Continues(const QString& caption) {
    return !caption.isEmpty() && caption.front().isLower();
}

// The caption that opens a row, for a field further along it ("Dimmgrenzen: [ ] % bis: [ ]").
QString RowCaption(const QBoxLayout* box, int before) {
    bool fieldSeen = false;
    QString caption;
    for (int i = 0; i < before; ++i) {
        QLayoutItem* item = box->itemAt(i);
        if (!FieldsIn(item).empty()) {
            fieldSeen = true;
        } else if (caption.isEmpty() && !fieldSeen) {
            caption = NamingText(item->widget());
        }
    }
    return fieldSeen ? caption : QString();
}

QString NameInBox(const QBoxLayout* box, int index, const QWidget* field) {
    const bool across =
        box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
    for (int i = index - 1; i >= 0; --i) {
        QLayoutItem* item = box->itemAt(i);
        if (!FieldsIn(item).empty()) break;
        if (QString text = NamingText(item->widget()); !text.isEmpty()) {
            if (const QString opening = across && Continues(text) ? RowCaption(box, i) : QString();
                !opening.isEmpty())
                text = Leading(opening) + QLatin1Char(' ') + text;
            return NameForItem(text, box->itemAt(index), field);
        }
        if (!across) break;  // in a column only the line right above names a field
    }
    return {};
}

struct GridCell {
    QLayoutItem* item;
    int row, column;
};

// A grid: the texts left of the field back to the previous field; in a table the row's header
// and the column's header, or the place in it.
class GridNaming {
public:
    GridNaming(const QGridLayout* grid, int index, const QWidget* field)
        : grid_(grid), field_(field) {
        int rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row_, &column_, &rowSpan, &columnSpan);
        item_ = grid->itemAt(index);
    }

    QString Name() const {
        const std::vector<GridCell> row = RowCells();
        const QString left = TextsLeft(row);
        const WidgetList cellFields = FieldsIn(item_);
        int headerRow = 0;
        const QString columnHeader = ColumnHeader(headerRow);
        if (!left.isEmpty() && cellFields.size() == 1) {
            const QString name =
                Continues(left) && FieldLeftOf(row) ? WithRowCaption(row, left) : left;
            return columnHeader.isEmpty() ? name : Joined(name, columnHeader);
        }
        const QString rowHeader = left.isEmpty() ? RowHeader(row) : left;
        if (!rowHeader.isEmpty()) {
            if (!columnHeader.isEmpty() && cellFields.size() == 1)
                return Joined(rowHeader, columnHeader);
            return WithColumn(rowHeader, PositionOf(RowFields(row), field_));
        }
        if (!columnHeader.isEmpty()) {
            return NameForItem(
                Joined(columnHeader, QStringLiteral("Zeile %1").arg(row_ - headerRow)), item_,
                field_);
        }
        return NameForItem(QStringLiteral("Zeile %1, Spalte %2").arg(row_ + 1).arg(column_ + 1),
                           item_, field_);
    }

private:
    std::vector<GridCell> RowCells() const {
        std::vector<GridCell> cells;
        for (int i = 0; i < grid_->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid_->getItemPosition(i, &r, &c, &rs, &cs);
            if (r <= row_ && row_ < r + std::max(rs, 1)) cells.push_back({grid_->itemAt(i), r, c});
        }
        std::sort(cells.begin(), cells.end(),
                  [](const GridCell& a, const GridCell& b) { return a.column < b.column; });
        return cells;
    }

    QString TextsLeft(const std::vector<GridCell>& row) const {
        QStringList texts;
        for (auto it = row.rbegin(); it != row.rend(); ++it) {
            if (it->column >= column_) continue;
            if (!FieldsIn(it->item).empty()) break;
            if (const QString text = NamingTextsIn(it->item); !text.isEmpty()) texts.prepend(text);
        }
        return texts.join(QLatin1Char(' '));
    }

    // Whether a field stands left of the texts that name this one ("von: [ ] bis: [ ]").
    bool FieldLeftOf(const std::vector<GridCell>& row) const {
        bool text = false;
        for (auto it = row.rbegin(); it != row.rend(); ++it) {
            if (it->column >= column_) continue;
            if (!FieldsIn(it->item).empty()) return text;
            text = true;
        }
        return false;
    }

    // A caption further along a row joined to the one that opens it ("Messwert bis:").
    QString WithRowCaption(const std::vector<GridCell>& row, const QString& name) const {
        const QString opening = RowHeader(row);
        return opening.isEmpty() || opening == name ? name
                                                    : Leading(opening) + QLatin1Char(' ') + name;
    }

    QString RowHeader(const std::vector<GridCell>& row) const {
        if (row.empty() || row.front().column >= column_) return {};
        return NamingTextsIn(row.front().item);
    }

    WidgetList RowFields(const std::vector<GridCell>& row) const {
        WidgetList fields;
        for (const GridCell& cell : row) {
            const WidgetList inCell = FieldsIn(cell.item);
            fields.insert(fields.end(), inCell.begin(), inCell.end());
        }
        return fields;
    }

    // The label heading the field's column: the nearest one above it, in a row without fields,
    // with only fields of that column between them.
    QString ColumnHeader(int& headerRow) const {
        QString header;
        headerRow = -1;
        for (int r = row_ - 1; r >= 0; --r) {
            QLayoutItem* cell = CellAt(r);
            if (!cell) return {};
            if (const auto* label = qobject_cast<const QLabel*>(cell->widget())) {
                header = NamingText(label);
                headerRow = r;
                break;
            }
            if (FieldsIn(cell).empty()) return {};
        }
        if (header.isEmpty() || RowHasFields(headerRow)) return {};
        return header;
    }

    // The item covering the field's column in a row.
    QLayoutItem* CellAt(int row) const {
        for (int i = 0; i < grid_->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid_->getItemPosition(i, &r, &c, &rs, &cs);
            if (r <= row && row < r + std::max(rs, 1) && c <= column_ &&
                column_ < c + std::max(cs, 1))
                return grid_->itemAt(i);
        }
        return nullptr;
    }

    bool RowHasFields(int row) const {
        for (int i = 0; i < grid_->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid_->getItemPosition(i, &r, &c, &rs, &cs);
            if (r <= row && row < r + std::max(rs, 1) && !FieldsIn(grid_->itemAt(i)).empty())
                return true;
        }
        return false;
    }

    const QGridLayout* grid_;
    const QWidget* field_;
    QLayoutItem* item_ = nullptr;
    int row_ = 0, column_ = 0;
};

QString NameAtLevel(const LayoutLevel& level, const QWidget* field) {
    if (const auto* form = qobject_cast<const QFormLayout*>(level.layout))
        return NameInForm(form, level.index, field);
    if (const auto* grid = qobject_cast<const QGridLayout*>(level.layout))
        return GridNaming(grid, level.index, field).Name();
    if (const auto* box = qobject_cast<const QBoxLayout*>(level.layout))
        return NameInBox(box, level.index, field);
    return {};
}

// The labels of a window that have a buddy, gathered once for a naming: a window's inputs are each
// named while one of them is, and a sheet holds thousands of widgets.
using BuddyLabels = std::vector<const QLabel*>;

BuddyLabels LabelsWithBuddies(const QWidget* window) {
    BuddyLabels labels;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy()) labels.push_back(label);
    }
    return labels;
}

QString BuddyText(const QWidget* field, const BuddyLabels& labels) {
    for (const QLabel* label : labels) {
        if (label->buddy() != field) continue;
        if (const QString text = CaptionText(label->text()); !text.isEmpty()) return text;
    }
    return {};
}

// Outward from the field, layout by layout: the innermost layout that names it wins.
QString NameFromLayouts(const QWidget* field) {
    for (const QWidget* w = field; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent || !parent->layout()) continue;
        std::vector<LayoutLevel> levels;
        if (!FindLevels(parent->layout(), w, levels)) continue;
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
            if (QString name = NameAtLevel(*it, field); !name.isEmpty()) return name;
        }
    }
    return {};
}

QString NameByLayout(const QWidget* field, const BuddyLabels& labels) {
    if (QString buddy = BuddyText(field, labels); !buddy.isEmpty()) return buddy;
    return NameFromLayouts(field);
}

// The title a group box or a tab page gives what it holds.
QString ContainerTitle(const QWidget* w) {
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return Leading(CaptionText(box->title()));
    const QWidget* stack = w->parentWidget();
    const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs || !qobject_cast<const QStackedWidget*>(stack)) return {};
    return Leading(CaptionText(tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)))));
}

// Fields under the same caption in two groups ("Kanal A", "Kanal B") or pages are told apart by
// the title of the innermost group or page that holds the one and not the other
// ("Schaltpunkt Kanal A:"). `layoutName` gives the name another field's layout gives it.
QString Distinguished(const QWidget* field, const QString& name,
                      const std::function<QString(const QWidget*)>& layoutName) {
    const QWidget* window = field->window();
    for (const QWidget* other : window->findChildren<QWidget*>()) {
        if (other == field || !TakesInput(other) || !other->accessibleName().trimmed().isEmpty() ||
            layoutName(other) != name)
            continue;
        for (const QWidget* w = field->parentWidget(); w && w != window; w = w->parentWidget()) {
            if (w->isAncestorOf(other)) break;
            if (const QString title = ContainerTitle(w); !title.isEmpty()) {
                const bool colon = name.endsWith(QLatin1Char(':'));
                return Leading(name) + QLatin1Char(' ') + title +
                       (colon ? QStringLiteral(":") : QString());
            }
        }
        break;
    }
    return name;
}

// A window that asks for a single value and labels it nothing ("Wert  eingeben": a field and a
// "%" behind it) names it by its title: that is all the user sees of what is asked.
QString LoneFieldName(const QWidget* field) {
    const QWidget* window = field->window();
    for (const QWidget* other : window->findChildren<QWidget*>()) {
        if (other != field && TakesInput(other) && !other->isHidden()) return {};
    }
    return Leading(CaptionText(window->windowTitle()));
}

}  // namespace

QString FieldName(const QWidget* field) {
    if (!field) return {};
    if (const QString own = field->accessibleName().trimmed(); !own.isEmpty()) return own;
    const BuddyLabels labels = LabelsWithBuddies(field->window());
    const QString name = NameByLayout(field, labels);
    if (name.isEmpty()) return field->isWindow() ? name : LoneFieldName(field);
    return Distinguished(field, name,
                         [&labels](const QWidget* other) { return NameByLayout(other, labels); });
}

FieldNames::FieldNames(const QWidget* window) : window_(window) {
    if (!window) return;
    const BuddyLabels labels = LabelsWithBuddies(window);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (TakesInput(w) && w->accessibleName().trimmed().isEmpty())
            layoutNames_.emplace(w, NameByLayout(w, labels));
    }
}

QString FieldNames::Of(const QWidget* field) const {
    const auto it = field ? layoutNames_.find(field) : layoutNames_.end();
    if (it == layoutNames_.end() || field->window() != window_) return FieldName(field);
    if (it->second.isEmpty()) return field->isWindow() ? QString() : LoneFieldName(field);
    return Distinguished(field, it->second, [this](const QWidget* other) {
        const auto known = layoutNames_.find(other);
        return known == layoutNames_.end() ? QString() : known->second;
    });
}

QString NamedFieldMessage(const QWidget* field, const QString& message) {
    const QString name = FieldName(field);
    if (name.isEmpty()) return message;
    const bool hasColon = name.endsWith(QLatin1Char(':'));
    return name + (hasColon ? QString() : QStringLiteral(":")) + QLatin1Char('\n') + message;
}
