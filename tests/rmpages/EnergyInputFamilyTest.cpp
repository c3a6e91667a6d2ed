// The energy input pages of inputs fed by an energy sensor, a gateway or an energy meter
// interface: which page an input gets, and what each shows, offers and stores differently from
// the pulse input's page they are built on.

#include <QCheckBox>
#include <QLabel>

#include "RmSheetFixture.h"
#include "images/RoomManagerImage.h"
#include "model/MepDevice.h"
#include "rmpages/PropPageRMEnergieEMS.h"
#include "rmpages/PropPageRMEnergieImp.h"
#include "rmpages/PropPageRMEnergieKomm.h"
#include "rmpages/PropPageRMEnergieMEP.h"
#include "rmpages/RmEnergyTexts.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RMEnergieAllg.h"
#include "support/TestServices.h"

namespace energy_input_family_test {

namespace {

using namespace rmsheet;
using Base = CPropPageRMEnergieImp;
using Sensor = CPropPageRMEnergieEMS;
using Gateway = CPropPageRMEnergieKomm;
using Meter = CPropPageRMEnergieMEP;

// Number under which the feeder of input i is registered: inputs sit six apart starting at 190, so
// input 0 is fed at 190, input 1 at 196 and input 4 at 214.
int InputNumber(int i) {
    return 190 + 6 * i;
}

// Each test places a Divo-Zovavez, feeds its inputs, works on the page while the sheet is up and
// reads the record afterwards. The sensor, gateway and meter pages are addressed with the control
// ids of the pulse page, because they share its numbering.
class EnergyInputFamily : public RmSheetFixture {
protected:
    // Input i of the Divo-Zovavez fed by a device of the type on its channel.
    CComp& FedBy(CComp& rm, int type, int i = 0, std::uint32_t channel = 0,
                 const std::string& name = "Zähler") {
        // Feeding the channel and noting the type in the input's record are two steps that have to
        // agree. The feeder is returned, not the Divo-Zovavez, so that a test can switch what it
        // transmits before the sheet opens.
        CComp& feeder = Feed(rm, type, InputNumber(i), name, channel);
        Input(rm, i).feedingType = type;
        return feeder;
    }
    // A reference into the live record: taken before the sheet opens, it still shows afterwards
    // what OK has stored. The input must exist, as nothing checks the pointer.
    static CRMEnergie& Input(CComp& rm, int i = 0) { return *rm.roomManager.energyInputs[i]; }

    // Works on the first page of the class while the sheet is up, then presses the button.
    template <class P>
    void OnPage(CComp& rm, std::function<void(P&)> act, int button = IDOK) {
        // act is captured by reference, which holds because the sheet has run by the time OnPage
        // returns.
        OnPageOf<P>(rm, [&act](P& page, PropertySheet&) { act(page); }, button);
    }
    static QLineEdit* EditOf(PropertyPage& page, int id) { return page.Control<QLineEdit>(id); }
    static QComboBox* ComboOf(PropertyPage& page, int id) { return page.Control<QComboBox>(id); }
    static QString LimitUnit(PropertyPage& page) {
        return page.Control<QLabel>(Base::kLimitUnitLabel)->text();
    }
};

// --- page choice ---------------------------------------------------------------------------------

TEST_F(EnergyInputFamily, EachInputGetsThePageOfItsFeedingDevice) {
    struct Case {
        int type;
        int resource;  // 0: no page
    };
    // The position in an inner list is the input's index: type 54 feeds input 0, type 70 input 4.
    // The second list starts over on a fresh Divo-Zovavez. Types 28, 70 and 63 share the gateway
    // page.
    const std::vector<std::vector<Case>> sheets = {{{54, Sensor::kResource},
                                                    {62, Meter::kResource},
                                                    {53, Base::kResource},
                                                    {28, Gateway::kResource},
                                                    {70, Gateway::kResource}},
                                                   {{63, Gateway::kResource}, {16, 0}}};
    for (const auto& cases : sheets) {
        CComp& rm = PlaceRoomManager(37);
        for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
            FedBy(rm, cases[static_cast<std::size_t>(i)].type, i, 15);
        }
        OpenSheet(rm, [&](PropertySheet& sheet) {
            for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
                const Case& c = cases[static_cast<std::size_t>(i)];
                const QString caption = QString("Energy-Eingang %1").arg(i + 1);
                // captions follows the order of the pages, so the position found there also serves
                // as the argument of Page().
                const int at = captions.indexOf(caption);
                // An input without a page has no caption at all; the checks on the page itself
                // must then be skipped.
                if (c.resource == 0) {
                    EXPECT_EQ(at, -1) << c.type;
                    continue;
                }
                // A failing ASSERT leaves only this lambda; the loop over the sheets goes on.
                ASSERT_GE(at, 0) << c.type;
                // The cast succeeds for each class of the family, so it cannot tell them apart;
                // that is left to the object name, which carries the resource number.
                auto* page = dynamic_cast<Base*>(sheet.Page(at));
                ASSERT_NE(page, nullptr) << c.type;
                EXPECT_EQ(page->objectName(), QString::number(c.resource)) << c.type;
                // Captions count from 1, Index() from 0.
                EXPECT_EQ(page->Index(), i);
            }
        });
    }
}

