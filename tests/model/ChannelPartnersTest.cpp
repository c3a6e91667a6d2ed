// Receivers and senders texts of channels, as the push button, remote, meter and controller
// dialogs and the Divo-Zovavez pages show them.

#include <gtest/gtest.h>

#include <memory>

#include "model/ChannelPartners.h"
#include "model/ZinkoDoc.h"
#include "support/TestServices.h"

namespace {

// Each test builds a small project in doc: Add appends a component, Link connects two of them, and
// the Describe functions then turn the links into text.
class ChannelPartnersTest : public testing::Test {
protected:
    // The returned reference stays valid while more components are added, because the vector holds
    // pointers and growing it does not move the components themselves.
    CComp& Add(int type, const char* name) {
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, nextId++, true, 0));
        doc.comps.back()->name = name;
        return *doc.comps.back();
    }
    // An entry of the receiver's sensor table: the sender's channel feeds the receiver's.
    static void Link(CComp& receiver, std::uint32_t senderId, int senderChannel,
                     int receiverChannel) {
        // The entry is kept by the receiver and names its sender by id alone, so a test can also
        // enter an id that no component has. The order of the Link calls is the table order.
        receiver.sensorEntries.push_back(
            std::make_unique<CSensorEntry>(senderId, senderChannel, receiverChannel, 0, 0));
    }
    static void Link(CComp& receiver, const CComp& sender, int senderChannel, int receiverChannel) {
        Link(receiver, sender.id, senderChannel, receiverChannel);
    }

    CZinkoDoc doc{true, TestServices()};
    // Ids count up from here, so the 0x7777 used below belongs to no component.
    std::uint32_t nextId = 0x10001;
};

// --- receivers of one sender channel ---

struct ReceiverCase {
    int type;
    // The channel on the receiver's side; the sender's channel is 0 in every case.
    int actuatorChannel;
    const char* rocker;  // push button
    const char* remote;  // remote control
    const char* meter;   // meter interface output
};

class ReceiverItemTest : public ChannelPartnersTest,
                         public testing::WithParamInterface<ReceiverCase> {};

TEST_P(ReceiverItemTest, ItemByKindChannelAndDialog) {
    const ReceiverCase& c = GetParam();
    CComp& sender = Add(1, "T");
    CComp& receiver = Add(c.type, "R");
    // Kinds without such outputs skip this. For type 26 the name appears at channel 120, which
    // therefore stands for the first output.
    if (!receiver.roomManager.outputs.empty()) receiver.roomManager.outputs[0]->name = "Licht";
    Link(receiver, sender, 0, c.actuatorChannel);
    // Names the failing row in the message, since the struct has no printer of its own and would
    // show up as raw bytes.
    const std::string where =
        "type " + std::to_string(c.type) + " channel " + std::to_string(c.actuatorChannel);
    EXPECT_EQ(DescribeRockerReceivers(doc, sender, 0), c.rocker) << where;
    EXPECT_EQ(DescribeChannelReceivers(sender, doc, 0), c.remote) << where;
    EXPECT_EQ(DescribeMeterOutputReceivers(doc, sender, 0), c.meter) << where;
}

// The three dialogs differ mainly at channel 0. Type 22 drops the point there in the rocker and
// remote texts but not in the meter text, while type 60 drops it in the remote text alone. Type 16
// shows no point even at channel 3.
INSTANTIATE_TEST_SUITE_P(
    Table, ReceiverItemTest,
    testing::Values(ReceiverCase{16, 0, "R", "R", "R"}, ReceiverCase{16, 3, "R", "R", "R"},
                    ReceiverCase{22, 0, "R", "R", "R (DP: 0)"},
                    ReceiverCase{22, 5, "R (DP: 5)", "R (DP: 5)", "R (DP: 5)"},
                    ReceiverCase{28, 0, "R", "R", "R"},
                    ReceiverCase{28, 3, "R (DP: 3)", "R (DP: 3)", "R (DP: 3)"},
                    ReceiverCase{59, 0, "R", "R", "R (DP: 0)"},
                    ReceiverCase{59, 2, "R (DP: 2)", "R (DP: 2)", "R (DP: 2)"},
                    ReceiverCase{60, 0, "R (DP: 0)", "R", "R (DP: 0)"},
                    ReceiverCase{60, 4, "R (DP: 4)", "R (DP: 4)", "R (DP: 4)"},
                    ReceiverCase{63, 0, "R", "R", "R"},
                    ReceiverCase{70, 9, "R (DP: 9)", "R (DP: 9)", "R (DP: 9)"},
                    // a Divo-Zovavez names its point, also at channel 0
                    ReceiverCase{26, 120, "R (Ausgang: Licht)", "R (Ausgang: Licht)",
                                 "R (Ausgang: Licht)"},
                    ReceiverCase{67, 0, "R (Wippe links)", "R (Wippe links)", "R (Wippe links)"},
                    // a placeholder counts, so even alone it gives an empty text rather than "---"
                    ReceiverCase{33, 0, "", "", ""}));

