#pragma once
// The name a message gives an input field, read from the window as the user sees it: the field's
// own accessible name, the label that names it (its buddy, its form row, the texts left of it in
// its row), or, in a table without such labels, its row and column ("Montag, Spalte 7",
// "Anzeigetext, Zeile 3", "Zeile 2, Spalte 4"); the only field of a window that labels it nothing
// goes by the window's title. Empty when the window gives no clue.

#include <QString>

class QWidget;

QString FieldName(const QWidget* field);

// A message about a field with the field's name on a line before it; the message alone when the
// field has no name.
QString NamedFieldMessage(const QWidget* field, const QString& message);
