// The pulse input's money and base value keep what is typed exactly or refuse it: money holds
// hundredths, the base value steps of its scale (set by the count constant typed beside it) in an
// unsigned 32-bit word. A refusal names the field and the values next to the typed one that it
// keeps; nothing is written and the field has the focus.

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMEnergieImp.h"
#include "roommanager/RMEnergie.h"

namespace energy_input_exact_entry_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMEnergieImp;

class PulseInputEntry : public RmSheetFixture {
protected:
    CComp& PulseFed() {
        CComp& rm = PlaceRoomManager(37);
        Feed(rm, 53, 190, "Impuls Keller");
        Input(rm).feedingType = 53;
        return rm;
    }
    static CRMEnergie& Input(CComp& rm) { return *rm.roomManager.energyInputs[0]; }
    static QLineEdit* EditOf(Page& page, int id) { return page.Control<QLineEdit>(id); }

    struct Outcome {
        bool refused = false;
        bool focusOnField = false;
        std::string message;
    };
    // Types the count constant (when given) and the value into the field, presses OK.
    Outcome TypeAndOk(CComp& rm, int field, const QString& value, const QString& countConstant) {
        Outcome outcome;
        ui.calls.clear();
        OpenSheet(rm, [&](PropertySheet& sheet) {
            Page* page = ShowPage<Page>(sheet, Page::kResource);
            ASSERT_NE(page, nullptr);
            if (!countConstant.isEmpty()) Type(EditOf(*page, Page::kCountConstant), countConstant);
            Type(EditOf(*page, field), value);
            Button(sheet, IDOK);
            outcome.focusOnField = page->focusWidget() == EditOf(*page, field);
        });
        outcome.refused = stayedOpen;
        for (const auto& call : ui.calls) {
            if (call.kind == "message") outcome.message = call.text;
        }
        return outcome;
    }
};

TEST_F(PulseInputEntry, ValuesBetweenTheStoredStepsAreRefusedWithTheirNeighbours) {
    struct Case {
        int field;
        QString countConstant, typed;
        std::string message;  // empty: taken
        std::int32_t stored;  // of the field's word when taken
    };
    const std::string inexact = "\nDieser Wert lässt sich nicht genau speichern. Geben Sie bitte ";
    const Case cases[] = {
        {Page::kTariff, "", "0,075", "Tarif pro Messeinheit:" + inexact + "0,07 oder 0,08 ein.", 0},
        {Page::kTariff, "", "-0,125", "Tarif pro Messeinheit:" + inexact + "-0,13 oder -0,12 ein.",
         0},
        {Page::kTariff, "", "0,08", "", 8},
        {Page::kBasicCost, "", "12,345",
         "Kostengrundwert / Monat:" + inexact + "12,34 oder 12,35 ein.", 0},
        {Page::kBasicCost, "", "-21474836,48", "", -2147483647 - 1},
        // Count constant 1 keeps whole units, 10 tenths, 100 hundredths.
        {Page::kBaseValue, "1", "1,5", "Basiswert:" + inexact + "1 oder 2 ein.", 0},
        {Page::kBaseValue, "10", "12,3", "", 123},
        {Page::kBaseValue, "10", "12,34", "Basiswert:" + inexact + "12,3 oder 12,4 ein.", 0},
        {Page::kBaseValue, "100", "0,07", "", 7},
        // The word's end, scaled: beyond it the value would be cut at OK.
        {Page::kBaseValue, "10", "429496729,5", "", -1},
        {Page::kBaseValue, "10", "429496729,6",
         "Basiswert:\nGeben Sie bitte eine Zahl zwischen 0 und 429496729,5 ein.", 0},
        {Page::kBaseValue, "1", "4000000000", "", -294967296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CComp& rm = PulseFed();
        CRMEnergie& e = Input(rm);
        e.value10 = 1234;
        e.value12 = 56;
        e.value6 = 77;
        const std::int32_t* word = c.field == Page::kTariff      ? &e.value12
                                   : c.field == Page::kBasicCost ? &e.value10
                                                                 : &e.value6;
        const std::int32_t before = *word;
        const Outcome outcome = TypeAndOk(rm, c.field, c.typed, c.countConstant);
        if (c.message.empty()) {
            EXPECT_FALSE(outcome.refused) << outcome.message;
            EXPECT_EQ(*word, c.stored);
            continue;
        }
        EXPECT_TRUE(outcome.refused);
        EXPECT_TRUE(outcome.focusOnField);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(*word, before);
    }
}

// A base value the user did not touch is not checked against the scale of a newly typed count
// constant (shown as 0,5 in tenths, it lies between the whole units of count constant 1): only
// what is typed is checked.
TEST_F(PulseInputEntry, AnUntouchedBaseValueIsNotCheckedAgainstANewScale) {
    CComp& rm = PulseFed();
    Input(rm).value9 = 10;
    Input(rm).value6 = 5;
    ui.calls.clear();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(EditOf(*page, Page::kBaseValue)->text(), "0,5");
        Type(EditOf(*page, Page::kCountConstant), "1");
        Button(sheet, IDOK);
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
    EXPECT_EQ(Input(rm).value9, 1);
}

}  // namespace

}  // namespace energy_input_exact_entry_test
