/*
 * Sizes combo boxes by their widest text while measuring as little as possible. sizeHint builds
 * its answer from WidestText, which looks entries up in a width cache common to all boxes, and
 * keeps it in hint_ until a model signal, a font or style change or SetEntries clears it.
 * SharedEntryList is a read-only model that can be given to SetEntries; it puts one entry of its
 * own before a vector that several models can share.
 */
#include "ui/ListSizedCombo.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

namespace {

// The width of every text measured so far, by font. A project's names come and go with renames:
// a font's texts are dropped when they grow past what any list holds.
constexpr qsizetype kKeptTexts = 20000;

// Measures only on a miss. The size is tested before the insert, so a font holds at most 20001
// texts; the next new one empties its table first.
int TextWidth(const QFontMetrics& metrics, const QString& fontKey, const QString& text) {
    static QHash<QString, QHash<QString, int>> widths;
    QHash<QString, int>& ofFont = widths[fontKey];
    if (const auto known = ofFont.constFind(text); known != ofFont.cend()) return *known;
    if (ofFont.size() > kKeptTexts) ofFont.clear();
    const int width = metrics.boundingRect(text).width();
    ofFont.insert(text, width);
    return width;
}

}  // namespace

ListSizedCombo::ListSizedCombo(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    MeasureAgainWhenChanged(model());
}

void ListSizedCombo::MeasureAgainWhenChanged(QAbstractItemModel* entries) {
    const auto forget = [this] { hint_.reset(); };
    connect(entries, &QAbstractItemModel::rowsInserted, this, forget);
    connect(entries, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(entries, &QAbstractItemModel::dataChanged, this, forget);
    connect(entries, &QAbstractItemModel::modelReset, this, forget);
    connect(entries, &QAbstractItemModel::layoutChanged, this, forget);
}

void ListSizedCombo::SetEntries(QAbstractItemModel* entries) {
    if (!entries || entries == model()) return;
    setModel(entries);
    MeasureAgainWhenChanged(entries);
    // The new model's signals were not yet connected while setModel ran, so the kept size is
    // dropped by hand; updateGeometry then makes the layout ask again.
    hint_.reset();
    updateGeometry();
}

void ListSizedCombo::changeEvent(QEvent* event) {
    // Dropped before the base class reacts, so a size asked for meanwhile is measured afresh.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hint_.reset();
    QComboBox::changeEvent(event);
}

// An empty list is seven small x wide, as Qt's box.
int ListSizedCombo::WidestText() const {
    const QFontMetrics& metrics = fontMetrics();
    if (count() == 0) return 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    const QString fontKey = font().key();
    int widest = -1;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, TextWidth(metrics, fontKey, itemText(i)));
    if (!placeholderText().isEmpty())
        widest = std::max(widest, metrics.boundingRect(placeholderText()).width());
    return widest;
}

// The widest text, one line of text high, with the frame and arrow the style adds.
QSize ListSizedCombo::sizeHint() const {
    if (hint_) return *hint_;
    const int textHeight = std::max(qCeil(QFontMetricsF(fontMetrics()).height()), 14) + 2;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    hint_ = style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                      QSize(WidestText(), textHeight), this);
    return *hint_;
}

SharedEntryList::SharedEntryList(std::pair<QString, int> first,
                                 std::shared_ptr<const Entries> shared, QObject* parent)
    : QAbstractListModel(parent), first_(std::move(first)), shared_(std::move(shared)) {
    // A null list becomes an empty one, so rowCount and data can dereference shared_ without a
    // test; the model then has one row.
    if (!shared_) shared_ = std::make_shared<const Entries>();
}

int SharedEntryList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shared_->size()) + 1;
}

QVariant SharedEntryList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.row() < 0 ||
        index.row() >= rowCount()) {
        return {};
    }
    // Row 0 is the model's own entry and the others shift by one: with 3 shared entries there are
    // 4 rows, and row 3 reads element 2.
    const auto& [text, number] =
        index.row() == 0 ? first_ : (*shared_)[static_cast<std::size_t>(index.row() - 1)];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return text;
        case Qt::UserRole: return number;
        default: return {};
    }
}
