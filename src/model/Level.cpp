/*
 * Keeps the tree of areas, up to three depths below a root, and the maps that give its nodes their
 * names. A node owns its children and points back to its parent and on to its next sibling;
 * navigation relies on these links, so each change of the children has to renew them. Nodes refer
 * to names by key, through the map their owner document holds for their depth. Components are not
 * stored in the tree: they carry three area numbers, which are matched against a node's path.
 */
#include "model/Level.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/ModelState.h"
#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

ZK_IMPLEMENT_SERIAL(CArea, CObject)
ZK_IMPLEMENT_SERIAL(CAreaMap, CObject)
ZK_IMPLEMENT_SERIAL(CLevel, CObject)

namespace {

constexpr int kTextNoArea = 63009;
constexpr std::uint32_t kLevelRecordVersion = 1;
// Keys of the areas created by name start above (depth + 1) * 8192.
constexpr std::int32_t kAreaKeyBlock = 8192;
constexpr std::int32_t kMaxAreaKey = 0xFFFF;

// 0 is no child number, because in a component's area numbers it ends the path.
bool IsChildNumber(int n) {
    return n >= 1 && n <= CLevel::kMaxChildren;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CArea

CArea::CArea(std::string areaName, std::int32_t areaDepth, std::int32_t areaNumber)
    : name(std::move(areaName)), depth(areaDepth), number(areaNumber) {}

void CArea::CopyFrom(const CArea& other) {
    *this = other;
}

void CArea::Serialize(CArchive& ar) {
    ar.Exchange(number);
    ar.Exchange(depth);
    if (ar.IsStoring()) {
        ar.WriteDword(1);
        ar.WriteDword(0);
    } else {
        // Both values are read and dropped, which keeps the archive in step for the name that
        // follows.
        ar.ReadDword();
        ar.ReadDword();
    }
    ar.Exchange(name);
    if (ar.IsLoading()) nameAsFiled = ar.LastStringUnkept();
    ar.ReservedStrings(2);
}

// ---------------------------------------------------------------------------------------------
// CAreaMap

CArea* CAreaMap::Lookup(Key key) const {
    const auto it = areas.find(key);
    return it == areas.end() ? nullptr : it->second.get();
}

// An area already stored under the key is destroyed, so pointers Lookup returned for it become
// invalid.
void CAreaMap::SetAt(Key key, std::unique_ptr<CArea> area) {
    areas[key] = std::move(area);
}

bool CAreaMap::RemoveKey(Key key) {
    return areas.erase(key) != 0;
}

// The map is sorted by key, so its last entry has the highest one. The -1 of an empty map makes
// the next key 0 before FindOrAddArea applies its lower bound.
std::int32_t CAreaMap::HighestKey() const {
    return areas.empty() ? -1 : static_cast<std::int32_t>(areas.rbegin()->first);
}

void CAreaMap::CopyFrom(const CAreaMap& other) {
    // Without this test, copying a map onto itself would clear the areas before they are read.
    if (&other == this) return;
    areas.clear();
    for (const auto& [key, area] : other.areas) {
        auto copy = std::make_unique<CArea>();
        copy->CopyFrom(*area);
        areas[key] = std::move(copy);
    }
}

void CAreaMap::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteWordMap(areas);
        return;
    }
    areas = ar.ReadWordMap<CArea>(false);  // a null area is a damaged file
}

// ---------------------------------------------------------------------------------------------
// CLevel: construction, copy, record

CLevel::CLevel() = default;

CLevel::CLevel(AreaTreeOwner* owner) : ownerDocument(owner) {}

// Sets only the links of the new node itself. Entering it in the parent's children and linking the
// preceding sibling is left to InsertChild.
CLevel::CLevel(std::int32_t levelNumber, std::int32_t levelDepth, std::int32_t key,
               CLevel* parentNode, CLevel* next)
    : areaKey(key), number(levelNumber), depth(levelDepth), parent(parentNode), nextSibling(next) {}

CLevel::~CLevel() = default;

AreaTreeOwner* CLevel::LiveOwner(ProgramState& state) {
    return ModelStateOf(state).liveOwner;
}

