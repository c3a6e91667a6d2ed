// Keeping the devices' tables consistent when connections disappear or the radio situation
// changes: deleting a connection, taking a component out of every connection, recalculating the
// connections through a router or all of them, and reporting the ones without a usable way.

#include "routing/ConnectionUpkeep.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "model/DeviceTypes.h"
#include "model/DocServices.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerObjects.h"
#include "routing/HeatingLinks.h"
#include "routing/LinkState.h"
#include "routing/RouteCalculation.h"
#include "routing/RouteKinds.h"
#include "routing/RouteReport.h"
#include "routing/RouteSearch.h"
#include "routing/UnreadReception.h"

namespace {

// String-table texts.
constexpr int kTextFailureLine = 47152;        // "* %s => %s %s\n"
constexpr int kTextNoFirstRouter = 47153;      // " (Kein gemeinsamer erster Router)"
constexpr int kTextGroupRecalcFailed = 62066;  // "Fehler! Durch das Löschen ..."
constexpr int kTextNoUsableWay = 62075;        // "Es ist keine brauchbare Funkverbindung ..."
constexpr int kTextExplanation = 62076;        // "Zur Information: ..."
constexpr int kTextRecalcQuestion = 62077;     // "Die optimale Funkverbindung ..."
constexpr int kTextAllCalculated = 62079;      // "Alle Verbindungen erfolgreich berechnet!"
constexpr int kTextFullRouters = 62363;        // "Ein Grund für das Scheitern ..."
constexpr int kTextReceptionNeverRead = 48250;  // "Für %s wurde noch keine Empfangsqualität ..."
constexpr int kTextPlannedNoRoute = 48251;      // "Für %s ist kein Funkweg bekannt: Geplante ..."
constexpr int kTextExplanationShort = 48252;   // "Zur Information: ..." without measuring again
constexpr int kTextAnalogOutput = 62505;       // "Der gewählte Ausgang im Divo-Zovavez ..."

// Set on the entries present at the start of RecalcConnectionsVia, so its walk can tell them from
// entries added while it runs. It is cleared again at the end.
constexpr std::uint32_t kRoutingMark = 0x8000;  // an entry of the router before recalculating
// Outputs are numbered 120 to 129; ClassifyRoomManagerOutput subtracts 120 to get the index into
// the outputs list.
constexpr int kFirstOutput = 120;
constexpr int kLastOutput = 129;
// With this "conmode" setting, DeleteConnection points the sender's slot at a receiver that is
// left. With other values an automatic connection's slot stays cleared.
constexpr int kConnectionModeKeepTarget = 2;

// Only the low byte decides. The bits above it are masked off, so a mark up there cannot make a
// used slot look empty.
bool SlotHoldsEntry(const CTargetEntry& slot) {
    return (slot.Flags & 0xFF) < CTargetEntry::kFlagEmpty;
}

// Empties the slot (it keeps its values and gets "Empty") and brings the heating links up to
// date.
void EmptySlot(CZinkoDoc& doc, CComp& sensor, std::size_t slot) {
    CTargetEntry& entry = *sensor.targetEntries[slot];
    // Target and channel are taken from the slot because the link update needs to know which
    // connection has just gone. Since the slot keeps its addresses, code elsewhere must check
    // SlotHoldsEntry before it believes them.
    CComp* target = doc.FindCompById(entry.AdressTarget);
    const std::uint32_t targetChannel = entry.ChannelTarget;
    entry.Flags |= CTargetEntry::kFlagEmpty;
    UpdateHeatingActuatorLinks(doc, &sensor, static_cast<std::uint32_t>(slot), target,
                               targetChannel);
}

// The manual routing of the connection (sensor, channel) is given up: its slot loses flag 16 and
// the receivers' entries lose 0x200.
void DropManualRouting(CZinkoDoc& doc, CComp& sensor, std::uint32_t channel) {
    // A channel without a slot skips only this step; the receivers below are still cleared.
    if (channel < sensor.targetEntries.size())
        sensor.targetEntries[channel]->Flags &= ~CTargetEntry::kFlagManualRouting;
    // The match is on sender and sender channel alone, so every receiver of the group loses the
    // flag, not just the one being recalculated.
    for (const auto& comp : doc.comps) {
        for (const auto& e : comp->sensorEntries) {
            if (e->Adress == sensor.id && e->ChannelSensor == channel)
                e->Flags &= ~CSensorEntry::kFlagManualRouting;
        }
    }
}

// What goes with a removed connection: the Divo-Zovavez objects, a thermostat's link and the
// heating links. `other` is the connection's far end with its channel or data point, `self` the
// component being taken out with its own; `selfReceives` tells which of them was the receiver.
void UpkeepAfterRemoval(CZinkoDoc& doc, CComp& other, std::uint32_t otherNumber, CComp& self,
                        std::uint32_t selfNumber, bool selfReceives) {
    const int number = static_cast<int>(otherNumber);
    if (devicetypes::IsRoomManagerType(other.type)) {
        // The parameters are marked for loading only when SetObjectChanged reports true for this
        // object number.
        if (other.roomManager.SetObjectChanged(number))
            other.SetBlocksPending(loadblocks::kParameters, 0);
        // This asks about the state after the removal, so the connection must already be deleted
        // when the function is called. An unused data point gets its default name back; an output
        // still in use is classified again from the receivers it has left.
        if (!other.IsDataPointInUse(number, CComp::kUseTargetSlots, false)) {
            other.roomManager.SetDefaultName(number);
        } else if (number >= kFirstOutput && number <= kLastOutput) {
            // Passing false for `ask` keeps a removal from opening a question box; receivers of
            // mixed kinds then make the output binary.
            ClassifyRoomManagerOutput(doc, other, number, false);
        }
    }
    if (devicetypes::IsRoomManagerType(self.type) &&
        self.roomManager.SetObjectChanged(static_cast<int>(selfNumber)))
        self.SetBlocksPending(loadblocks::kParameters, 0);
    if (other.type == devicetypes::kRadiatorThermostat) {
        other.heizVentil.HeatingLinkField() &= ~CHeizVentil::kLinkedToRoomManager;
        other.SetBlocksPending(loadblocks::kParameters, 0);
    }
    // UpdateHeatingActuatorLinks takes the sender first and the receiver second, so the two ends
    // swap places depending on the side `self` was on.
    if (selfReceives) {
        UpdateHeatingActuatorLinks(doc, &other, otherNumber, &self, selfNumber);
    } else {
        UpdateHeatingActuatorLinks(doc, &self, selfNumber, &other, otherNumber);
    }
}

using RoutingKey =
    std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

// The next hop belongs to the key but the flags do not. Two entries for the same two ends through
// different routers stay distinct, while setting or clearing a flag does not change the key.
RoutingKey KeyOf(const CRoutingEntry& e) {
    return {e.AdressFirst, e.ChannelFirst, e.AdressNext, e.AdressLast, e.ChannelLast};
}

// Deletes the component's routing entry with that key, if it is still there.
void DeleteRoutingEntry(CComp& comp, const RoutingKey& key) {
    // Matching by value instead of by index or pointer lets the caller work from copies while
    // recalculations rewrite the table. Duplicates with the same key go together, and an entry
    // that has already gone leaves the device unmarked.
    const auto n =
        std::erase_if(comp.routingEntries, [&](const auto& e) { return KeyOf(*e) == key; });
    if (n == 0) return;
    comp.RoutesEdited();
    comp.SetBlocksPending(loadblocks::kRoutingTable, 0);
}

}  // namespace

