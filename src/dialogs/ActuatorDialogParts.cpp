/*
 * Builds labelled grid rows for the actuator dialogs and moves radio and combo box choices between
 * controls and plain integers. Each exchange works in the direction the DataExchange object gives.
 * When loading, it selects the entry and then marks the control as filled; when saving, it takes
 * the selection only if the user has touched the control since. A stored value that the control
 * cannot show therefore survives an accept.
 */
#include "dialogs/ActuatorDialogParts.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

QLabel* AddNote(QWidget* owner, int textId, const char* name) {
    auto* note = new QLabel(QStr(LoadString(textId)), owner);
    note->setObjectName(QString::fromLatin1(name));
    note->setWordWrap(true);
    return note;
}

QLineEdit* AddValueRow(QWidget* owner, QGridLayout* grid, int row, const char* caption,
                       const char* unit, const char* name) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(80);
    // The buddy link lets a mnemonic in the caption move the focus to the edit.
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(unit), owner), row, 2);
    return edit;
}

QCheckBox* AddCheckRow(QWidget* owner, QGridLayout* grid, int row, const char* caption,
                       const char* name) {
    auto* check = new QCheckBox(QString::fromUtf8(caption), owner);
    check->setObjectName(QString::fromLatin1(name));
    grid->addWidget(check, row, 0, 1, 3);
    return check;
}

QRadioButton* MakeNamedRadio(QWidget* owner, const char* caption, const char* name) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption), owner);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

// One touched button is enough; a group without buttons counts as untouched.
bool GroupTouched(const QButtonGroup* group) {
    const QList<QAbstractButton*> buttons = group->buttons();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const QAbstractButton* b) { return UserTouched(b); });
}

// Loading marks the controls filled; saving keeps the index of a group or a list the user did
// not touch (also a stored one they cannot show).
void ExchangeRadio(DataExchange& dx, QButtonGroup* group, int& index) {
    // After an earlier failure nothing is moved, so index keeps its value.
    if (dx.Failed()) return;
    if (dx.Saving()) {
        if (GroupTouched(group)) index = RadioIndex(group);
    } else {
        SetRadioIndex(group, index);
        for (QAbstractButton* b : group->buttons()) MarkFilled(b);
    }
}

void ExchangeComboIndex(DataExchange& dx, QComboBox* combo, int& index) {
    if (dx.Failed()) return;
    if (dx.Saving()) {
        index = TouchedValue(combo, index, combo->currentIndex());
    } else {
        // With three entries a stored 5 selects nothing, and saving it untouched gives 5 again,
        // not -1.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        MarkFilled(combo);
    }
}

void ExchangeComboData(DataExchange& dx, QComboBox* combo, int& data) {
    if (dx.Failed()) return;
    if (dx.Saving()) {
        // Untouched, the stored code is returned even if no entry carries it.
        data = TouchedValue(combo, data, SelectedComboData(combo));
    } else {
        SelectComboShowingCode(combo, data);
        MarkFilled(combo);
    }
}