// --- the common fields on every member ----------------------------------------------------------

TEST_F(EnergyInputFamily, NameAndMoneyAreStoredByEveryMember) {
    struct Case {
        int type;
        int resource;
    };
    // One feeding type for each class derived from the pulse page.
    const Case cases[] = {
        {54, Sensor::kResource}, {28, Gateway::kResource}, {62, Meter::kResource}};
    for (const Case& c : cases) {
        CComp& rm = PlaceRoomManager(37);
        // The channel matters for the meter: on its total channel, 11, the cost and tariff fields
        // are disabled and could not be edited here.
        FedBy(rm, c.type, 0, 15);
        OpenSheet(rm, [&](PropertySheet& sheet) {
            PropertyPage* page = ShowPage(sheet, c.resource);
            ASSERT_NE(page, nullptr) << c.type;
            // Only the first six characters, the length of the name given to the feeder, are
            // compared; the field may show more after it.
            EXPECT_EQ(EditOf(*page, Base::kDevice)->text().left(6), "Zähler");
            Type(EditOf(*page, Base::kName), "Hauptzähler");
            // Both amounts catch truncation: in binary floating point 0.29 * 100 is
            // 28.999999999999996 and 0.57 * 100 is 56.99999999999999, which would be stored as 28
            // and 56 if they were cut instead of rounded.
            Type(EditOf(*page, Base::kBasicCost), "0.29");
            Type(EditOf(*page, Base::kTariff), "0.57");
            Button(sheet, IDOK);
        });
        const CRMEnergie& e = Input(rm);
        EXPECT_EQ(e.name, "Hauptzähler") << c.type;
        EXPECT_EQ(e.value10, 29) << c.type;
        EXPECT_EQ(e.value12, 57) << c.type;
        // The one tariff field is stored twice, in value12 and value13.
        EXPECT_EQ(e.value13, 57) << c.type;
        EXPECT_EQ(e.changed, 1) << c.type;
    }
}

