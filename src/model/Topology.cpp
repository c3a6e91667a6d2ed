/*
 * Moves area trees and area names between the project, topology files and the user's name library,
 * and keeps the devices' area numbers in step with the tree. A dialog session edits a clone of the
 * project's tree and logs each deletion or change of parent as a move from old numbers to new
 * ones. Applying installs the clone first, then replays the moves on the devices in the order they
 * were logged, and unassigns devices whose area the new tree lacks. Names reach the project's maps
 * as soon as they are resolved or imported, without waiting for that step.
 */
#include "model/Topology.h"

#include <algorithm>
#include <bitset>
#include <system_error>
#include <utility>

#include "model/Comp.h"
#include "model/DocStringIds.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "platform/Ui.h"
#include "platform/UserData.h"

namespace {

using namespace topology_text;

// Written after the tree; from version 2 on the area names follow.
constexpr std::int32_t kTopologyVersion = 2;
constexpr const char* kLibraryFileName = "location.ini";

bool IsUnassigned(const CComp& comp) {
    return comp.area1 == 0 && comp.area2 == 0 && comp.area3 == 0;
}

// The node's path with -1 below it: it matches the node and all of its sub-areas.
AreaPath PathWithSubAreas(const CLevel& node) {
    AreaPath path{};
    node.GetPath(path, -1);
    return path;
}

// A tree that a file gave must be one the program could have made: depths that grow by one up
// to 3 and numbers 1..255, once each among siblings.
void CheckSubtree(const CLevel& node) {
    if (node.children.size() > static_cast<std::size_t>(CLevel::kMaxChildren))
        throw ArchiveError("too many child areas");
    // One bit more than the highest number, so that this number is itself a valid index; bit 0
    // stays unused.
    std::bitset<CLevel::kMaxChildren + 1> seen;
    for (const auto& child : node.children) {
        if (child->depth != node.depth + 1 || child->depth > CLevel::kMaxDepth)
            throw ArchiveError("area at the wrong depth");
        // The range is tested first because bitset::test throws std::out_of_range, not
        // ArchiveError, for an index outside the set.
        if (child->number < 1 || child->number > CLevel::kMaxChildren ||
            seen.test(static_cast<std::size_t>(child->number)))
            throw ArchiveError("bad area number");
        seen.set(static_cast<std::size_t>(child->number));
        // The depth test above bounds the recursion: a child at the maximum depth cannot have an
        // accepted child of its own.
        CheckSubtree(*child);
    }
}

void SetOwner(CLevel& node, AreaTreeOwner* owner) {
    node.ownerDocument = owner;
    for (auto& child : node.children) SetOwner(*child, owner);
}

// Storing archives only read the records; the records' exchange is not const.
void WriteMaps(CArchive& ar, const AreaMaps& maps) {
    for (const CAreaMap& map : maps) const_cast<CAreaMap&>(map).Serialize(ar);
}

void ReadMaps(CArchive& ar, AreaTables& tables) {
    CAreaMap map;
    for (auto& table : tables) {
        map.Serialize(ar);
        // Both callers pass empty tables, so the swap also leaves the map empty for the next
        // depth.
        table.swap(map.areas);
    }
}

bool SaveBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Failures become a plain false here, so that each caller can show its own message.
    try {
        CArchive out;
        out.WriteBytes(bytes.data(), bytes.size());
        out.SaveTo(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Gives the position among the siblings, which is independent of the area number. The pasting
// methods pass -1 as the index for "at the end".
int IndexOf(const CLevel& node) {
    if (!node.parent) return -1;
    const auto& siblings = node.parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &node) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// ==== assigning devices ==========================================================================

AreaPath AssignmentPathOf(const CLevel& node) {
    AreaPath path{};
    node.GetPath(path, 0);
    return path;
}

bool AssignArea(CComp& comp, const AreaPath& path) {
    if (comp.area1 == path[0] && comp.area2 == path[1] && comp.area3 == path[2]) return false;
    comp.area1 = path[0];
    comp.area2 = path[1];
    comp.area3 = path[2];
    // Reached only when a number differs, so dropping a device onto its own area requests no
    // loading.
    comp.pendingMask |= loadblocks::kPositionAndAreas;
    return true;
}

bool LieInDifferentAreas(const std::vector<CComp*>& comps) {
    // With no devices the lambda never runs, so front() is not called on an empty vector.
    return std::any_of(comps.begin(), comps.end(),
                       [&](const CComp* c) { return c->IsInDifferentArea(comps.front()) == 1; });
}

bool AssignDroppedDevices(Ui& ui, const CLevel& node, const std::vector<CComp*>& comps) {
    if (comps.empty()) return false;
    if (LieInDifferentAreas(comps) &&
        ShowMessage(ui, kDifferentAreasQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return false;
    }
    const AreaPath path = AssignmentPathOf(node);
    for (CComp* comp : comps) AssignArea(*comp, path);
    return true;
}

void ApplyAreaMoves(const std::vector<CComp*>& comps, const std::vector<AreaMove>& moves,
                    const CLevel& root) {
    // Each move sees the numbers left by the one before it, so an area moved twice is followed
    // through both steps. With a move from {1, 4, -1} to {2, 6, -1}, a device at 1, 4, 7 ends at
    // 2, 6, 7: the -1 matches its third number and then leaves it alone.
    for (const AreaMove& move : moves) {
        for (CComp* comp : comps) {
            if (!comp->IsInArea(move.from[0], move.from[1], move.from[2])) continue;
            AreaPath path{comp->area1, comp->area2, comp->area3};
            for (std::size_t d = 0; d < path.size(); ++d) {
                if (move.to[d] != -1) path[d] = move.to[d];
            }
            AssignArea(*comp, path);
        }
    }
    // This pass must come after all moves, since a device's old numbers may be absent from the new
    // tree until its move has been applied. It also catches devices whose area vanished without a
    // logged move, as after an import.
    for (CComp* comp : comps) {
        if (!IsUnassigned(*comp) && !root.FindCompLevel(comp)) AssignArea(*comp, {0, 0, 0});
    }
}

// ==== topology files =============================================================================

std::vector<std::uint8_t> WriteTopologyBytes(const CLevel& root, const AreaMaps& maps) {
    CArchive ar;
    const_cast<CLevel&>(root).Serialize(ar);
    ar.WriteLong(kTopologyVersion);
    WriteMaps(ar, maps);
    return ar.Bytes();
}

TopologyContents ReadTopologyBytes(std::vector<std::uint8_t> bytes, AreaTreeOwner* owner) {
    CArchive ar(std::move(bytes));
    TopologyContents contents;
    contents.root = std::make_unique<CLevel>();
    contents.root->ownerDocument = owner;
    contents.root->Serialize(ar);
    // CheckSubtree compares depths only between parent and child, so the starting depth has to be
    // settled here.
    if (contents.root->depth != 0) throw ArchiveError("the tree does not start at the project");
    CheckSubtree(*contents.root);
    // The first files ended with the tree.
    if (ar.Remaining() == 0) return contents;
    if (ar.ReadLong() < kTopologyVersion) return contents;
    ReadMaps(ar, contents.maps);
    // Set only once all three maps are read; callers use it to tell a file without names from one
    // whose maps are empty.
    contents.hasMaps = true;
    return contents;
}

std::optional<TopologyContents> ReadTopologyFile(Ui& ui, const std::filesystem::path& path,
                                                 AreaTreeOwner* owner) {
    try {
        CArchive file = CArchive::OpenForReading(path);
        return ReadTopologyBytes(file.Bytes(), owner);
    } catch (const std::exception&) {
        ShowMessage(ui, kFileUnreadable, MB_OK | MB_ICONERROR, path.string());
        return std::nullopt;
    }
}

bool WriteTopologyFile(Ui& ui, const std::filesystem::path& path, const CLevel& root,
                       const AreaMaps& maps) {
    if (SaveBytes(path, WriteTopologyBytes(root, maps))) return true;
    ShowMessage(ui, doc_text::kFileNotSaved, MB_OK | MB_ICONERROR, path.string());
    return false;
}

std::string DefaultTopologyName(const std::string& projectTitle) {
    // Only the last dot counts: "house.v2.abc" gives "house.v2", and a title without a dot is kept
    // whole.
    const auto dot = projectTitle.rfind('.');
    return dot == std::string::npos ? projectTitle : projectTitle.substr(0, dot);
}

// ==== the library of area names ==================================================================

std::filesystem::path AreaLibraryPath(ProgramState& state) {
    return UserDataFolder(state) / kLibraryFileName;
}

std::vector<std::uint8_t> WriteAreaLibraryBytes(const AreaMaps& maps) {
    CArchive ar;
    WriteMaps(ar, maps);
    return ar.Bytes();
}

void ReadAreaLibraryBytes(std::vector<std::uint8_t> bytes, AreaMaps& maps) {
    CArchive ar(std::move(bytes));
    // Reading goes into local tables first, so an exception halfway leaves the caller's maps as
    // they were.
    AreaTables read;
    ReadMaps(ar, read);
    for (std::size_t d = 0; d < maps.size(); ++d) maps[d].areas.swap(read[d]);
}

bool ReadAreaLibrary(Ui& ui, const std::filesystem::path& path, AreaMaps& maps) {
    // Emptying comes first, so the early return and the failure path both leave an empty library
    // instead of old names.
    for (CAreaMap& map : maps) map.RemoveAll();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return true;
    try {
        CArchive file = CArchive::OpenForReading(path);
        ReadAreaLibraryBytes(file.Bytes(), maps);
        return true;
    } catch (const std::exception&) {
        ShowMessage(ui, kLibraryUnreadable, MB_OK | MB_ICONWARNING, path.string());
        return false;
    }
}

bool WriteAreaLibrary(Ui& ui, const std::filesystem::path& path, const AreaMaps& maps) {
    std::error_code error;
    // An error here is not examined: if the folder is still missing, the save below fails and
    // reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (SaveBytes(path, WriteAreaLibraryBytes(maps))) return true;
    ShowMessage(ui, kLibraryNotSaved, MB_OK | MB_ICONERROR, path.string());
    return false;
}

// ==== the topology dialog's session ==============================================================

TopologyEditor::TopologyEditor(CZinkoDoc& doc, std::filesystem::path libraryPath)
    : doc_(doc), libraryPath_(std::move(libraryPath)) {
    ReadAreaLibrary(UiOf(doc_.Services()), libraryPath_, library_);
    // Dialog edits touch only this clone, so abandoning the session leaves the project's tree
    // unchanged.
    tree_ = doc_.rootLevel->CloneTree(nullptr, nullptr, nullptr, false);
    SetOwner(*tree_, &doc_);
}

PastePlace TopologyEditor::PlaceOf(const CLevel& source, const CLevel& target) {
    // The target is at the source's depth or one above it, so it can never lie inside the source's
    // subtree. A moved area also keeps its depth, which lets the -1 entries of its old and new
    // paths line up.
    if (source.depth == target.depth) return PastePlace::BeforeTarget;
    if (source.depth == target.depth + 1) return PastePlace::AfterLastDescendant;
    return PastePlace::None;
}

TopologyButtons TopologyEditor::ButtonsFor(const CLevel* selected, PasteMode mode,
                                           const CLevel* source) {
    TopologyButtons b;
    if (!selected) return b;
    const bool project = selected->depth == 0;
    b.name = selected->depth < CLevel::kMaxDepth;
    b.rename = b.remove = !project;
    // Cut and copy exclude each other while one is pending, and the pending one stays enabled even
    // on the project node.
    b.cut = mode != PasteMode::Copy && (!project || mode == PasteMode::Cut);
    b.copy = mode != PasteMode::Cut && (!project || mode == PasteMode::Copy);
    b.paste = source && mode != PasteMode::None && PlaceOf(*source, *selected) != PastePlace::None;
    return b;
}

std::vector<std::pair<std::string, std::int32_t>> TopologyEditor::LibraryNames(int depth) const {
    std::vector<std::pair<std::string, std::int32_t>> names;
    if (depth < 1 || depth > CLevel::kMaxDepth) return names;
    for (const auto& [key, area] : library_[static_cast<std::size_t>(depth - 1)].areas)
        names.emplace_back(area->name, key);
    return names;
}

std::int32_t TopologyEditor::ResolveName(int depth, const std::string& name) {
    if (name.empty() || depth < 1 || depth > CLevel::kMaxDepth) return -1;
    ::FindOrAddArea(library_[static_cast<std::size_t>(depth - 1)], depth, name, true);
    // The library and the project number their names separately. Nodes store the project's key, so
    // this result is returned and the library's key is dropped.
    return doc_.FindOrAddArea(depth, name, true);
}

CLevel* TopologyEditor::AddArea(CLevel& parent, std::int32_t key) {
    // Areas at the lowest depth take no children; this case returns null without a message, unlike
    // a full parent.
    if (parent.depth >= CLevel::kMaxDepth) return nullptr;
    CLevel* child = parent.AddChild(key);
    if (!child) ShowMessage(UiOf(doc_.Services()), kAreaLimitReached, MB_OK | MB_ICONWARNING);
    return child;
}

bool TopologyEditor::DeleteArea(CLevel& node) {
    if (!node.parent) return false;
    Ui& ui = UiOf(doc_.Services());
    if (ShowMessage(ui, kDeleteAreaQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
    // The path is taken while the node still exists and hangs in the tree. Logging it matters even
    // though Apply unassigns devices without an area: a later area could reuse the number and
    // would otherwise inherit these devices. Deleting area 2, 5 logs {2, 5, -1} to {0, 0, 0}, so a
    // device at 2, 5, 7 becomes unassigned.
    moves_.push_back({PathWithSubAreas(node), {0, 0, 0}});
    return node.parent->DeleteChild(node.number);
}

bool TopologyEditor::PasteCopy(const CLevel& source, CLevel& target) {
    CLevel* parent = nullptr;
    int index = -1;
    switch (PlaceOf(source, target)) {
        case PastePlace::AfterLastDescendant:
            parent = &target;
            break;
        case PastePlace::BeforeTarget:
            parent = target.parent;
            index = IndexOf(target);
            break;
        case PastePlace::None:
            break;
    }
    // The project itself has no parent and cannot be copied. No move is logged for a copy, because
    // the devices stay with the source area.
    if (parent && source.parent && parent->GetFreeChildNumber() >= 0 &&
        source.CopyInto(parent, index)) {
        return true;
    }
    ShowMessage(UiOf(doc_.Services()), kCopyLimitReached, MB_OK | MB_ICONWARNING);
    return false;
}

bool TopologyEditor::PasteCut(CLevel& source, CLevel& target) {
    CLevel* oldParent = source.parent;
    if (&source == &target || !oldParent) return false;
    // The source is already the last child, so the tree would not change. back() has an element
    // here, since the source is one of the target's children.
    if (oldParent == &target && target.children.back().get() == &source) return false;
    const PastePlace place = PlaceOf(source, target);
    CLevel* parent = place == PastePlace::AfterLastDescendant ? &target
                     : place == PastePlace::BeforeTarget      ? target.parent
                                                              : nullptr;
    if (!parent) return false;
    // Reordering under the same parent keeps the number, so it needs no free number, no question
    // and no logged move.
    const bool newParent = parent != oldParent;
    // A full parent has no number to give: the move would leave the area without one.
    Ui& ui = UiOf(doc_.Services());
    if (newParent && parent->GetFreeChildNumber() < 0) {
        ShowMessage(ui, kAreaLimitReached, MB_OK | MB_ICONWARNING);
        return false;
    }
    int answer = IDYES;
    if (newParent) {
        answer = ShowMessage(ui, kMoveAreaQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
    }
    // The old path depends on the parent chain, so it must be read before the node is detached.
    const AreaPath oldPath = PathWithSubAreas(source);
    std::unique_ptr<CLevel> node = oldParent->DetachChild(source.number);
    if (!node) return false;
    // The number is kept when the new parent has it free. Otherwise area 4 moved beside another
    // area 4 takes a free number, which the space check above has ensured.
    if (newParent && parent->FindChild(node->number)) node->number = parent->GetFreeChildNumber();
    // The index is looked up after detaching, because removing an earlier sibling shifts the
    // target. Moving A before C in A, B, C finds C at 1 and gives B, A, C.
    const int index = place == PastePlace::BeforeTarget ? IndexOf(target) : -1;
    CLevel& moved = *node;
    parent->InsertChild(std::move(node), index);
    if (newParent) {
        // The new path can be read only after insertion, when parent and number are final. "Yes"
        // takes the devices along; "No" unassigns them.
        moves_.push_back({oldPath, answer == IDYES ? PathWithSubAreas(moved) : AreaPath{0, 0, 0}});
    }
    return true;
}

bool TopologyEditor::Import(const std::filesystem::path& path) {
    std::optional<TopologyContents> read = ReadTopologyFile(UiOf(doc_.Services()), path, &doc_);
    if (!read) return false;
    // The logged moves describe the tree being replaced and would send devices to the wrong
    // numbers in the imported one.
    moves_.clear();
    if (read->hasMaps) {
        // A file without names leaves the project's own names in place.
        doc_.DeleteAllAreas();
        for (std::size_t d = 0; d < read->maps.size(); ++d)
            doc_.areaMaps[d].areas.swap(read->maps[d]);
        doc_.SetModifiedFlag();
    }
    // This destroys the former tree, so node pointers taken from it earlier must be dropped.
    tree_ = read->root->CloneTree(nullptr, nullptr, nullptr, false);
    SetOwner(*tree_, &doc_);
    return true;
}

bool TopologyEditor::Export(const std::filesystem::path& path) const {
    // The nodes' keys refer to the project's maps, so those are exported and not the library.
    return WriteTopologyFile(UiOf(doc_.Services()), path, *tree_, doc_.areaMaps);
}

void TopologyEditor::Apply() {
    // The new tree must be in place first, because the devices are checked against it below.
    doc_.rootLevel = std::move(tree_);
    ApplyAreaMoves(doc_.AreaTreeComps(), moves_, *doc_.rootLevel);
    // Cleared, and the tree cloned afresh, so that the session can go on and a second Apply does
    // not replay old moves.
    moves_.clear();
    tree_ = doc_.rootLevel->CloneTree(nullptr, nullptr, nullptr, false);
    SetOwner(*tree_, &doc_);
    // A failed write is reported to the user but does not undo the changes to the project.
    WriteAreaLibrary(UiOf(doc_.Services()), libraryPath_, library_);
}
