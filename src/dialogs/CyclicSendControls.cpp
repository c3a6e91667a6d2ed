/*
 * Puts a check box, a slider and a label into one grid row and keeps the last two in step with the
 * box. The struct holds bare pointers to widgets that belong to the Qt parent, so it can be copied
 * freely but is of no use once that parent is gone.
 */
#include "dialogs/CyclicSendControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"

CyclicSendControls MakeCyclicSendControls(QWidget* parent, QGridLayout* grid, int row,
                                          const QString& name) {
    CyclicSendControls c;
    c.cyclic = new QCheckBox(QStr(LoadString(dlg_text::kCyclicEvery)), parent);
    c.cyclic->setObjectName(name);
    c.time = new QSlider(Qt::Horizontal, parent);
    c.time->setObjectName(name + QLatin1String("Time"));
    c.time->setMinimumWidth(160);
    c.timeText = new QLabel(parent);
    c.timeText->setObjectName(name + QLatin1String("Text"));
    c.timeText->setMinimumWidth(100);
    grid->addWidget(c.cyclic, row, 0);
    grid->addWidget(c.time, row, 1);
    grid->addWidget(c.timeText, row, 2);
    return c;
}

void ApplyCyclicRule(const CyclicSendControls& c, int storedMinutes) {
    // The state is read at the moment of the call, so the box must already hold its value when
    // this runs.
    const bool on = c.cyclic->isChecked();
    c.time->setEnabled(on);
    c.timeText->setEnabled(on);
    SetupCyclicTimeSlider(c.time, c.timeText, c.cyclic, CyclicSendControls::kFirstPosition,
                          CyclicSendControls::kMaxMinutes, storedMinutes, TimeScale::Fine,
                          FormatMinutes);
}

void ShowCyclicSendControls(const CyclicSendControls& c, bool show) {
    c.cyclic->setVisible(show);
    c.time->setVisible(show);
    c.timeText->setVisible(show);
}
