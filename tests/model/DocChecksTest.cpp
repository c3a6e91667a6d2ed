// Plausibility warnings over the project, the empty sensor-entry pattern and the PRC numbering of
// the Celvana sensors and routers.

#include <gtest/gtest.h>

#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

namespace {

using namespace docsvc_text;

// Every test starts with an empty secondary document and a scripted UI that records each message,
// so assertions on `ui.calls` see only what the test itself caused. `ui` is declared before `doc`,
// so it is built first and still exists while the document is destroyed.
class DocChecks : public testing::Test {
protected:
    // The returned reference stays valid when `comps` grows, because the list holds owning
    // pointers and the component itself does not move. The default software 5 is old for the
    // binary input check but already new enough for the temperature and analogue checks, so those
    // tests pass 4 or 3 where a warning is wanted.
    CComp& Add(int type, const std::string& name = "", int swMajor = 5) {
        auto comp = std::make_unique<CComp>(TestServices(), type, nextId++, true, 0);
        comp->swMajor = swMajor;
        if (!name.empty()) comp->name = name;
        doc.comps.push_back(std::move(comp));
        return *doc.comps.back();
    }
    // A `prc` of 0 stands for a sensor that has no number yet; `UpdatePrcNumbers` then has to find
    // one.
    CComp& Sensor(std::int32_t prc) {
        CComp& c = Add(68);
        c.celvanaSensor.prcNumber = prc;
        return c;
    }
    // A router fed at data point 0 by channel 0 of each sensor.
    CComp& Router(std::int32_t delayFactor, std::initializer_list<const CComp*> sensors) {
        CComp& r = Add(69);
        r.celvanaRouter.delayFactor = delayFactor;
        // Entries are appended in list order, so `sensorEntries[i]` belongs to the i-th sensor
        // passed in.
        for (const CComp* s : sensors) r.AppendSensorEntry(s->id, 0, 0);
        return r;
    }

    ScriptedUi ui;
    CZinkoDoc doc{true, TestServices()};
    std::uint32_t nextId = 196608;
};

// --- unknown device types ---

TEST_F(DocChecks, UnknownTypeNoticeComesOncePerDocument) {
    Add(16);
    doc.CheckUnknownDeviceTypes();
    EXPECT_TRUE(ui.MessageIds().empty());

    // Type 16 was accepted silently; one type the program does not know is enough for the notice.
    Add(99);
    doc.CheckUnknownDeviceTypes();
    // The second call has to stay silent: the document remembers that it has already told the
    // user.
    doc.CheckUnknownDeviceTypes();
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kUnknownDeviceTypes});
    // `rfind` with position 0 can match at index 0 only, so this tests how the text begins and
    // leaves the rest of it open.
    EXPECT_EQ(ui.calls[0].text.rfind("Zur Information:\n\nEs sind Geräte enthalten, die von "
                                     "dieser Programmversion noch nicht erkannt werden.",
                                     0),
              0u);
}

// --- cyclic sending of old devices ---

struct BinaryInputCase {
    int type;
    int swMajor;
    int mode;
    int cyclicA;
    int cyclicB;
    bool warned;
};

class BinaryInputCheck : public DocChecks, public testing::WithParamInterface<BinaryInputCase> {};

// Each row is checked twice, once for the single component and once with null, which means the
// whole project. As the project holds just this one input, both calls must agree, but each reports
// under its own message id.
TEST_P(BinaryInputCheck, WarnsOnlyForOldMainsInputsSendingCyclically) {
    const BinaryInputCase& c = GetParam();
    CComp& input = Add(c.type, "BE", c.swMajor);
    input.binareingang.operatingMode = c.mode;
    input.binareingang.cyclicSendA = c.cyclicA;
    input.binareingang.cyclicSendB = c.cyclicB;

    EXPECT_EQ(doc.CheckBinaryInputCyclicSend(&input), c.warned);
    EXPECT_EQ(ui.CountMessages(kBinaryInputCyclicOne), c.warned ? 1 : 0);
    EXPECT_EQ(doc.CheckBinaryInputCyclicSend(nullptr), c.warned);
    EXPECT_EQ(ui.CountMessages(kBinaryInputCyclicList), c.warned ? 1 : 0);
}

