#pragma once
// The number a list row carries beside its texts.

#include <QTreeWidgetItem>

inline constexpr int kRowData = Qt::UserRole;

// The row's number; -1 without a row.
inline int RowData(const QTreeWidgetItem* item) {
    return item ? item->data(0, kRowData).toInt() : -1;
}
