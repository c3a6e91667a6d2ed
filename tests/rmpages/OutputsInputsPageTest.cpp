// "Ausgänge" and "Eingänge": names, power-on states and values, display texts by input kind, and
// the devices connected to each output and input.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMAusgang.h"
#include "rmpages/PropPageRMEingang.h"

namespace outputs_inputs_page_test {

namespace {

using namespace rmsheet;
using Outputs = CPropPageRMAusgang;
using Inputs = CPropPageRMEingang;

// Opens the sheet on the outputs or the inputs page. The tests first connect data points, 120 + i
// for output i and 100 + i for input i, since a row shows only when its point is connected; then
// they work on the page and compare the stored objects.
class OutputsInputsPage : public RmSheetFixture {
protected:
    // The page type cannot be deduced from a lambda passed as std::function, so callers name it,
    // as in OnPage<Outputs>.
    template <class P>
    void OnPage(CComp& rm, std::function<void(P&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<P>(rm, act, button);
    }
    static QLineEdit* Edit(PropertyPage& page, int id) { return page.Control<QLineEdit>(id); }
    // Rows count from 0, but messages to the user count from 1: Out(3) is "Zeile 4".
    static const Outputs::Row& Out(int i) { return Outputs::kRows[static_cast<std::size_t>(i)]; }
    static const Inputs::Row& In(int i) { return Inputs::kRows[static_cast<std::size_t>(i)]; }
};

TEST_F(OutputsInputsPage, PowerOnStatesAndTheValueEdit) {
    CComp& rm = PlaceRoomManager(37);
    CRoomManager& m = rm.roomManager;
    // Connects outputs 0 to 2, which makes their rows visible.
    for (int i : {0, 1, 2}) Target(rm, 120 + i);
    m.outputs[0]->startState = CRMAusgang::kStartSendValue;  // not value-capable, yet chosen
    m.outputs[0]->startValue = 40;
    m.outputs[1]->analog = 1;
    m.outputs[2]->startState = 99;  // none of the codes
    OnPage<Outputs>(rm, [](Outputs& page, PropertySheet&) {
        QComboBox* first = page.Control<QComboBox>(Out(0).state);
        EXPECT_EQ(Items(first), (QStringList{"undefiniert", "Aus", "Ein", "Wert senden"}));
        // 30 is the code of "Wert senden". It stays in the list and selected although output 0 is
        // not marked analog, because it is the stored choice; without it the page would lose that
        // state.
        EXPECT_EQ(SelectedComboData(first), 30);
        EXPECT_FALSE(Edit(page, Out(0).value)->isHidden());
        EXPECT_EQ(Edit(page, Out(0).value)->text(), "40");
        // The codes stand in the order of the texts above: 0 undefined, 10 off, 20 on, 30 send
        // value.
        EXPECT_EQ(ItemData(page.Control<QComboBox>(Out(1).state)),
                  (std::vector<int>{0, 10, 20, 30}));
        // A stored 99 matches no row, so nothing is selected. After OK it is still 99 and the
        // output not marked as changed: an empty selection must not be written as a state.
        EXPECT_EQ(page.Control<QComboBox>(Out(2).state)->currentIndex(), -1);
        EXPECT_TRUE(Edit(page, Out(2).value)->isHidden());

        Choose(page.Control<QComboBox>(Out(1).state), 30);
        EXPECT_FALSE(Edit(page, Out(1).value)->isHidden());
        Type(Edit(page, Out(1).value), "75");
        // Leaving "Wert senden" only hides the value edit; the 40 in it is still stored with the
        // new state.
        Choose(first, 10);
        EXPECT_TRUE(Edit(page, Out(0).value)->isHidden());
    });
    EXPECT_EQ(m.outputs[0]->startState, 10);
    EXPECT_EQ(m.outputs[0]->startValue, 40);
    EXPECT_EQ(m.outputs[1]->startState, 30);
    EXPECT_EQ(m.outputs[1]->startValue, 75);
    EXPECT_EQ(m.outputs[2]->startState, 99);
    EXPECT_EQ(m.outputs[0]->changed, 1);
    EXPECT_EQ(m.outputs[2]->changed, 0);
}

TEST_F(OutputsInputsPage, AValueAbove100AndA14thCharacterAreRefused) {
    CComp& rm = PlaceRoomManager(37);
    CRoomManager& m = rm.roomManager;
    Target(rm, 123);
    m.outputs[3]->analog = 1;
    m.outputs[3]->startState = CRMAusgang::kStartSendValue;
    m.outputs[3]->startValue = 50;
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* page = ShowPage<Outputs>(sheet, Outputs::kResource);
        QLineEdit* name = Edit(*page, Out(3).name);
        // Fifteen characters typed, of which the edit keeps thirteen.
        Type(name, "Wohnzimmerlicht");
        EXPECT_EQ(name->text(), "Wohnzimmerlic");
        // The edit itself takes 101; the range from 0 to 100 is checked when OK is clicked, which
        // then leaves the sheet open on this page.
        Type(Edit(*page, Out(3).value), "101");
        Button(sheet, IDOK);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.ActivePage(), page);
    });
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{48103});
    EXPECT_EQ(ui.calls.back().text,
              "Grundzustand nach Einschalten, Zeile 4:\n"
              "Geben Sie bitte eine ganze Zahl zwischen 0 und 100 ein.");
    EXPECT_EQ(m.outputs[3]->startValue, 50);
    // The new name was valid, yet it is not stored either: one refused field holds back the whole
    // page.
    EXPECT_EQ(m.outputs[3]->Name(), CRMAusgang::DefaultName(3));
}

