// Receivers and senders of a channel; see ChannelPartners.h.

#include "model/ChannelPartners.h"

#include "model/ChannelPartnerTextIds.h"
#include "model/DeviceTypes.h"
#include "model/DocServiceTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "roommanager/RoomManagerObjects.h"

namespace {

using namespace partner_text;

// Gateways and interfaces that address their partners by data point.
bool IsDataPointInterface(int type) {
    return type == 28 || type == 63 || type == 70;
}

// Whether the partner shows "%s (DP: %d)" in this style.
bool ShowsDataPoint(PartnerStyle style, int type, int channel) {
    // The styles differ mainly at channel 0: type 60 shows data point 0 as a rocker partner but
    // not as a remote partner, where the channel must be above 0.
    switch (style) {
        case PartnerStyle::kRocker:
            return type == 60 ||
                   (channel > 0 && (type == 22 || type == 59 || IsDataPointInterface(type)));
        case PartnerStyle::kRemote:
            return channel > 0 &&
                   (type == 22 || type == 59 || type == 60 || IsDataPointInterface(type));
        case PartnerStyle::kMeterOutput:
            // Three thresholds apply here: type 22 shows its data point on whatever channel, types
            // 59 and 60 from channel 0 on, the data-point interfaces from channel 1 on.
            return type == 22 || (channel >= 0 && (type == 59 || type == 60)) ||
                   (channel > 0 && IsDataPointInterface(type));
        case PartnerStyle::kControllerInput:
            return type == 22 || IsDataPointInterface(type);
        case PartnerStyle::kWithChannel:
            return false;
    }
    return false;
}

// Room controllers of a heating controller's inputs show the channel they send on.
bool ShowsChannelNumber(PartnerStyle style, int type) {
    return style == PartnerStyle::kControllerInput && (type == 5 || type == 51);
}

// Tests run from the most specific form to the plain name, and the first that fits decides. The
// style kWithChannel returns early, so the data-point and room manager forms are not reached with
// it.
std::string PartnerItem(const CComp& partner, int channel, const PartnerQuery& query) {
    // An empty item is still added and counted by PartnerList, so a list made only of placeholders
    // shows an empty field and not the dashes.
    if (query.placeholderEmpty && partner.IsSpecialKind32To40()) return {};
    const PartnerStyle style = query.style;
    if (style == PartnerStyle::kWithChannel) return PartnerWithChannel(partner, channel);
    if (ShowsChannelNumber(style, partner.type))
        return Format(LoadString(kWithChannelNumber), partner.GetName(), channel);
    // "%s (DP: %d)" and "%s (%s)": the name with the channel suffixes the lists use.
    if (ShowsDataPoint(style, partner.type, channel))
        return partner.GetName() + Format(LoadString(docsvc_text::kDataPoint), channel);
    if (devicetypes::IsRoomManagerType(partner.type)) {
        return partner.GetName() + Format(LoadString(docsvc_text::kNamed),
                                          RoomManagerPointText(partner.roomManager, channel));
    }
    return partner.GetName();
}

// Items joined as the dialogs always did: the separator goes before every item once the text is
// not empty, so an empty first item leaves no separator and a later one leaves a trailing one.
class PartnerList {
public:
    // Items "A" and "B" give "A, B"; "" and "B" give "B"; "A" and "" give "A, ". The count is kept
    // apart from the text because empty items leave no trace there.
    void Add(const std::string& item) {
        ++count_;
        if (!text_.empty()) text_ += LoadString(docsvc_text::kComma);
        text_ += item;
    }
    std::string Finish(bool dashesWhenNone) const {
        return count_ == 0 && dashesWhenNone ? LoadString(kNone) : text_;
    }

private:
    int count_ = 0;
    std::string text_;
};

bool InRange(std::uint32_t channel, int first, int count) {
    // Widening to 64 bits keeps a stored channel such as 0xFFFFFFFF from turning into -1 and the
    // sum of first and count from overflowing. With first 4 and count 3 the channels 4, 5 and 6
    // match; a negative first matches nothing.
    const auto c = static_cast<std::int64_t>(channel);
    return first >= 0 && c >= first && c < static_cast<std::int64_t>(first) + count;
}

// Walks the whole project, because a link is kept in the receiver's sensor table and not with the
// sender. Partners come in component order, then in table order.
void AddReceivers(const CZinkoDoc& doc, const CComp& sender, int channel, const PartnerQuery& query,
                  PartnerList& list) {
    for (const auto& receiver : doc.comps) {
        if (!receiver || (query.sensorTableKindsOnly && !receiver->HasSensorTable())) continue;
        for (const auto& e : receiver->sensorEntries) {
            if (e->Adress != sender.id || !InRange(e->ChannelSensor, channel, query.channelCount))
                continue;
            // The id names the first component that carries it, as everywhere in the project.
            if (doc.FindCompById(e->Adress) != &sender) continue;
            // A receiver with two matching entries appears twice, each time with its own data
            // point or channel.
            list.Add(PartnerItem(*receiver, static_cast<int>(e->ChannelAktor), query));
        }
    }
}

void AddSenders(const CZinkoDoc& doc, const CComp& receiver, int dataPoint,
                const PartnerQuery& query, PartnerList& list) {
    int looked = 0;
    for (const auto& e : receiver.sensorEntries) {
        // Entries for other data points are passed over before the limit is counted, so maxSenders
        // applies to matching entries only.
        if (!InRange(e->ChannelAktor, dataPoint, query.channelCount)) continue;
        // The old count is compared: with maxSenders 1 the first match sees 0 and goes on, the
        // second sees 1 and ends the walk. Unknown senders use up the limit too.
        if (query.maxSenders >= 0 && looked++ >= query.maxSenders) break;
        const CComp* sender = doc.FindCompById(e->Adress);
        if (!sender) {
            if (query.stopAtUnknownSender) break;
            continue;
        }
        list.Add(PartnerItem(*sender, static_cast<int>(e->ChannelSensor), query));
    }
}

}  // namespace

