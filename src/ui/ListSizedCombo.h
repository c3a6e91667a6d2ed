#pragma once
// A combo box as wide as the longest entry it lists, for lists of every device of a project.

#include <QAbstractListModel>
#include <QComboBox>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

// Measures as a QComboBox sized by QComboBox::AdjustToContents does, without icons and with no
// minimum length: every entry's text is measured once for all such boxes in the same font (Qt
// measures every entry of a box again whenever its size is asked after a change), and the size
// is kept until the entries, the font or the style change. Its smallest size is the same size.
class ListSizedCombo : public QComboBox {
public:
    explicit ListSizedCombo(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Lists the model's entries instead of its own (several boxes may list one model's), measured
    // as its own are.
    void SetEntries(QAbstractItemModel* entries);

protected:
    void changeEvent(QEvent* event) override;

private:
    void MeasureAgainWhenChanged(QAbstractItemModel* entries);
    int WidestText() const;

    mutable std::optional<QSize> hint_;
};

// The entries of a box that lists every device of a project, read only: a first entry of its own,
// then entries several boxes share, each a text and a number (the item's data, Qt::UserRole) as
// AddComboItems puts them in, without an item made for each entry of each box.
class SharedEntryList : public QAbstractListModel {
public:
    using Entries = std::vector<std::pair<QString, int>>;

    SharedEntryList(std::pair<QString, int> first, std::shared_ptr<const Entries> shared,
                    QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::pair<QString, int> first_;
    std::shared_ptr<const Entries> shared_;
};
