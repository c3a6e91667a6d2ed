// "Energy-Eingang n" of a pulse input: costs in hundredths, the base value scaled by the count
// constant, the unit texts, limit supervision, the display lines and the consumer/producer mode.

#include <QCheckBox>
#include <QLabel>

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMEnergieImp.h"
#include "rmpages/RmEnergyTexts.h"
#include "roommanager/RMEnergie.h"

namespace energy_input_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMEnergieImp;

// Works on the pulse page alone, always through input 1. Each test prepares the record, edits the
// page while the sheet is up, and compares the record once the sheet has been handled.
class PulseInputPage : public RmSheetFixture {
protected:
    // A Divo-Zovavez with a pulse input feeding energy input 1 (and input 2 when asked).
    CComp& PulseFed(int version = 37) {
        // The version goes in before the page opens, as it decides which controls are shown and
        // which line values are offered.
        CComp& rm = PlaceRoomManager(version);
        Feed(rm, 53, 190, "Impuls Keller");
        Input(rm).feedingType = 53;
        return rm;
    }
    // The record itself and not a copy: what OK stores is visible through a reference taken
    // earlier.
    static CRMEnergie& Input(CComp& rm, int i = 0) { return *rm.roomManager.energyInputs[i]; }

    void OnPage(CComp& rm, std::function<void(Page&)> act, int button = IDOK) {
        OnPageOf<Page>(
            rm, [&act](Page& page, PropertySheet&) { act(page); }, button);
    }
    static QLineEdit* EditOf(Page& page, int id) { return page.Control<QLineEdit>(id); }
    static QComboBox* ComboOf(Page& page, int id) { return page.Control<QComboBox>(id); }
};

TEST_F(PulseInputPage, MoneyIsEditedInCurrencyUnitsAndStoredInHundredths) {
    struct Case {
        QString basicCost, tariff;
        std::int32_t storedCost, storedTariff;
    };
    // Both decimal signs are accepted. 0.57 needs rounding, since 0.57 * 100 is 56.99999999999999
    // in binary floating point; 655.35 is the largest amount, 65535 hundredths, and 0 the
    // smallest.
    const Case cases[] = {{"15.00", "0,08", 1500, 8},
                          {"0.29", "0.57", 29, 57},
                          {"99.99", "0.01", 9999, 1},
                          {"655.35", "0", 65535, 0}};
    for (const Case& c : cases) {
        CComp& rm = PulseFed();
        OnPage(rm, [&](Page& page) {
            // The defaults, 1500 and 7 hundredths, are shown with a comma and without needless
            // decimals.
            EXPECT_EQ(EditOf(page, Page::kBasicCost)->text(), "15");
            EXPECT_EQ(EditOf(page, Page::kTariff)->text(), "0,07");
            Type(EditOf(page, Page::kBasicCost), c.basicCost);
            Type(EditOf(page, Page::kTariff), c.tariff);
        });
        EXPECT_EQ(Input(rm).value10, c.storedCost) << c.basicCost.toStdString();
        EXPECT_EQ(Input(rm).value12, c.storedTariff) << c.tariff.toStdString();
        EXPECT_EQ(Input(rm).value13, c.storedTariff);
        EXPECT_EQ(Input(rm).changed, 1);
    }
}

TEST_F(PulseInputPage, BaseValueFollowsTheCountConstantAndTheUnitSetsItsTexts) {
    CComp& rm = PulseFed();
    CRMEnergie& e = Input(rm);
    // The stored base value counts in steps of the constant: 54321 / 100 is shown as 543,21, and
    // OK multiplies it back to 54321.
    e.value9 = 100;
    e.value6 = 54321;
    // Format 0 reads as pulses per unit, format 1 as units per pulse; the constant keeps its
    // number while the text around it turns over.
    e.value8 = 0;
    e.currency = "EUR";
    OnPage(rm, [&](Page& page) {
        EXPECT_EQ(EditOf(page, Page::kBaseValue)->text(), "543,21");
        EXPECT_EQ(EditOf(page, Page::kCountText)->text(), "100 Impulse / Wh ");
        EXPECT_EQ(EditOf(page, Page::kDevice)->text().left(13), "Impuls Keller");
        Choose(ComboOf(page, Page::kUnit), 0);
        EXPECT_EQ(EditOf(page, Page::kCountText)->text(), "100 Impulse / kWh");
        EXPECT_EQ(page.Control<QLabel>(Page::kLimitUnitLabel)->text(), "kWh / ");
        Choose(ComboOf(page, Page::kFormat), 1);
        EXPECT_EQ(EditOf(page, Page::kCountText)->text(), "100 kWh / Impuls");
        // Back to the format the record started with, so that the base value is stored the way it
        // was read and has to come out unchanged.
        Choose(ComboOf(page, Page::kFormat), 0);
    });
    EXPECT_EQ(e.value6, 54321);
    EXPECT_EQ(e.value27, 0);
    EXPECT_EQ(e.unit, "kWh");
    // The second unit follows from the first: MWh for kWh, and none for m3.
    EXPECT_EQ(e.secondUnit, "MWh");
}

