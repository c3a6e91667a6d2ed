/*
 * Checks the HID side of the gateway link from the bytes up: report lengths parsed from
 * descriptors, frames packed into and picked out of reports, then the slot functions and the
 * gateway operations on top of them. The first two groups work on plain byte vectors. The others
 * run against a fake backend that the fixture puts into the shared test services; its single
 * script supplies the reports a device delivers and logs what was written to it. Slot and gateway
 * keep their state in the shared test state, so the fixture closes both after a test.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/CommState.h"
#include "comm/CommServices.h"
#include "comm/GatewayTransport.h"
#include "comm/HidTransport.h"
#include "platform/ProgramServices.h"
#include "support/TestServices.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- report descriptors -------------------------------------------------------------------

// Vendor-defined reports: `inBytes` in, `outBytes` out, 8-bit fields, optionally numbered.
Bytes VendorDescriptor(int inBytes, int outBytes, std::optional<std::uint8_t> reportId = {}) {
    Bytes d{0x06, 0x00, 0xFF,  // usage page (vendor)
            0x09, 0x01,        // usage
            0xA1, 0x01};       // collection (application)
    if (reportId) d.insert(d.end(), {0x85, *reportId});
    d.insert(d.end(), {0x75, 0x08});  // report size 8
    if (inBytes > 0) {
        // The count goes low byte first: 200 becomes 0x96 0xC8 0x00. A count of 0 leaves the whole
        // report out instead of declaring an empty one.
        d.insert(d.end(), {0x96, static_cast<std::uint8_t>(inBytes),
                           static_cast<std::uint8_t>(inBytes >> 8)});  // report count (2 bytes)
        d.insert(d.end(), {0x09, 0x01, 0x81, 0x02});                   // usage, input
    }
    if (outBytes > 0) {
        d.insert(d.end(), {0x96, static_cast<std::uint8_t>(outBytes),
                           static_cast<std::uint8_t>(outBytes >> 8)});
        d.insert(d.end(), {0x09, 0x01, 0x91, 0x02});  // usage, output
    }
    d.push_back(0xC0);  // end collection
    return d;
}

// The expected lengths count the id byte in front of the data, numbered or not, so 64 data bytes
// give 65. A direction without a report is 0, not 1.
struct DescriptorCase {
    std::string name;
    Bytes descriptor;
    int input;
    int output;
    bool numbered;
};

std::vector<DescriptorCase> DescriptorCases() {
    // Report 1 has 20 bytes in and 10 out. Taking off the closing 0xC0 lets report 2 follow with
    // 0x30 fields; it states no size because the 8 bits set earlier still hold. The longest input
    // is then 48 + 1 = 49 bytes, and the longest output stays 10 + 1 = 11.
    Bytes twoReports = VendorDescriptor(20, 10, 1);
    twoReports.pop_back();  // reopen the collection for a second, longer report
    twoReports.insert(twoReports.end(), {0x85, 0x02, 0x95, 0x30, 0x81, 0x02, 0xC0});

    // 12 one-bit fields round up to two bytes.
    const Bytes bitFields{0xA1, 0x01, 0x75, 0x01, 0x95, 0x0C, 0x81, 0x02, 0xC0};

    // Push saves a 32-byte layout, an 8-byte input changes it, pop brings it back for the output.
    const Bytes pushPop{0x75, 0x08, 0x95, 0x20, 0xA4, 0x95, 0x08, 0x81, 0x02, 0xB4, 0x91, 0x02};

    // A long item is skipped whole, even when its data looks like items.
    const Bytes longItem{0xFE, 0x02, 0x10, 0x95, 0x7F, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02};

    // Worked lengths: 12 one-bit fields are 2 bytes and with the id 3; push and pop give 8 + 1 = 9
    // in and 32 + 1 = 33 out; after the long item, 4 fields of 8 bits give 5.
    return {
        {"GatewayReports", VendorDescriptor(64, 64), 65, 65, false},
        {"InputLongerThanOneHundredTwentyEight", VendorDescriptor(200, 64), 201, 65, false},
        {"NumberedReportsTakeTheLongest", twoReports, 0x30 + 1, 11, true},
        {"NoOutputReport", VendorDescriptor(32, 0), 33, 0, false},
        {"BitFieldsRoundUp", bitFields, 3, 0, false},
        {"PushAndPop", pushPop, 9, 33, false},
        {"LongItemSkipped", longItem, 5, 0, false},
    };
}

class HidDescriptor : public testing::TestWithParam<DescriptorCase> {};

TEST_P(HidDescriptor, ReportLengthsIncludeTheIdByte) {
    const auto lengths = ParseHidReportLengths(GetParam().descriptor);
    ASSERT_TRUE(lengths.has_value());
    EXPECT_EQ(lengths->input, GetParam().input);
    EXPECT_EQ(lengths->output, GetParam().output);
    EXPECT_EQ(lengths->numbered, GetParam().numbered);
}

INSTANTIATE_TEST_SUITE_P(HidTransport, HidDescriptor, testing::ValuesIn(DescriptorCases()),
                         [](const auto& info) { return info.param.name; });

TEST(HidTransport, MalformedDescriptorsGiveNoLengths) {
    const Bytes whole = VendorDescriptor(64, 64);
    // Cutting three bytes removes the output item and the end of the collection but leaves the
    // input report complete. The parser must still give nothing, not the lengths it had gathered
    // up to the damage.
    Bytes cut(whole.begin(), whole.end() - 3);
    cut.insert(cut.end(), {0x96, 0x40});  // a two-byte item with one byte of data
    EXPECT_FALSE(ParseHidReportLengths(cut).has_value());
    // 2^32-1 fields of 255 bits would be a report no device sends.
    const Bytes huge{0x75, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02};
    // The product is about 1.1 million million bits and needs 40 bits to hold, so a 32-bit
    // multiplication would wrap round and hide the real size.
    EXPECT_FALSE(ParseHidReportLengths(huge).has_value());
    const Bytes cutLongItem{0xFE, 0x10, 0x01, 0x00};
    EXPECT_FALSE(ParseHidReportLengths(cutLongItem).has_value());
}

// ---- report form --------------------------------------------------------------------------

TEST(HidTransport, OutputReportIsIdZeroFrameAndZeros) {
    const Bytes frame{0x5A, 0x05, 0x1A, 0x01, 0xA5};
    EXPECT_EQ(BuildHidOutputReport(frame, 8), (Bytes{0, 0x5A, 0x05, 0x1A, 0x01, 0xA5, 0, 0}));
    EXPECT_EQ(BuildHidOutputReport(frame, 6), (Bytes{0, 0x5A, 0x05, 0x1A, 0x01, 0xA5}));
    // The id byte takes one place: a frame as long as the report does not fit.
    EXPECT_FALSE(BuildHidOutputReport(frame, 5).has_value());
}

struct InputReportCase {
    std::string name;
    Bytes report;
    std::optional<Bytes> frame;
};

// Byte 1 is the start byte 0x5A and byte 2 the length of the whole frame, start and end bytes
// included, so the end byte 0xA5 belongs at the index equal to that length. Length 5 in a 6-byte
// report puts it on the last byte; length 6 points past the end. In LastByteNotEndByte the 0xA5 is
// at index 5 while length 4 points at index 4, so it does not count.
std::vector<InputReportCase> InputReportCases() {
    return {
        {"FrameAtStart", {0, 0x5A, 0x04, 0x39, 0xA5, 0, 0, 0}, Bytes{0x5A, 0x04, 0x39, 0xA5}},
        {"FrameFillsTheReport",
         {0, 0x5A, 0x05, 0x1A, 0x00, 0xA5},
         Bytes{0x5A, 0x05, 0x1A, 0x00, 0xA5}},
        {"NoStartByte", {0, 0x00, 0x04, 0x39, 0xA5, 0, 0, 0}, std::nullopt},
        {"LengthBeyondTheReport", {0, 0x5A, 0x06, 0x1A, 0x00, 0xA5}, std::nullopt},
        {"LastByteNotEndByte", {0, 0x5A, 0x04, 0x39, 0x00, 0xA5, 0, 0}, std::nullopt},
        {"LengthZero", {0, 0x5A, 0x00, 0xA5}, std::nullopt},
        {"ReportTooShort", {0, 0x5A}, std::nullopt},
    };
}

class HidInputReport : public testing::TestWithParam<InputReportCase> {};

TEST_P(HidInputReport, CarriesAFrameOnlyWhenItsBoundsHold) {
    EXPECT_EQ(FrameFromHidReport(GetParam().report), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(HidTransport, HidInputReport, testing::ValuesIn(InputReportCases()),
                         [](const auto& info) { return info.param.name; });

// ---- the slot, against a stand-in for the devices -----------------------------------------

// One scripted device: the reports it will deliver (as hidraw gives them), what it was sent.
struct FakeDeviceScript {
    std::deque<Bytes> reports;
    std::vector<Bytes> written;
    std::vector<int> readTimeouts;
    bool failing = false;  // the device is gone: reads and writes fail
};

// Works on the backend's script by reference. What was written stays readable after the slot has
// closed the device, but the backend must outlive the device.
class FakeDevice : public HidDevice {
public:
    explicit FakeDevice(FakeDeviceScript& script) : script_(script) {}
    int Read(std::uint8_t* data, std::size_t length, int timeoutMs) override {
        script_.readTimeouts.push_back(timeoutMs);
        if (script_.failing) return -1;
        if (script_.reports.empty()) return 0;
        const Bytes report = script_.reports.front();
        script_.reports.pop_front();
        // The report has already left the queue, so with a buffer that is too small the rest is
        // lost and the caller sees a cut report.
        const std::size_t n = std::min(length, report.size());
        std::copy_n(report.begin(), n, data);
        return static_cast<int>(n);
    }
    int Write(const std::uint8_t* data, std::size_t length) override {
        if (script_.failing) return -1;
        script_.written.emplace_back(data, data + length);
        return static_cast<int>(length);
    }

private:
    FakeDeviceScript& script_;
};

class FakeHidBackend : public HidBackend {
public:
    std::vector<HidDeviceInfo> devices;
    std::map<std::string, Bytes> descriptors;  // a path without one cannot be read
    FakeDeviceScript script;
    int opens = 0;

    std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
        enumerated.push_back({vendorId, productId});
        return devices;
    }
    std::optional<Bytes> ReadReportDescriptor(const std::string& path) override {
        const auto it = descriptors.find(path);
        if (it == descriptors.end()) return std::nullopt;
        return it->second;
    }
    // Whatever the path, the new device shares the one script. The counter lets a test show that a
    // refused open did not get as far as the device.
    std::unique_ptr<HidDevice> Open(const std::string&) override {
        ++opens;
        return std::make_unique<FakeDevice>(script);
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> enumerated;
};

const std::string kPath = "/dev/hidraw3";

class HidSlot : public testing::Test {
protected:
    void SetUp() override { CommServicesOf(TestServices()).hidBackend = &backend_; }
    void TearDown() override {
        // The test state outlives the fixture, so nothing opened here may stay behind for the next
        // test. HidClose covers tests that opened the slot without the gateway; on a slot already
        // closed it returns -1, which is ignored. The callback has to go as well, because
        // RemovalOfTheOpenDeviceClosesTheInterface registers one that refers to its own local
        // variables.
        GatewayClosePort(TestState());
        HidClose(CommStateOf(TestState()), 0);
        HidRegisterNotification(CommStateOf(TestState()), {}, true);
    }
    FakeHidBackend backend_;
};

TEST_F(HidSlot, OpenNeedsReadableReportLengthsAndAFreeSlot) {
    // No descriptor is stored for the path yet, so the lengths cannot be learned and the open
    // fails before the backend's Open is called.
    EXPECT_EQ(HidOpen(TestServices(), kPath), kHidOpenFailed);
    EXPECT_EQ(backend_.opens, 0);

    backend_.descriptors[kPath] = VendorDescriptor(64, 64);
    EXPECT_EQ(HidOpen(TestServices(), kPath), 0);
    EXPECT_EQ(HidGetPath(CommStateOf(TestState()), 0), kPath);
    EXPECT_EQ(HidInputLength(CommStateOf(TestState()), 0), 65);
    EXPECT_EQ(HidOutputLength(CommStateOf(TestState()), 0), 65);
    EXPECT_EQ(HidOpen(TestServices(), kPath), kHidNoFreeSlot);

    EXPECT_EQ(HidClose(CommStateOf(TestState()), 0), 0);
    EXPECT_EQ(HidClose(CommStateOf(TestState()), 0), -1);
    EXPECT_EQ(HidGetPath(CommStateOf(TestState()), 0), "");
    EXPECT_EQ(HidClose(CommStateOf(TestState()), 1), -1);
}

TEST_F(HidSlot, EnumerationAndSerialNumbers) {
    backend_.devices = {
        {"/dev/hidraw1", "GW-0001"}, {"/dev/hidraw2", std::string(120, '7')}, {"/dev/hidraw4", ""}};
    std::vector<std::string> paths{"kept"};
    EXPECT_EQ(HidEnumerate(TestServices(), kGatewayVendorId, kGatewayProductId, paths), 3);
    EXPECT_EQ(paths,
              (std::vector<std::string>{"kept", "/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw4"}));
    EXPECT_EQ(backend_.enumerated.front(), std::make_pair(kGatewayVendorId, kGatewayProductId));

    std::string serial;
    EXPECT_TRUE(HidGetSerialNumber(TestServices(), "/dev/hidraw1", serial));
    EXPECT_EQ(serial, "GW-0001");
    EXPECT_TRUE(HidGetSerialNumber(TestServices(), "/dev/hidraw2", serial));
    EXPECT_EQ(serial.size(), kHidSerialNumberMaxBytes);
    EXPECT_FALSE(HidGetSerialNumber(TestServices(), "/dev/hidraw4", serial));
    EXPECT_FALSE(HidGetSerialNumber(TestServices(), "/dev/hidraw9", serial));
}

// Unnumbered reports arrive from hidraw without their id byte; reads put it back, and a report
// of 200 data bytes arrives whole.
TEST_F(HidSlot, UnnumberedInputReportsGetTheirIdByteBack) {
    backend_.descriptors[kPath] = VendorDescriptor(200, 64);
    ASSERT_EQ(HidOpen(TestServices(), kPath), 0);
    // The device data starts with the frame itself, so the bytes move up by one in the caller's
    // buffer: data[0] to report[1], data[199] to report[200].
    Bytes data(200, 0);
    data[0] = 0x5A;
    data[199] = 0xEE;
    backend_.script.reports.push_back(data);

    Bytes report(201, 0xCC);
    EXPECT_EQ(HidRead(CommStateOf(TestState()), 0, report.data(), 201, 0), 201);
    EXPECT_EQ(report[0], 0);
    EXPECT_EQ(report[1], 0x5A);
    EXPECT_EQ(report[200], 0xEE);
    EXPECT_EQ(backend_.script.readTimeouts, std::vector<int>{0});

    EXPECT_EQ(HidRead(CommStateOf(TestState()), 0, report.data(), 202, 0),
              0);  // longer than a report
    EXPECT_EQ(HidRead(CommStateOf(TestState()), 0, report.data(), 201, 0), 0);  // nothing waiting
}

TEST_F(HidSlot, NumberedInputReportsKeepTheirIdByte) {
    backend_.descriptors[kPath] = VendorDescriptor(8, 8, 3);
    ASSERT_EQ(HidOpen(TestServices(), kPath), 0);
    // The device itself sends the id 3 in front of its 8 data bytes. A zero put in front here as
    // well would shift the frame by one and make the report 10 bytes long.
    backend_.script.reports.push_back({3, 0x5A, 0x04, 0x39, 0xA5, 0, 0, 0, 0});
    Bytes report(9, 0);
    EXPECT_EQ(HidRead(CommStateOf(TestState()), 0, report.data(), 9, 10), 9);
    EXPECT_EQ(report, (Bytes{3, 0x5A, 0x04, 0x39, 0xA5, 0, 0, 0, 0}));
}

TEST_F(HidSlot, WriteTakesOnlyWholeOutputReports) {
    backend_.descriptors[kPath] = VendorDescriptor(8, 8);
    ASSERT_EQ(HidOpen(TestServices(), kPath), 0);
    const Bytes report(9, 0);
    // Eight bytes is the data length without the id byte, so it is refused with 0; the ninth makes
    // the report whole. Slot 1 gives 0 as well, and the single entry in the log shows that neither
    // refused write reached the device.
    EXPECT_EQ(HidWrite(CommStateOf(TestState()), 0, report.data(), 8), 0);
    EXPECT_EQ(HidWrite(CommStateOf(TestState()), 0, report.data(), 9), 9);
    EXPECT_EQ(HidWrite(CommStateOf(TestState()), 1, report.data(), 9), 0);
    EXPECT_EQ(backend_.script.written.size(), 1u);
}

// The gateway operations over the HID slot.
class HidGateway : public HidSlot {
protected:
    void OpenGateway(int inBytes, int outBytes) {
        backend_.descriptors[kPath] = VendorDescriptor(inBytes, outBytes);
        ASSERT_EQ(GatewayOpenHid(TestServices(), kPath), 0);
        ASSERT_EQ(GatewayOpenTransport(TestState()), GatewayTransport::Hid);
    }
};

TEST_F(HidGateway, WriteFrameSendsOneZeroFilledReport) {
    OpenGateway(8, 8);
    const Bytes frame{0x5A, 0x05, 0x1A, 0x01, 0xA5};
    // The return value is the frame's 5 bytes, not the 9 of the report that carried it. The
    // failures below differ by cause: -1 for a frame that does not fit, -2 for an empty one and 0
    // when the device refuses the write.
    EXPECT_EQ(GatewayWriteFrame(TestServices(), frame), 5);
    ASSERT_EQ(backend_.script.written.size(), 1u);
    EXPECT_EQ(backend_.script.written[0], (Bytes{0, 0x5A, 0x05, 0x1A, 0x01, 0xA5, 0, 0, 0}));

    EXPECT_EQ(GatewayWriteFrame(TestServices(), Bytes(9, 0x11)),
              -1);  // as long as the report: no room for the id
    EXPECT_EQ(GatewayWriteFrame(TestServices(), Bytes{}), -2);
    backend_.script.failing = true;
    EXPECT_EQ(GatewayWriteFrame(TestServices(), frame), 0);
}

TEST_F(HidGateway, TransactReturnsTheFrameOfTheReplyReport) {
    OpenGateway(64, 64);
    Bytes reply(64, 0);  // as hidraw delivers it: no id byte
    const Bytes frame{0x5A, 0x08, 0x42, 0x78, 0x56, 0x34, 0x12, 0xA5};
    std::copy(frame.begin(), frame.end(), reply.begin());
    backend_.script.reports.push_back(reply);

    Bytes exchange{0x5A, 0x04, 0x42, 0xA5};
    // The buffer is both request and reply: the frame is cut from the 64-byte report by its own
    // length byte, 8, and replaces the request. A timeout of 0 selects kHidReplyTimeoutMs, as the
    // log shows.
    EXPECT_EQ(GatewayTransact(TestServices(), exchange, 8, 0), 8);
    EXPECT_EQ(exchange, frame);
    EXPECT_EQ(backend_.script.readTimeouts, std::vector<int>{kHidReplyTimeoutMs});

    // A report without a frame gives an empty reply; no report at all too.
    backend_.script.reports.push_back(Bytes(64, 0));
    exchange = {0x5A, 0x04, 0x42, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), exchange, 8, 30), 0);
    EXPECT_TRUE(exchange.empty());
    EXPECT_EQ(backend_.script.readTimeouts.back(), 30);
    exchange = {0x5A, 0x04, 0x42, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), exchange, 8, 30), 0);

    exchange = Bytes(65, 0x11);
    EXPECT_EQ(GatewayTransact(TestServices(), exchange, 8, 30), -1);  // not written whole
    exchange = {0x5A, 0x04, 0x42, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), exchange, 0, 30), -2);
}

// A long reply report (more than the 128 bytes an old fixed buffer held) arrives whole.
TEST_F(HidGateway, ReplyOfALongReportIsNotCut) {
    OpenGateway(220, 64);
    Bytes reply(220, 0x33);
    reply[0] = 0x5A;
    // The length byte 200 places the end byte at data index 199. The 20 bytes of 0x33 after it are
    // filling and must not reach the caller.
    reply[1] = 200;
    reply[199] = 0xA5;
    backend_.script.reports.push_back(reply);
    Bytes exchange{0x5A, 0x09, 0x47, 0, 0, 0, 0, 191, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), exchange, 200, 0), 200);
    EXPECT_EQ(exchange, Bytes(reply.begin(), reply.begin() + 200));
}

TEST_F(HidGateway, RemovalOfTheOpenDeviceClosesTheInterface) {
    OpenGateway(8, 8);
    std::vector<std::string> removed;
    HidRegisterNotification(
        CommStateOf(TestState()),
        [&](HidDeviceEvent event, const std::string& path) {
            EXPECT_EQ(event, HidDeviceEvent::RemoveComplete);
            removed.push_back(path);
            GatewayDeviceRemoved(TestState(), path);
        },
        false);

    EXPECT_TRUE(
        GatewayDeviceRemoved(TestState(), "/dev/hidraw7"));  // another device: nothing happens
    EXPECT_TRUE(GatewayIsOpen(TestState()));

    // The loss is noticed through a failing read. HidRead returns 0, the same as for no report,
    // and tells of the loss through the callback alone. The callback closes gateway and slot while
    // that HidRead is still running, so the slot is already empty when it returns.
    backend_.script.failing = true;
    Bytes report(9, 0);
    EXPECT_EQ(HidRead(CommStateOf(TestState()), 0, report.data(), 9, 0), 0);
    EXPECT_EQ(removed, std::vector<std::string>{kPath});
    EXPECT_FALSE(GatewayIsOpen(TestState()));
    EXPECT_EQ(GatewayPortHandle(TestState()), -1);
    EXPECT_EQ(HidGetPath(CommStateOf(TestState()), 0), "");
}

TEST_F(HidGateway, RemovalNoticeMatchesThePathInAnyCase) {
    backend_.descriptors["/dev/HidRaw3"] = VendorDescriptor(8, 8);
    ASSERT_EQ(GatewayOpenHid(TestServices(), "/dev/HidRaw3"), 0);
    EXPECT_EQ(GatewayOpenHid(TestServices(), "/dev/HidRaw3"),
              kHidNoFreeSlot);  // one interface at a time
    // Both the folder and the name differ in case from the opened path, and the notice still
    // closes the interface.
    EXPECT_TRUE(GatewayDeviceRemoved(TestState(), "/DEV/hidraw3"));
    EXPECT_FALSE(GatewayIsOpen(TestState()));
}

}  // namespace