TEST_F(OutputsInputsPage, HiddenOutputsAreWrittenBackAsTheyWereAndTheirActuatorsShown) {
    CComp& rm = PlaceRoomManager(37);
    CRoomManager& m = rm.roomManager;
    // Output 5 has no connected data point. Its 27 characters and the value 250 lie beyond what
    // the visible fields accept, so writing back from hidden edits would cut the name or refuse
    // OK.
    m.outputs[5]->name = "Eine sehr lange Bezeichnung";  // hidden: not even cut
    m.outputs[5]->startValue = 250;
    m.outputs[5]->startState = CRMAusgang::kStartOff;
    Target(rm, 121);
    CComp& lamp = Place(16, "Lampe");
    // The arguments are the sending device, its data point and the receiver's own channel. The
    // lamp listens on channel 0 and the blind on channel 1, and the text names each device with
    // that channel.
    lamp.AppendSensorEntry(rm.id, 121, 0);
    CComp& blind = Place(18, "Rollo");
    blind.AppendSensorEntry(rm.id, 121, 1);
    OnPage<Outputs>(rm, [&](Outputs& page, PropertySheet&) {
        EXPECT_TRUE(Edit(page, Out(5).name)->isHidden());
        EXPECT_TRUE(page.Control(Out(5).state)->isHidden());
        EXPECT_FALSE(Edit(page, Out(1).name)->isHidden());
        EXPECT_EQ(Edit(page, Out(1).actuators)->text(),
                  QStr("Lampe " + CZinkoDoc::DescribeChannel(&lamp, 0) + ", Rollo " +
                       CZinkoDoc::DescribeChannel(&blind, 1)));
        EXPECT_TRUE(Edit(page, Out(1).actuators)->isReadOnly());
    });
    EXPECT_EQ(m.outputs[5]->name, "Eine sehr lange Bezeichnung");
    EXPECT_EQ(m.outputs[5]->startValue, 250);
    EXPECT_EQ(m.outputs[5]->startState, CRMAusgang::kStartOff);
}

