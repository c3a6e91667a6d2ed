#pragma once
// The project's topology outside the plan: topology files (export and import of the area tree
// with the area names), the user's library of area names, assigning devices to areas, and the
// editing session of the topology dialog, which works on a copy of the tree and puts it into the
// project only when the user confirms.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Level.h"
#include "model/LoadBlocks.h"

class Ui;
struct ProgramState;

class CComp;
class CZinkoDoc;

using AreaPath = std::array<std::int32_t, 3>;
using AreaMaps = std::array<CAreaMap, 3>;  // depth 1, 2, 3
// The areas of the three maps, as a file gives them.
using AreaTables = std::array<std::map<CAreaMap::Key, std::unique_ptr<CArea>>, 3>;

namespace topology_text {
inline constexpr int kAreaLimitReached = 48700;
inline constexpr int kDeleteAreaQuestion = 48701;
inline constexpr int kCopyLimitReached = 48702;
inline constexpr int kMoveAreaQuestion = 48703;
inline constexpr int kImportQuestion = 48704;
inline constexpr int kFileFilter = 48705;
inline constexpr int kRenameCaption = 48706;
inline constexpr int kDifferentAreasQuestion = 48707;
inline constexpr int kEciRoutingQuestion = 48708;
inline constexpr int kFileUnreadable = 48709;
inline constexpr int kLibraryUnreadable = 48710;
inline constexpr int kLibraryNotSaved = 48711;
}  // namespace topology_text

// --- assigning devices ---------------------------------------------------------------------------

// The path a device gets when it is put into the node: the project and the unassigned node give
// 0, 0, 0; an area its numbers with 0 below it.
AreaPath AssignmentPathOf(const CLevel& node);
// Gives the device the path; a changed path marks the device's area for loading. True when changed.
bool AssignArea(CComp& comp, const AreaPath& path);
// Whether the devices lie in more than one area.
bool LieInDifferentAreas(const std::vector<CComp*>& comps);

// Devices dropped onto the node get its path; devices of different areas only after the user
// agreed. True when they were assigned (whether or not a path changed).
bool AssignDroppedDevices(Ui& ui, const CLevel& node, const std::vector<CComp*>& comps);

// A recorded change of area numbers: devices whose path matches `from` (-1: any number) get the
// numbers of `to` wherever `to` is not -1.
struct AreaMove {
    AreaPath from;
    AreaPath to;
};
// Applies the moves in order, then unassigns every assigned device whose area is not in the tree.
// Each device changed gets the area's pending-load bit.
void ApplyAreaMoves(const std::vector<CComp*>& comps, const std::vector<AreaMove>& moves,
                    const CLevel& root);

// --- topology files and the library --------------------------------------------------------------

// What a topology file holds; a file of version 1 has no area names.
struct TopologyContents {
    std::unique_ptr<CLevel> root;
    AreaTables maps;
    bool hasMaps = false;
};

// The file: the root node's record, the version 2, then the three area maps.
std::vector<std::uint8_t> WriteTopologyBytes(const CLevel& root, const AreaMaps& maps);
// Reads a topology file; the nodes belong to `owner`. Throws ArchiveError for anything that is not
// a whole, sound tree (and, from version 2, whole maps).
TopologyContents ReadTopologyBytes(std::vector<std::uint8_t> bytes, AreaTreeOwner* owner);
// The same from a file, with the message for a file that cannot be read; nullopt then.
std::optional<TopologyContents> ReadTopologyFile(Ui& ui, const std::filesystem::path& path,
                                                 AreaTreeOwner* owner);
// Writes atomically; false (and told) when the file could not be written.
bool WriteTopologyFile(Ui& ui, const std::filesystem::path& path, const CLevel& root,
                       const AreaMaps& maps);

// "location.ini" in the user's data folder.
std::filesystem::path AreaLibraryPath(ProgramState& state);
std::vector<std::uint8_t> WriteAreaLibraryBytes(const AreaMaps& maps);
// Throws ArchiveError for a damaged library.
void ReadAreaLibraryBytes(std::vector<std::uint8_t> bytes, AreaMaps& maps);
// A missing file leaves the library empty; a damaged one too, and is told. False for damaged.
bool ReadAreaLibrary(Ui& ui, const std::filesystem::path& path, AreaMaps& maps);
// Writes the library anew (creating the folder); false (and told) when it could not be written.
bool WriteAreaLibrary(Ui& ui, const std::filesystem::path& path, const AreaMaps& maps);

// --- the topology dialog's session ---------------------------------------------------------------

// Which of the dialog's buttons may be used for the selected node.
struct TopologyButtons {
    bool name = false;  // the "Name:" box and "&Neu"
    bool rename = false;
    bool remove = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
};

// Where a pasted source goes relative to the selected node.
enum class PastePlace { None, BeforeTarget, AfterLastDescendant };

class TopologyEditor {
public:
    enum class PasteMode { None, Cut, Copy };

    // Reads the library and takes a copy of the project's tree.
    TopologyEditor(CZinkoDoc& doc, std::filesystem::path libraryPath);

    CLevel& Tree() { return *tree_; }
    AreaMaps& Library() { return library_; }
    const std::vector<AreaMove>& Moves() const { return moves_; }

    static TopologyButtons ButtonsFor(const CLevel* selected, PasteMode mode, const CLevel* source);
    static PastePlace PlaceOf(const CLevel& source, const CLevel& target);

    // The names the list offers for nodes of the depth, with their library keys.
    std::vector<std::pair<std::string, std::int32_t>> LibraryNames(int depth) const;
    // The key for a name given to a node of the depth: a name new to the library joins it, a
    // name new to the project joins the project's names; an empty name gives -1 (no name).
    std::int32_t ResolveName(int depth, const std::string& name);

    // "&Neu": a new child with the key, or null (and told) when the node is full.
    CLevel* AddArea(CLevel& parent, std::int32_t key);
    void Rename(CLevel& node, std::int32_t key) { node.areaKey = key; }
    // "Löschen" after asking; true when the node went.
    bool DeleteArea(CLevel& node);
    // "Einfügen": the source's subtree copied or moved to the target; true when the tree changed.
    bool PasteCopy(const CLevel& source, CLevel& target);
    bool PasteCut(CLevel& source, CLevel& target);

    // "&Import..." after the question; false when the file could not be read (nothing changed).
    bool Import(const std::filesystem::path& path);
    // "&Export...": the edited tree with the project's area names.
    bool Export(const std::filesystem::path& path) const;

    // OK: the edited tree becomes the project's, the devices follow, the library is written.
    void Apply();

private:
    CZinkoDoc& doc_;
    std::filesystem::path libraryPath_;
    std::unique_ptr<CLevel> tree_;
    AreaMaps library_;
    std::vector<AreaMove> moves_;
};

// The default name of an exported topology: the project's title up to its last ".".
std::string DefaultTopologyName(const std::string& projectTitle);