void CLevel::SetLiveOwner(ProgramState& state, AreaTreeOwner* owner) {
    ModelStateOf(state).liveOwner = owner;
}

// Copies the whole subtree. The copied children are relinked to their new parents, but the top
// node takes over the parent and sibling links of the source and so still points into the source's
// tree.
void CLevel::CopyFrom(const CLevel& other) {
    if (&other == this) return;
    ownerDocument = other.ownerDocument;
    areaKey = other.areaKey;
    depth = other.depth;
    number = other.number;
    parent = other.parent;
    nextSibling = other.nextSibling;
    children.clear();
    for (const auto& child : other.children) {
        auto copy = std::make_unique<CLevel>();
        copy->CopyFrom(*child);
        children.push_back(std::move(copy));
    }
    RelinkChildren();
}

// The copy has neither children nor links; CopyInto and CloneTree add them.
std::unique_ptr<CLevel> CLevel::CopyNode() const {
    auto copy = std::make_unique<CLevel>(number, depth, areaKey, nullptr, nullptr);
    copy->ownerDocument = ownerDocument;
    return copy;
}

// Restores the rule that each child names this node as parent and the following child as next
// sibling, with null for the last. It has to run after the array was filled without InsertChild.
void CLevel::RelinkChildren() {
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->parent = this;
        children[i]->nextSibling = i + 1 < children.size() ? children[i + 1].get() : nullptr;
    }
}

// The record holds the depth, number, key and children. Parent, sibling and owner are not stored
// and are set again after loading.
void CLevel::Serialize(CArchive& ar) {
    ar.Exchange(depth);
    ar.Exchange(number);
    ar.Exchange(areaKey);
    if (ar.IsStoring()) {
        ar.WriteDword(kLevelRecordVersion);
    } else {
        ar.ReadDword();
    }
    ar.ReservedDwords(3);
    ar.ReservedStrings(1);
    if (ar.IsStoring()) {
        ar.WriteObjectArray(children);
        return;
    }
    children = ar.ReadObjectArray<CLevel>(false);
    RelinkChildren();
    // Nodes read belong to the document that reads the tree.
    for (auto& child : children) child->SetOwnerOfSubtree(ownerDocument);
}

void CLevel::SetOwnerOfSubtree(AreaTreeOwner* owner) {
    ownerDocument = owner;
    for (auto& child : children) child->SetOwnerOfSubtree(owner);
}

// ---------------------------------------------------------------------------------------------
// Navigation

CLevel* CLevel::GetFirstChild() const {
    return children.empty() ? nullptr : children.front().get();
}

// Finds the next node of the same depth in tree order, even under another parent. It climbs until
// a node has a sibling, steps to that and descends through first children. From 1.2, the last
// child of 1, it climbs to 1, steps to 2 and arrives at 2.1; if 2 has no children, it goes on with
// 3. Null means that no such node follows.
CLevel* CLevel::GetNextInTree() const {
    const CLevel* node = this;
    for (;;) {
        while (node && !node->nextSibling) node = node->parent;
        if (!node) return nullptr;
        node = node->nextSibling;
        while (node->depth < depth && !node->children.empty()) node = node->GetFirstChild();
        if (node->depth == depth) return const_cast<CLevel*>(node);
        // A shallower node without children: go on after it.
    }
}

// Descends through first children and leaves a node without children by way of GetNextInTree. That
// step climbs over parents, so the search can leave this node's subtree: from area 1 without
// sub-areas it may return 2.1. Called on the root, it covers the whole tree.
CLevel* CLevel::FindFirstAtDepth(int atDepth) const {
    if (atDepth < depth) return nullptr;
    CLevel* node = const_cast<CLevel*>(this);
    while (node && node->depth != atDepth) {
        node = node->children.empty() ? node->GetNextInTree() : node->GetFirstChild();
    }
    return node;
}

// The index is written only when the child is found; otherwise the caller's variable keeps its
// value.
CLevel* CLevel::FindChild(int childNumber, int* index) const {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->number != childNumber) continue;
        if (index) *index = static_cast<int>(i);
        return children[i].get();
    }
    return nullptr;
}

