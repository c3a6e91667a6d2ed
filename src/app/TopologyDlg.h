#pragma once
// "Topologie": the project's area tree edited on a copy (new areas, renaming, deleting, moving
// and copying subtrees, import and export of topology files); OK puts the copy into the project
// and moves the devices of changed areas along. "Bereich '%s' umbenennen" gives an area a name.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "model/Topology.h"
#include "ui/Dialog.h"

class CLevel;
class CMainFrame;
class CZinkoDoc;
class QComboBox;
class QTreeWidgetItem;

class TopologyDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 331;
    static constexpr int kMaxNameChars = 40;
    static constexpr int kTree = 1000;
    static constexpr int kComboName = 1001;
    static constexpr int kCheckIndices = 1002;
    static constexpr int kButtonImport = 1003;
    static constexpr int kButtonExport = 1004;
    static constexpr int kButtonNew = 1005;
    static constexpr int kButtonRename = 1006;
    static constexpr int kButtonDelete = 1007;
    static constexpr int kToggleCut = 1008;
    static constexpr int kToggleCopy = 1009;
    static constexpr int kButtonPaste = 1010;
    static constexpr int kButtonInfo = 9;

    TopologyDlg(CZinkoDoc& doc, QWidget* parent = nullptr, std::filesystem::path libraryPath = {});
    ~TopologyDlg() override;
    // Its document's program.
    ProgramServices& Program() const override;

    // The session behind the dialog (its working copy and library).
    TopologyEditor& Editor() const { return *editor_; }
    // The node the item of the tree carries, and the item of a node.
    CLevel* SelectedNode() const;
    void SelectNode(const CLevel* node);

    // "Info": the program's help.
    std::function<void()> onHelp;

    bool OnCommand(int id) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillTree();
    void AddItems(QTreeWidgetItem* parent, CLevel& node);
    void FillNames();
    std::string AreaNameOf(const CLevel& node) const;
    void ShowName(const std::string& name);
    void OnSelectionChanged();
    void UpdateButtons();
    TopologyEditor::PasteMode Mode() const;
    void MarkSource(bool mark);
    void EndPaste();

    void OnNew();
    void OnRename();
    void OnDelete();
    void OnToggle(int id);
    void OnPaste();
    void OnImport();
    void OnExport();

    CZinkoDoc& doc_;
    std::filesystem::path libraryPath_;
    std::unique_ptr<TopologyEditor> editor_;
    CLevel* source_ = nullptr;  // the cut or copied node
    // The selected area's name the box shows, and whether the user typed or chose a name since.
    QString shownName_;
    bool nameGiven_ = false;
};

class RenameAreaDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 332;
    static constexpr int kComboName = 1000;

    // The names of the node's depth that the library offers.
    RenameAreaDlg(const std::string& caption,
                  const std::vector<std::pair<std::string, std::int32_t>>& names,
                  QWidget* parent = nullptr);

    std::string name;

protected:
    void DoDataExchange(DataExchange& dx) override;
};

// "Projekt-Topologie definieren...": the dialog; after OK the bar shows the new tree, and the
// change is kept for undo.
void RunTopologyDialog(CZinkoDoc& doc, CMainFrame& frame);