// --- deleting one connection ---

namespace {

// What a target slot tells its device.
struct SlotValues {
    std::uint32_t next = 0;
    std::uint32_t target = 0;
    std::uint32_t channel = 0;
    std::uint32_t flags = 0;
    // Flags take part in the comparison, so a slot with the same addresses but a changed manual
    // flag still counts as different and gets loaded.
    bool operator==(const SlotValues&) const = default;
};

SlotValues ValuesOf(const CTargetEntry& e) {
    return {e.AdressNext, e.AdressTarget, e.ChannelTarget, e.Flags};
}

// The slot points at the first receiver of (S, slot) left in the project; a slot that now tells
// the device something else than `before` did is marked for loading.
void PointSlotAtReceiverLeft(CZinkoDoc& doc, CComp& S, int slot, const SlotValues& before,
                             bool manual) {
    const auto c = static_cast<std::uint32_t>(slot);
    for (const auto& comp : doc.comps) {
        // The search passes 255 instead of a receiver channel; the real channel is then read from
        // the entry that was found.
        const int i = comp->FindSensorEntry(&S, c, 255);
        if (i < 0) continue;
        const std::uint32_t channel =
            comp->sensorEntries[static_cast<std::size_t>(i)]->ChannelAktor;
        // By default the next hop is the receiver itself, which means a direct connection without
        // a router.
        std::uint32_t targetNext = comp->id;
        std::uint32_t flags = 0;
        // A manual route keeps its old first hop. The slot gets the manual flag only if that hop
        // still holds a manual routing entry for this sender channel; if the hop is gone or has no
        // such entry, the flags stay 0.
        if (manual) {
            targetNext = before.next;
            const CComp* nextComp = doc.FindCompById(targetNext);
            const int r = nextComp ? nextComp->FindRoutingEntry(S.id, c, 0, 0, 0) : -1;
            if (r >= 0 && (nextComp->routingEntries[static_cast<std::size_t>(r)]->Flags &
                           CRoutingEntry::kFlagManualRouting)) {
                flags = CTargetEntry::kFlagManualRouting;
            }
        }
        S.SetTarget(doc.State(), slot, targetNext, comp->id, channel, flags);
        // The caller has cleared the slot in the meantime, so the comparison goes against the
        // values from before the deletion. A slot that ends up as it was needs no loading.
        if (ValuesOf(*S.targetEntries[c]) != before)
            S.SetBlocksPending(loadblocks::kTargetTable, slot);
        // The first receiver in document order wins. If the loop finds none, the slot stays as the
        // caller left it.
        return;
    }
}

// The notes that name the devices of failed routes whose reception was never read, with the
// command that reads it, and the planned ones, which no measurement reaches; empty when there
// are none.
std::string ReceptionNeverReadNote(const std::vector<const CComp*>& devices) {
    // Each note starts with its own blank line, so callers can append the result to their text
    // without testing whether it is empty.
    std::string note;
    if (const std::string unread = DevicesWithoutReception(devices); !unread.empty())
        note += "\n\n" + Format(LoadString(kTextReceptionNeverRead), unread);
    if (const std::string planned = PlannedDevices(devices); !planned.empty())
        note += "\n\n" + Format(LoadString(kTextPlannedNoRoute), planned);
    return note;
}

// Whether reading in again may mend a failed route between the devices of `pairs` (sender and
// receiver of each): false when every pair has a device the notes name, whose reception a
// read-in leaves unmeasured or no measurement reaches.
bool MeasuringMayHelp(const std::vector<const CComp*>& pairs) {
    // The list is read two by two: with S1, A1, S2, A2 the loop looks at indexes 0 and 2. One pair
    // that neither note names is enough for true; an empty list gives false.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (DevicesWithoutReception({pairs[i], pairs[i + 1]}).empty() &&
            PlannedDevices({pairs[i], pairs[i + 1]}).empty())
            return true;
    }
    return false;
}

