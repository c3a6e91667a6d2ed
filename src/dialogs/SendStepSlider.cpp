/*
 * Builds the send-step slider with its two end captions, shows or enables the three together, and
 * limits a recalculation of send parameters to the sets the user changed.
 */
#include "dialogs/SendStepSlider.h"

#include <algorithm>

#include <QLabel>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/UserTouch.h"

namespace {

// Steps 0 to 9 give ten positions.
constexpr int kLastStep = 9;

QLabel* NamedCaption(QWidget* parent, int text, const QString& name) {
    auto* label = new QLabel(QStr(LoadString(text)), parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

SendStepSlider MakeSendStepSlider(QWidget* parent, const QString& name) {
    SendStepSlider s;
    s.slider = new QSlider(Qt::Horizontal, parent);
    s.slider->setObjectName(name);
    s.slider->setRange(0, kLastStep);
    s.slider->setPageStep(1);
    s.slider->setTickPosition(QSlider::TicksBelow);
    s.maxCaption = NamedCaption(parent, dlg_text::kMaxAccuracy, name + QLatin1String("Max"));
    s.minCaption = NamedCaption(parent, dlg_text::kMinSendRate, name + QLatin1String("Min"));
    return s;
}

void ShowSendStepSlider(const SendStepSlider& s, bool show) {
    for (QWidget* w : {static_cast<QWidget*>(s.slider), static_cast<QWidget*>(s.maxCaption),
                       static_cast<QWidget*>(s.minCaption)}) {
        w->setVisible(show);
    }
}

void EnableSendStepSlider(const SendStepSlider& s, bool enable) {
    for (QWidget* w : {static_cast<QWidget*>(s.slider), static_cast<QWidget*>(s.maxCaption),
                       static_cast<QWidget*>(s.minCaption)}) {
        w->setEnabled(enable);
    }
}

void ApplyTouchedSendSteps(const std::vector<SendStepSet>& sets,
                           const std::function<void()>& apply) {
    // A set without a slider counts as untouched, so its fields are kept too.
    auto touched = [](const SendStepSet& set) { return set.slider && UserTouched(set.slider); };
    if (std::none_of(sets.begin(), sets.end(), touched)) return;
    std::vector<std::int32_t> kept;
    for (const SendStepSet& set : sets) {
        if (touched(set)) continue;
        for (const std::int32_t* field : set.fields) kept.push_back(*field);
    }
    // The routine may rewrite every set, so the untouched ones were saved first and are put back
    // afterwards. If set A with three fields was moved and set B with two was not, kept holds B's
    // two values. Both loops must walk sets and fields in the same order, or values would land in
    // the wrong fields.
    apply();
    auto value = kept.begin();
    for (const SendStepSet& set : sets) {
        if (touched(set)) continue;
        for (std::int32_t* field : set.fields) *field = *value++;
    }
}