CLevel* CLevel::GetRoot() const {
    const CLevel* node = this;
    while (node->parent) node = node->parent;
    return const_cast<CLevel*>(node);
}

// The numbers count from the root, whichever node the call is made on. The first 0 ends the path:
// 2, 0, 5 gives node 2, and 0, 0, 0 gives the root.
CLevel* CLevel::FindByPath(int number1, int number2, int number3) const {
    const std::array<int, 3> path{number1, number2, number3};
    for (int n : path) {
        if (n < 0 || n > kMaxChildren) return nullptr;
    }
    CLevel* node = GetRoot();
    for (int n : path) {
        if (n == 0) break;
        node = node->FindChild(n);
        if (!node) return nullptr;
    }
    return node;
}

CLevel* CLevel::FindCompLevel(const CComp* comp) const {
    return comp ? FindByPath(comp->area1, comp->area2, comp->area3) : nullptr;
}

// Levels below the node keep the fill value: node 2.3 gives 2, 3, -1 with a fill of -1, and the
// root gives three fill values.
void CLevel::GetPath(std::array<std::int32_t, 3>& path, std::int32_t fill) const {
    path.fill(fill);
    for (const CLevel* node = this; node && node->depth != 0; node = node->parent) {
        // Depths outside 1..3 can only come from a damaged file; they have no place in a path.
        if (node->depth >= 1 && node->depth <= kMaxDepth) path[node->depth - 1] = node->number;
    }
}

// ---------------------------------------------------------------------------------------------
// Change

int CLevel::GetFreeChildNumber() const {
    std::bitset<kMaxChildren + 1> used;
    int highest = 0;
    for (const auto& child : children) {
        if (!IsChildNumber(child->number)) continue;
        used.set(static_cast<std::size_t>(child->number));
        highest = std::max(highest, child->number);
    }
    // Counting on from the highest number leaves gaps alone at first: 1, 2, 5 gives 6. Only when
    // kMaxChildren itself is taken does the search return the lowest gap, and -1 when there is
    // none.
    if (!used.test(kMaxChildren)) return highest + 1;
    for (int n = 1; n <= kMaxChildren; ++n) {
        if (!used.test(static_cast<std::size_t>(n))) return n;
    }
    return -1;
}

int CLevel::GetFreeChildCount() const {
    return std::max(0, kMaxChildren - static_cast<int>(children.size()));
}

CLevel* CLevel::AddChild(std::int32_t key) {
    const int free = GetFreeChildNumber();
    if (free < 0) return nullptr;
    auto child = std::make_unique<CLevel>(free, depth + 1, key, this, nullptr);
    child->ownerDocument = ownerDocument;
    // The plain pointer is taken before the move; the node itself belongs to this parent's
    // children afterwards.
    CLevel* added = child.get();
    InsertChild(std::move(child), -1);
    return added;
}

// A negative index or one past the end appends. The return value is the position actually used, or
// -1 for a null child.
int CLevel::InsertChild(std::unique_ptr<CLevel> child, int index) {
    if (!child) return -1;
    const bool append = index < 0 || index >= static_cast<int>(children.size());
    const int at = append ? static_cast<int>(children.size()) : index;
    child->parent = this;
    // Always set: a node moved here from elsewhere must not keep a link into its old place.
    child->nextSibling = append ? nullptr : children[static_cast<std::size_t>(at)].get();
    // Has to come before the insertion, which empties the child pointer and shifts the positions.
    if (at > 0) children[static_cast<std::size_t>(at - 1)]->nextSibling = child.get();
    children.insert(children.begin() + at, std::move(child));
    return at;
}

std::unique_ptr<CLevel> CLevel::DetachChild(int childNumber) {
    int index = -1;
    if (!FindChild(childNumber, &index)) return nullptr;
    const auto at = static_cast<std::size_t>(index);
    std::unique_ptr<CLevel> child = std::move(children[at]);
    children.erase(children.begin() + index);
    // The preceding sibling takes over the link past the removed node, so this must happen before
    // that link is cleared.
    if (at > 0) children[at - 1]->nextSibling = child->nextSibling;
    // The detached node links into no tree until it is inserted again.
    child->parent = nullptr;
    child->nextSibling = nullptr;
    return child;
}

