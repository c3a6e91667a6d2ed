#pragma once
// The area tree of a project: a root node (the project), areas of depths 1 to 3 below it, and
// the names of the areas in three word-keyed maps, one per depth. A component names its area by
// the path of its three area numbers.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Object.h"

class CArchive;
class CComp;
class CAreaMap;
class CLevel;
struct ProgramState;

// A named area of one depth; held in the area map of its depth under its number.
class CArea : public CObject {
    ZK_DECLARE_SERIAL(CArea)
public:
    CArea() = default;
    CArea(std::string name, std::int32_t depth, std::int32_t number);

    void SetName(const std::string& newName) { name = newName; }
    void CopyFrom(const CArea& other);
    void Serialize(CArchive& ar) override;

    std::string name;
    // The name as the project file held it, when the file's code page cannot hold some of its
    // characters (read with "?" in their place). Empty otherwise; not archived.
    std::string nameAsFiled;
    std::int32_t depth = 0;   // 1..3
    std::int32_t number = 0;  // equals the area's key in the map of its depth
};

// Areas of one depth by their 16-bit key. The map owns its areas.
class CAreaMap : public CObject {
    ZK_DECLARE_SERIAL(CAreaMap)
public:
    using Key = std::uint16_t;

    CAreaMap() = default;
    CAreaMap(const CAreaMap&) = delete;
    CAreaMap& operator=(const CAreaMap&) = delete;

    CArea* Lookup(Key key) const;
    // Stores the area under the key, deleting an area held there before.
    void SetAt(Key key, std::unique_ptr<CArea> area);
    // Deletes the area held under the key; false when there is none.
    bool RemoveKey(Key key);
    void RemoveAll() { areas.clear(); }
    std::size_t GetCount() const { return areas.size(); }
    bool IsEmpty() const { return areas.empty(); }
    // The highest key in use, or -1 when the map is empty.
    std::int32_t HighestKey() const;

    // A deep copy: the other map's areas are copied, the own ones deleted first.
    void CopyFrom(const CAreaMap& other);
    // The word-keyed map form: count, then per entry the WORD key and the CArea object.
    void Serialize(CArchive& ar) override;

    std::map<Key, std::unique_ptr<CArea>> areas;
};

// The tree control that shows a copy of the area tree (the topology bar and dialogs implement it).
class AreaTreeControl {
public:
    using Item = void*;  // the control's own item handle; null is the control's root
    virtual ~AreaTreeControl() = default;
    // Appends an item under `parent`, after its last item, and returns it.
    virtual Item InsertItem(Item parent, const std::string& caption, int image, int selectedImage,
                            CLevel* node) = 0;
    virtual void Expand(Item item) = 0;
};

// What the area tree needs of the document that owns it. The project document implements it.
class AreaTreeOwner {
public:
    virtual ~AreaTreeOwner() = default;

    // The area map of depth 1..3; null for any other depth.
    virtual const CAreaMap* AreaMapOfDepth(int depth) const = 0;
    // The project's title: the caption of the root.
    virtual std::string AreaTreeTitle() const = 0;
    // Every component of the project, in project order.
    virtual std::vector<CComp*> AreaTreeComps() const = 0;

    virtual CComp* CompWithId(std::uint32_t id) const = 0;
};

// A node of the area tree.
class CLevel : public CObject {
    ZK_DECLARE_SERIAL(CLevel)
public:
    static constexpr int kMaxChildren = 255;
    static constexpr int kMaxDepth = 3;
    static constexpr int kNoAreaNumber = 0;  // the depth-1 node of components without an area

    // Without an owner until one is given; the root of a document that was just reset gets
    // number 1.
    CLevel();
    explicit CLevel(AreaTreeOwner* owner);
    CLevel(std::int32_t number, std::int32_t depth, std::int32_t areaKey, CLevel* parent,
           CLevel* nextSibling);
    CLevel(const CLevel&) = delete;
    CLevel& operator=(const CLevel&) = delete;
    ~CLevel() override;