// The sender of a group and the receivers its channel still reaches.
std::vector<const CComp*> GroupDevices(const CZinkoDoc& doc, const CComp& sender,
                                       std::uint32_t channel) {
    // The result is one sender followed by its receivers, not pairs. It suits
    // ReceptionNeverReadNote but must not be handed to MeasuringMayHelp.
    std::vector<const CComp*> devices{&sender};
    for (const auto& comp : doc.comps) {
        if (comp->FindSensorEntry(&sender, channel, 255) >= 0) devices.push_back(comp.get());
    }
    return devices;
}

}  // namespace

// The sender's slot is cleared first, then the routes go, then the receiver's sensor entry. What
// follows depends on the case: a group that was routed automatically is recalculated, otherwise
// the slot may be pointed at a receiver that is left. A missing end or a channel without a slot
// changes nothing.
void DeleteConnection(CZinkoDoc& doc, CComp* S, std::uint32_t c, CComp* A, std::uint32_t a) {
    if (!S || !A || c >= S->targetEntries.size()) return;
    const int slot = static_cast<int>(c);
    // Must be taken before SetTarget overwrites the slot; PointSlotAtReceiverLeft needs the old
    // first hop and the old values to compare with.
    const SlotValues before = ValuesOf(*S->targetEntries[c]);
    // SetTarget stands on the left of the && and so runs for every sender; the type limits only
    // the marking for loading.
    if (S->SetTarget(doc.State(), slot, 0, 0, 0, 0) && S->type == 62)
        S->SetBlocksPending(loadblocks::kTargetTable, slot);

    // The index and the manual flag are read while the entry still exists. The index is used again
    // further down, so nothing in between may add or remove sensor entries of A.
    const int index = A->FindSensorEntry(S, c, a);
    const bool manual = index >= 0 && (A->sensorEntries[static_cast<std::size_t>(index)]->Flags &
                                       CSensorEntry::kFlagManualRouting) != 0;
    // A manual route is taken back hop by hop from the receiver, so that routers shared with other
    // receivers keep serving them.
    if (manual) {
        RemoveManualRoute(doc, S->id, c, A->id, a);
    } else {
        RemoveRoutingEntriesEverywhere(doc, S->id, c, A->id, a);
    }
    // Without a sensor entry there is no group to look after; the slot and the routes have been
    // cleared by now all the same.
    if (index < 0) return;
    const bool inGroup = A->DeleteSensorEntry(index);

    if (!inGroup || manual) {
        // A's device must forget the sensor whatever becomes of the slot.
        A->SetBlocksPending(loadblocks::kSensorTable, 0);
        const int conmode = SettingsOf(doc.Services()).GetInt("conmode", 0);
        // A manual connection goes on whatever the setting says. An automatic one with "conmode"
        // 0, the default, stops here and leaves the slot cleared.
        if (conmode != kConnectionModeKeepTarget && !manual) return;
        PointSlotAtReceiverLeft(doc, *S, slot, before, manual);
        return;
    }

    // The other receivers of the group are served anew.
    const int result = CalculateConnection(doc, S, c, A, a, false);
    // The "no receiver" bit is masked out because it is no failure after a deletion. A result with
    // only that bit gives 0 and no message; together with kRouteNoFirstRouter it leads to the
    // warning with the suffix.
    if ((result & ~CZinkoDoc::kRouteNoReceiver) != 0) {
        const std::string suffix = (result & CZinkoDoc::kRouteNoFirstRouter)
                                       ? LoadString(kTextNoFirstRouter)
                                       : std::string();
        std::string text = Format(LoadString(kTextGroupRecalcFailed), suffix);
        if (const std::string full = ListFullRouters(doc); !full.empty()) text += "\n\n" + full;
        text += ReceptionNeverReadNote(GroupDevices(doc, *S, c));
        UiOf(doc.Services()).MessageBox(kTextGroupRecalcFailed, text, MB_OK | MB_ICONWARNING);
    }
    // Marked whether or not the recalculation succeeded, since A has lost its sensor entry either
    // way.
    A->SetBlocksPending(loadblocks::kSensorTable, 0);
}