TEST_F(EnergyInputFamily, OkAfterEditingEveryInputPageTakesOneUndoCopyAndCancelWritesNothing) {
    // In the order of the inputs fed below: 53 gives the pulse page on input 0, 54 the sensor
    // page, 63 the gateway page and 62 the meter page. The name check at the end relies on
    // resources[i] being the page of input i.
    const int resources[] = {Base::kResource, Sensor::kResource, Gateway::kResource,
                             Meter::kResource};
    for (int button : {IDCANCEL, IDOK}) {
        CComp& rm = PlaceRoomManager(37);
        for (int i = 0; const int type : {53, 54, 63, 62}) FedBy(rm, type, i++, 15);
        // This copy is taken before the index is read, so it does not count towards the difference
        // checked at the end.
        PushUndoSnapshot(TestServices(), false);
        const int before = UndoIndex();
        OpenSheet(rm, [&](PropertySheet& sheet) {
            for (int resource : resources) {
                PropertyPage* page = ShowPage(sheet, resource);
                ASSERT_NE(page, nullptr) << resource;
                // The resource number makes each name unique, so a page that wrote into another
                // page's input would be noticed.
                Type(EditOf(*page, Base::kName), QString("Eingang %1").arg(resource));
            }
            Button(sheet, button);
        });
        for (int i = 0; i < 4; ++i) {
            // After Cancel the names are still the defaults, "Energie 1" to "Energie 4".
            const std::string name = button == IDOK ? "Eingang " + std::to_string(resources[i])
                                                    : "Energie " + std::to_string(i + 1);
            EXPECT_EQ(Input(rm, i).name, name) << button;
        }
        // Four edited pages share a single undo copy, so one undo step takes back the whole sheet.
        EXPECT_EQ(UndoIndex(), before + (button == IDOK ? 1 : 0));
    }
}

// --- energy sensor -------------------------------------------------------------------------------

TEST_F(EnergyInputFamily, SensorLimitCanWatchTheActivePowerAndLinesOfferWhatItTransmits) {
    CComp& rm = PlaceRoomManager(37);
    CComp& sensor = FedBy(rm, 54);
    // The switches decide the end of the line list checked below: power and voltage are sent and
    // add the values 4 and 6, while the current, not sent, adds nothing.
    sensor.energieMS.transmitPower = 1;
    sensor.energieMS.transmitCurrent = 0;
    sensor.energieMS.transmitVoltage = 1;
    // The limit must not be 0, since that disables the controls of the supervision, the period
    // among them.
    Input(rm).value7 = 500;
    OnPage<Sensor>(rm, [&](Sensor& page) {
        // These pulse page controls do not exist on the sensor page, so Control() returns null for
        // them; code shared with the pulse page has to cope with that.
        for (int id : {Base::kUnit, Base::kBaseValue, Base::kFormat, Base::kCountConstant}) {
            EXPECT_EQ(page.Control(id), nullptr) << id;
        }
        EXPECT_EQ(ItemData(ComboOf(page, Base::kLimitPeriod)), (std::vector<int>{9, 0, 2, 4, 11}));
        EXPECT_EQ(LimitUnit(page), "kWh/");
        // Choose picks an entry by its item data, not by its position. With 11 the limit is
        // compared with a power instead of an energy per period, hence the unit W; the 11 ends up
        // in value17.
        Choose(ComboOf(page, Base::kLimitPeriod), 11);
        EXPECT_EQ(LimitUnit(page), "W");
        EXPECT_EQ(ItemData(ComboOf(page, Base::kLineData[0])),
                  (std::vector<int>{153, 11, 12, 7, 2, 3, 8, 4, 6}));
        EXPECT_EQ(Items(ComboOf(page, Base::kLineData[0])).last(), "Aktuelle Spannung");
        // A momentary value covers no period, so the period combo is emptied and disabled.
        Choose(ComboOf(page, Base::kLineData[0]), 4);
        EXPECT_EQ(ComboOf(page, Base::kLinePeriod[0])->count(), 0);
        EXPECT_FALSE(page.Control(Base::kLinePeriod[0])->isEnabled());
    });
    EXPECT_EQ(Input(rm).value17, 11);
    EXPECT_EQ(Input(rm).dataPoint1, 4);
}