// The side decides what channel means: the sender's own channel for receivers, the component's own
// data point for senders. The query's remaining fields only shape or limit the items.
std::string DescribePartners(const CZinkoDoc& doc, const CComp& comp, int channel,
                             const PartnerQuery& query) {
    PartnerList list;
    if (query.side == PartnerSide::kReceivers) {
        AddReceivers(doc, comp, channel, query, list);
    } else {
        AddSenders(doc, comp, channel, query, list);
    }
    return list.Finish(query.dashesWhenNone);
}

// "%s %s".
std::string PartnerWithChannel(const CComp& partner, int channel) {
    return partner.GetName() + " " + CZinkoDoc::DescribeChannel(&partner, channel);
}

std::string DescribeRockerReceivers(const CZinkoDoc& doc, const CComp& button, int rocker) {
    PartnerQuery q;
    q.style = PartnerStyle::kRocker;
    q.dashesWhenNone = true;
    return DescribePartners(doc, button, rocker, q);
}

std::string DescribeChannelReceivers(const CComp& remote, const CZinkoDoc& doc, int channel) {
    PartnerQuery q;
    q.style = PartnerStyle::kRemote;
    q.dashesWhenNone = true;
    return DescribePartners(doc, remote, channel, q);
}

std::string DescribeMeterOutputReceivers(const CZinkoDoc& doc, const CComp& meter, int dataPoint) {
    PartnerQuery q;
    q.style = PartnerStyle::kMeterOutput;
    return DescribePartners(doc, meter, dataPoint, q);
}

std::string DescribeControllerInputSenders(const CZinkoDoc& doc, const CComp& controller,
                                           int dataPoint) {
    PartnerQuery q;
    q.side = PartnerSide::kSenders;
    q.style = PartnerStyle::kControllerInput;
    return DescribePartners(doc, controller, dataPoint, q);
}

std::string DescribeReceiversWithChannel(const CZinkoDoc& doc, const CComp& sender, int channel) {
    PartnerQuery q;
    // The style stays at its default kWithChannel, so each item carries the description of the
    // receiver's channel.
    q.sensorTableKindsOnly = true;
    return DescribePartners(doc, sender, channel, q);
}

std::string DescribeSendersWithChannel(const CZinkoDoc& doc, const CComp& receiver, int dataPoint) {
    PartnerQuery q;
    q.side = PartnerSide::kSenders;
    return DescribePartners(doc, receiver, dataPoint, q);
}

std::string DescribeSendersOfDataPoints(const CZinkoDoc& doc, const CComp& receiver, int first,
                                        int count) {
    PartnerQuery q;
    q.side = PartnerSide::kSenders;
    q.channelCount = count;
    // Several data points are read in one pass here, so one unknown sender must not cut off the
    // senders of the others.
    q.stopAtUnknownSender = false;
    return DescribePartners(doc, receiver, first, q);
}

std::string DescribeFirstSender(const CZinkoDoc& doc, const CComp& receiver, int dataPoint) {
    PartnerQuery q;
    q.side = PartnerSide::kSenders;
    q.maxSenders = 1;
    // A placeholder device is shown by its name and channel here, unlike in the other forms, which
    // leave its item empty.
    q.placeholderEmpty = false;
    return DescribePartners(doc, receiver, dataPoint, q);
}