// In mode 1 either channel sending cyclically is enough for a warning. In mode 0 none is given,
// even with both channels set.
INSTANTIATE_TEST_SUITE_P(
    Table, BinaryInputCheck,
    testing::Values(BinaryInputCase{19, 5, 1, 1, 0, true}, BinaryInputCase{19, 5, 1, 0, 1, true},
                    BinaryInputCase{19, 5, 1, 0, 0, false},
                    BinaryInputCase{19, 5, 2, 1, 0, false},  // mode 2 looks at channel B only
                    BinaryInputCase{19, 5, 2, 0, 1, true}, BinaryInputCase{19, 5, 0, 1, 1, false},
                    BinaryInputCase{19, 6, 1, 1, 1, false},    // newer software copes
                    BinaryInputCase{20, 5, 1, 1, 1, false}));  // battery inputs are not meant

// The three checks run over one mixed project, so each must pick out its own device type and list
// the names in project order.
TEST_F(DocChecks, ProjectListsNamesAfterTheText) {
    for (const char* name : {"Flur", "Bad"}) {
        CComp& input = Add(19, name, 4);
        input.binareingang.operatingMode = 1;
        input.binareingang.cyclicSendA = 1;
    }
    // Software 7 is beyond the affected range, so this name must be absent from the exact text
    // compared below.
    Add(19, "Neu", 7).binareingang.cyclicSendA = 1;
    for (const char* name : {"Küche %s", "Bad"}) {  // a name is never taken for a format
        CComp& t = Add(23, name, 4);
        t.tempSensor.cyclicSendingA = t.tempSensor.cyclicSendingB = 1;
    }
    // Software 3 warns just as 4 does: the check is for an upper bound, not for one particular
    // release.
    CComp& a = Add(24, "Keller", 3);
    a.analogIn.field3 = a.analogIn.field4 = 1;

    // The order of these calls fixes the indexes used below: `calls[0]` is the binary input list,
    // `calls[1]` the temperature list and `calls[2]` the analogue list.
    EXPECT_TRUE(doc.CheckBinaryInputCyclicSend(nullptr));
    EXPECT_TRUE(doc.CheckTempSensorCyclicSend(nullptr));
    EXPECT_TRUE(doc.CheckAnalogInCyclicSend(nullptr));

    ASSERT_EQ(ui.MessageIds(), (std::vector<int>{kBinaryInputCyclicList, kTempSensorCyclicList,
                                                 kAnalogInCyclicList}));
    EXPECT_EQ(ui.calls[0].text,
              "ACHTUNG!\n\nBei folgenden Binäreingängen 230V ist auf Grund der Gerätesoftware das "
              "zyklische Senden nur möglich wenn Kanal A und B miteinbander verbunden sind:\n\n"
              "Flur\nBad\n");
    const std::string tempStart =
        "ACHTUNG!\n\nBei folgenden Temperatursensoren ist auf Grund der Gerätesoftware das "
        "zyklische Senden beider Kanäle mit unterschiedlicher Zykluszeit nicht möglich";
    EXPECT_EQ(ui.calls[1].text.rfind(tempStart, 0), 0u);
    // Every list names one device a line.
    EXPECT_TRUE(ui.calls[1].text.ends_with(":\n\nKüche %s\nBad\n")) << ui.calls[1].text;
    EXPECT_TRUE(ui.calls[2].text.ends_with(":\n\nKeller\n")) << ui.calls[2].text;
}

// A warning needs both conditions at once: software below 5 and both channels sending. T1 and A1
// fail on the channels, T2 and A2 on the version, and only A3 meets both.
TEST_F(DocChecks, BothChannelsMustSendCyclicallyForTheTwoChannelWarnings) {
    CComp& oneChannel = Add(23, "T1", 4);
    oneChannel.tempSensor.cyclicSendingA = 1;
    CComp& newer = Add(23, "T2", 5);
    newer.tempSensor.cyclicSendingA = newer.tempSensor.cyclicSendingB = 1;
    CComp& analogOne = Add(24, "A1", 4);
    analogOne.analogIn.field4 = 1;
    CComp& analogNew = Add(24, "A2", 5);
    analogNew.analogIn.field3 = analogNew.analogIn.field4 = 1;
    CComp& old = Add(24, "A3", 4);
    old.analogIn.field3 = old.analogIn.field4 = 1;

    // With null this covers T1 and T2 together; neither qualifies, so no list may appear.
    EXPECT_FALSE(doc.CheckTempSensorCyclicSend(nullptr));
    EXPECT_FALSE(doc.CheckTempSensorCyclicSend(&newer));
    EXPECT_FALSE(doc.CheckAnalogInCyclicSend(&analogOne));
    EXPECT_TRUE(doc.CheckAnalogInCyclicSend(&old));
    // A component of another kind is never reported by another kind's check.
    EXPECT_FALSE(doc.CheckTempSensorCyclicSend(&old));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kAnalogInCyclicOne});
    // The warning about one device announces no list and closes with its advice.
    EXPECT_TRUE(ui.calls[0].text.ends_with("für beide Kanäle die selbe Zykluszeit ein."))
        << ui.calls[0].text;
}