// "CO2 pro kWh:" keeps a 16-bit word in the device: what the word holds reaches the device as
// typed (read back as a read-in reads it), what it cannot hold is refused naming that range.
TEST_F(EnergyInputFamily, Co2PerKwhTakesWhatTheDevicesWordHolds) {
    // 65535 is the most 16 bits hold. Cut to 16 bits, 65536 would become 0 and 70000 would become
    // 4464, both plausible but wrong; 99999999999 does not even fit a 32-bit integer.
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"65535", true},  {"0", true},   {"65536", false},
                 {"70000", false}, {"-1", false}, {"99999999999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CComp& rm = PlaceRoomManager(37);
        FedBy(rm, 54);
        // Differs from every typed value, so a refused entry that was written anyway would show.
        Input(rm).value14 = 400;
        // The recorded messages pile up over the cases; without this the check for no message
        // could see those of an earlier case.
        ui.calls.clear();
        OnPage<Sensor>(rm, [&](Sensor& page) { Type(EditOf(page, Base::kCo2), c.typed); });
        EXPECT_EQ(stayedOpen, !c.taken);
        // The image is built from a copy and read back into that copy, so value14 passes through
        // the device's word while rm keeps what the page stored.
        CComp device(rm);
        BuildRoomManagerImage(TestServices(), device);
        ParseRoomManagerImage(TestServices(), device);
        if (c.taken) {
            EXPECT_TRUE(ui.MessageIds().empty());
            EXPECT_EQ(Input(device).value14, QString(c.typed).toInt());
            continue;
        }
        ASSERT_FALSE(ui.calls.empty());
        EXPECT_EQ(ui.calls.back().text,
                  "CO2 pro kWh:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 65535 ein.");
        EXPECT_EQ(Input(rm).value14, 400);
    }
}

TEST_F(EnergyInputFamily, SensorModeFromVersion37WithCo2ForConsumersOnly) {
    // With version 36 the mode is hidden and CO2 stays editable. The meter page differs: it shows
    // the mode with 36 as well.
    CComp& old = PlaceRoomManager(36);
    FedBy(old, 54);
    OnPage<Sensor>(old, [&](Sensor& page) {
        EXPECT_TRUE(page.Control(Base::kMode)->isHidden());
        EXPECT_TRUE(page.Control(Base::kGraphPage)->isHidden());
        EXPECT_TRUE(page.Control(Base::kCo2)->isEnabled());
    });

    CComp& rm = PlaceRoomManager(37);
    FedBy(rm, 54);
    OnPage<Sensor>(rm, [&](Sensor& page) {
        EXPECT_FALSE(page.Control(Base::kMode)->isHidden());
        Choose(ComboOf(page, Base::kMode), Base::kProducer);
        // The message comes with the choice itself, before OK is pressed.
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{rm_energy_text::kModeChanged});
        EXPECT_FALSE(page.Control(Base::kCo2)->isEnabled());
    });
    EXPECT_EQ(Input(rm).value31, Base::kProducer);
    // Storing a changed mode puts 165 in both fields; a mode left as it was does not touch them.
    EXPECT_EQ(Input(rm).value15, 165);
    EXPECT_EQ(Input(rm).value16, 165);
}

// --- gateway -------------------------------------------------------------------------------------

TEST_F(EnergyInputFamily, GatewayBaseValueIsWholeAndAVolumeKeepsTheGeneralSettings) {
    CComp& rm = PlaceRoomManager(37);
    FedBy(rm, 28);
    CRMEnergie& e = Input(rm);
    // The pulse page would divide by this constant and show 543,21; the gateway page shows the
    // stored 54321 and takes the number typed as it is.
    e.value9 = 100;
    e.value6 = 54321;
    CRMEnergieAllg& general = rm.roomManager.energyGeneral;
    general.lines[0].dataPoint = 0;
    OnPage<Gateway>(rm, [&](Gateway& page) {
        EXPECT_EQ(EditOf(page, Base::kBaseValue)->text(), "54321");
        EXPECT_EQ(EditOf(page, Base::kCountText)->text(), "100 Impulse / Wh ");
        Choose(ComboOf(page, Base::kUnit), 1);
        EXPECT_EQ(EditOf(page, Base::kCountText)->text(), "100 Impulse / m3");
        EXPECT_EQ(LimitUnit(page), "m3 / ");
        Type(EditOf(page, Base::kBaseValue), "7654321");
    });
    EXPECT_EQ(e.value6, 7654321);
    EXPECT_EQ(e.value27, 1);
    EXPECT_EQ(e.unit, "m3");
    EXPECT_EQ(general.lines[0].dataPoint, 0);
}

