#pragma once
// Small builders and exchanges the actuator dialogs share: a value row "caption [value] unit", a
// check row, a note line, radios and combo boxes exchanged without a resource number.

class DataExchange;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// A word-wrapped static with the string-table text.
QLabel* AddNote(QWidget* owner, int textId, const char* name);
// "caption [value] unit" in one grid row (columns 0..2); returns the edit.
QLineEdit* AddValueRow(QWidget* owner, QGridLayout* grid, int row, const char* caption,
                       const char* unit, const char* name);
// A check box over columns 0..2 of the row.
QCheckBox* AddCheckRow(QWidget* owner, QGridLayout* grid, int row, const char* caption,
                       const char* name);
QRadioButton* MakeNamedRadio(QWidget* owner, const char* caption, const char* name);

// The index of the checked radio of the group (-1: none), both ways.
void ExchangeRadio(DataExchange& dx, QButtonGroup* group, int& index);
// Whether the user changed any button of the group since it was filled.
bool GroupTouched(const QButtonGroup* group);
// The position of the selected entry (-1: none; an index outside the list selects none).
void ExchangeComboIndex(DataExchange& dx, QComboBox* combo, int& index);
// The item data of the selected entry (-1: none; a value no entry carries selects none).
void ExchangeComboData(DataExchange& dx, QComboBox* combo, int& data);