TEST_F(PulseInputPage, AVolumeUnitTakesTheInputOutOfTheGeneralSettings) {
    CComp& rm = PulseFed();
    CRMEnergieAllg& general = rm.roomManager.energyGeneral;
    // Data point 0 refers to this input, 153 to none. The input page itself changes this record of
    // the general settings when the unit becomes a volume.
    general.lines[0].dataPoint = 0;
    OnPage(rm, [&](Page& page) { Choose(ComboOf(page, Page::kUnit), 1); });
    EXPECT_EQ(Input(rm).unit, "m3");
    EXPECT_EQ(Input(rm).secondUnit, "");
    EXPECT_EQ(general.lines[0].dataPoint, 153);
}

TEST_F(PulseInputPage, OutOfRangeValuesAreRefusedAndNothingIsWritten) {
    for (const auto& [id, text] : {std::pair{Page::kLimit, QString("10000000")},
                                   std::pair{Page::kCountConstant, QString("65535")}}) {
        CComp& rm = PulseFed();
        // Differs from the 100 that "1.00" would store. The good cost stands next to one bad
        // field, so an unchanged 1234 proves that all fields are checked before the first is
        // written.
        Input(rm).value10 = 1234;
        OnPage(rm, [&, id = id, text = text](Page& page) {
            Type(EditOf(page, Page::kBasicCost), "1.00");
            Type(EditOf(page, id), text);
        });
        EXPECT_TRUE(stayedOpen) << id;
        EXPECT_EQ(Input(rm).value10, 1234) << id;
        EXPECT_FALSE(ui.MessageIds().empty());
    }
}

// The device keeps a money field as hundredths in an unsigned 16-bit word: beyond it the page
// stays, names the field and the range the device keeps and puts the focus on it; nothing is
// written.
TEST_F(PulseInputPage, MoneyBeyondTheDevicesWordIsRefusedNamingTheField) {
    // 655.36 is 65536 hundredths, one too many for the word. 21474836.48 is 2147483648 hundredths,
    // one more than a signed 32-bit integer holds, and 1e20 leaves 64 bits as well, so the range
    // has to be checked before the number is converted.
    const std::pair<int, const char*> cases[] = {
        {Page::kTariff, "655.36"},        {Page::kTariff, "700"},
        {Page::kTariff, "-0.01"},         {Page::kTariff, "1e20"},
        {Page::kBasicCost, "-3"},         {Page::kBasicCost, "21474836.48"},
        {Page::kBasicCost, "30000000.00"}};
    for (const auto& [id, typed] : cases) {
        CComp& rm = PulseFed();
        Input(rm).value10 = 1234;
        Input(rm).value12 = 56;
        const std::string name = Input(rm).name;
        ui.calls.clear();
        QWidget* focused = nullptr;
        OpenSheet(rm, [&, id = id, typed = typed](PropertySheet& sheet) {
            Page* page = ShowPage<Page>(sheet, Page::kResource);
            ASSERT_NE(page, nullptr);
            // A valid edit in another field, which must be held back together with the bad amount.
            Type(EditOf(*page, Page::kName), "Neu");
            Type(EditOf(*page, id), typed);
            Button(sheet, IDOK);
            // Read while the sheet is still up, after OK has been refused, because only then does
            // the page have a focus to ask for.
            focused = page->focusWidget();
            EXPECT_EQ(focused, EditOf(*page, id)) << typed;
        });
        EXPECT_TRUE(stayedOpen) << typed;
        EXPECT_EQ(Input(rm).value10, 1234) << typed;
        EXPECT_EQ(Input(rm).value12, 56) << typed;
        EXPECT_EQ(Input(rm).name, name) << typed;
        // Exactly one message: the first failure ends the check, and no second one follows from
        // the page staying open.
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{49659}) << typed;
        const std::string caption =
            id == Page::kTariff ? "Tarif pro Messeinheit:" : "Kostengrundwert / Monat:";
        EXPECT_EQ(ui.calls.back().text,
                  caption + "\nGeben Sie bitte eine Zahl zwischen 0,00 und 655,35 ein.");
    }
}

