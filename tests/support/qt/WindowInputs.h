#pragma once
// The inputs of a window a user can change, each as one act and the act that takes it back: the
// number fields (one step towards zero), the tick boxes, the lists (the next entry), the sliders
// (a step) and the radio buttons not chosen (not the slot choices of a slot window). Only what is
// shown, enabled and reachable by the mouse counts (a caption drawn as a ticked box is not).

#include <functional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/DeviceDialog.h"
#include "ui/Dialog.h"
#include "ui/PropertySheet.h"

namespace windowinputs {

struct Input {
    std::string name;
    std::function<void()> give;
    std::function<void()> takeBack;
};

template <class T>
QList<T*> Usable(QWidget& scope, QWidget& window) {
    QList<T*> found;
    for (T* w : scope.findChildren<T*>()) {
        if (w->isVisibleTo(&window) && w->isEnabled() &&
            !w->testAttribute(Qt::WA_TransparentForMouseEvents))
            found << w;
    }
    return found;
}

inline void TypeInto(QLineEdit* field, const QString& text) {
    field->setText(text);
    emit field->textEdited(text);
}

inline void ChooseIn(QComboBox* list, int entry) {
    list->setCurrentIndex(entry);
    emit list->activated(entry);
}

inline void MoveTo(QSlider* slider, int position) {
    slider->setSliderPosition(position);
    slider->triggerAction(QAbstractSlider::SliderMove);
}

// The inputs of `scope` (the window or one of its pages) in the order a user likely reaches
// them. A radio button's choice is not taken back.
inline std::vector<Input> InputsOf(QWidget& scope, QWidget& window) {
    std::vector<Input> inputs;
    for (QLineEdit* f : Usable<QLineEdit>(scope, window)) {
        bool number = false;
        const qlonglong value = f->text().toLongLong(&number);
        if (!number || f->isReadOnly()) continue;
        const QString was = f->text();
        const QString to = QString::number(value > 0 ? value - 1 : value + 1);
        inputs.push_back({"field " + f->objectName().toStdString() + " to " + to.toStdString(),
                          [f, to] { TypeInto(f, to); }, [f, was] { TypeInto(f, was); }});
    }
    for (QCheckBox* box : Usable<QCheckBox>(scope, window)) {
        inputs.push_back({"box \"" + box->text().toStdString() + "\"", [box] { box->click(); },
                          [box] { box->click(); }});
    }
    for (QComboBox* list : Usable<QComboBox>(scope, window)) {
        if (list->count() < 2) continue;
        const int was = list->currentIndex();
        const int to = (was + 1) % list->count();
        inputs.push_back({"list " + list->objectName().toStdString(),
                          [list, to] { ChooseIn(list, to); },
                          [list, was] { ChooseIn(list, was); }});
    }
    for (QSlider* slider : Usable<QSlider>(scope, window)) {
        const int was = slider->value();
        const int to = was < slider->maximum() ? was + 1 : was - 1;
        inputs.push_back({"slider " + slider->objectName().toStdString(),
                          [slider, to] { MoveTo(slider, to); },
                          [slider, was] { MoveTo(slider, was); }});
    }
    for (QRadioButton* radio : Usable<QRadioButton>(scope, window)) {
        if (radio->isChecked() || radio->objectName().startsWith(QLatin1String("slot"))) continue;
        inputs.push_back(
            {"choice \"" + radio->text().toStdString() + "\"", [radio] { radio->click(); }, [] {}});
    }
    return inputs;
}

// The part of the window page `page` stands for: the page of a sheet (shown), else the window.
inline QWidget& ScopeOf(Dialog& window, int page) {
    auto* sheet = qobject_cast<PropertySheet*>(&window);
    if (!sheet || sheet->PageCount() == 0) return window;
    sheet->SetActivePage(page);
    return *sheet->Page(page);
}

inline int PagesOf(Dialog& window) {
    auto* sheet = qobject_cast<PropertySheet*>(&window);
    return sheet && sheet->PageCount() > 0 ? sheet->PageCount() : 1;
}

// Whether the push button ends its window ("OK", "Abbrechen", a device window's "OK") rather
// than opening another.
inline bool EndsItsWindow(const QPushButton* button) {
    static const QStringList ends = {QString::number(IDOK), QString::number(IDCANCEL),
                                     QString::number(DeviceDialog::kOkOnly)};
    return ends.contains(button->objectName());
}

// The push buttons of `scope` that are shown, enabled and do not end the window: those that
// open another window (or act at once).
inline QList<QPushButton*> OpeningButtons(QWidget& scope) {
    QList<QPushButton*> buttons;
    for (QPushButton* b : scope.findChildren<QPushButton*>()) {
        if (b->isVisibleTo(&scope) && b->isEnabled() && !EndsItsWindow(b)) buttons << b;
    }
    return buttons;
}

}  // namespace windowinputs