TEST_F(ChannelPartnersTest, ReceiversJoinInDocumentAndTableOrder) {
    CComp& remote = Add(21, "FB");
    CComp& zevi = Add(22, "Zevi");
    CComp& actuator = Add(16, "Aktor");
    CComp& dimmer = Add(17, "Dimmer");
    Link(zevi, remote, 4, 5);
    Link(actuator, remote, 4, 0);
    Link(actuator, remote, 5, 0);  // another channel
    Link(actuator, 0x7777, 4, 0);  // another sender
    Link(dimmer, remote, 4, 1);
    Link(dimmer, remote, 4, 2);  // a second entry of one receiver lists it twice
    EXPECT_EQ(DescribeChannelReceivers(remote, doc, 4), "Zevi (DP: 5), Aktor, Dimmer, Dimmer");
    EXPECT_EQ(DescribeChannelReceivers(remote, doc, 5), "Aktor");
    // With no matching entry two of the functions return "---", while the meter text stays empty.
    EXPECT_EQ(DescribeChannelReceivers(remote, doc, 6), "---");
    EXPECT_EQ(DescribeRockerReceivers(doc, remote, 6), "---");
    EXPECT_EQ(DescribeMeterOutputReceivers(doc, remote, 6), "");
}

// Here the actuator was added before the Zevi and is listed first, the reverse of the test above:
// the order follows the document and not the kind.
TEST_F(ChannelPartnersTest, SwitchingActuatorThenZeviVavadur) {
    CComp& remote = Add(21, "FB");
    CComp& actuator = Add(16, "Aktor");
    CComp& zevi = Add(22, "Zevi");
    Link(actuator, remote, 0, 0);
    Link(zevi, remote, 0, 5);
    EXPECT_EQ(DescribeChannelReceivers(remote, doc, 0), "Aktor, Zevi (DP: 5)");
}

// The separator goes before an item once the text is not empty: a leading placeholder leaves
// none, a trailing one leaves ", " behind.
TEST_F(ChannelPartnersTest, PlaceholderAddsAnEmptyItem) {
    CComp& button = Add(2, "T");
    CComp& first = Add(33, "?");
    CComp& actuator = Add(16, "Aktor");
    CComp& last = Add(40, "?");
    Link(first, button, 0, 0);
    Link(actuator, button, 0, 0);
    Link(actuator, button, 1, 0);
    Link(last, button, 1, 0);
    // The empty item of type 33 comes first and leaves the text empty, so no separator is put
    // before the name.
    EXPECT_EQ(DescribeRockerReceivers(doc, button, 0), "Aktor");
    // Here the name is already in the text when the empty item of type 40 arrives, so ", " is
    // added with nothing behind it.
    EXPECT_EQ(DescribeRockerReceivers(doc, button, 1), "Aktor, ");
}

// An entry names a sender by its id; the text belongs to the component the project finds for it.
TEST_F(ChannelPartnersTest, ReceiversOfTheComponentTheIdNames) {
    CComp& first = Add(1, "T1");
    CComp& twin = Add(1, "T2");
    // Both buttons now carry the same id, and the entry cannot tell them apart. The lookup finds
    // the first one added, so the twin gets "---".
    twin.id = first.id;
    CComp& actuator = Add(16, "Aktor");
    Link(actuator, first, 0, 0);
    EXPECT_EQ(DescribeRockerReceivers(doc, first, 0), "Aktor");
    EXPECT_EQ(DescribeRockerReceivers(doc, twin, 0), "---");
}

TEST_F(ChannelPartnersTest, ReceiversWithChannelAskOnlySensorTableKinds) {
    CComp& controller = Add(71, "MCH");
    CComp& zevi = Add(22, "Zevi");
    CComp& input = Add(19, "Eingang");  // keeps no sensor table: a stray entry does not count
    CComp& actuator = Add(16, "Aktor");
    Link(zevi, controller, 0, 7);
    Link(input, controller, 0, 0);
    Link(actuator, controller, 0, 0);
    Link(actuator, controller, 1, 0);
    // The name is followed by a space and the point brings another, hence two spaces before "(DP:
    // 7)" and one left over after "Aktor".
    EXPECT_EQ(DescribeReceiversWithChannel(doc, controller, 0), "Zevi  (DP: 7), Aktor ");
    EXPECT_EQ(DescribeReceiversWithChannel(doc, controller, 2), "");
}

// --- senders of one receiver data point ---