// --- empty sensor-table entry ---

TEST_F(DocChecks, EmptyTableEntryHasTheSensorEntrySizeOfTheType) {
    // The pattern is a '*', four zero bytes and then '*' up to the entry size of the type: 1 + 4 +
    // 26 = 31 for type 16, and 1 + 4 + 2 = 7 for type 22.
    const std::vector<std::uint8_t> longForm = doc.BuildEmptyTableEntry(Add(16));
    ASSERT_EQ(longForm.size(), 31u);
    EXPECT_EQ(longForm[0], '*');
    EXPECT_EQ(std::vector<std::uint8_t>(longForm.begin() + 1, longForm.begin() + 5),
              std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(std::count(longForm.begin() + 5, longForm.end(), '*'), 26);

    EXPECT_EQ(doc.BuildEmptyTableEntry(Add(22)),
              (std::vector<std::uint8_t>{'*', 0, 0, 0, 0, '*', '*'}));
}

// --- PRC numbers ---

struct FreeNumberCase {
    // The order in the list is the project order of the sensors. {4, 2} shows that the gap is
    // looked for by number, not by position.
    std::vector<std::int32_t> numbered;
    std::int32_t expected;
};

class FreePrcNumber : public DocChecks, public testing::WithParamInterface<FreeNumberCase> {};

TEST_P(FreePrcNumber, NewSensorGetsTheFirstGap) {
    for (std::int32_t n : GetParam().numbered) Sensor(n);
    CComp& fresh = Sensor(0);
    doc.UpdatePrcNumbers();
    EXPECT_EQ(fresh.celvanaSensor.prcNumber, GetParam().expected);
    // Comparing with the full mask requires every bit of the block to be set; a plain non-zero
    // test would pass with only some of them.
    EXPECT_EQ(fresh.pendingMask & loadblocks::kParameters, loadblocks::kParameters);
    EXPECT_TRUE(ui.MessageIds().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FreePrcNumber,
                         testing::Values(FreeNumberCase{{1, 2, 4}, 3}, FreeNumberCase{{1, 2, 3}, 4},
                                         FreeNumberCase{{}, 1}, FreeNumberCase{{4, 2}, 1}));

// The mode selects the answer: 0 gives the first gap, 1 the highest number in use, 2 the sensor's
// own number if no other sensor has it and otherwise the first gap. Another mode, or a component
// that is not a Celvana sensor, gives 0. The query changes nothing, so the calls can follow each
// other on the same sensors.
TEST_F(DocChecks, FreeNumberModes) {
    Sensor(3);
    CComp& seven = Sensor(7);
    CComp& clash = Sensor(3);
    EXPECT_EQ(doc.GetFreePrcNumber(seven, 1), 7);  // the highest, counting itself
    EXPECT_EQ(doc.GetFreePrcNumber(clash, 1), 7);
    EXPECT_EQ(doc.GetFreePrcNumber(seven, 2), 7);  // its own number is free
    EXPECT_EQ(doc.GetFreePrcNumber(clash, 2), 1);  // its own number is taken
    EXPECT_EQ(doc.GetFreePrcNumber(seven, 0), 1);
    EXPECT_EQ(doc.GetFreePrcNumber(seven, 3), 0);
    EXPECT_EQ(doc.GetFreePrcNumber(Add(16), 0), 0);
}

// Sensors are handled one after the other against the current numbers. `a` finds its 5 also held
// by `b` and takes the first gap, 1; by the time `b` is looked at, 5 is its alone. Only a changed
// number marks the parameters as pending.
TEST_F(DocChecks, NumberedSensorsKeepTheirNumbersAndMasks) {
    CComp& a = Sensor(5);
    CComp& b = Sensor(5);
    CComp& c = Sensor(9);
    doc.UpdatePrcNumbers();
    // The first of two equal numbers moves; the second then finds its number free.
    EXPECT_EQ(a.celvanaSensor.prcNumber, 1);
    EXPECT_EQ(b.celvanaSensor.prcNumber, 5);
    EXPECT_EQ(c.celvanaSensor.prcNumber, 9);
    EXPECT_EQ(a.pendingMask & loadblocks::kParameters, loadblocks::kParameters);
    EXPECT_EQ(b.pendingMask & loadblocks::kParameters, 0u);
    EXPECT_EQ(c.pendingMask & loadblocks::kParameters, 0u);
}

TEST_F(DocChecks, SensorBeyondTheLimitKeepsItsNumberAndIsReported) {
    // Uses up every number from 1 to 255, so the 256th sensor finds no gap.
    for (std::int32_t n = 1; n <= 255; ++n) Sensor(n);
    CComp& extra = Sensor(0);
    doc.UpdatePrcNumbers();
    EXPECT_EQ(extra.celvanaSensor.prcNumber, 0);
    EXPECT_EQ(extra.pendingMask & loadblocks::kParameters, 0u);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kPrcLimit});
    EXPECT_EQ(
        ui.calls[0].text,
        "Sie haben die maximale Anzahl von PRCs überschritten (max. 255). Bitte entfernen Sie "
        "nicht benötigte PRCs.");
}

