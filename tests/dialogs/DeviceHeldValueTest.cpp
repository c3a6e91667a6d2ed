// What an OEM window takes reaches the device exactly: a value typed into a field, OK clicked
// straight after typing, "Änderungen laden..." through the simulated gateway, the device's memory
// read back through the read-in's decoder gives the test's own reading of the typed text. What the
// device's byte, word or step cannot keep is refused instead, naming the field and the range (or
// the two nearest values) the device holds; nothing is written then.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "dialogs/DeviceDialog.h"
#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "support/TestServices.h"
#include "support/qt/RoundTripSweep.h"
#include "ui/FieldName.h"

namespace device_held_value_test {

namespace {

using namespace roundtrip;

// One probe: the field (its object name, or its control number), the text typed, the member the
// device gives back, and the refusal's message (without the field's name before it), none when
// the value is to be taken.
struct HeldCase {
    int type;
    const char* field;
    const char* typed;
    std::int32_t (*heldBack)(const CComp&);
    const char* refusal = nullptr;
    // Puts the window in the state that offers the field.
    void (*prepare)(CComp&) = nullptr;
};

std::int32_t MotorCurrentDifference(const CComp& c) {
    return c.heizVentil.field16;
}
std::int32_t PulsesMinimum(const CComp& c) {
    return c.heizVentil.field12;
}
std::int32_t ProportionalFactor(const CComp& c) {
    return c.heizVentil.field23;
}
std::int32_t NoAnswerBlinkTime(const CComp& c) {
    return c.fbAlarm.noAnswerBlinkTime;
}
std::int32_t SecondFactor(const CComp& c) {
    return c.analogaktor.secondCharacteristicFactor;
}
std::int32_t SecondReversalPause(const CComp& c) {
    return c.jalousie.secondReversalPause;
}
std::int32_t SecondCounterRunTime(const CComp& c) {
    return c.jalousie.secondCounterRunTime;
}
std::int32_t SecondPushModeTime(const CComp& c) {
    return c.jalousie.secondPushModeTime;
}
std::int32_t StepDuration(const CComp& c) {
    return c.jalousie.stepDuration;
}
void Logarithmic(CComp& c) {
    c.analogaktor.secondCharacteristic = 1;
}

constexpr int kThermostat = 65;
constexpr int kAlarmRemote = 56;
constexpr int kAnalogActuator = 25;
constexpr int kBlind = 18;
constexpr int kBlindKeptOnReset = 27;

constexpr const char* kByte = "Geben Sie bitte eine ganze Zahl zwischen 0 und 255 ein.";
constexpr const char* kWord = "Geben Sie bitte eine ganze Zahl zwischen 0 und 65535 ein.";

// clang-format off
const HeldCase kCases[] = {
    // The thermostat's factory values without a range of their own keep a byte or a word.
    {kThermostat, "1001", "255", MotorCurrentDifference},
    {kThermostat, "1001", "300", MotorCurrentDifference, kByte},
    {kThermostat, "1001", "-3", MotorCurrentDifference, kByte},
    {kThermostat, "1001", "99999999999", MotorCurrentDifference, kByte},
    {kThermostat, "1004", "65535", PulsesMinimum},
    {kThermostat, "1004", "70000", PulsesMinimum, kWord},
    {kThermostat, "1004", "-3", PulsesMinimum, kWord},
    {kThermostat, "1009", "256", ProportionalFactor, kByte},
    {kAlarmRemote, "noAnswerBlinkTime", "255", NoAnswerBlinkTime},
    {kAlarmRemote, "noAnswerBlinkTime", "300", NoAnswerBlinkTime, kByte},
    // A signed factor comes back signed.
    {kAnalogActuator, "factor", "-3", SecondFactor, nullptr, Logarithmic},
    {kAnalogActuator, "factor", "-127", SecondFactor, nullptr, Logarithmic},
    // The blind's times are kept in tenths of a second.
    {kBlindKeptOnReset, "reversalPause", "25500", SecondReversalPause},
    {kBlindKeptOnReset, "reversalPause", "150", SecondReversalPause,
     "Dieser Wert lässt sich nicht genau speichern. Geben Sie bitte 100 oder 200 ein."},
    {kBlindKeptOnReset, "pushModeTime", "7", SecondPushModeTime,
     "Dieser Wert lässt sich nicht genau speichern. Geben Sie bitte 0 oder 100 ein."},
    {kBlindKeptOnReset, "counterRunTime", "6553500", SecondCounterRunTime},
    {kBlindKeptOnReset, "counterRunTime", "6553450", SecondCounterRunTime,
     "Dieser Wert lässt sich nicht genau speichern. Geben Sie bitte 6553400 oder 6553500 ein."},
    {kBlind, "stepDuration", "1500", StepDuration},
    {kBlind, "stepDuration", "50", StepDuration,
     "Dieser Wert lässt sich nicht genau speichern. Geben Sie bitte 0 oder 100 ein."},
};
// clang-format on

class DeviceHeldValue : public RoundTripFixture {
protected:
    // A software version the program supports for the type and its OEM window opens at.
    static int VersionOf(int type) {
        for (int version = 40; version > 0; --version) {
            if (Supports(type, version)) return version;
        }
        ADD_FAILURE() << "no supported version of type " << type;
        return 0;
    }