TEST_F(ChannelPartnersTest, ControllerInputSendersByKind) {
    // One controller collects senders of several kinds; the last argument of Link is the input
    // that each query filters by.
    CComp& controller = Add(71, "MCH");
    const CComp& r1 = Add(5, "R1");
    const CComp& r2 = Add(51, "R2");
    const CComp& rm = Add(26, "RM");
    const CComp& zevi = Add(22, "Zevi");
    const CComp& eci = Add(70, "ECI");
    const CComp& button = Add(1, "Taster");
    const CComp& unknown = Add(36, "?");
    Link(controller, r1, 0, 2);
    Link(controller, r2, 1, 2);
    Link(controller, rm, 0, 3);
    Link(controller, zevi, 0, 3);
    Link(controller, eci, 12, 3);
    Link(controller, button, 1, 4);
    Link(controller, unknown, 0, 4);
    Link(controller, r1, 0, 5);
    // For types 5 and 51 the bare sender channel stands in the brackets, without "DP:".
    EXPECT_EQ(DescribeControllerInputSenders(doc, controller, 2), "R1 (0), R2 (1)");
    EXPECT_EQ(DescribeControllerInputSenders(doc, controller, 3),
              "RM (Wippe links), Zevi (DP: 0), ECI (DP: 12)");
    // Type 36 gives an empty item, which leaves the separator at the end.
    EXPECT_EQ(DescribeControllerInputSenders(doc, controller, 4), "Taster, ");
    EXPECT_EQ(DescribeControllerInputSenders(doc, controller, 6), "");
}

TEST_F(ChannelPartnersTest, SendersStopAtAnUnknownAddress) {
    CComp& controller = Add(71, "MCH");
    const CComp& r1 = Add(5, "R1");
    const CComp& r2 = Add(5, "R2");
    Link(controller, r1, 0, 2);
    // No component has this id. It stands between two valid entries, so the results show whether a
    // function stops here or goes on.
    Link(controller, 0x7777, 0, 2);
    Link(controller, r2, 1, 2);
    EXPECT_EQ(DescribeControllerInputSenders(doc, controller, 2), "R1 (0)");
    EXPECT_EQ(DescribeSendersWithChannel(doc, controller, 2), "R1 ");
    // Where several inputs are listed together an unknown sender is only left out.
    EXPECT_EQ(DescribeSendersOfDataPoints(doc, controller, 2, 1), "R1 , R2 ");
}

TEST_F(ChannelPartnersTest, SendersWithChannel) {
    CComp& controller = Add(71, "MCH");
    const CComp& contact = Add(19, "Kontakt");
    const CComp& unknown = Add(32, "?");
    Link(controller, unknown, 0, 14);
    Link(controller, contact, 1, 14);
    // Sender channel 1 reads as "Kanal B". The entry of type 32 ahead of it leaves no text and no
    // separator.
    EXPECT_EQ(DescribeSendersWithChannel(doc, controller, 14), "Kontakt  (Kanal B)");
    EXPECT_EQ(DescribeSendersWithChannel(doc, controller, 15), "");
}

TEST_F(ChannelPartnersTest, SendersOfSeveralDataPointsInTableOrder) {
    CComp& actuator = Add(55, "Heizung");
    const CComp& a = Add(19, "A");
    const CComp& b = Add(19, "B");
    const CComp& c = Add(19, "C");
    Link(actuator, a, 0, 3);
    Link(actuator, b, 1, 1);  // not one of the window contacts
    Link(actuator, c, 0, 2);
    Link(actuator, b, 0, 4);
    // Starting at 2 for three points covers 2, 3 and 4. The text follows the table, so A at point
    // 3 comes before C at point 2; B appears once, through its link to point 4.
    EXPECT_EQ(DescribeSendersOfDataPoints(doc, actuator, 2, 3),
              "A  (Kanal A), C  (Kanal A), B  (Kanal A)");
}

TEST_F(ChannelPartnersTest, FirstSender) {
    CComp& rm = Add(26, "RM");
    const CComp& sensor = Add(23, "Temp");
    const CComp& other = Add(23, "Temp2");
    const CComp& unknown = Add(37, "Unbekannt");
    Link(rm, sensor, 1, 100);
    Link(rm, other, 0, 100);
    Link(rm, 0x7777, 0, 101);
    Link(rm, unknown, 0, 102);
    // Two senders feed point 100, and the one entered first is described.
    EXPECT_EQ(DescribeFirstSender(doc, rm, 100), "Temp  (Kanal B)");
    EXPECT_EQ(DescribeFirstSender(doc, rm, 101), "");  // its sender is not in the project
    // Type 37 still yields its name here, followed by a space but no channel.
    EXPECT_EQ(DescribeFirstSender(doc, rm, 102), "Unbekannt ");
    EXPECT_EQ(DescribeFirstSender(doc, rm, 103), "");
}

}  // namespace