TEST_F(EnergyInputFamily, OutOfRangeValuesAreRefusedOnTheGatewayPage) {
    // Each of these alone has to keep the page open. 65535 is refused as a count constant although
    // the CO2 field takes the same number.
    for (const auto& [id, text] : {std::pair{Base::kBaseValue, QString("10000000")},
                                   std::pair{Base::kLimit, QString("10000000")},
                                   std::pair{Base::kCountConstant, QString("65535")}}) {
        CComp& rm = PlaceRoomManager(37);
        FedBy(rm, 70);
        // The bindings are copied into captures of their own, because before C++20 a lambda could
        // not capture structured bindings by name.
        OnPage<Gateway>(rm, [&, id = id, text = text](Gateway& page) {
            // A valid amount that would be stored as 100. The default of 1500 has to survive,
            // which shows that one bad field holds back the whole page.
            Type(EditOf(page, Base::kBasicCost), "1.00");
            Type(EditOf(page, id), text);
        });
        EXPECT_TRUE(stayedOpen) << id;
        EXPECT_EQ(Input(rm).value10, 1500) << id;
    }
}

TEST_F(EnergyInputFamily, GatewayLimitSetsAFlagAndLeavesKindModeAndCo2AsStored) {
    // The number of flags on offer depends on the version: 5 with version 30, 10 with version 37.
    for (const auto& [version, flags] : {std::pair{30, 5}, std::pair{37, 10}}) {
        CComp& rm = PlaceRoomManager(version);
        FedBy(rm, 63);
        CRMEnergie& e = Input(rm);
        e.value7 = 100;
        // Index 2 is shown as "Merker 3", since the texts count from 1. The page has no kind
        // control, so the stored kind must come through OK unchanged.
        e.reference = CRMVar(CRMVar::kOutput, 2, 0);
        // Values other than the defaults in fields this page has no control for; OK must not reset
        // them.
        e.value31 = Base::kProducer;
        e.value14 = 55;
        e.value29 = 1;
        OnPage<Gateway>(rm, [&, version = version, flags = flags](Gateway& page) {
            for (int id : {Base::kKind, Base::kMode, Base::kCo2, Base::kTextPage}) {
                EXPECT_EQ(page.Control(id), nullptr) << id;
            }
            QComboBox* target = ComboOf(page, Base::kTarget);
            // One entry more than there are flags: the first, with data 2457, stands for no
            // target, and choosing it disables the value.
            ASSERT_EQ(target->count(), flags + 1) << version;
            EXPECT_EQ(target->itemData(0).toInt(), 2457);
            EXPECT_EQ(target->currentText(), "Merker 3");
            EXPECT_EQ(Items(ComboOf(page, Base::kValue)), (QStringList{"Aus", "Ein"}));
            Choose(target, 2457);
            EXPECT_FALSE(page.Control(Base::kValue)->isEnabled());
            Choose(target, 3);
            EXPECT_TRUE(page.Control(Base::kValue)->isEnabled());
            Choose(ComboOf(page, Base::kValue), 1);
            page.Control<QCheckBox>(Base::kTextMessages)->click();
            EXPECT_EQ(ItemData(ComboOf(page, Base::kLineData[0])),
                      (std::vector<int>{153, 0, 1, 2, 3}));
            // A limit of 0 disables target, value and alarm but does not clear them: the flag and
            // the value chosen above are still stored, as index 3 and sub 1.
            Type(EditOf(page, Base::kLimit), "0");
            EXPECT_FALSE(page.Control(Base::kTarget)->isEnabled());
            EXPECT_FALSE(page.Control(Base::kValue)->isEnabled());
            EXPECT_FALSE(page.Control(Base::kAlarm)->isEnabled());
        });
        EXPECT_EQ(e.reference.kind, CRMVar::kOutput) << version;
        EXPECT_EQ(e.reference.index, 3);
        EXPECT_EQ(e.reference.sub, 1);
        EXPECT_EQ(e.value25, 1);
        EXPECT_EQ(e.value31, Base::kProducer);
        EXPECT_EQ(e.value14, 55);
        EXPECT_EQ(e.value29, 1);
        // The stored producer mode was not changed on this page, so the 165 of a mode change must
        // not appear.
        EXPECT_EQ(e.value15, 0);
    }
}

