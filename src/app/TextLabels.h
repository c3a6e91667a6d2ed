#pragma once
// Texts of the string table for the dialogs built in code.

#include <QLabel>
#include <QString>

#include "platform/StringTable.h"
#include "ui/Controls.h"

// The string table's text `id`.
inline QString Text(int id) {
    return QStr(LoadString(id));
}

// A word-wrapping label numbered `id`.
inline QLabel* TextLabel(QWidget* parent, int id, const QString& text = {}) {
    auto* label = Numbered(new QLabel(text, parent), id);
    label->setWordWrap(true);
    return label;
}
