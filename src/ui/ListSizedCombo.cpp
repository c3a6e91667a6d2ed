#include "ui/ListSizedCombo.h"

#include <algorithm>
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
    QAbstractItemModel* entries = model();
    const auto forget = [this] { hint_.reset(); };
    connect(entries, &QAbstractItemModel::rowsInserted, this, forget);
    connect(entries, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(entries, &QAbstractItemModel::dataChanged, this, forget);
    connect(entries, &QAbstractItemModel::modelReset, this, forget);
    connect(entries, &QAbstractItemModel::layoutChanged, this, forget);
}

void ListSizedCombo::changeEvent(QEvent* event) {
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