bool CLevel::DeleteChild(int childNumber) {
    // The returned pointer is a temporary, so the node and its whole subtree are destroyed at the
    // end of this statement.
    return DetachChild(childNumber) != nullptr;
}

// A node counts as part of its own subtree.
bool CLevel::IsInSubtreeOf(const CLevel* node) const {
    for (const CLevel* n = this; n; n = n->parent) {
        if (n == node) return true;
    }
    return false;
}

// Copies this node with its subtree below newParent. The depth is taken over unchanged, so
// newParent has to lie one level above this node's depth. The root, having no parent, is refused.
CLevel* CLevel::CopyInto(CLevel* newParent, int index) const {
    // Copying a node into its own subtree would copy its copy without end.
    if (!parent || !newParent || newParent->IsInSubtreeOf(this)) return nullptr;
    // Two siblings of one number would be one area to the devices: a copy beside its original,
    // or under a parent that holds the number, gets a free one.
    int copyNumber = number;
    // Copying 1.2 under area 1 with the children 1, 2 and 3 gives the copy the number 4.
    if (newParent->FindChild(number)) {
        copyNumber = newParent->GetFreeChildNumber();
    }
    // Catches both the -1 of a full parent and an original whose own number is out of range.
    if (!IsChildNumber(copyNumber)) return nullptr;
    auto node = CopyNode();
    node->number = copyNumber;
    node->ownerDocument = newParent->ownerDocument;
    CLevel* copy = node.get();
    newParent->InsertChild(std::move(node), index);
    for (const auto& child : children) child->CopyInto(copy, -1);
    return copy;
}

std::unique_ptr<CLevel> CLevel::CloneTree(AreaTreeControl* control,
                                          AreaTreeControl::Item parentItem, CLevel* newParent,
                                          bool withPath) const {
    auto clone = CopyNode();
    // Set before the caption is made, because NumberPath follows the parent links.
    clone->parent = newParent;
    AreaTreeControl::Item item = nullptr;
    if (control) {
        // The control receives the address of the clone, so the cloned tree must live as long as
        // the control uses its items.
        item =
            control->InsertItem(parentItem, clone->GetCaption(withPath), depth, depth, clone.get());
    }
    for (const auto& child : children) {
        clone->children.push_back(child->CloneTree(control, item, clone.get(), withPath));
    }
    // CopyNode left the sibling links empty; they can be set only now that all children are in
    // place.
    clone->RelinkChildren();
    if (control) control->Expand(parentItem);
    return clone;
}

// ---------------------------------------------------------------------------------------------
// Texts

const CArea* CLevel::FindArea() const {
    const CAreaMap* map = ownerDocument ? ownerDocument->AreaMapOfDepth(depth) : nullptr;
    return map ? map->Lookup(static_cast<CAreaMap::Key>(areaKey)) : nullptr;
}

std::string CLevel::NumberPath() const {
    // The path grows from the back: a node 3 below 2 below 1 gives "3", then "2.3", then "1.2.3".
    std::string text = Format(std::string("%d"), number);
    for (const CLevel* node = parent; node && node->depth != 0; node = node->parent) {
        text = Format(std::string("%d."), node->number) + text;
    }
    return text;
}

std::string CLevel::GetCaption(bool withPath) const {
    if (depth == 1 && number == kNoAreaNumber) return LoadString(kTextNoArea);
    if (depth == 0) return number == 1 && ownerDocument ? ownerDocument->AreaTreeTitle() : "";
    const CArea* area = FindArea();
    std::string caption;
    // A node without a named area shows its number path even when no path was asked for.
    if (!area || withPath) caption = NumberPath();
    if (area) caption += " " + area->name;
    return caption;
}

// ---------------------------------------------------------------------------------------------
// Components of the area

