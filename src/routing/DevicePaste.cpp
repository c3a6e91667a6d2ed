// New components with fresh ids: pasting the copied devices and inserting virtual devices.

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "model/DeviceTransferTextIds.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/RoutingRecords.h"
#include "model/Topology.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/DeviceTransfer.h"
#include "routing/RouteSearch.h"
#include "routing/RoutingServices.h"

namespace {

// Virtual devices are laid out in columns of ten.
constexpr int kColumnLength = 10;
constexpr std::int32_t kColumnWidth = 100;
constexpr std::int32_t kRowHeight = 60;
constexpr std::int32_t kInsertLeast = 40;
constexpr std::int32_t kInsertTop = 10;

// The plan at full size when no window tells otherwise.
PlanRect ViewRect(const DeviceTransferUi* ui) {
    return ui ? ui->PlanViewRect() : PlanRect{0, 0, 20000, 10000};
}

// The node's path, taken before the pick; null for no node.
std::optional<AreaPath> PathOf(const CLevel* area) {
    if (!area) return std::nullopt;
    AreaPath path{};
    area->GetPath(path, 0);
    return path;
}

// Whether the project still has the area of the path (a missing path: no area asked for).
bool AreaStillThere(const CZinkoDoc& doc, const std::optional<AreaPath>& path) {
    if (!path) return true;
    const AreaPath& p = *path;
    return doc.rootLevel && doc.rootLevel->FindByPath(p[0], p[1], p[2]);
}

bool AnyUnknown(const std::vector<CComp*>& comps) {
    return std::any_of(comps.begin(), comps.end(),
                       [](const CComp* c) { return c->IsSpecialKind32To40(); });
}

std::uint16_t VersionWord(const CComp& c) {
    const int minor = c.swMinor > 0 ? c.swMinor : 0;
    return static_cast<std::uint16_t>((c.swMajor & 0xFF) | ((minor & 0xFF) << 8));
}

}  // namespace

