#pragma once
// Who a device talks to, as the settings dialogs and pages show it: the receivers of one of its
// channels (devices whose sensor tables name it) or the senders of one of its data points (the
// entries of its own sensor table), each partner as an item joined by ", ".
//
// Dialogs differ only in how an item looks (a data-point number for some kinds, a Divo-Zovavez
// point text, the channel's description) and in what an empty list shows; one walker serves all.

#include <string>

class CComp;
class CZinkoDoc;

enum class PartnerSide {
    kReceivers,  // components whose sensor entries name this one on the channel
    kSenders,    // this component's sensor entries for the data point, in table order
};

// How one partner reads.
enum class PartnerStyle {
    kRocker,           // push button rockers: a generic device always with its data point
    kRemote,           // remote control channels: data-point kinds only above channel 0
    kMeterOutput,      // meter outputs: Zevi Vavadur and generic kinds also at channel 0
    kControllerInput,  // heating controller inputs: room controllers with their channel
    kWithChannel,      // "%s %s": the name and the description of the partner's channel
};

struct PartnerQuery {
    PartnerSide side = PartnerSide::kReceivers;
    PartnerStyle style = PartnerStyle::kWithChannel;
    // Channels channel .. channel + channelCount - 1 are asked together (table order kept).
    int channelCount = 1;
    // Receivers: only components of a kind that keeps a sensor table are asked.
    bool sensorTableKindsOnly = false;
    // Senders: a sender that is no component of the project ends the list (else it is skipped).
    bool stopAtUnknownSender = true;
    // Senders: at most this many entries are looked at; negative: all.
    int maxSenders = -1;
    // A placeholder kind (unknown device) gives an empty item instead of its name.
    bool placeholderEmpty = true;
    // The text when no partner was counted: "---" or an empty field.
    bool dashesWhenNone = false;
};

// The partners of `comp` on its channel (receivers) or data point (senders).
std::string DescribePartners(const CZinkoDoc& doc, const CComp& comp, int channel,
                             const PartnerQuery& query);

// The common forms.

// Receivers of a push button's rocker; "---" when none.
std::string DescribeRockerReceivers(const CZinkoDoc& doc, const CComp& button, int rocker);
// Receivers of one channel of a remote control (also of the display remote); "---" when none.
std::string DescribeChannelReceivers(const CComp& remote, const CZinkoDoc& doc, int channel);
// Receivers of one of the meter interface's general outputs; empty when none.
std::string DescribeMeterOutputReceivers(const CZinkoDoc& doc, const CComp& meter, int dataPoint);
// Senders of one input of a heating channel controller; empty when none.
std::string DescribeControllerInputSenders(const CZinkoDoc& doc, const CComp& controller,
                                           int dataPoint);
// "%s %s" of every receiver (components keeping a sensor table) of the channel; empty when none.
std::string DescribeReceiversWithChannel(const CZinkoDoc& doc, const CComp& sender, int channel);
// "%s %s" of every sender of the data point, up to the first unknown one; empty when none.
std::string DescribeSendersWithChannel(const CZinkoDoc& doc, const CComp& receiver, int dataPoint);
// "%s %s" of every sender of the data points first .. first + count - 1 in table order, senders
// that are no component of the project skipped; empty when none.
std::string DescribeSendersOfDataPoints(const CZinkoDoc& doc, const CComp& receiver, int first,
                                        int count);
// "%s %s" of the first sender of the data point; empty when there is none or it is no component
// of the project.
std::string DescribeFirstSender(const CZinkoDoc& doc, const CComp& receiver, int dataPoint);
// "%s %s": a partner's name and the description of its channel.
std::string PartnerWithChannel(const CComp& partner, int channel);
