#pragma once
// The program's multi-line text field. Every multi-line field is one of these, so that what any
// paste brings (Strg+V, the context menu's "Einfügen", the middle button, a drop) is checked in
// one place: the installed Qt reads the first format of the pasted data without looking whether
// there is one, and an empty clipboard (after login, or once the program that copied has ended)
// would end the program.

#include <QPlainTextEdit>

class QMimeData;

class PlainTextEdit : public QPlainTextEdit {
public:
    explicit PlainTextEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// Whether pasted data carries anything at all: data without a single format is nothing to paste.
bool HasPasteFormats(const QMimeData* source);
