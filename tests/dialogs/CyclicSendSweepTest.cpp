// "zyklisch senden alle" ticked in every settings window of every device kind, on a device read in
// with zeros in its memory, where every cyclic time is 0 ("keine Funktion"): the time shown beside
// the ticked box is one the device sends at, and the device gets that time. The oracle is the
// device's memory: the image the OK leaves, read back into a new device, opens with the box
// ticked and the same time.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include "dialogs/DeviceDialogTexts.h"
#include "platform/StringTable.h"
#include "support/TypeTable.h"
#include "support/qt/UntouchedSweep.h"
#include "ui/Controls.h"

namespace cyclic_send_sweep_test {

namespace {

using namespace untouched;
namespace ds = devicesettings;

constexpr int kVersion = 200;
constexpr int kNoFunction = 48110;  // "keine Funktion"

// What the user saw after ticking one box: the texts it enabled, by their names.
struct Ticked {
    QString box;
    std::map<QString, QString> texts;
};

std::map<const QLabel*, bool> LabelStates(const QWidget& window) {
    std::map<const QLabel*, bool> states;
    for (const QLabel* label : window.findChildren<QLabel*>()) states[label] = label->isEnabled();
    return states;
}

// The page's boxes that the user can tick now.
std::vector<QCheckBox*> TickableCyclicBoxes(QWidget& window) {
    const QString caption = QStr(LoadString(dlg_text::kCyclicEvery));
    std::vector<QCheckBox*> boxes;
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->text() == caption && box->isVisibleTo(&window) && box->isEnabled() &&
            !box->isChecked())
            boxes.push_back(box);
    }
    return boxes;
}

// Ticks every box of the page the window shows and notes the times shown beside them.
void TickPage(QWidget& window, std::vector<Ticked>& ticked) {
    const QString none = QStr(LoadString(kNoFunction));
    for (QCheckBox* box : TickableCyclicBoxes(window)) {
        const std::map<const QLabel*, bool> before = LabelStates(window);
        box->click();
        Ticked t{box->objectName(), {}};
        for (const auto& [label, enabled] : before) {
            if (enabled || !label->isEnabled()) continue;
            EXPECT_NE(label->text(), none) << "beside " << box->objectName().toStdString();
            EXPECT_FALSE(label->objectName().isEmpty());
            t.texts[label->objectName()] = label->text();
        }
        EXPECT_FALSE(t.texts.empty()) << box->objectName().toStdString() << " enabled no time";
        ticked.push_back(t);
    }
}

void OnEveryPage(QWidget& window, const std::function<void()>& act) {
    auto* tabs = window.findChild<QTabWidget*>();
    if (!tabs) return act();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        act();
    }
}

class CyclicSendSweep : public UntouchedSweepFixture, public ::testing::WithParamInterface<int> {
protected:
    // The device's memory as the OK left the settings, read into a new device of the kind.
    CComp& ReadBack(CComp& comp) {
        const Bytes memory = BuiltCopy(comp)->parameterImage;
        const StoredSet device{"device", [&memory](CComp& c) {
                                   c.parameterImage = memory;
                                   ReadIn(c);
                               }};
        return PlaceWith(comp.type, kVersion, device);
    }
};

