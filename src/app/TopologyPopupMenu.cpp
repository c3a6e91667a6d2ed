/*
 * Builds a nested popup of the area tree and writes the chosen entry back into a component. Each
 * area entry's command number carries its whole path, so applying a choice needs neither the tree
 * nor a lookup table. The packing when the menu is built and the unpacking when a choice is
 * applied must therefore change together.
 */
#include "app/TopologyPopupMenu.h"

#include <array>

#include "model/Comp.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "platform/TextCodec.h"
#include "ui/Commands.h"
#include "ui/Controls.h"

namespace {

constexpr int kNoArea = 99;
constexpr int kDeepest = 102;

int AreaCommand(const CLevel& node) {
    std::array<std::int32_t, 3> path{};
    node.GetPath(path, 0);
    // Each area number gets one byte, so only 0 to 255 survive. Path 2, 5 at depth 2 gives (5 *
    // 256 + 2) * 256 + 101 = 328293. Unsigned arithmetic keeps a third number from 128 up from
    // overflowing; the resulting int is then negative.
    const std::uint32_t packed = ((static_cast<std::uint32_t>(path[2] & 0xFF) * 256 +
                                   static_cast<std::uint32_t>(path[1] & 0xFF)) *
                                      256 +
                                  static_cast<std::uint32_t>(path[0] & 0xFF)) *
                                     256 +
                                 static_cast<std::uint32_t>(node.depth + kNoArea);
    return static_cast<int>(packed);
}

bool IsOwnArea(const CLevel& node, const CComp& comp) {
    std::array<std::int32_t, 3> path{};
    node.GetPath(path, 0);
    return path[0] == comp.area1 && path[1] == comp.area2 && path[2] == comp.area3;
}

QString NodeName(const CLevel& node) {
    return QStr(node.GetCaption(false)).trimmed();
}

void AddChildren(PopupMenu& menu, const CLevel& parent, const CComp* comp) {
    for (const auto& child : parent.children) {
        // The tree's node of the devices without an area is the "Keine Zuordnung" entry.
        if (child->depth == 1 && child->number == CLevel::kNoAreaNumber) continue;
        const int id = AreaCommand(*child);
        PopupMenu* target = &menu;
        if (!child->children.empty()) {
            target = &menu.AddSubmenu(NodeName(*child));
            // An area with children becomes a submenu, so its own entry is repeated inside to keep
            // it selectable.
            target->Add(id, NodeName(*child));
            target->AddSeparator();
            AddChildren(*target, *child, comp);
            if (comp && IsOwnArea(*child, *comp)) target->SetDefault(id);
            continue;
        }
        menu.Add(id, NodeName(*child));
        if (comp && IsOwnArea(*child, *comp)) menu.SetDefault(id);
    }
}

}  // namespace

void AddAreaSubmenu(PopupMenu& menu, const CLevel& root, const CComp* comp) {
    PopupMenu& areas = menu.AddSubmenu("Topologie zuordnen");
    areas.Add(kNoArea, "Keine Zuordnung");
    if (comp && comp->area1 == 0 && comp->area2 == 0 && comp->area3 == 0) areas.SetDefault(kNoArea);
    areas.AddSeparator();
    AddChildren(areas, root, comp);
}

bool IsAreaCommand(int value) {
    const int low = value & 0xFF;
    return low >= kNoArea && low <= kDeepest;
}

bool ApplyAreaCommand(CComp& comp, int value) {
    if (!IsAreaCommand(value)) return false;
    const int depth = (value & 0xFF) - kNoArea;
    // Masking after the shift recovers the top byte even from a negative value.
    const std::int32_t numbers[] = {(value >> 8) & 0xFF, (value >> 16) & 0xFF,
                                    (value >> 24) & 0xFF};
    // Levels below the chosen depth are cleared, so no number of the former area remains.
    comp.area1 = depth >= 1 ? numbers[0] : 0;
    comp.area2 = depth >= 2 ? numbers[1] : 0;
    comp.area3 = depth >= 3 ? numbers[2] : 0;
    comp.pendingMask |= loadblocks::kPositionAndAreas;
    return true;
}
