// parse(build(c)): every member the image carries comes back, with a configuration whose members
// all differ from each other and from their defaults.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "images/RoomManagerImage.h"
#include "images/RoomManagerImageTestUtil.h"
#include "support/TestServices.h"

namespace room_manager_round_trip_test {

using namespace rmimagetest;

namespace {

// Values that differ from each other within any record and from the defaults; texts with a
// letter of the code page.
class Distinct {
public:
    // Steps n_ through 1 to 229, so the results run from 21 to 249 and then start again at 21.
    // They fit one byte, and neither 0 nor 255 ever turns up, so a returned value can't be
    // mistaken for a cleared byte or for 0xFF.
    std::int32_t Byte() {
        n_ = n_ % 229 + 1;
        return n_ + 20;
    }
    // Runs from 5431 (byte 21) to 53539 (byte 249), so both bytes of an unsigned 16-bit word are
    // in use; the upper part of the range lies beyond the 32767 of a signed word.
    std::int32_t Word() { return 1000 + 211 * Byte(); }
    // Negative, and small enough for a signed 16-bit word: the division truncates toward zero, so
    // 5431 becomes -1357 and 53539 becomes -13384.
    std::int32_t Signed() { return -Word() / 4; }
    // From 2170063 to 24970747, which needs more than two bytes; a member cut down to 16 bits
    // would come back changed.
    std::int32_t Dword() { return 70000 + 100003 * Byte(); }
    // A quarter has an exact binary form, so the value can be compared bit for bit and still shows
    // a lost fraction.
    float Real() { return static_cast<float>(Byte()) + 0.25f; }
    // Flags can't be told apart by value, so they are set to 1, which differs from a cleared flag.
    std::int32_t Flag() { return 1; }
    std::string Text() { return "Gerät " + std::to_string(++t_); }
    // The modulo limits the text to "t" and four digits, five characters at most, for the shorter
    // text members. The counter is shared with Text(), so the two don't repeat each other's
    // numbers.
    std::string Short() { return "t" + std::to_string(++t_ % 10000); }
    CRMVar Var() {
        // Named locals fix the order of the draws; as arguments of one call they would be
        // evaluated in an unspecified order.
        const std::int32_t kind = Byte();
        const std::int32_t index = Byte();
        return CRMVar(kind, index, Byte());
    }
    void Programme(CZeitprogramm& p, bool withValues) {
        for (int day = 0; day < CZeitprogramm::kDays; ++day) {
            for (int r = 0; r < CZeitprogramm::kRangesPerDay; ++r) {
                const std::int32_t start = Byte();
                const std::int32_t end = Byte();
                // Hours come from the remainder by 24 and minutes in steps of ten from the
                // remainder by 6: 21 and 22 give 21:30 to 22:40. A range may end before it starts,
                // as 23 and 24 give 23:50 to 0:00.
                p.Range(day, r).Set(start % 24, start % 6 * 10, end % 24, end % 6 * 10);
            }
        }
        // Rooms are the callers that ask for levels; elsewhere the levels keep their defaults, and
        // the comparison expects those defaults back.
        if (withValues) {
            for (auto& level : p.levels) level = Byte();
        }
    }

private:
    int n_ = 0;
    int t_ = 0;
};

// Number of records to fill for a software version, with the step at 37. Rooms, for example, are 3
// for version 36 and 6 for 37 and 39; the records beyond that keep their defaults.
int RecordsOf(std::int32_t v, int before37, int from37) {
    return v >= 37 ? from37 : before37;
}

// The fill functions set a member only for versions whose image is expected to carry it. A member
// filled for too old a version would be missing from the parsed device and fail the record
// comparison, so each version check here has to agree with the image layout.
void FillGeneral(CRoomManager& c, Distinct& d, std::int32_t v) {
    for (std::int32_t* m : {&c.summerWinterTime, &c.switchOnMode, &c.switchOffMode,
                            &c.switchOnModes, &c.switchOffModes, &c.trendReset, &c.trendResetMinute,
                            &c.trendResetHour, &c.askCode, &c.switchOverSource}) {
        *m = d.Byte();
    }
    c.operatorCode = d.Word();
    if (v >= 37) {
        c.displayPageMask = d.Word();
        // Just the first two values vary; the third is fixed at 0, so 0 is what the comparison
        // expects back.
        c.additionalDisplay1 = CRMVar(d.Byte(), d.Byte(), 0);
        c.additionalDisplay2 = CRMVar(d.Byte(), d.Byte(), 0);
    }
    CRMAnwesenheit& p = c.presenceSimulation;
    p.release = d.Var();
    p.secondValue = d.Byte();
    p.thirdValue = d.Byte();
    d.Programme(p.timeProgramme, false);
}

void FillElements(CRoomManager& c, Distinct& d, std::int32_t v) {
    for (auto& e : c.inputs) {
        e->name = d.Text();
        e->offText = d.Text();
        e->onText = d.Text();
        for (std::int32_t* m : {&e->analog, &e->sensorType, &e->sixthValue, &e->sms}) *m = d.Byte();
    }
    for (auto& e : c.outputs) {
        e->name = d.Text();
        for (std::int32_t* m : {&e->startState, &e->startValue, &e->analog, &e->actuatorType,
                                &e->presence, &e->sms}) {
            *m = d.Byte();
        }
    }
    for (auto& e : c.timeSwitches) {
        e->name = d.Text();
        d.Programme(e->programme, false);
        e->cyclicSending = d.Byte();
    }
    // Shading groups grow from 3 to 6 at version 37, and their release value, hysteresis and
    // minimum time are filled from the same version on.
    for (int i = 0; i < RecordsOf(v, 3, 6); ++i) {
        CRMJalo& e = *c.shadingGroups[i];
        e.name = d.Text();
        d.Programme(e.programme, false);
        e.cyclicSending = d.Byte();
        e.release = d.Var();
        if (v >= 37) {
            e.releaseValue = d.Real();
            e.hysteresis = d.Word();
            e.minimumTime = d.Word();
        }
    }
    c.ventilations[0]->name = d.Text();
    d.Programme(c.ventilations[0]->programme, false);
    for (int i = 0; i < RecordsOf(v, 3, 6); ++i) {
        CRMRaum& r = *c.rooms[i];
        r.name = d.Text();
        d.Programme(r.programme, true);
        for (std::int32_t* m : {&r.inertia, &r.optimiseSwitchOn, &r.heatingActuator,
                                &r.externalActualValue, &r.externalSetPoint}) {
            *m = d.Byte();
        }
        for (std::int32_t* m :
             {&r.heatingComfort, &r.heatingStandby, &r.heatingNight, &r.frostProtection,
              &r.coolingComfort, &r.coolingStandby, &r.coolingNight, &r.heatProtection}) {
            *m = d.Word() % 30000;
        }
        r.actualTemperatureOffset = d.Signed();
        // Starts at 1, so entry 0 keeps its default and is expected back that way.
        for (int k = 1; k < CRMRaum::kFurtherValues; ++k) r.furtherValues[k] = d.Byte();
        for (auto& value : r.windowContactValues) value = d.Byte();
        if (v >= 37) {
            r.showPage = d.Byte();
            r.localKeys = d.Byte();
        }
        // Gives 1 to 15, which fits four bits and is never 0. This is the one member here that
        // starts at version 39 instead of 37.
        if (v >= 39) r.heatingValve = d.Byte() % 15 + 1;
    }
    for (int i = 0; i < RecordsOf(v, 3, 5); ++i) {
        CRMLogik& l = *c.logicLinks[i];
        l.inUse = d.Flag();
        l.name = d.Text();
        l.logicOperator = d.Byte();
        l.operand1 = d.Var();
        l.operand2 = d.Var();
        l.target = d.Var();
        if (v >= 37) {
            l.fixedValue = d.Real();
            l.hysteresis = d.Word();
            l.minimumTime = d.Word();
        }
    }
    // Scenes go from 2 to 5 records at version 37, whereas the logic links above go from 3 to 5,
    // so the counts can't be shared.
    for (int i = 0; i < RecordsOf(v, 2, 5); ++i) {
        CRMSzene& s = *c.scenes[i];
        s.inUse = d.Flag();
        s.name = d.Text();
        s.release = d.Var();
        for (auto& action : s.actions) action = d.Var();
    }
}

void FillSecurity(CRoomManager& c, Distinct& d, std::int32_t v) {
    for (auto& e : c.securityInputs) {
        e->name = d.Text();
        e->onText = d.Text();
        e->offText = d.Text();
        for (std::int32_t* m :
             {&e->alarmState, &e->delayed, &e->cyclicReception, &e->zone, &e->valueE, &e->valueF}) {
            *m = d.Byte();
        }
    }
    for (auto& e : c.windowContacts) {
        e->closedText = d.Text();
        e->openText = d.Text();
        for (std::int32_t* m :
             {&e->valueH, &e->valueG, &e->valueI, &e->cyclicReception, &e->valueJ}) {
            *m = d.Byte();
        }
    }
    CRMSicherheitAllg& s = c.securityGeneral;
    // The order in which the four arguments are drawn is unspecified, which does no harm: the
    // expected records are taken from the same filled object, not from fixed numbers.
    for (auto& a : s.armingSources) a = CRMSicherheitVar(d.Byte(), d.Byte(), d.Byte(), d.Byte());
    s.securityCode = d.Word();
    for (std::int32_t* m : {&s.codeChangeable, &s.startPresenceSimulation, &s.alarmOutput1,
                            &s.alarmOutput2, &s.alarmBeeper, &s.armingOutput,
                            &s.alarmOutput1ForGood, &s.alarmOutput2ForGood, &s.beeperForGood}) {
        *m = d.Flag();
    }
    for (std::int32_t* m :
         {&s.presenceSimulationDelay, &s.alarmOutput1Minutes, &s.alarmOutput2Minutes,
          &s.beeperMinutes, &s.valueO, &s.lowBatteryBeeper}) {
        *m = d.Byte();
    }
    for (auto& r : s.references) r = d.Var();
    if (v >= 37) s.valueR = d.Byte();

    for (auto& e : c.smokeInputs) {
        e->name = d.Text();
        e->onText = d.Text();
        e->offText = d.Text();
        for (std::int32_t* m : {&e->alarmState, &e->cyclicReception, &e->valueE, &e->valueF}) {
            *m = d.Byte();
        }
    }
    CRMRauchAllg& g = c.smokeGeneral;
    g.actionOn = d.Flag();
    g.beeperOn = d.Flag();
    g.actionMinutes = d.Byte();
    g.beeperMinutes = d.Byte();
    g.actionTarget = d.Var();
    g.beeperOnFaults = d.Byte();
}

void FillEnergy(CRoomManager& c, Distinct& d, std::int32_t v) {
    CRMEnergieAllg& g = c.energyGeneral;
    for (auto& line : g.lines) {
        line.dataPoint = d.Byte();
        line.thirdValue = d.Byte();
        line.flag = d.Flag();
        if (v < 37) continue;  // the overview had one data point per line
        line.name = d.Text();
        line.dataPointInUse = d.Byte();
        for (auto& inUse : line.furtherInUse) inUse = d.Byte();
        for (auto& dataPoint : line.furtherDataPoints) dataPoint = d.Byte();
    }
    // The page settings, limits and references below are filled from version 37 on; for 36 they
    // stay at their defaults.
    if (v >= 37) {
        for (auto& value : g.fourValues) value = d.Byte();
        for (std::int32_t* m :
             {&g.value46, &g.value47, &g.value49, &g.value50, &g.value51, &g.value55, &g.value56,
              &g.graphicsDataPoint, &g.graphicsDataPointInUse}) {
            *m = d.Byte();
        }
        g.name = d.Text();
        // Negative limits check that the sign survives the trip through the image.
        for (std::int32_t* m :
             {&g.lowerLimit1, &g.lowerLimit2, &g.value59, &g.upperLimit2, &g.upperLimit1}) {
            *m = d.Signed();
        }
        for (auto& r : g.references) r = d.Var();
    }
    // Four energy inputs before version 37, five from then on. The unit carries the index, "W0" to
    // "W4", which keeps it short and still different in each record.
    for (int i = 0; i < RecordsOf(v, 4, 5); ++i) {
        CRMEnergie& e = *c.energyInputs[i];
        e.name = d.Text();
        e.unit = "W" + std::to_string(i);
        e.currency = d.Short();
        e.value4 = d.Flag();
        e.value25 = d.Flag();
        e.value6 = d.Dword();
        e.value7 = d.Dword();
        for (std::int32_t* m : {&e.value9, &e.value10, &e.value12, &e.value14}) *m = d.Word();
        for (std::int32_t* m :
             {&e.feedingType, &e.value8, &e.value15, &e.value16, &e.value17, &e.value18, &e.value20,
              &e.value22, &e.value24, &e.value27, &e.dataPoint1, &e.dataPoint2, &e.dataPoint3,
              &e.meterChannelFlags}) {
            *m = d.Byte();
        }
        e.reference = d.Var();
        // For version 36 the second unit and the remaining values stay at their defaults, which
        // the parsed record must show too.
        if (v < 37) continue;
        e.secondUnit = "kW" + std::to_string(i);
        e.value11 = d.Word();
        e.value13 = d.Word();
        for (std::int32_t* m : {&e.value29, &e.value30, &e.value31}) *m = d.Byte();
    }
}

// Takes no version, since the modem, alarm, template and call members are filled alike for 36, 37
// and 39.
void FillModem(CRoomManager& c, Distinct& d) {
    CRMBluetoothAllg& m = c.modemSettings;
    for (auto& entry : m.phoneBook) {
        entry.name = d.Text();
        entry.number = "+49 " + std::to_string(d.Dword());
    }
    m.smsPassword = d.Text();
    m.passkey = d.Short();
    m.visible = d.Flag();
    for (std::int32_t* v : {&m.smsControl, &m.passkeyGenerated, &m.flagsBySms, &m.answerOnError,
                            &m.smsPerDay, &m.phoneChoice, &m.shadingBySms}) {
        *v = d.Byte();
    }
    m.maker = d.Word();
    m.model = d.Word();
    for (auto& a : c.alarms) {
        a->enabled = d.Flag();
        for (auto& s : a->selections) s = d.Byte();
        a->firstFurtherNumber = d.Byte();
        a->secondFurtherNumber = d.Byte();
        a->firstWaitForConfirmation = d.Flag();
        a->secondWaitForConfirmation = d.Flag();
        a->firstWaitingSeconds = d.Word();
        a->secondWaitingSeconds = d.Word();
    }
    for (auto& t : c.textTemplates) {
        t->name = d.Text();
        t->eighthValue = d.Byte();
        for (auto& text : t->texts) text = d.Text();
    }
    CRMBluetoothAnruf& a = c.callSettings;
    a.signalEnabled = d.Flag();
    for (auto& s : a.eventSelections) s = d.Byte();
    a.numberToCall = d.Byte();
    a.actionEnabled = d.Flag();
    for (auto& s : a.actionSelections) s = d.Byte();
    a.duration = d.Word();
    for (auto& caller : a.callers) caller = d.Byte();
    CRMBluetoothHandyInfo& h = c.phoneData;
    for (int i = 0; i < CRMBluetoothHandyInfo::kRecords; ++i) {
        h.text1[i] = "AT+" + d.Text();
        h.text2[i] = d.Short();
        h.text3[i] = d.Short();
        h.value1[i] = d.Word();
        h.value2[i] = d.Word();
    }
}

// The records of the configuration and its elements, each under a name for the failure message.
std::vector<std::pair<std::string, Bytes>> Records(const CRoomManager& c) {
    std::vector<std::pair<std::string, Bytes>> out;
    // Appends one entry per element, named by its index from 0, such as "room 2". Both
    // configurations are listed by this function in the same order, so the test can pair the
    // entries by position.
    auto each = [&](const auto& items, const char* name) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            out.emplace_back(name + std::to_string(i), RecordBytes(*items[i]));
        }
    };
    each(c.outputs, "output ");
    each(c.inputs, "input ");
    each(c.rooms, "room ");
    each(c.shadingGroups, "shading group ");
    each(c.timeSwitches, "time switch ");
    each(c.ventilations, "ventilation ");
    each(c.logicLinks, "logic link ");
    each(c.scenes, "scene ");
    each(c.securityInputs, "security input ");
    each(c.windowContacts, "window contact ");
    each(c.smokeInputs, "smoke detector ");
    each(c.energyInputs, "energy input ");
    each(c.alarms, "alarm ");
    each(c.textTemplates, "text template ");
    out.emplace_back("presence simulation", RecordBytes(c.presenceSimulation));
    out.emplace_back("security general", RecordBytes(c.securityGeneral));
    out.emplace_back("smoke general", RecordBytes(c.smokeGeneral));
    out.emplace_back("energy general", RecordBytes(c.energyGeneral));
    out.emplace_back("modem settings", RecordBytes(c.modemSettings));
    out.emplace_back("phone data", RecordBytes(c.phoneData));
    out.emplace_back("call settings", RecordBytes(c.callSettings));
    // Comes last, so that a difference inside one element is reported under that element's own
    // name first.
    out.emplace_back("whole configuration", RecordBytes(c));
    return out;
}