TEST_P(CyclicSendSweep, ATickedBoxShowsAndGivesTheDeviceATimeItSendsAt) {
    const int type = GetParam();
    const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
    if (!rule || rule->form == ds::SettingsForm::RoomManagerSheet) GTEST_SKIP() << "no window";
    const StoredSet zeros = StoredSets()[1];
    ASSERT_EQ(zeros.name, "zeros");
    CComp& comp = PlaceWith(type, kVersion, zeros);
    std::vector<Ticked> ticked;
    ASSERT_TRUE(OpenFromPlan(comp, false, [&](Dialog& window) {
        OnEveryPage(window, [&] { TickPage(window, ticked); });
        PressOk(window);
        ExpectClosed(window, "settings");
    }));
    if (ticked.empty()) GTEST_SKIP() << "no cyclic sending to tick";
    CComp& device = ReadBack(comp);
    OpenFromPlan(device, false, [&](Dialog& window) {
        std::map<QString, QString> shown;
        OnEveryPage(window, [&] {
            for (const QLabel* label : window.findChildren<QLabel*>()) {
                if (label->isVisibleTo(&window)) shown[label->objectName()] = label->text();
            }
        });
        for (const Ticked& t : ticked) {
            SCOPED_TRACE(t.box.toStdString());
            const auto* box = window.findChild<QCheckBox*>(t.box);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isChecked());
            for (const auto& [name, text] : t.texts)
                EXPECT_EQ(shown[name].toStdString(), text.toStdString()) << name.toStdString();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CyclicSendSweep, ::testing::ValuesIn(typetable::NamedTypes()),
                         typetable::ParamName);

// The minutes a value text names, read as the user reads it: "keine Funktion" is none.
int MinutesOf(const QString& text) {
    int hours = 0;
    int minutes = 0;
    const std::string t = text.toStdString();
    if (std::sscanf(t.c_str(), "%d:%d Stunden", &hours, &minutes) == 2) return hours * 60 + minutes;
    if (std::sscanf(t.c_str(), "%d Minuten", &minutes) == 1) return minutes;
    return 0;
}

// A stored time of 0 with the box unticked (as a read-in can leave it): the user ticks the box,
// the text beside it names a time, and the device gets that time.
TEST_F(CyclicSendSweep, TickedOverAStoredTimeOfNoneTheShownTimeIsStored) {
    using Field = std::int32_t& (*)(CComp&);
    const struct {
        int type;
        const char* box;
        Field time;
    } cases[] = {
        {23, "cyclicA", [](CComp& c) -> std::int32_t& { return c.tempSensor.cyclicIntervalA; }},
        {23, "cyclicB", [](CComp& c) -> std::int32_t& { return c.tempSensor.cyclicIntervalB; }},
        {5, "cyclic", [](CComp& c) -> std::int32_t& { return c.raumcontroller.cyclicInterval; }},
        {51, "cyclic", [](CComp& c) -> std::int32_t& { return c.rcFeuchte.cyclicInterval; }},
        {51, "humidityCyclic",
         [](CComp& c) -> std::int32_t& { return c.rcFeuchte.humidityCyclicInterval; }},
        {57, "cyclicA", [](CComp& c) -> std::int32_t& { return c.bosCos.timeA; }},
        {68, "1040", [](CComp& c) -> std::int32_t& { return c.celvanaSensor.cyclicIntervalA; }},
        {68, "1041", [](CComp& c) -> std::int32_t& { return c.celvanaSensor.cyclicIntervalB; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.box);
        const StoredSet none{"none", [&c](CComp& comp) { c.time(comp) = 0; }};
        CComp& comp = PlaceWith(c.type, kVersion, none);
        QString shown;
        ASSERT_TRUE(OpenFromPlan(comp, false, [&](Dialog& window) {
            auto* box = window.findChild<QCheckBox*>(QString::fromLatin1(c.box));
            ASSERT_NE(box, nullptr);
            if (box->isChecked()) box->click();
            const std::map<const QLabel*, bool> before = LabelStates(window);
            box->click();
            for (const auto& [label, enabled] : before) {
                if (!enabled && label->isEnabled()) shown = label->text();
            }
            PressOk(window);
            ExpectClosed(window, "settings");
        }));
        EXPECT_NE(shown, QStr(LoadString(kNoFunction)));
        EXPECT_GT(MinutesOf(shown), 0) << shown.toStdString();
        EXPECT_EQ(c.time(comp), MinutesOf(shown)) << shown.toStdString();
    }
}

}  // namespace
}  // namespace cyclic_send_sweep_test
