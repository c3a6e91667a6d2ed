#pragma once
// Numbered controls and the small control services the dialogs share: every control that has a
// resource number carries it as its objectName ("1019"), radio groups read as an index, combo
// boxes selected by item data, text limits.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QRadioButton;

// Gives `control` its resource number and returns it, so that creation and numbering read as one:
//   auto* edit = Numbered(new QLineEdit(this), 1031);
void SetControlId(QObject* control, int id);
template <class W>
W* Numbered(W* control, int id) {
    SetControlId(control, id);
    return control;
}

// The resource number of a control; 0 when it has none.
int ControlId(const QObject* control);

// The control numbered `id` below `parent`, or null: the one QObject::findChild would find, among
// the objects numbered by SetControlId (a name set otherwise is not a number for this lookup).
QWidget* FindControl(const QWidget* parent, int id);
template <class T>
T* FindControl(const QWidget* parent, int id) {
    return qobject_cast<T*>(FindControl(parent, id));
}

// Shows, hides, enables or disables the control numbered `id` below `parent`, if there is one.
void ShowControl(const QWidget* parent, int id, bool show);
void EnableControl(const QWidget* parent, int id, bool enable);

// Qt strings from and to the model's UTF-8 strings.
inline QString QStr(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string StdStr(const QString& text) {
    return text.toStdString();
}

// --- Radio groups -------------------------------------------------------------------------------
// The buttons form one exclusive group, indexed 0.. in the given order; the group is named by the
// first button's number, which is how data exchange finds it.
QButtonGroup* MakeRadioGroup(QWidget* owner, std::initializer_list<QRadioButton*> buttons);
QButtonGroup* FindRadioGroup(const QWidget* owner, int firstId);
// Index of the checked button; -1 when none is checked.
int RadioIndex(const QButtonGroup* group);
// Checks button `index`; -1 (or an index outside the group) clears every button.
void SetRadioIndex(QButtonGroup* group, int index);

// --- Combo boxes --------------------------------------------------------------------------------
// Appends an item with its item data; returns the item's index.
int AddComboItem(QComboBox* combo, const QString& text, int data);
// The same for many entries after each other, in one insertion: a box takes in every entry added
// alone, which for lists of every device of a project costs more than the entries.
void AddComboItems(QComboBox* combo, const std::vector<std::pair<QString, int>>& entries);
// Selects the first item whose data equals `data`; when there is none the selection is cleared
// (index -1) and false returned.
bool SelectComboByData(QComboBox* combo, int data);
// The same for a stored code: one that no item carries is shown as the number itself (nothing is
// selected), so that the user sees what the device holds.
void SelectComboShowingCode(QComboBox* combo, int code);
// Item data of the selected item; -1 when nothing is selected.
int SelectedComboData(const QComboBox* combo);

// --- Text limits --------------------------------------------------------------------------------
// Limits what the user can type into an edit control (line or multi-line) to `maxChars`
// characters; a longer text already there is cut. Multi-line edits count a line break as the two
// characters it takes in the stored text.
void LimitText(QWidget* edit, int maxChars);
// Multi-line texts are stored with "\r\n" line breaks, as the project files have always held them;
// edit controls work with "\n".
QString ToStoredText(const QString& editText);
QString FromStoredText(const QString& storedText);