void CLevel::CollectComps(std::vector<CComp*>& comps, int compType, bool withSubAreas) const {
    // Earlier contents of the list are dropped, also when there is no owner and the result stays
    // empty.
    comps.clear();
    if (!ownerDocument) return;
    for (CComp* comp : ownerDocument->AreaTreeComps()) {
        if (!HoldsComp(*comp, withSubAreas)) continue;
        if (compType == -1 || comp->type == compType) comps.push_back(comp);
    }
}

bool CLevel::HoldsComp(const CComp& comp, bool withSubAreas) const {
    std::array<std::int32_t, 3> path{};
    // Node 2 asks for 2, -1, -1 when sub-areas count and for 2, 0, 0 when only the area itself
    // does.
    GetPath(path, withSubAreas ? -1 : 0);
    return comp.IsInArea(path[0], path[1], path[2]);
}

bool CLevel::HasAreaEci() const {
    std::vector<CComp*> comps;
    CollectComps(comps, devicetypes::kEthernetCi, false);
    return std::any_of(comps.begin(), comps.end(), [](const CComp* comp) {
        return (comp->ethernetCI.flags & CEthernetCI::kFlagEthernetNode) != 0;
    });
}

// ---------------------------------------------------------------------------------------------
// Operations of the document on its tree and maps

std::int32_t FindOrAddArea(CAreaMap& map, int depth, const std::string& name, bool add,
                           bool* added) {
    if (added) *added = false;
    if (depth < 1 || depth > CLevel::kMaxDepth || name.empty()) return -1;
    // An existing name returns its key, so nodes of one depth with the same name share one area.
    for (const auto& [key, area] : map.areas) {
        if (area->name == name) return key;
    }
    if (!add) return -1;
    // The first area of depth 1 gets 2 * 8192 + 1 = 16385; after a highest key of 16390 the next
    // is 16391. Depth 3 starts at 32769.
    const std::int32_t key = std::max(map.HighestKey() + 1, (depth + 1) * kAreaKeyBlock + 1);
    // Keys are 16-bit: a larger one would alias an area of another key.
    if (key > kMaxAreaKey) return -1;
    map.SetAt(static_cast<CAreaMap::Key>(key), std::make_unique<CArea>(name, depth, key));
    if (added) *added = true;
    return key;
}

bool EnsureAreaPath(CLevel& root, const CComp& comp) {
    const std::array<std::int32_t, 3> path{comp.area1, comp.area2, comp.area3};
    bool addedNode = false;
    CLevel* node = &root;
    for (int depth = 1; depth <= CLevel::kMaxDepth; ++depth) {
        const std::int32_t n = path[static_cast<std::size_t>(depth - 1)];
        // A 0 ends the path here as well: 2, 0, 5 creates at most node 2.
        if (!IsChildNumber(n)) break;
        CLevel* child = node->FindChild(n);
        if (!child) {
            // Key 0 leaves the new node without a name, so its caption is the number path unless
            // the map holds an area under 0.
            auto created = std::make_unique<CLevel>(n, depth, 0, node, nullptr);
            created->ownerDocument = root.ownerDocument;
            child = created.get();
            node->InsertChild(std::move(created), -1);
            addedNode = true;
        }
        node = child;
    }
    return addedNode;
}

void PurgeUnusedAreas(const CLevel& root, std::span<CAreaMap, 3> maps) {
    for (int depth = 1; depth <= CLevel::kMaxDepth; ++depth) {
        std::vector<std::int32_t> usedKeys;
        // Starting at the first node of the depth, GetNextInTree visits every node of that depth.
        for (const CLevel* node = root.FindFirstAtDepth(depth); node;
             node = node->GetNextInTree()) {
            usedKeys.push_back(node->areaKey);
        }
        // The test uses the area's number, not its map key; FindOrAddArea gives both the same
        // value. Erasing destroys the area, so pointers to it must not be kept across this call.
        std::erase_if(maps[static_cast<std::size_t>(depth - 1)].areas, [&](const auto& entry) {
            return std::find(usedKeys.begin(), usedKeys.end(), entry.second->number) ==
                   usedKeys.end();
        });
    }
}