TEST_F(PulseInputPage, ALimitOfZeroDisablesTheSupervision) {
    CComp& rm = PulseFed();
    // Starts with a limit above 0, so the controls are seen enabled before the 0 switches them
    // off.
    Input(rm).value7 = 500;
    OnPage(rm, [&](Page& page) {
        for (int id : {Page::kLimitPeriod, Page::kKind, Page::kAlarm, Page::kTarget}) {
            EXPECT_TRUE(page.Control(id)->isEnabled()) << id;
        }
        Type(EditOf(page, Page::kLimit), "0");
        for (int id : {Page::kLimitPeriod, Page::kLimitUnitLabel, Page::kKind, Page::kAlarm,
                       Page::kTarget, Page::kValue}) {
            EXPECT_FALSE(page.Control(id)->isEnabled()) << id;
        }
        // The limit field itself stays enabled, otherwise the supervision could not be switched on
        // again.
        EXPECT_TRUE(page.Control(Page::kLimit)->isEnabled());
    });
    EXPECT_EQ(Input(rm).value7, 0);
}

TEST_F(PulseInputPage, ProducerModeWarnsAndClearsTheArchiveOnlyWhenKept) {
    CComp& rm = PulseFed();
    OnPage(rm, [&](Page& page) {
        Choose(ComboOf(page, Page::kMode), Page::kProducer);
        // Going to producer and back within one visit leaves the mode as stored. The fields are
        // decided at OK by comparing with the stored mode, not at each choice, so both stay 0.
        Choose(ComboOf(page, Page::kMode), Page::kConsumer);
    });
    EXPECT_EQ(Input(rm).value15, 0);
    EXPECT_EQ(Input(rm).value16, 0);

    // Drops the messages of the first visit, so that the check below sees only the one of this
    // choice.
    ui.calls.clear();
    OnPage(rm, [&](Page& page) {
        Choose(ComboOf(page, Page::kMode), Page::kProducer);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{rm_energy_text::kModeChanged});
        EXPECT_EQ(Items(ComboOf(page, Page::kLineData[0])),
                  (QStringList{"-------------", "Energieerzeugung", "Einnahmen",
                               "Erzeugungsprognose", "Einnahmenprognose"}));
    });
    EXPECT_EQ(Input(rm).value31, Page::kProducer);
    EXPECT_EQ(Input(rm).value15, 165);
    EXPECT_EQ(Input(rm).value16, 165);
}

TEST_F(PulseInputPage, DisplayLinesAndTheirPeriodsFollowTheVersion) {
    CComp& old = PulseFed(36);
    OnPage(old, [&](Page& page) {
        // Version 36 has no empty entry 153 and no value 11; both come with version 37.
        EXPECT_EQ(ItemData(ComboOf(page, Page::kLineData[0])),
                  (std::vector<int>{0, 1, 7, 2, 3, 8}));
        EXPECT_TRUE(page.Control(Page::kMode)->isHidden());
        Choose(ComboOf(page, Page::kLineData[1]), 2);
        EXPECT_EQ(ItemData(ComboOf(page, Page::kLinePeriod[1])), (std::vector<int>{4, 10}));
    });
    EXPECT_EQ(Input(old).dataPoint2, 2);
    // No period was chosen by hand: with value 2 the combo offers only 4 and 10, and 4 is what
    // gets stored.
    EXPECT_EQ(Input(old).value22, 4);

    CComp& rm = PulseFed(37);
    OnPage(rm, [&](Page& page) {
        // An empty line has no period; the combo is emptied and disabled until a value is chosen
        // again.
        Choose(ComboOf(page, Page::kLineData[2]), 153);
        EXPECT_EQ(ComboOf(page, Page::kLinePeriod[2])->count(), 0);
        EXPECT_FALSE(page.Control(Page::kLinePeriod[2])->isEnabled());
        Choose(ComboOf(page, Page::kLineData[2]), 11);
        EXPECT_EQ(ItemData(ComboOf(page, Page::kLinePeriod[2])),
                  (std::vector<int>{9, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    });
    EXPECT_EQ(Input(rm).dataPoint3, 11);
}

TEST_F(PulseInputPage, CancelWritesNothing) {
    CComp& rm = PulseFed();
    OnPage(
        rm,
        [&](Page& page) {
            Type(EditOf(page, Page::kName), "Gas");
            // Choosing the mode shows its message at once, but the record, including the 165 in
            // value15, must wait for OK; Cancel therefore has nothing to take back.
            Choose(ComboOf(page, Page::kMode), Page::kProducer);
        },
        IDCANCEL);
    EXPECT_EQ(Input(rm).name, "Energie 1");
    EXPECT_EQ(Input(rm).value31, 0);
    EXPECT_EQ(Input(rm).value15, 0);
}

}  // namespace

}  // namespace energy_input_page_test
