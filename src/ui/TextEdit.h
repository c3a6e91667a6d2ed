#pragma once
// The program's multi-line text field. Every multi-line field is one of these, so that what any
// paste brings (Strg+V, the context menu's "Einfügen", the middle button, a drop) is checked in
// one place: the installed Qt reads the first format of the pasted data without looking whether
// there is one, and an empty clipboard (after login, or once the program that copied has ended)
// would end the program. What is typed, pasted or dropped is refused as a whole when it holds a
// letter the field's text cannot be stored with (FieldLetters.h).

#include <QPlainTextEdit>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

class PlainTextEdit : public QPlainTextEdit {
public:
    explicit PlainTextEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

// Whether pasted data carries anything at all: data without a single format is nothing to paste.
bool HasPasteFormats(const QMimeData* source);