TEST_F(DocChecks, RoutersCarryTheirSensorsNumbersAndUniqueDelayFactors) {
    CComp& s1 = Sensor(4);
    CComp& s2 = Sensor(6);
    CComp& other = Add(19);  // not a Celvana sensor: not carried
    CComp& r1 = Router(1, {&s1, &other, &s2});
    r1.AppendSensorEntry(s2.id, 1, 0);  // the sensor's other channel: not carried
    CComp& r2 = Router(1, {&s2});
    CComp& idle = Router(1, {&other});
    // Building the routers may leave marks behind; from zero, any bit seen later must come from
    // `UpdatePrcNumbers`.
    r1.pendingMask = r2.pendingMask = idle.pendingMask = 0;

    doc.UpdatePrcNumbers();

    EXPECT_EQ(r1.sensorEntries[0]->Funktion[0], 4);
    EXPECT_EQ(r1.sensorEntries[1]->Funktion[0], 0);
    EXPECT_EQ(r1.sensorEntries[2]->Funktion[0], 6);
    EXPECT_EQ(r1.sensorEntries[3]->Funktion[0], 0);
    EXPECT_EQ(r2.sensorEntries[0]->Funktion[0], 6);
    EXPECT_EQ(r1.pendingMask & loadblocks::kSensorTable, loadblocks::kSensorTable);
    // Two serving routers cannot share a delay factor; one that serves no sensor is left alone.
    EXPECT_EQ(r1.celvanaRouter.delayFactor, 2);
    EXPECT_EQ(r1.pendingMask & loadblocks::kParameters, loadblocks::kParameters);
    EXPECT_EQ(r2.celvanaRouter.delayFactor, 1);
    EXPECT_EQ(r2.pendingMask & loadblocks::kParameters, 0u);
    EXPECT_EQ(idle.pendingMask, 0u);
    EXPECT_EQ(idle.celvanaRouter.delayFactor, 1);

    // Run again: nothing left to change.
    r1.pendingMask = r2.pendingMask = 0;
    // Marks are set on a real change only, so a repeated run must not ask for another load of the
    // routers.
    doc.UpdatePrcNumbers();
    EXPECT_EQ(r1.pendingMask | r2.pendingMask, 0u);
}

// --- an actuator that does not know the sensor yet ---

TEST_F(DocChecks, ASensorIsMissingOnlyInAMainsPoweredActuatorOfTheProjectWithoutItsEntry) {
    CComp& sensor = Add(23, "Sensor");
    CComp& other = Add(23, "Anderer");
    CComp& knows = Add(16, "Kennt ihn");
    knows.batteryState = 7;
    knows.AppendSensorEntry(other.id, 0, 0);
    knows.AppendSensorEntry(sensor.id, 1, 0);  // any channel counts
    CComp& lacks = Add(16, "Kennt ihn nicht");
    lacks.batteryState = 7;
    lacks.AppendSensorEntry(other.id, 0, 0);
    // This device has no entry for the sensor either, yet the answer is false: a missing entry
    // alone is not enough.
    CComp& battery = Add(65, "Batterie");
    battery.batteryState = 3;

    struct Case {
        std::uint32_t actuator;
        bool missing;
    };
    // The last two cases are an id that no component has and the id 0. Both must give false rather
    // than report a missing entry for a device that does not exist.
    for (const Case& c : {Case{knows.id, false}, Case{lacks.id, true}, Case{battery.id, false},
                          Case{0x7777777, false}, Case{0, false}}) {
        EXPECT_EQ(doc.IsSensorMissingInActuator(c.actuator, sensor.id), c.missing) << c.actuator;
    }
    // The query answers by its return value only and must not open a message.
    EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