    // The document that new trees of the state's documents belong to (the live document
    // registers itself).
    static AreaTreeOwner* LiveOwner(ProgramState& state);
    static void SetLiveOwner(ProgramState& state, AreaTreeOwner* owner);

    // Takes the other node's owner, key, depth, number and links and a deep copy of its children.
    void CopyFrom(const CLevel& other);
    void Serialize(CArchive& ar) override;

    // --- navigation ---
    CLevel* GetFirstChild() const;
    // The next node of the same depth in tree order; null when there is none.
    CLevel* GetNextInTree() const;
    CLevel* FindFirstAtDepth(int atDepth) const;
    CLevel* FindChild(int childNumber, int* index = nullptr) const;
    CLevel* GetRoot() const;
    // The node of the path (each number 0..255, the first 0 ends it), searched from the root.
    CLevel* FindByPath(int number1, int number2, int number3) const;
    CLevel* FindCompLevel(const CComp* comp) const;
    // The three area numbers of this node, depth 1 first; depths below it get `fill`.
    void GetPath(std::array<std::int32_t, 3>& path, std::int32_t fill) const;

    // --- change ---
    int GetFreeChildNumber() const;
    int GetFreeChildCount() const;
    CLevel* AddChild(std::int32_t key);
    // Inserts at the index (appends when it is negative or past the end); returns the index used,
    // -1 for no child.
    int InsertChild(std::unique_ptr<CLevel> child, int index);
    std::unique_ptr<CLevel> DetachChild(int childNumber);
    bool DeleteChild(int childNumber);
    // Copies this node and its subtree under `newParent` at the index; returns the copy or null.
    CLevel* CopyInto(CLevel* newParent, int index) const;
    // A copy of this node and its subtree whose parent link is `newParent` (the caller inserts
    // it); with a control, each node also gets an item under `parentItem`.
    std::unique_ptr<CLevel> CloneTree(AreaTreeControl* control, AreaTreeControl::Item parentItem,
                                      CLevel* newParent, bool withPath) const;

    // --- texts ---
    std::string GetCaption(bool withPath) const;

    // --- components of the area ---
    // Every component of the project in this area (type -1: any type), in project order.
    void CollectComps(std::vector<CComp*>& comps, int compType, bool withSubAreas) const;
    // Whether the component lies in this area (or in one below it).
    bool HoldsComp(const CComp& comp, bool withSubAreas) const;
    // The area's own components include an Ethernet CI that serves as the area's interface.
    bool HasAreaEci() const;

    AreaTreeOwner* ownerDocument = nullptr;
    std::int32_t areaKey = 0;  // key in the area map of this node's depth; 0: no named area
    std::int32_t number = 0;
    std::int32_t depth = 0;
    std::vector<std::unique_ptr<CLevel>> children;
    CLevel* parent = nullptr;       // not owned
    CLevel* nextSibling = nullptr;  // not owned

private:
    void RelinkChildren();
    void SetOwnerOfSubtree(AreaTreeOwner* owner);
    std::string NumberPath() const;
    const CArea* FindArea() const;
    std::unique_ptr<CLevel> CopyNode() const;
    bool IsInSubtreeOf(const CLevel* node) const;
};

// --- operations of the document on its tree and maps ---

// The key of the depth's area with that name; when it is missing and `add` is set, a new area
// keyed one above the highest in use, at least (depth + 1) * 8192 + 1. -1 for a bad depth, an
// empty name, a missing name without `add`, or no free key. `added` tells whether it was added.
std::int32_t FindOrAddArea(CAreaMap& map, int depth, const std::string& name, bool add,
                           bool* added = nullptr);
// Makes sure the tree has nodes for the component's area path; true when a node was added.
bool EnsureAreaPath(CLevel& root, const CComp& comp);
// Deletes from each map (depth 1, 2, 3) the areas that no node of that depth names.
void PurgeUnusedAreas(const CLevel& root, std::span<CAreaMap, 3> maps);