// Walks a manual route backwards from the receiver to the router nearest the sender. For S, R1,
// R2, A it deletes R2's entry towards A, then R1's entry towards R2, and returns 2. The sender's
// target slot is not touched, and the receiver's channel is not used. An unknown receiver gives 0.
int RemoveManualRoute(CZinkoDoc& doc, std::uint32_t sensorId, std::uint32_t channel,
                      std::uint32_t actuatorId, std::uint32_t) {
    int removed = 0;
    CComp* x = doc.FindCompById(actuatorId);
    // Routing entries that point at each other in a circle must not keep the walk going.
    std::vector<const CComp*> visited;
    while (x && std::find(visited.begin(), visited.end(), x) == visited.end()) {
        visited.push_back(x);
        CComp* p = nullptr;
        int pi = -1;
        for (const auto& comp : doc.comps) {
            pi = comp->FindRoutingEntry(sensorId, channel, x->id, 0, 0);
            // The predecessor is the component whose entry for this sender channel names x as next
            // hop. `pi` is meaningful only together with `p`, because a rejected hit can leave it
            // at 0 or above.
            if (pi >= 0 &&
                comp->routingEntries[static_cast<std::size_t>(pi)]->AdressNext == x->id) {
                p = comp.get();
                break;
            }
        }
        if (!p) break;
        // An entry of x for the same sender channel means that x still forwards to another
        // receiver, so the hop before it has to stay.
        const int xi = x->FindRoutingEntry(sensorId, channel, 0, 0, 0);
        if (xi >= 0) {
            const CRoutingEntry& own = *x->routingEntries[static_cast<std::size_t>(xi)];
            CRoutingEntry& before = *p->routingEntries[static_cast<std::size_t>(pi)];
            // The kept entry may name the removed receiver as its end, so it takes over the end
            // that x serves. If R2 still leads to B after losing A, R1's entry now ends at B.
            before.AdressLast = own.AdressLast;
            before.ChannelLast = own.ChannelLast;
        } else {
            p->DeleteRoutingEntry(pi);
            ++removed;
        }
        p->SetBlocksPending(loadblocks::kRoutingTable, 0);
        x = p;
    }
    return removed;
}

// --- taking a component out of every connection ---

namespace {

// Bits 1, 2, 4 and 0x20 of RecalcConnectionsOf: what the component takes part in. Reading only,
// so a dry run and the real run report the same.
int SurveyConnectionsOf(const CZinkoDoc& doc, const CComp& c, bool alsoInOthers) {
    auto real = [&](std::uint32_t id) { return IsRealComp(doc.FindCompById(id)); };
    int mask = 0;
    if (c.HasSensorTable()) {
        // Only connections whose far end is a real component count, the same test the real run
        // applies before it deletes one.
        for (const auto& e : c.sensorEntries) {
            if (real(e->Adress)) mask |= CZinkoDoc::kRecalcEndpoint;
        }
    }
    if (c.HasTargetTable()) {
        for (const auto& slot : c.targetEntries) {
            if (SlotHoldsEntry(*slot) && real(slot->AdressTarget))
                mask |= CZinkoDoc::kRecalcEndpoint;
        }
    }
    if (!alsoInOthers) return mask;
    for (const auto& comp : doc.comps) {
        const CComp& x = *comp;
        // The real run skips the same components, so both agree on what is touched.
        if (x.IsSpecialKind32To40() || &x == &c) continue;
        for (const auto& e : x.sensorEntries) {
            if (e->Adress == c.id) mask |= CZinkoDoc::kRecalcEndpoint;
        }
        for (const auto& slot : x.targetEntries) {
            // A slot with c as both next hop and target is a direct connection to c, not one
            // routed through it.
            if (!SlotHoldsEntry(*slot) || slot->AdressNext != c.id || slot->AdressTarget == c.id)
                continue;
            // The router bit needs only a reference to c. The "needed" bit also requires ends that
            // exist: a slot through c to a vanished target sets the first bit alone.
            mask |= CZinkoDoc::kRecalcRouter;
            if (!real(slot->AdressTarget)) continue;
            if (slot->Flags & CTargetEntry::kFlagManualRouting) mask |= CZinkoDoc::kRecalcManual;
            mask |= CZinkoDoc::kRecalcNeeded;
        }
        for (const auto& e : x.routingEntries) {
            if (e->AdressFirst == c.id || e->AdressLast == c.id) {
                mask |= CZinkoDoc::kRecalcRouter;
            } else if (e->AdressNext == c.id) {
                mask |= CZinkoDoc::kRecalcRouter;
                // Both ends must be real here, because the real run recalculates an entry only
                // under that condition and otherwise just deletes it.
                if (!real(e->AdressFirst) || !real(e->AdressLast)) continue;
                if (e->Flags & CRoutingEntry::kFlagManualRouting) mask |= CZinkoDoc::kRecalcManual;
                mask |= CZinkoDoc::kRecalcNeeded;
            }
        }
    }
    return mask;
}

}  // namespace

