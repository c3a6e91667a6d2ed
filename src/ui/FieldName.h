#pragma once
// The name a message gives an input field, read from the window as the user sees it: the field's
// own accessible name, the label that names it (its buddy, its form row, the texts left of it in
// its row), or, in a table without such labels, its row and column ("Montag, Spalte 7",
// "Anzeigetext, Zeile 3", "Zeile 2, Spalte 4"); the only field of a window that labels it nothing
// goes by the window's title. Empty when the window gives no clue.

#include <unordered_map>

#include <QString>

class QWidget;

QString FieldName(const QWidget* field);

// The names of a window's fields worked out together, for as long as the window stays as it is:
// naming a field compares it with every other field of its window, so naming them all one by one
// takes the square of the time. Of(field) is FieldName(field).
class FieldNames {
public:
    explicit FieldNames(const QWidget* window);
    QString Of(const QWidget* field) const;

private:
    const QWidget* window_;
    std::unordered_map<const QWidget*, QString> layoutNames_;  // of the window's inputs
};

// A message about a field with the field's name on a line before it; the message alone when the
// field has no name.
QString NamedFieldMessage(const QWidget* field, const QString& message);