// --- energy meter interface ----------------------------------------------------------------------

TEST_F(EnergyInputFamily, MeterTotalChannelOffersItsTotalsAndLeavesTheMoneyToTheMeter) {
    CComp& rm = PlaceRoomManager(36);
    // Channel 11 carries the meter's totals; the tariff channels, such as 17, leave the money
    // fields editable.
    FedBy(rm, 62, 0, 11);
    Input(rm).value7 = 100;
    OnPage<Meter>(rm, [&](Meter& page) {
        EXPECT_FALSE(page.Control(Base::kMode)->isHidden());
        for (int id : {Base::kCurrency, Base::kTariff, Base::kBasicCost}) {
            EXPECT_FALSE(page.Control(id)->isEnabled()) << id;
        }
        EXPECT_TRUE(page.Control(Base::kIncomeTariff)->isHidden());
        EXPECT_EQ(LimitUnit(page), "kWh/");
        EXPECT_EQ(ItemData(ComboOf(page, Base::kLineData[0])), (std::vector<int>{153, 13, 18, 20}));
        // Value 13 is the total power, a momentary value without a period; 18, the total energy,
        // has ten periods.
        Choose(ComboOf(page, Base::kLineData[0]), 13);
        EXPECT_FALSE(page.Control(Base::kLinePeriod[0])->isEnabled());
        Choose(ComboOf(page, Base::kLineData[1]), 18);
        EXPECT_EQ(ComboOf(page, Base::kLinePeriod[1])->count(), 10);
        Choose(ComboOf(page, Base::kMode), Base::kProducer);
        EXPECT_EQ(Items(ComboOf(page, Base::kLineData[0])),
                  (QStringList{"-------------", "Leistungserzeugung gesamt",
                               "Energieerzeugung gesamt", "Aktueller Tarif"}));
        Choose(ComboOf(page, Base::kKind), CRMVar::kFlag);
        EXPECT_EQ(ComboOf(page, Base::kTarget)->count(), 10);  // version 36 notwithstanding
    });
    EXPECT_EQ(Input(rm).dataPoint1, 13);
    EXPECT_EQ(Input(rm).value31, Base::kProducer);
}

TEST_F(EnergyInputFamily, MeterTariffChannelOffersTheTariffsValuesWhenSent) {
    for (const bool sent : {true, false}) {
        CComp& rm = PlaceRoomManager(37);
        CComp& meter = FedBy(rm, 62, 0, 17);  // tariff 2 (index 1)
        // The switch counts tariffs from 0, so index 1 belongs to channel 17. Switched off, it
        // takes the values 11 and 12 from the lines and leaves 7, 2, 3 and 8.
        meter.mepDevice.SetTariffEnergyActive(1, sent ? 1 : 0);
        OnPage<Meter>(rm, [&, sent = sent](Meter& page) {
            const std::vector<int> expected = sent ? std::vector<int>{153, 11, 12, 7, 2, 3, 8}
                                                   : std::vector<int>{153, 7, 2, 3, 8};
            EXPECT_EQ(ItemData(ComboOf(page, Base::kLineData[0])), expected) << sent;
            EXPECT_TRUE(page.Control(Base::kTariff)->isEnabled());
            Choose(ComboOf(page, Base::kLineData[2]), 8);
            EXPECT_EQ(ComboOf(page, Base::kLinePeriod[2])->count(), 10);
            // The period list is rebuilt at each choice: the ten entries of value 8 give way to
            // the two of value 2.
            Choose(ComboOf(page, Base::kLineData[2]), 2);
            EXPECT_EQ(ItemData(ComboOf(page, Base::kLinePeriod[2])), (std::vector<int>{4, 10}));
        });
        EXPECT_EQ(Input(rm).dataPoint3, 2);
    }
}

}  // namespace

}  // namespace energy_input_family_test
