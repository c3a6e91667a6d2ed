#include "ui/TextEdit.h"

#include <QMimeData>

bool HasPasteFormats(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

PlainTextEdit::PlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return HasPasteFormats(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void PlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!HasPasteFormats(source)) return;
    QPlainTextEdit::insertFromMimeData(source);
}