    // The field of the OEM window: by object name, or by its control number.
    static QLineEdit* FieldOf(Dialog& window, const char* field) {
        bool number = false;
        const int id = QString::fromLatin1(field).toInt(&number);
        return number ? window.Control<QLineEdit>(id)
                      : window.findChild<QLineEdit*>(QString::fromLatin1(field));
    }

    // Types the probe as a user does and clicks OK straight after; the refusal's text, empty
    // when the window took the value and closed.
    std::string TypeAndClickOk(CComp& comp, const HeldCase& c) {
        std::string refusal;
        const bool opened = OpenFromPlan(comp, true, [&](Dialog& window) {
            QLineEdit* field = FieldOf(window, c.field);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->isEnabled());
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            ui.calls.clear();
            auto* ok = window.Control<QAbstractButton>(DeviceDialog::kOkOnly);
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
            if (!window.isVisible()) return;
            ASSERT_FALSE(ui.calls.empty()) << "OK refused without a word";
            refusal = ui.calls.back().text;
            QString name = FieldName(field);
            if (name.endsWith(QLatin1Char(':'))) name.chop(1);
            const std::string named = name.toStdString() + ":\n";
            EXPECT_EQ(refusal.rfind(named, 0), 0u) << refusal << " does not name " << named;
            refusal.erase(0, named.size());
        });
        EXPECT_TRUE(opened);
        return refusal;
    }

    // The device's memory read back as the read-in reads it.
    std::unique_ptr<CComp> ReadBack(const CComp& comp) {
        auto back = std::make_unique<CComp>(TestServices(), comp.type, comp.id, true, 0);
        back->swMajor = comp.swMajor;
        back->parameterImage = sim.DeviceMemory(comp.id, 0, kMemoryBytes);
        DecodeParameterImage(TestServices(), *back, 0x20);
        DecodeParameterImage(TestServices(), *back, loadblocks::kExtraParameters);
        return back;
    }
};

TEST_F(DeviceHeldValue, ATypedValueReachesTheDeviceExactlyOrIsRefusedWithTheRangeItHolds) {
    for (const HeldCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.field + " typed " + c.typed);
        const std::uint32_t serial = nextSerial++;
        AddDevice(serial, c.type, VersionOf(c.type), Bytes(kMemoryBytes, 0));
        CComp& comp = ReadIn(serial, c.type);
        ASSERT_EQ(readResult, 1);
        if (c.prepare) c.prepare(comp);
        const std::int32_t before = c.heldBack(comp);
        const std::size_t requests = sim.DeviceRequests(serial).size();
        const std::string refusal = TypeAndClickOk(comp, c);
        const std::uint32_t marked = comp.pendingMask;
        LoadChanges();
        // A value taken is loaded; a refused one leaves nothing to load.
        EXPECT_EQ(MemoryWrites(serial, requests).empty(), c.refusal != nullptr)
            << "marked " << marked;
        const std::unique_ptr<CComp> back = ReadBack(comp);
        if (c.refusal) {
            EXPECT_EQ(refusal, c.refusal);
            EXPECT_EQ(c.heldBack(*back), before);
        } else {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(c.heldBack(*back), QString::fromLatin1(c.typed).toLongLong());
        }
        Forget(comp);
    }
}

// More of what a user types: a decimal comma, a blank before the digits, a plus sign, a word's
// and a byte's edges, numbers past 64 bits, the blind's times between its steps and its own
// defaults. Each either reaches the device as the test reads the text, or is refused naming the
// field and a range the device holds (never a storage type's bounds), with nothing written.
std::int32_t PulsesMaximum(const CComp& c) {
    return c.heizVentil.field13;
}
std::int32_t PulsesAtTheStop(const CComp& c) {
    return c.heizVentil.field15;
}
std::int32_t LeastValveChange(const CComp& c) {
    return c.heizVentil.field26;
}
std::int32_t WatchOffset(const CComp& c) {
    return c.heizVentil.field44;
}
std::int32_t CounterRunTime(const CComp& c) {
    return c.jalousie.counterRunTime;
}
std::int32_t PushModeTime(const CComp& c) {
    return c.jalousie.pushModeTime;
}
std::int32_t ReversalPause(const CComp& c) {
    return c.jalousie.reversalPause;
}
std::int32_t SecondStepDuration(const CComp& c) {
    return c.jalousie.secondStepDuration;
}