int RecalcConnectionsOf(CZinkoDoc& doc, CComp* c, bool alsoInOthers, bool dryRun,
                        bool keepNeighbours) {
    if (!c) return 0;
    // Surveyed before anything is deleted, since the deletions remove the very entries the bits
    // are taken from. The real run later adds only the succeeded and failed bits.
    int mask = SurveyConnectionsOf(doc, *c, alsoInOthers);
    if (dryRun) return mask;
    const RouteCalculationScope scope(doc);
    auto real = [&](std::uint32_t id) {
        CComp* comp = doc.FindCompById(id);
        return IsRealComp(comp) ? comp : nullptr;
    };
    auto recalculate = [&](CComp* sensor, std::uint32_t channel, CComp* target,
                           std::uint32_t targetChannel) {
        const int result = CalculateConnection(doc, sensor, channel, target, targetChannel, false);
        // Only a plain 0 is a success here. Any bit, even "no receiver", is recorded as a failure,
        // unlike in DeleteConnection. Both bits can end up in the mask when several connections
        // are recalculated.
        if (result == 0) {
            mask |= CZinkoDoc::kRecalcSucceeded;
            return;
        }
        AddRouteFailure(doc, *sensor, *target, result);
        mask |= CZinkoDoc::kRecalcFailed;
    };

    // Its own connections as a receiver, then as a sender. Deleting shifts the tables: work
    // from a list taken first.
    if (c->HasSensorTable()) {
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> entries;
        for (const auto& e : c->sensorEntries)
            entries.emplace_back(e->Adress, e->ChannelSensor, e->ChannelAktor);
        for (const auto& [address, sensorChannel, actuatorChannel] : entries) {
            // Entries whose sender is not a real component are left in c's table.
            CComp* s = real(address);
            if (!s) continue;
            DeleteConnection(doc, s, sensorChannel, c, actuatorChannel);
            UpkeepAfterRemoval(doc, *s, sensorChannel, *c, actuatorChannel, true);
        }
    }
    if (c->HasTargetTable()) {
        for (std::size_t i = 0; i < c->targetEntries.size(); ++i) {
            const CTargetEntry& slot = *c->targetEntries[i];
            CComp* t = SlotHoldsEntry(slot) ? real(slot.AdressTarget) : nullptr;
            if (!t) continue;
            // Copied out because DeleteConnection clears the slot that `slot` refers to, while
            // UpkeepAfterRemoval still needs the channel afterwards.
            const std::uint32_t targetChannel = slot.ChannelTarget;
            const auto channel = static_cast<std::uint32_t>(i);
            DeleteConnection(doc, c, channel, t, targetChannel);
            UpkeepAfterRemoval(doc, *t, targetChannel, *c, channel, false);
        }
    }
    // From here on the other components are cleaned, which covers references that c's own tables
    // did not lead to, above all routes passing through c.
    if (!alsoInOthers) return mask;

    const std::uint32_t id = c->id;
    std::vector<CComp*> all;
    for (const auto& comp : doc.comps) all.push_back(comp.get());
    for (CComp* x : all) {
        // This stands ahead of the skip below, so neighbour entries naming c also go from the
        // special kinds and from c itself.
        if (!keepNeighbours) {
            if (std::erase_if(x->neighbourEntries, [id](const auto& e) { return e->Adress == id; }))
                x->NeighboursEdited();
        }
        if (x->IsSpecialKind32To40() || x == c) continue;
        if (std::erase_if(x->sensorEntries, [id](const auto& e) { return e->Adress == id; }) != 0)
            x->SetBlocksPending(loadblocks::kSensorTable, 0);

        for (std::size_t i = 0; i < x->targetEntries.size(); ++i) {
            CTargetEntry& slot = *x->targetEntries[i];
            if (!SlotHoldsEntry(slot)) continue;
            if (slot.AdressTarget == id) {
                EmptySlot(doc, *x, i);
                continue;
            }
            if (slot.AdressNext != id) continue;
            // A new way is looked for while the slot still holds the connection. The manual flags
            // go first, so the connection counts as an automatic one when it is calculated.
            if (CComp* t = real(slot.AdressTarget)) {
                const auto channel = static_cast<std::uint32_t>(i);
                if (slot.Flags & CTargetEntry::kFlagManualRouting)
                    DropManualRouting(doc, *x, channel);
                recalculate(x, channel, t, slot.ChannelTarget);
            }
            // Read again by index, since the recalculation may have rewritten the slot. If the
            // next hop is now another router, the slot stays; if it is still c, because the
            // calculation found nothing else or the target is not real, the slot is emptied.
            if (x->targetEntries[i]->AdressNext == id) EmptySlot(doc, *x, i);
        }

        // Full copies, because recalculating changes x's routing table during the loop.
        // DeleteRoutingEntry then finds each entry by its key and accepts that it may be gone.
        std::vector<CRoutingEntry> entries;
        for (const auto& e : x->routingEntries) entries.push_back(*e);
        for (const CRoutingEntry& e : entries) {
            if (e.AdressFirst == id || e.AdressLast == id) {
                DeleteRoutingEntry(*x, KeyOf(e));
                continue;
            }
            if (e.AdressNext != id) continue;
            CComp* sensor = real(e.AdressFirst);
            CComp* target = real(e.AdressLast);
            if (sensor && target) {
                if (e.Flags & CRoutingEntry::kFlagManualRouting)
                    DropManualRouting(doc, *sensor, e.ChannelFirst);
                recalculate(sensor, e.ChannelFirst, target, e.ChannelLast);
            }
            // Runs after the recalculation and whatever its result, so no entry with these ends is
            // left leading through c.
            DeleteRoutingEntry(*x, KeyOf(e));
        }
    }
    return mask;
}

// --- recalculating ---

void AddRouteFailure(CZinkoDoc& doc, const CComp& sensor, const CComp& receiver, int result) {
    const std::string suffix =
        (result & CZinkoDoc::kRouteNoFirstRouter) ? LoadString(kTextNoFirstRouter) : std::string();
    doc.routeFailureText +=
        Format(LoadString(kTextFailureLine), sensor.GetName(), receiver.GetName(), suffix);
    // Always added as sender, then receiver. ShowRouteFailures passes the list on to
    // MeasuringMayHelp, which relies on this pairing.
    doc.routeFailureDevices.push_back(sensor.id);
    doc.routeFailureDevices.push_back(receiver.id);
}

void ClearRouteFailureText(CZinkoDoc& doc) {
    // Text and device list describe the same failures and must be emptied together, otherwise the
    // notes would name devices of failures that are no longer listed.
    doc.routeFailureText.clear();
    doc.routeFailureDevices.clear();
}

