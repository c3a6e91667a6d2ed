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
        {Page::kTariff, "", "600,125",
         "Tarif pro Messeinheit:" + inexact + "600,12 oder 600,13 ein.", 0},
        {Page::kTariff, "", "0,08", "", 8},
        {Page::kBasicCost, "", "12,345",
         "Kostengrundwert / Monat:" + inexact + "12,34 oder 12,35 ein.", 0},
        {Page::kBasicCost, "", "655,35", "", 65535},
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
        // A digit far behind the steps counts, though a double of the value cannot tell it.
        {Page::kBasicCost, "", "600,000001",
         "Kostengrundwert / Monat:" + inexact + "600 oder 600,01 ein.", 0},
        {Page::kBaseValue, "1000", "4000000,0000001",
         "Basiswert:" + inexact + "4000000 oder 4000000,001 ein.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CComp& rm = PulseFed();
        CRMEnergie& e = Input(rm);
        e.value10 = 1234;
        e.value12 = 56;
        e.value6 = 77;
        // Looked up after the window: a Cancel gives the configuration back, elements included.
        const auto word = [&rm, &c]() -> const std::int32_t* {
            const CRMEnergie& now = Input(rm);
            return c.field == Page::kTariff      ? &now.value12
                   : c.field == Page::kBasicCost ? &now.value10
                                                 : &now.value6;
        };
        const std::int32_t before = *word();
        const Outcome outcome = TypeAndOk(rm, c.field, c.typed, c.countConstant);
        if (c.message.empty()) {
            EXPECT_FALSE(outcome.refused) << outcome.message;
            EXPECT_EQ(*word(), c.stored);
            continue;
        }
        EXPECT_TRUE(outcome.refused);
        EXPECT_TRUE(outcome.focusOnField);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(*word(), before);
    }
}

// A new count constant or format rescales the stored base value also when the user left the base
// value alone: the reading shown must fit the new steps and range, or OK refuses it by the base
// value's name, with the focus and the shown text on it, and nothing is stored. A reading that
// fits is stored at the new scale; without a new scale the stored word stays as it was.
TEST_F(PulseInputEntry, ANewScaleChecksTheBaseValueTheUserLeftAlone) {
    struct Case {
        std::int32_t constant, format, stored;  // as the input holds them
        QString typedConstant;                  // empty: left alone
        int chosenFormat;                       // -1: left alone
        QString shown;                          // the base value as the page shows it
        std::string message;                    // empty: taken
        std::int32_t storedAfter;
    };
    const std::string inexact =
        "Basiswert:\nDieser Wert lässt sich nicht genau speichern. "
        "Geben Sie bitte ";
    const std::int32_t kPulses = 0, kUnits = 1;
    const Case cases[] = {
        // 0,5 in tenths has no whole unit: constant 10 -> 1.
        {10, kPulses, 5, "1", -1, "0,5", inexact + "0 oder 1 ein.", 5},
        // 123,45 in hundredths is no tenth: constant 100 -> 20.
        {100, kPulses, 12345, "20", -1, "123,45", inexact + "123,4 oder 123,5 ein.", 12345},
        // 5000000 whole units are past the word at thousandths: constant 1 -> 1000.
        {1, kPulses, 5000000, "1000", -1, "5000000",
         "Basiswert:\nGeben Sie bitte eine Zahl zwischen 0 und 4294967,295 ein.", 5000000},
        // Units per pulse keep whole units only.
        {10, kPulses, 123, "", kUnits, "12,3", inexact + "12 oder 13 ein.", 123},
        // What fits the new scale is stored at it.
        {10, kPulses, 120, "1", -1, "12", "", 12},
        {1, kPulses, 7, "100", -1, "7", "", 700},
        {100, kUnits, 42, "", kPulses, "42", "", 4200},
        // Another constant of the same scale keeps the word as it is.
        {10, kPulses, 5, "20", -1, "0,5", "", 5},
        {1, kPulses, -1, "2", -1, "4294967295", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typedConstant.toStdString() + " / " + std::to_string(c.chosenFormat) +
                     " from " + c.shown.toStdString());
        CComp& rm = PulseFed();
        CRMEnergie& e = Input(rm);
        e.value9 = c.constant;
        e.value8 = c.format;
        e.value6 = c.stored;
        ui.calls.clear();
        bool focusOnBase = false;
        QString shownAfter;
        OpenSheet(rm, [&](PropertySheet& sheet) {
            Page* page = ShowPage<Page>(sheet, Page::kResource);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(EditOf(*page, Page::kBaseValue)->text(), c.shown);
            if (!c.typedConstant.isEmpty()) {
                Type(EditOf(*page, Page::kCountConstant), c.typedConstant);
            }
            if (c.chosenFormat >= 0)
                Choose(page->Control<QComboBox>(Page::kFormat), c.chosenFormat);
            Button(sheet, IDOK);
            focusOnBase = page->focusWidget() == EditOf(*page, Page::kBaseValue);
            shownAfter = EditOf(*page, Page::kBaseValue)->text();
        });
        // Looked up again: a Cancel gives the configuration back as it was, elements included.
        const CRMEnergie& after = Input(rm);
        EXPECT_EQ(after.value6, c.storedAfter);
        if (c.message.empty()) {
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
            continue;
        }
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(focusOnBase);
        EXPECT_EQ(shownAfter, c.shown);
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, c.message);
        EXPECT_EQ(after.value9, c.constant);
        EXPECT_EQ(after.value8, c.format);
    }
}

}  // namespace

}  // namespace energy_input_exact_entry_test