// The test's own reading of a typed whole number: optional blanks around an optional sign and
// decimal digits; none for anything else or past 32 bits.
std::optional<long long> OwnReading(const std::string& typed) {
    const QString text = QString::fromStdString(typed).trimmed();
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
}

struct UserProbe {
    int type;
    const char* field;
    const char* typed;
    std::int32_t (*heldBack)(const CComp&);
};

// clang-format off
const UserProbe kUserProbes[] = {
    {kThermostat, "1001", "2,5", MotorCurrentDifference},
    {kThermostat, "1001", " 7", MotorCurrentDifference},
    {kThermostat, "1001", "+7", MotorCurrentDifference},
    {kThermostat, "1001", "0", MotorCurrentDifference},
    {kThermostat, "1001", "99999999999999999999", MotorCurrentDifference},
    {kThermostat, "1004", "-99999999999999999999", PulsesMinimum},
    {kThermostat, "1005", "65536", PulsesMaximum},
    {kThermostat, "1005", "65535", PulsesMaximum},
    {kThermostat, "1007", "70000", PulsesAtTheStop},
    {kThermostat, "1007", "4294967296", PulsesAtTheStop},
    {kThermostat, "1012", "256", LeastValveChange},
    {kThermostat, "1012", "-1", LeastValveChange},
    {kThermostat, "1016", "-10", WatchOffset},
    {kThermostat, "1016", "10", WatchOffset},
    {kBlind, "counterRunTime", "150", CounterRunTime},
    {kBlind, "counterRunTime", "100", CounterRunTime},
    {kBlind, "counterRunTime", "0", CounterRunTime},
    {kBlind, "pushModeTime", "20", PushModeTime},
    {kBlind, "reversalPause", "50", ReversalPause},
    {kBlind, "reversalPause", "25600", ReversalPause},
    {kBlind, "reversalPause", "99999999999999999999", ReversalPause},
    {kBlind, "reversalPause", "-100", ReversalPause},
    {kBlindKeptOnReset, "stepDuration", "20", SecondStepDuration},
    {kBlindKeptOnReset, "stepDuration", "100", SecondStepDuration},
    {kBlindKeptOnReset, "stepDuration", "0", SecondStepDuration},
    {kBlindKeptOnReset, "counterRunTime", "6553600", SecondCounterRunTime},
    {kBlindKeptOnReset, "pushModeTime", "50", SecondPushModeTime},
};
// clang-format on

TEST_F(DeviceHeldValue, WhatAUserTypesReachesTheDeviceAsReadOrIsRefusedNamingWhatItHolds) {
    for (const UserProbe& p : kUserProbes) {
        SCOPED_TRACE(std::to_string(p.type) + " " + p.field + " typed \"" + p.typed + "\"");
        const std::uint32_t serial = nextSerial++;
        AddDevice(serial, p.type, VersionOf(p.type), Bytes(kMemoryBytes, 0));
        CComp& comp = ReadIn(serial, p.type);
        ASSERT_EQ(readResult, 1);
        const std::int32_t before = p.heldBack(comp);
        const std::size_t requests = sim.DeviceRequests(serial).size();
        const HeldCase asCase{p.type, p.field, p.typed, p.heldBack};
        const std::string refusal = TypeAndClickOk(comp, asCase);
        LoadChanges();
        const std::unique_ptr<CComp> back = ReadBack(comp);
        const std::optional<long long> reading = OwnReading(p.typed);
        if (refusal.empty()) {
            ASSERT_TRUE(reading.has_value()) << "taken without a reading of its own";
            EXPECT_EQ(p.heldBack(*back), *reading);
        } else {
            EXPECT_TRUE(MemoryWrites(serial, requests).empty());
            EXPECT_EQ(p.heldBack(*back), before);
            for (const char* bound : {"2147483647", "2147483648", "9223372036854775807"}) {
                EXPECT_EQ(refusal.find(bound), std::string::npos) << refusal;
            }
        }
        Forget(comp);
    }
}

}  // namespace

}  // namespace device_held_value_test
