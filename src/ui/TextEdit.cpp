#include "ui/TextEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "ui/FieldLetters.h"

bool HasPasteFormats(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

PlainTextEdit::PlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return HasPasteFormats(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void PlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!HasPasteFormats(source)) return;
    // Qt takes a markdown offered first as well as a plain text: both are checked.
    QString offered = source->text();
    if (source->hasFormat(QStringLiteral("text/markdown"))) {
        offered += QString::fromUtf8(source->data(QStringLiteral("text/markdown")));
    }
    if (RefuseUnkeptLetter(this, offered)) return;
    QPlainTextEdit::insertFromMimeData(source);
}

void PlainTextEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && RefuseUnkeptLetter(this, event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PlainTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && RefuseUnkeptLetter(this, event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}