int RecalcConnectionsVia(CZinkoDoc& doc, CComp* r, int mode) {
    if (!r || !r->HasRoutingTable()) return -1;
    for (const auto& e : r->routingEntries) e->Flags |= kRoutingMark;
    int removed = 0;
    // Held in an optional so that it can be ended before the message boxes at the bottom, earlier
    // than the end of the function.
    std::optional<RouteCalculationScope> scope(std::in_place, doc);
    bool failed = false;
    std::size_t i = 0;
    while (i < r->routingEntries.size()) {
        // A copy, since the removal below destroys the entry while its ends are still needed for
        // the calculation.
        const CRoutingEntry e = *r->routingEntries[i];
        // Entries the recalculations add carry no mark: the walk ends there.
        if (!(e.Flags & kRoutingMark)) break;
        const bool lan = (e.Flags & CRoutingEntry::kFlagLanRouting) != 0;
        // Mode 1 picks the entries without the LAN flag, mode 2 those with it, and other values
        // take both.
        const bool selected = mode == 1 ? !lan : mode == 2 ? lan : true;
        CComp* sensor = doc.FindCompById(e.AdressFirst);
        CComp* target = doc.FindCompById(e.AdressLast);
        // Entries in which the router itself is an end are passed over as well; only connections
        // that merely run through it are recalculated.
        if (!selected || !IsRealComp(sensor) || !target || sensor == r || target == r) {
            ++i;
            continue;
        }
        // The removal below takes all entries of this sender channel, including ones the walk has
        // already passed over, and those shift the table. With X, S/1 to A (skipped), Y, S/1 to B
        // and i = 3, one entry lies earlier; the table shrinks to X, Y and i becomes 2, just
        // behind the old entries handled so far.
        std::size_t earlier = 0;
        for (std::size_t k = 0; k < i; ++k) {
            const CRoutingEntry& before = *r->routingEntries[k];
            if (before.AdressFirst == e.AdressFirst && before.ChannelFirst == e.ChannelFirst)
                ++earlier;
        }
        removed += RemoveRoutingEntriesEverywhere(doc, sensor->id, e.ChannelFirst, 0, 0);
        const int result =
            CalculateConnection(doc, sensor, e.ChannelFirst, target, e.ChannelLast, false);
        if (result != 0) {
            AddRouteFailure(doc, *sensor, *target, result);
            failed = true;
        }
        // No increment here: the entry at i has been removed, so the next one has moved into its
        // place.
        i -= earlier;
    }
    // Entries the walk skipped still carry the mark, which must not stay in the project.
    for (const auto& e : r->routingEntries) e->Flags &= ~kRoutingMark;
    scope.reset();  // the search window goes before the report
    // Without a removed entry there was nothing to recalculate, and no message appears.
    if (removed > 0) {
        if (failed) {
            ShowRouteFailures(doc);
        } else {
            ShowMessage(UiOf(doc.Services()), kTextAllCalculated, MB_OK | MB_ICONINFORMATION);
        }
    }
    return removed;
}

namespace {

// The project's routing entries counted by the two ends of their connection, for many look-ups
// that would each walk every table.
class ConnectionEntryCounts {
public:
    // The counts are a snapshot; routing entries added or removed afterwards are not seen, so the
    // object must be built after the last calculation.
    explicit ConnectionEntryCounts(const CZinkoDoc& doc) {
        for (const auto& comp : doc.comps) {
            for (const auto& e : comp->routingEntries)
                ++counts_[{e->AdressFirst, e->ChannelFirst, e->AdressLast, e->ChannelLast}];
        }
    }
    // What CountConnectionEntries counts both ways: an entry of either direction, once.
    int BothWays(std::uint32_t a, std::uint32_t channelA, std::uint32_t b,
                 std::uint32_t channelB) const {
        int count = Count({a, channelA, b, channelB});
        // If both ends are the same address and channel, the two keys are equal, and adding both
        // would count each entry twice. With two entries from a to b and one from b to a the
        // result is 3.
        if (a != b || channelA != channelB) count += Count({b, channelB, a, channelA});
        return count;
    }

private:
    using Ends = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
    int Count(const Ends& ends) const {
        const auto it = counts_.find(ends);
        return it == counts_.end() ? 0 : it->second;
    }
    std::map<Ends, int> counts_;
};

// Each radiator thermostat keeps how many routing entries serve its connections.
void StoreThermostatRouteCounts(CZinkoDoc& doc) {
    // Built at the first sensor entry of a radiator thermostat, so a project without one does not
    // pay for the walk over all routing tables.
    std::optional<ConnectionEntryCounts> counts;
    for (const auto& comp : doc.comps) {
        if (comp->type != devicetypes::kRadiatorThermostat) continue;
        std::int32_t& stored = comp->heizVentil.RoutedConnectionCount();
        for (const auto& e : comp->sensorEntries) {
            if (!counts) counts.emplace(doc);
            const int count = counts->BothWays(e->Adress, e->ChannelSensor, comp->id, e->ChannelAktor);
            if (count == stored) continue;
            stored = count;
            comp->SetBlocksPending(loadblocks::kParameters, 0);
        }
    }
}

}  // namespace