class RoomManagerRoundTrip : public RoomManagerImageTest,
                             public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(RoomManagerRoundTrip, ParseRestoresEveryMemberTheImageCarries) {
    const std::int32_t v = GetParam();
    // The reference stays valid while more components are added, because the document's vector
    // holds pointers: it may move the pointers, but not the components.
    CComp& source = RoomManager(v, 255);
    CRoomManager& c = source.roomManager;
    Distinct d;
    // One generator runs through the five fill calls, so its counters carry on from one part of
    // the configuration to the next.
    FillGeneral(c, d, v);
    FillElements(c, d, v);
    FillSecurity(c, d, v);
    FillEnergy(c, d, v);
    FillModem(c, d);
    // Every data point connected, so that no record is skipped; energy input 1 fed by an energy
    // sensor that sends power, so that the graphics page stays as set.
    CComp& sensor = AddComp(54);
    // Covers data points 0 to 249, and 249 is the highest number Byte() can give, so each data
    // point drawn from it has a sensor entry. Point 190 gets the id of the added sensor as its
    // sender, the others 0x1234.
    for (int n = 0; n < 250; ++n) Connect(source, n, n == 190 ? sensor.id : 0x1234);
    // Has to follow FillEnergy, which gave this member an arbitrary byte; 54 is the type of the
    // sensor component added above.
    c.energyInputs[0]->feedingType = 54;
    // The device's own identification, as the parser rebuilds it.
    c.hardwareVersion = {3, 1, 4, 1, 5};
    // These version numbers, the text below and the identification bytes copied into the image
    // must agree, or the identification in the records would differ after parsing.
    c.softwareVersion = {v, 2, 6, 5};
    c.versionText = "3,1,4,1,5,   " + std::to_string(v) + ",2,6,5,";

    BuildRoomManagerImage(TestServices(), source);
    const Bytes id = {3, 1, 4, 1, 5, static_cast<std::uint8_t>(v), 2, 6, 5, 255};
    // Puts the ten bytes at 350 to 359: five for the hardware, four for the software with v first,
    // then the character set 255. Copying after the build makes sure that the parser meets these
    // bytes.
    std::copy(id.begin(), id.end(), source.parameterImage.begin() + 350);

    // Starts with another version and character set (39 for a source of 36, otherwise 36, and 3
    // instead of 255), so the parser has to take both from the image. Keeping the old version
    // would mean reading the wrong layout.
    CComp& device = RoomManager(v == 36 ? 39 : 36, 3);
    device.parameterImage = source.parameterImage;
    ParseRoomManagerImage(TestServices(), device);

    const auto expected = Records(c);
    const auto parsed = Records(device.roomManager);
    // Stops the test on a mismatch, because the loop below uses one index for both lists and would
    // run past the end of a shorter one.
    ASSERT_EQ(parsed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Hex(parsed[i].second), Hex(expected[i].second)) << expected[i].first;
    }
    // Not in the project file, but in the image.
    EXPECT_EQ(device.roomManager.securityGeneral.lowBatteryBeeper,
              c.securityGeneral.lowBatteryBeeper);
}

// One version on each side of the step at 37, and 39 for the heating valve; the fill functions
// would treat 38 just like 37.
INSTANTIATE_TEST_SUITE_P(Versions, RoomManagerRoundTrip, ::testing::Values(36, 37, 39));

}  // namespace

}  // namespace room_manager_round_trip_test