bool ChoosePlanPoint(const ProgramServices& services, const PlanPoint* given, int promptId,
                     int cancelledId, PlanPoint& point) {
    DeviceTransferUi* ui = RoutingServicesOf(services).deviceTransferUi;
    if (given) {
        point = *given;
    } else if (!ui || !ui->PickPlanPoint(point, promptId)) {
        ShowMessage(UiOf(services), cancelledId, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // A point at the 50 % zoom, at full size.
    if (ui && ui->IsPlanAtHalf()) point = {2 * point.x - 8, 2 * point.y - 8};
    return true;
}

void CompleteNeighbourEntries(CZinkoDoc& doc) {
    for (const auto& a : doc.comps) {
        if (!(a->readMask & loadblocks::kIdentification)) continue;
        std::unordered_set<std::uint32_t> listed;
        for (const auto& n : a->neighbourEntries) listed.insert(n->Adress);
        for (const auto& b : doc.comps) {
            if (a == b || !(b->readMask & loadblocks::kIdentification) ||
                !listed.insert(b->id).second)
                continue;
            // Known to be missing: appended as SetNeighbour would, without searching again.
            a->neighbourEntries.push_back(
                std::make_unique<CNeighbourEntry>(b->id, kRssiUnreachable));
            a->NeighboursEdited();
        }
    }
}

std::vector<CComp*> FindCompsById(const CZinkoDoc& doc, const std::vector<std::uint32_t>& ids) {
    std::vector<CComp*> found;
    for (std::uint32_t id : ids) {
        CComp* comp = doc.FindCompById(id);
        if (!comp) return {};
        found.push_back(comp);
    }
    return found;
}

void GiveOwnSampleCase(CComp& copy) {
    copy.sampleSlot = 0;
    copy.sampleFirst = 0;
    copy.sampleLast = 0;
    copy.sampleSerial = 0;
    copy.ownSerial = static_cast<std::int32_t>(copy.id);
    copy.pendingMask &= ~loadblocks::kSampleSerial;
}

void PasteCopiedDevices(CZinkoDoc& doc, const CLevel* area, const PlanPoint* at) {
    if (doc.copyBuffer.ids.empty()) return;
    const CZinkoDoc::CopyBuffer copied = doc.copyBuffer;
    const std::vector<CComp*> listed = FindCompsById(doc, copied.ids);
    if (listed.empty() || AnyUnknown(listed)) {
        ShowMessage(UiOf(doc.Services()), transfer_text::kPasteUnknownDevice,
                    MB_OK | MB_ICONWARNING);
        doc.copyBuffer = CZinkoDoc::CopyBuffer();
        return;
    }
    const std::optional<AreaPath> areaPath = PathOf(area);
    PlanPoint point;
    if (!ChoosePlanPoint(doc.Services(), at, transfer_text::kPastePickPoint,
                         transfer_text::kPasteCancelled, point))
        return;
    // While the user picked, an undo, a new project or a removal may have replaced them.
    const std::vector<CComp*> sources = FindCompsById(doc, copied.ids);
    if (sources.empty() || AnyUnknown(sources) || !AreaStillThere(doc, areaPath)) return;
    const PlanRect view = ViewRect(RoutingServicesOf(doc.Services()).deviceTransferUi);
    if (point.x + copied.width >= view.right || point.y + copied.height >= view.bottom) {
        ShowMessage(UiOf(doc.Services()), transfer_text::kPasteNoRoom, MB_OK | MB_ICONWARNING);
        doc.copyBuffer = CZinkoDoc::CopyBuffer();
        return;
    }

    const WaitCursor wait(UiOf(doc.Services()));
    std::vector<CComp*> copies;  // the n-th is the copy of the n-th copied component
    for (const CComp* c : sources) {
        auto copy =
            std::make_unique<CComp>(doc.Services(), c->type, NextFreeCompId(doc, 0), true, 0);
        copy->CopyFrom(*c, false);
        GiveOwnSampleCase(*copy);
        copy->x = c->x + point.x - copied.reference.x;
        copy->y = c->y + point.y - copied.reference.y;
        copy->placed = 1;
        const AreaPath path = areaPath.value_or(AreaPath{c->area1, c->area2, c->area3});
        copy->area1 = path[0];
        copy->area2 = path[1];
        copy->area3 = path[2];
        copy->pendingMask |= loadblocks::kPositionAndAreas;
        copies.push_back(copy.get());
        doc.comps.push_back(std::move(copy));
    }
    CompleteNeighbourEntries(doc);
    // Only connections among the pasted devices come along; a copy names no device outside them.
    if (copies.size() > 1) {
        for (std::size_t b = 0; b < sources.size(); ++b) {
            const CComp& actuator = *sources[b];
            if (!actuator.HasSensorTable()) continue;
            for (const auto& entry : actuator.sensorEntries) {
                const auto a = std::find(copied.ids.begin(), copied.ids.end(), entry->Adress);
                if (a == copied.ids.end()) continue;
                const auto sensor = static_cast<std::size_t>(a - copied.ids.begin());
                EnterDirectConnection(doc.Services(), *copies[sensor], entry->ChannelSensor,
                                      *copies[b], entry->ChannelAktor, true);
            }
        }
    }
    doc.copyBuffer = CZinkoDoc::CopyBuffer();  // each copy is pasted once
    doc.SetModifiedFlag();
}

namespace {

bool NameTaken(const CZinkoDoc& doc, const std::string& name) {
    return std::any_of(doc.comps.begin(), doc.comps.end(),
                       [&](const auto& c) { return c->GetName() == name; });
}

// A new virtual device whose default name another device of the project has already gets the
// number that tells it apart ("Dimmaktor_V7_2"): the messages and lists name devices by name.
void GiveOwnName(const CZinkoDoc& doc, CComp& comp) {
    const std::string base = comp.GetName();
    for (int number = 2; NameTaken(doc, comp.GetName()); ++number)
        comp.name = base + "_" + std::to_string(number);
}

}  // namespace

void InsertDevices(CZinkoDoc& doc, const CComp* prototype, int count, const CLevel* area) {
    DeviceTransferUi* ui = RoutingServicesOf(doc.Services()).deviceTransferUi;
    std::unique_ptr<CComp> chosen;
    if (!prototype) {
        VirtualDeviceChoice choice;
        if (!ui || !ui->ChooseVirtualDevices(choice)) return;
        chosen = std::make_unique<CComp>(doc.Services(), choice.type, 0, true,
                                         static_cast<std::uint16_t>(choice.version));
        prototype = chosen.get();
        count = choice.count;
    }
    if (count <= 0) return;
    // Nothing of the project is held across the pick: the prototype's kind is copied, the area
    // kept as its path and looked up again.
    const int type = prototype->type;
    const std::uint16_t version = VersionWord(*prototype);
    const auto hwWord1 = prototype->hwWord1;
    const auto hwWord2 = prototype->hwWord2;
    const std::optional<AreaPath> areaPath = PathOf(area);
    PlanPoint point;
    if (!ChoosePlanPoint(doc.Services(), nullptr, transfer_text::kPastePickPoint,
                         transfer_text::kPasteCancelled, point))
        return;
    if (!AreaStillThere(doc, areaPath)) return;
    const PlanRect view = ViewRect(ui);
    const bool tooFarLeft = point.x < kInsertLeast || point.y < kInsertTop;
    const bool tooBig =
        point.x + kColumnWidth * ((count - 1) / kColumnLength) + kRowHeight >= view.right ||
        point.y + kRowHeight * std::min(count, kColumnLength) >= view.bottom;
    if (tooFarLeft || tooBig) {
        ShowMessage(UiOf(doc.Services()), transfer_text::kInsertNoRoom, MB_OK | MB_ICONWARNING);
        return;
    }

    const AreaPath path = areaPath.value_or(AreaPath{0, 0, 0});
    for (int i = 0; i < count; ++i) {
        auto comp = std::make_unique<CComp>(doc.Services(), type, NextFreeCompId(doc, 0), true,
                                            version, path, -1);
        comp->hwWord1 = hwWord1;
        comp->hwWord2 = hwWord2;
        comp->x = point.x + kColumnWidth * (i / kColumnLength);
        comp->y = point.y + kRowHeight * (i % kColumnLength);
        comp->placed = 1;
        comp->UpdateIconIndex();
        GiveOwnName(doc, *comp);
        doc.comps.push_back(std::move(comp));
    }
    CompleteNeighbourEntries(doc);
    ResolveDeviceLinks(doc);
    if (type == devicetypes::kEthernetCi) doc.UpdateEciList();
    if (type == devicetypes::kCelvanaSensor) doc.UpdatePrcNumbers();
    doc.SetModifiedFlag();
    PushUndoSnapshot(doc.Services(), false);
    if (ui) ui->UpdateAllViews();
}