// Returns true when at least one connection failed, not when all went well. It handles only sensor
// entries without the calculated flag, so callers wanting everything anew must call
// ClearCalculatedFlags first.
bool RecalcAllConnections(CZinkoDoc& doc) {
    const RouteCalculationScope scope(doc);
    const SensorIndexScope index(doc);
    bool failed = false;
    for (const auto& comp : doc.comps) {
        CComp& x = *comp;
        if (!x.HasSensorTable()) continue;
        for (std::size_t i = 0; i < x.sensorEntries.size(); ++i) {
            CSensorEntry& e = *x.sensorEntries[i];
            // The scope's index names the first component with the id, as FindCompById does.
            CComp* sensor = e.Adress == 0 ? nullptr : RouteComp(doc, e.Adress);
            if (!IsRealComp(sensor) || (e.Flags & CSensorEntry::kFlagCalculated)) continue;
            // Set before the calculation and kept on failure, so a connection without a way is not
            // tried again until the flag is cleared.
            e.Flags |= CSensorEntry::kFlagCalculated;
            const std::uint32_t sensorChannel = e.ChannelSensor;
            const std::uint32_t actuatorChannel = e.ChannelAktor;
            const int result =
                CalculateConnection(doc, sensor, sensorChannel, &x, actuatorChannel, false);
            if (result == 0) continue;
            AddRouteFailure(doc, *sensor, x, result);
            failed = true;
        }
        // With automatic path search off, these receivers lose the broadcast flag from their
        // slots, and each slot changed is marked for loading.
        if (IsInterfaceLikeReceiver(x.type) && doc.autoPathSearch == 0) {
            for (std::size_t i = 0; i < x.targetEntries.size(); ++i) {
                CTargetEntry& slot = *x.targetEntries[i];
                if (!(slot.Flags & CTargetEntry::kFlagBroadcast)) continue;
                slot.Flags &= ~CTargetEntry::kFlagBroadcast;
                x.SetBlocksPending(loadblocks::kTargetTable, static_cast<int>(i));
            }
        }
    }
    // Must come last, because the counts are taken from the routing tables the loop above has just
    // filled.
    StoreThermostatRouteCounts(doc);
    return failed;
}

void ClearCalculatedFlags(CZinkoDoc& doc) {
    for (const auto& comp : doc.comps) {
        for (const auto& e : comp->sensorEntries) {
            // Manually routed connections keep their calculated flag, so RecalcAllConnections
            // passes over those that carry it and their route stays as set.
            if (!(e->Flags & CSensorEntry::kFlagManualRouting))
                e->Flags &= ~CSensorEntry::kFlagCalculated;
        }
    }
}

void DeleteAutomaticRoutingEntries(CZinkoDoc& doc) {
    for (const auto& comp : doc.comps) {
        if (!comp->HasRoutingTable()) continue;
        const auto n = std::erase_if(comp->routingEntries, [](const auto& e) {
            return !(e->Flags & CRoutingEntry::kFlagManualRouting);
        });
        // Tables holding only manual entries are unchanged and are not marked for loading.
        if (n == 0) continue;
        comp->RoutesEdited();
        comp->SetBlocksPending(loadblocks::kRoutingTable, 0);
    }
}

void DeleteAutomaticRoutingTables(CZinkoDoc& doc) {
    // The snapshot comes after the deletion and so holds the emptied tables.
    // RecalcAllConnectionsCommand calls the inner function directly, which leaves it with one
    // snapshot for the whole command.
    DeleteAutomaticRoutingEntries(doc);
    PushUndoSnapshot(doc.Services(), false);
}

