// The energy-meter interface's parameter block (from 1200) and extra block (from 270).

#include <gtest/gtest.h>

#include <string>

#include "images/DeviceImageTestUtil.h"
#include "model/LoadBlocks.h"

namespace meter_image_test {

using namespace deviceimage;

namespace {
// Bytes of the block that the build leaves as they were.
Bytes Gap(std::size_t n) {
    return Bytes(n, kFiller);
}
}  // namespace

// The sixteen states take one byte each at 1245 + 4 * tariff + output: tariff 2, output 3 gives
// 1245 + 8 + 3 = 1256, and tariff 3, output 3 gives the last address, 1260.
TEST(MeterInterfaceImage, TariffOutputStatesTariffByTariff) {
    struct Case {
        int tariff;
        int output;
        std::size_t address;
    };
    const Case cases[] = {{0, 0, 1245}, {0, 3, 1248}, {1, 0, 1249}, {2, 3, 1256}, {3, 3, 1260}};
    for (const Case& k : cases) {
        CComp c = Component(62);
        // Clearing the whole grid first makes the result independent of the states a new component
        // starts with, so only the state set below can show as 1.
        for (int t = 0; t < 4; ++t) {
            for (int o = 0; o < 4; ++o) c.mepDevice.SetTariffOutputState(t, o, 0);
        }
        c.mepDevice.SetTariffOutputState(k.tariff, k.output, 1);
        const Bytes image = Build(c, loadblocks::kParameters);
        // All sixteen bytes are checked, not just the expected one, so that swapped indices or a
        // state written to a second address fail here.
        for (std::size_t a = 1245; a < 1261; ++a) {
            EXPECT_EQ(image[a], a == k.address ? 1 : 0) << k.tariff << "/" << k.output << " @" << a;
        }
        const CComp decoded = DecodedFrom(c, image);
        for (int t = 0; t < 4; ++t) {
            for (int o = 0; o < 4; ++o) {
                const bool set = t == k.tariff && o == k.output;
                EXPECT_EQ(decoded.mepDevice.GetTariffOutputState(t, o), set ? 1 : 0);
            }
        }
    }
}

// The field has 30 bytes, 1204 to 1233. The last one is kept for the terminating zero, which
// leaves 29 characters.
TEST(MeterInterfaceImage, SerialNumberKeepsAtMost29Characters) {
    struct Case {
        std::size_t length;
        std::size_t stored;
    };
    // Three characters leave room, 29 reach right up to the terminator, and 30 are one too many,
    // so the last is dropped.
    for (const Case& k : {Case{3, 3}, Case{29, 29}, Case{30, 29}}) {
        CComp c = Component(62);
        const std::string serial =
            std::string("1ESY1160123456789012345678901234").substr(0, k.length);
        c.mepDevice.SetMeterSerial(serial);
        const Bytes image = Build(c, loadblocks::kParameters);
        EXPECT_EQ(ImageGetString(image, 1204, 30), serial.substr(0, k.stored)) << k.length;
        // 1204 + 30 - 1 = 1233 is the end of the field and must be zero even when the serial
        // number is cut.
        EXPECT_EQ(image[1233], 0) << k.length;
        EXPECT_EQ(DecodedFrom(c, image).mepDevice.GetMeterSerial(), serial.substr(0, k.stored));
    }
}

// The expected bytes fix two byte orders: the version is stored high byte first (0x0207 as 02 07),
// the intervals low byte first (0x0384 as 84 03).
TEST(MeterInterfaceImage, ParameterBlockBytes) {
    CComp c = Component(62);
    CMepDevice& m = c.mepDevice;
    m.meterVersion = 0x0207;
    m.SetConfigured(1);
    m.SetCyclicOutputSend(0);
    // Four different intervals make the tariff records distinct, so a wrong stride or a swapped
    // tariff changes the bytes.
    for (int t = 0; t < 4; ++t) {
        m.SetTariffEnergyActive(t, t % 2);
        m.SetTariffEnergyInterval(t, 300 + t);
    }
    m.SetTariffInfoActive(1);
    m.tariffInfoInterval = 0x0384;
    m.SetPowerValueActive(0);
    m.sendParam1B = 10;
    m.sendParam2B = 255;
    m.sendParam3B = 60;
    m.SetEnergyValueActive(1);
    m.energyInterval = 3600;
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(Hex(Slice(image, 1200, 4)), Hex(Bytes(4, kFiller)));
    EXPECT_EQ(Hex(Slice(image, 1234, 6)), Hex(Bytes(6, kFiller)));
    // 1240 and 1241 hold the version, 1242 the configured flag and 1244 the cyclic sending flag;
    // 1243 in between is not written.
    EXPECT_EQ(Hex(Slice(image, 1240, 5)), Hex({0x02, 0x07, 1, kFiller, 0}));
    // A tariff's record has six bytes from 1261 + 6 * tariff: the flag, the two-byte interval and
    // three bytes the build does not touch. Tariff 3 starts at 1279, and the records end at 1284.
    EXPECT_EQ(Hex(Slice(image, 1261, 24)), Hex(Cat({{0},
                                                    U16(300),
                                                    Gap(3),
                                                    {1},
                                                    U16(301),
                                                    Gap(3),
                                                    {0},
                                                    U16(302),
                                                    Gap(3),
                                                    {1},
                                                    U16(303),
                                                    Gap(3)})));
    EXPECT_EQ(Hex(Slice(image, 1285, 7)), Hex({1, 0x84, 0x03, 0, 10, 255, 60}));
    EXPECT_EQ(Hex(Slice(image, 1292, 4)), Hex(Bytes(4, kFiller)));
    // 3600 is 0x0E10, so 1297 holds 0x10 and 1298 holds 0x0E, after the flag at 1296.
    EXPECT_EQ(Hex(Slice(image, 1296, 4)), Hex({1, 0x10, 0x0E, kFiller}));
}

TEST(MeterInterfaceImage, DecodeRestoresTheParameterBlock) {
    CComp source = Component(62);
    CMepDevice& m = source.mepDevice;
    m.SetMeterSerial("12345678");
    m.meterVersion = 0x0A0B;
    m.SetConfigured(1);
    m.SetCyclicOutputSend(0);
    // Only one flag and one interval are changed; the other tariffs keep their starting values, so
    // the arrays are compared with the source below and not with literals.
    m.SetTariffEnergyActive(2, 0);
    m.SetTariffEnergyInterval(3, 900);
    m.SetTariffInfoActive(0);
    m.tariffInfoInterval = 45;
    m.SetPowerValueActive(0);
    m.sendParam1B = 40;
    m.sendParam2B = 150;
    m.sendParam3B = 32;
    m.SetEnergyValueActive(0);
    m.energyInterval = 120;
    const CComp decoded = DecodedFrom(source, Build(source, loadblocks::kParameters));
    const CMepDevice& d = decoded.mepDevice;
    EXPECT_EQ(d.GetMeterSerial(), "12345678");
    EXPECT_EQ(d.meterVersion, 0x0A0B);
    EXPECT_EQ(d.IsConfigured(), 1);
    EXPECT_EQ(d.GetCyclicOutputSend(), 0);
    EXPECT_EQ(d.tariffOutputStates, m.tariffOutputStates);
    EXPECT_EQ(d.tariffEnergyActive, m.tariffEnergyActive);
    EXPECT_EQ(d.tariffEnergyIntervals, m.tariffEnergyIntervals);
    EXPECT_EQ(d.IsTariffInfoActive(), 0);
    EXPECT_EQ(d.tariffInfoInterval, 45);
    EXPECT_EQ(d.IsPowerValueActive(), 0);
    EXPECT_EQ(d.sendParam1B, 40);
    EXPECT_EQ(d.sendParam2B, 150);
    EXPECT_EQ(d.sendParam3B, 32);
    EXPECT_EQ(d.IsEnergyValueActive(), 0);
    EXPECT_EQ(d.energyInterval, 120);
}

TEST(MeterInterfaceImage, ExtraBlockBytesAndFlags) {
    CComp c = Component(62);
    CMepDevice& m = c.mepDevice;
    m.repetitionCount = 10;
    m.repetitionWait = 60;
    m.outputConfirmation = {1, 0, 1, 1};
    const Bytes image = Build(c, loadblocks::kExtraParameters);
    // Count and wait are each followed by a written zero, at 271 and 273, whereas 274 to 277 keep
    // the filler. The four confirmation flags follow from 278, one byte per tariff.
    EXPECT_EQ(Hex(Slice(image, 270, 12)),
              Hex({10, 0, 60, 0, kFiller, kFiller, kFiller, kFiller, 1, 0, 1, 1}));

    Bytes fromDevice(CComp::kImageSize, 0);
    fromDevice[270] = 4;
    fromDevice[272] = 30;
    // 278 belongs to tariff 0 and 281 to tariff 3. Neither value is 1, yet both must be read as 1,
    // since a flag byte counts as set when it is not zero.
    fromDevice[278] = 5;
    fromDevice[281] = 0xFF;
    const CComp decoded = DecodedFrom(c, fromDevice, {loadblocks::kExtraParameters});
    EXPECT_EQ(decoded.mepDevice.repetitionCount, 4);
    EXPECT_EQ(decoded.mepDevice.repetitionWait, 30);
    const CMepDevice::PerTariff flags{1, 0, 0, 1};
    EXPECT_EQ(decoded.mepDevice.outputConfirmation, flags);
}

}  // namespace meter_image_test
