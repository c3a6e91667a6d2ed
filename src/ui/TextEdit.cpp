#include "ui/TextEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>

#include "ui/FieldLetters.h"

bool HasPasteFormats(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

namespace {

// The text Qt's own insertion takes: a markdown offered first, as read, or else the plain text.
QString TakenText(const QMimeData* source) {
    const QString markdownFormat = QStringLiteral("text/markdown");
    if (source->formats().constFirst() != markdownFormat) return source->text();
    const QString markdown = QString::fromUtf8(source->data(markdownFormat));
    return QTextDocumentFragment::fromMarkdown(markdown).toPlainText();
}

}  // namespace

PlainTextEdit::PlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return HasPasteFormats(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void PlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!HasPasteFormats(source)) return;
    // Qt takes a markdown offered first as well as a plain text: both are checked, the markdown
    // as written and as read (an entity such as "&#1513;" stands for its letter).
    QString offered = source->text();
    if (source->hasFormat(QStringLiteral("text/markdown"))) {
        const QString markdown = QString::fromUtf8(source->data(QStringLiteral("text/markdown")));
        offered += markdown + QTextDocumentFragment::fromMarkdown(markdown).toPlainText();
    }
    if (RefuseUnkeptLetter(this, ComposedLetters(this, offered))) return;
    // A letter handed out as its base and combining marks goes in as the one letter it is.
    const QString taken = TakenText(source);
    const QString composed = ComposedLetters(this, taken);
    if (composed != taken) {
        QMimeData plain;
        plain.setText(composed);
        QPlainTextEdit::insertFromMimeData(&plain);
        return;
    }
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