void RecalcAllConnectionsCommand(CZinkoDoc& doc) {
    Ui& ui = UiOf(doc.Services());
    if (ShowMessage(ui, kTextRecalcQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Views are redrawn and waiting messages handled now, because the calculation below runs to
    // its end within this call.
    ui.RedrawViews();
    ui.PumpMessages();
    doc.SetModifiedFlag();
    // These three steps prepare the calculation: old failure lines would show up in the new
    // report, entries still flagged as calculated would be skipped, and old automatic routes would
    // remain beside the new ones.
    ClearRouteFailureText(doc);
    ClearCalculatedFlags(doc);
    DeleteAutomaticRoutingEntries(doc);
    bool failed = false;
    {
        // The inner block ends the wait cursor before a result box opens.
        const WaitCursor wait(ui);
        failed = RecalcAllConnections(doc);
    }
    if (failed) {
        ShowRouteFailures(doc);
    } else {
        ShowMessage(ui, kTextAllCalculated, MB_OK | MB_ICONINFORMATION);
    }
    ui.RedrawViews();
    PushUndoSnapshot(doc.Services(), false);
}

// --- reports ---

std::string ListFullRouters(const CZinkoDoc& doc) {
    std::string text;
    for (const auto& comp : doc.comps) {
        // A router counts as full when fewer than one free entry is reported. The heading is added
        // with the first such router, so the result is empty if there is none and callers can
        // append it untested.
        if (!comp->HasRoutingTable() || comp->GetFreeRoutingEntries(255, 3) >= 1) continue;
        if (text.empty()) text = LoadString(kTextFullRouters) + "\n\n";
        text += comp->GetName() + "\n";
    }
    return text;
}

void ShowRouteFailures(CZinkoDoc& doc) {
    if (doc.routeFailureText.empty()) return;
    InformationText info;
    info.infoLine = LoadString(kTextNoUsableWay);
    std::vector<const CComp*> devices;
    // Ids are stored with the failures and looked up only now. Leaving one out would shift the
    // sender and receiver pairs that follow.
    for (const std::uint32_t id : doc.routeFailureDevices) devices.push_back(doc.FindCompById(id));
    info.text = doc.routeFailureText + ListFullRouters(doc) + ReceptionNeverReadNote(devices);
    // The longer explanation, which suggests measuring again, appears only if at least one failed
    // pair could gain from it.
    info.furtherText = LoadString(MeasuringMayHelp(devices) ? kTextExplanation
                                                            : kTextExplanationShort);
    ShowInformation(doc.Services(), info);
}

int CountConnectionEntries(const CZinkoDoc& doc, std::uint32_t a, std::uint32_t channelA,
                           std::uint32_t b, std::uint32_t channelB, bool bothWays) {
    int count = 0;
    for (const auto& comp : doc.comps) {
        for (const auto& e : comp->routingEntries) {
            const bool forward = e->AdressFirst == a && e->ChannelFirst == channelA &&
                                 e->AdressLast == b && e->ChannelLast == channelB;
            const bool backward = bothWays && e->AdressFirst == b && e->ChannelFirst == channelB &&
                                  e->AdressLast == a && e->ChannelLast == channelA;
            // A single test for both directions, so an entry matching forward and backward, as
            // with two identical ends, counts once. ConnectionEntryCounts::BothWays gives the same
            // number without walking the tables for each question.
            if (forward || backward) ++count;
        }
    }
    return count;
}

void ClassifyRoomManagerOutput(CZinkoDoc& doc, CComp& m, int number, bool ask) {
    // Number 120 gives index 0 and 129 gives 9; 119 gives -1 and is rejected, as is an index
    // beyond the outputs that exist.
    const int index = number - kFirstOutput;
    if (index < 0 || static_cast<std::size_t>(index) >= m.roomManager.outputs.size()) return;
    std::vector<const CComp*> receivers;
    for (const auto& comp : doc.comps) {
        if (comp->FindSensorEntry(&m, static_cast<std::uint32_t>(number), 255) >= 0)
            receivers.push_back(comp.get());
    }
    CRMAusgang& output = *m.roomManager.outputs[static_cast<std::size_t>(index)];
    // An output without receivers falls back to type 0 and analog.
    if (receivers.empty()) {
        output.actuatorType = 0;
        output.analog = 1;
        return;
    }
    const int first = receivers.front()->type;
    const bool same = std::all_of(receivers.begin(), receivers.end(),
                                  [first](const CComp* r) { return r->type == first; });
    const bool anyBinary = std::any_of(receivers.begin(), receivers.end(), [](const CComp* r) {
        return r->type != 17 && r->type != 25;
    });
    const bool anyInterface = std::any_of(receivers.begin(), receivers.end(), [](const CComp* r) {
        const int t = r->type;
        return t == 22 || t == 28 || t == 59 || t == 60 || t == 63 || t == 70;
    });
    // Analog needs every receiver to be of type 17 or 25. Types 17 and 17 give actuator type 17,
    // analog; 17 and 25 give type 0, analog; 17 and 22 give type 0, binary, unless the user is
    // asked and answers yes.
    bool analog = !anyBinary;
    if (anyBinary && ask && anyInterface) {
        Ui& ui = UiOf(doc.Services());
        analog = ShowMessage(ui, kTextAnalogOutput, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    output.actuatorType = same ? first : 0;
    output.analog = analog ? 1 : 0;
}

// --- components ---

bool DeleteComp(CZinkoDoc& doc, CComp* comp) {
    // Looks the component up by identity before it is used, so a pointer that is not in the
    // project only yields false. Connections in other components' tables are not touched here;
    // RecalcConnectionsOf removes them and needs the component to be still alive.
    const auto it = std::find_if(doc.comps.begin(), doc.comps.end(),
                                 [comp](const auto& owned) { return owned.get() == comp; });
    if (!comp || it == doc.comps.end()) return false;
    // Dialogs are told while the component still exists, since they receive a reference to it.
    if (ProjectDialogs* dialogs = ModelServicesOf(doc.Services()).projectDialogs) dialogs->ForgetComp(*comp);
    // No list of the document may keep a component that is gone.
    std::erase(doc.selection, comp);
    std::erase(doc.pendingRemovals, comp);
    std::erase(doc.copyBuffer.ids, comp->id);
    if (doc.singleTarget == comp) doc.singleTarget = nullptr;
    ReadInState& readIn = ReadInProcess(doc.State());
    if (readIn.receptionTarget == comp) readIn.receptionTarget = nullptr;
    // Noted before the erase, which destroys the component and leaves `comp` dangling. The list
    // update has to wait until after the erase so that it no longer meets the component.
    const bool wasInterface = comp->type == 70;
    doc.comps.erase(it);
    if (wasInterface) doc.UpdateEciList();
    UiOf(doc.Services()).RedrawViews();
    return true;
}

// Where an area is recalculated, a sensor channel's routes are removed everywhere so that the
// recalculation finds them anew; its sensor entries stay, since they are the connections.
void RemoveSensorEntriesEverywhere(CZinkoDoc& doc, std::uint32_t sensorId,
                                   std::int32_t sensorChannel, std::int32_t, std::int32_t) {
    // The last two parameters have no effect: the routes of the whole sender channel go, whichever
    // receiver they lead to. The document counts as modified only if something was removed.
    if (RemoveRoutingEntriesEverywhere(doc, sensorId, static_cast<std::uint32_t>(sensorChannel), 0,
                                       0) != 0)
        doc.SetModifiedFlag();
}