TEST_F(OutputsInputsPage, TheShowPageBoxFromVersion37) {
    struct Case {
        int version;
        bool shown;
        std::int32_t maskAfter;
    };
    // Clicking the box clears one bit, 0x10, of the mask: 0x7FF becomes 0x7EF. Below version 37
    // the box is hidden and the mask has to come through OK whole.
    for (const Case& c : {Case{36, false, 0x7FF}, Case{37, true, 0x7EF}}) {
        CComp& rm = PlaceRoomManager(c.version);
        rm.roomManager.displayPageMask = 0x7FF;
        Target(rm, 120);
        OnPage<Outputs>(rm, [&](Outputs& page, PropertySheet&) {
            auto* box = page.Control<QCheckBox>(RmPage::kShowPage);
            EXPECT_EQ(!box->isHidden(), c.shown) << c.version;
            EXPECT_TRUE(box->isChecked());
            if (c.shown) box->click();
        });
        EXPECT_EQ(rm.roomManager.displayPageMask, c.maskAfter) << c.version;
    }
}

TEST_F(OutputsInputsPage, InputTextsFollowTheInputsKind) {
    CComp& rm = PlaceRoomManager(37);
    CRoomManager& m = rm.roomManager;
    const CComp& contact = Feed(rm, 19, 100, "Fensterkontakt", 1);
    // An analog input has no on and off states: its on text serves as the unit and the off text is
    // hidden.
    Feed(rm, 24, 101, "Analogeingang");
    m.inputs[1]->analog = 1;
    m.inputs[1]->SetOnText("°C");
    OnPage<Inputs>(rm, [&](Inputs& page, PropertySheet&) {
        EXPECT_EQ(Edit(page, In(0).sensor)->text(),
                  QStr("Fensterkontakt " + CZinkoDoc::DescribeChannel(&contact, 1)));
        EXPECT_FALSE(Edit(page, In(0).offText)->isHidden());
        EXPECT_TRUE(Edit(page, In(1).offText)->isHidden());
        EXPECT_FALSE(Edit(page, In(1).onText)->isHidden());
        EXPECT_TRUE(Edit(page, In(2).name)->isHidden());
        // Ten characters typed, eight kept. The limit counts characters and not bytes, as the "ö"
        // takes two bytes in UTF-8.
        Type(Edit(page, In(0).onText), "geöffnet!x");
        Type(Edit(page, In(0).offText), "zu");
        Type(Edit(page, In(1).onText), "kWh");
        EXPECT_EQ(Edit(page, In(0).onText)->text(), "geöffnet");
        EXPECT_EQ(Edit(page, In(1).onText)->text(), "kWh");
        // The unit of an analog input is limited to three characters, so "kWh" fits and "Watt"
        // loses its last letter.
        Type(Edit(page, In(1).onText), "Watt");
        EXPECT_EQ(Edit(page, In(1).onText)->text(), "Wat");
        page.Control<QCheckBox>(In(0).sms)->click();
    });
    EXPECT_EQ(m.inputs[0]->OnText(), "geöffnet");
    EXPECT_EQ(m.inputs[0]->OffText(), "zu");
    EXPECT_EQ(m.inputs[0]->sms, 1);
    EXPECT_EQ(m.inputs[0]->changed, 1);
    EXPECT_EQ(m.inputs[1]->OnText(), "Wat");
    EXPECT_EQ(m.inputs[2]->changed, 0);
}

TEST_F(OutputsInputsPage, AnInputWhoseSensorWasDeletedShowsNoSensor) {
    CComp& rm = PlaceRoomManager(37);
    // The entry alone makes input 3 count as connected. Its row must stay visible, and the sensor
    // text must be empty, as no device has this id.
    rm.AppendSensorEntry(0x3FFF0, 0, 103);  // the sensor was deleted, its entry stays
    OnPage<Inputs>(rm, [](Inputs& page, PropertySheet&) {
        EXPECT_FALSE(Edit(page, In(3).sensor)->isHidden());
        EXPECT_EQ(Edit(page, In(3).sensor)->text(), "");
    });
}

}  // namespace

}  // namespace outputs_inputs_page_test
