/*
 * Lets the user edit the tree of areas: add, rename, delete, cut or copy and paste, import and
 * export. The widgets hold no data of their own; tree items point to CLevel nodes that belong to
 * the TopologyEditor, which carries out each change before the tree is updated to match. Because
 * of these pointers, the tree is refilled after a delete, paste or import, and then a node is
 * selected again. Selection, toggles and the marked source together decide which buttons are
 * enabled. RunTopologyDialog opens the dialog, refreshes the main window after OK and records an
 * undo step if the project's bytes changed.
 */
#include "app/TopologyDlg.h"

#include <cstdint>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AreaTreeItems.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ZinkoView.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "ui/QtUi.h"
#include "ui/FileDialogs.h"

namespace {

QString TopologyFilter() {
    // "Topology-Files (*.top)|*.top||": the part before the first bar is the Qt form.
    return QStr(LoadString(topology_text::kFileFilter)).section('|', 0, 0);
}

QComboBox* NameBox(QWidget* parent, int id) {
    auto* box = Numbered(new QComboBox(parent), id);
    // Editable, because the list only offers names and any other may be typed. NoInsert keeps
    // Enter from adding the typed text to the list by itself.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(TopologyDlg::kMaxNameChars);
    box->setMinimumWidth(200);
    return box;
}

// Replaces the offered names without losing the text in the field. Each entry carries its key as
// item data, though OnNew goes by the text alone.
void FillNameBox(QComboBox* box, const std::vector<std::pair<std::string, std::int32_t>>& names) {
    const QString typed = box->currentText();
    box->clear();
    for (const auto& [name, key] : names) box->addItem(QStr(name), key);
    // Adding to an empty combo box makes the first entry current and puts its name into the field.
    // Index -1 undoes that before the saved text is put back.
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

// A click that gives the box the focus selects its text, as the keyboard focus does: what the user
// types next replaces the name shown instead of being appended to it. The combo box takes the focus
// for its text field.
class SelectTextOnClick final : public QObject {
public:
    // The box is the parent and deletes the filter with itself, so the caller need not keep a
    // pointer. Both widgets are watched because a click may go to the field or to the rest of the
    // box.
    explicit SelectTextOnClick(QComboBox* box) : QObject(box), edit_(box->lineEdit()) {
        box->installEventFilter(this);
        edit_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The focus comes with the press, before the box sees the press itself.
        if (event->type() == QEvent::FocusIn) {
            // Set only when the mouse brought the focus. A later click into the focused box causes
            // no FocusIn, so it places the cursor as usual.
            selectOnRelease_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        } else if (event->type() == QEvent::MouseButtonRelease && selectOnRelease_) {
            selectOnRelease_ = false;
            // The filter runs before the field handles the release. The zero timer delays the
            // selection until that is done, so that the click cannot clear it. With `edit_` as
            // context, the call is dropped if the field is destroyed first.
            QTimer::singleShot(0, edit_, [edit = edit_] { edit->selectAll(); });
        }
        // Events are only observed, never swallowed, so the box and its field behave normally.
        return false;
    }

private:
    QLineEdit* edit_;
    bool selectOnRelease_ = false;
};

// The cut source shows greyed, the copied one bold, with everything below it.
void SetSourceLook(QTreeWidgetItem* item, TopologyEditor::PasteMode mode, bool mark) {
    if (!item) return;
    // Unmarking clears both looks, whichever toggle made it.
    ForEachItem(item, [&](QTreeWidgetItem* x) {
        QFont font = x->font(0);
        font.setBold(mark && mode == TopologyEditor::PasteMode::Copy);
        x->setFont(0, font);
        // An empty brush returns the item to the tree's default text colour.
        x->setForeground(
            0, mark && mode == TopologyEditor::PasteMode::Cut ? QBrush(Qt::gray) : QBrush());
    });
}

}  // namespace

// ==== TopologyDlg ===============================================================================

TopologyDlg::TopologyDlg(CZinkoDoc& doc, QWidget* parent, std::filesystem::path libraryPath)
    : Dialog(kResource, parent),
      doc_(doc),
      libraryPath_(libraryPath.empty() ? AreaLibraryPath(doc.State()) : std::move(libraryPath)) {
    setWindowTitle("Topologie");
    auto* tree = Numbered(new QTreeWidget(this), kTree);
    tree->setHeaderHidden(true);
    tree->setMinimumSize(280, 320);

    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow("Name:", NameBox(this, kComboName));
    side->addLayout(form);
    // Makes the numbered buttons whose clicks OnCommand handles by `id`; `toggle` gives one that
    // stays pressed.
    auto button = [this](const char* text, int id, bool toggle = false) {
        auto* b = CommandButton(new QPushButton(text, this), id);
        b->setCheckable(toggle);
        // In a QDialog, push buttons are auto-default, so Enter could press one of these instead
        // of OK.
        b->setAutoDefault(false);
        return b;
    };
    side->addWidget(button("&Neu", kButtonNew));
    side->addWidget(button("Umbenennen", kButtonRename));
    side->addWidget(button("Löschen", kButtonDelete));
    side->addSpacing(8);
    side->addWidget(button("Ausschneiden", kToggleCut, true));
    side->addWidget(button("Kopieren", kToggleCopy, true));
    side->addWidget(button("Einfügen", kButtonPaste));
    side->addSpacing(8);
    side->addWidget(button("&Import...", kButtonImport));
    side->addWidget(button("&Export...", kButtonExport));
    side->addWidget(Numbered(new QCheckBox("Zeige Bereichs-Indizes", this), kCheckIndices));
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(tree, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(button("Info", kButtonInfo));
    bottom->addLayout(MakeOkCancelRow(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    connect(Control<QCheckBox>(kCheckIndices), &QCheckBox::toggled, this,
            [this](bool on) { RecaptionAreaItems(Control<QTreeWidget>(kTree), on); });
    auto* names = Control<QComboBox>(kComboName);
    connect(names, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    new SelectTextOnClick(names);
    // The name shown is the selected area's; a new area takes only a name typed or chosen.
    connect(names->lineEdit(), &QLineEdit::textEdited, this, [this] { nameGiven_ = true; });
    connect(names, &QComboBox::activated, this, [this] { nameGiven_ = true; });
}

TopologyDlg::~TopologyDlg() = default;

ProgramServices& TopologyDlg::Program() const {
    return doc_.Services();
}

bool TopologyDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The editor must exist before FillTree and SelectNode, which read its tree. The constructor's
    // connections are live earlier than this, which is why UpdateButtons checks for it.
    editor_ = std::make_unique<TopologyEditor>(doc_, libraryPath_);
    FillTree();
    SelectNode(&editor_->Tree());
    return true;
}

// The only place in this dialog that calls Apply.
void TopologyDlg::OnOK() {
    editor_->Apply();
    EndDialog(IDOK);
}

bool TopologyDlg::OnCommand(int id) {
    switch (id) {
        case kButtonNew:
            OnNew();
            return true;
        case kButtonRename:
            OnRename();
            return true;
        case kButtonDelete:
            OnDelete();
            return true;
        case kToggleCut:
        case kToggleCopy:
            OnToggle(id);
            return true;
        case kButtonPaste:
            OnPaste();
            return true;
        case kButtonImport:
            OnImport();
            return true;
        case kButtonExport:
            OnExport();
            return true;
        case kButtonInfo:
            if (onHelp) onHelp();
            return true;
        default:
            // The base class gets the ids not handled here, such as OK and Cancel.
            return Dialog::OnCommand(id);
    }
}

// --- the tree -----------------------------------------------------------------------------------

void TopologyDlg::AddItems(QTreeWidgetItem* parent, CLevel& node) {
    auto* tree = Control<QTreeWidget>(kTree);
    AreaTreeWidget control(tree);
    const bool withIndices = Control<QCheckBox>(kCheckIndices)->isChecked();
    auto* item = static_cast<QTreeWidgetItem*>(
        control.InsertItem(parent, node.GetCaption(withIndices), node.depth, node.depth, &node));
    for (const auto& child : node.children) AddItems(item, *child);
    item->setExpanded(true);
}

void TopologyDlg::FillTree() {
    auto* tree = Control<QTreeWidget>(kTree);
    // Clearing and filling would emit currentItemChanged and run OnSelectionChanged on a
    // half-built tree. Callers therefore select a node themselves afterwards.
    const QSignalBlocker quiet(tree);
    tree->clear();
    AddItems(nullptr, editor_->Tree());
}

CLevel* TopologyDlg::SelectedNode() const {
    return AreaOf(Control<QTreeWidget>(kTree)->currentItem());
}

void TopologyDlg::SelectNode(const CLevel* node) {
    auto* tree = Control<QTreeWidget>(kTree);
    {
        // The signal is blocked and the handler called directly, so it runs exactly once, even
        // when the item was already current and Qt would send nothing.
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(ItemOfArea(tree, node));
    }
    OnSelectionChanged();
}

// The names offered change with the depth, and the box shows the selected area's name.
void TopologyDlg::OnSelectionChanged() {
    // FillNames comes first because it keeps the old text in the field; ShowName then replaces it.
    FillNames();
    const CLevel* node = SelectedNode();
    ShowName(node ? AreaNameOf(*node) : std::string());
    UpdateButtons();
}

// The names offered are those of the depth a new child would have.
void TopologyDlg::FillNames() {
    const CLevel* node = SelectedNode();
    FillNameBox(Control<QComboBox>(kComboName),
                node ? editor_->LibraryNames(node->depth + 1)
                     : std::vector<std::pair<std::string, std::int32_t>>{});
}

// The name of the node's area; empty for the project and for an area without a name.
std::string TopologyDlg::AreaNameOf(const CLevel& node) const {
    if (node.depth == 0) return {};
    const CAreaMap* map = doc_.AreaMapOfDepth(node.depth);
    // The key is checked against 0 to 65535 before the cast, which could otherwise turn a value
    // such as -1 into some other area's key.
    const CArea* area = map && node.areaKey >= 0 && node.areaKey <= 0xFFFF
                            ? map->Lookup(static_cast<CAreaMap::Key>(node.areaKey))
                            : nullptr;
    return area ? area->name : std::string();
}

// The box shows the text selected, so that what the user types next replaces it.
void TopologyDlg::ShowName(const std::string& name) {
    auto* names = Control<QComboBox>(kComboName);
    names->setEditText(QStr(name));
    names->lineEdit()->selectAll();
    // Remembered so that OnNew can tell an untouched name from one the user entered.
    shownName_ = QStr(name);
    nameGiven_ = false;
}

TopologyEditor::PasteMode TopologyDlg::Mode() const {
    if (Control<QPushButton>(kToggleCut)->isChecked()) return TopologyEditor::PasteMode::Cut;
    if (Control<QPushButton>(kToggleCopy)->isChecked()) return TopologyEditor::PasteMode::Copy;
    return TopologyEditor::PasteMode::None;
}

// Has to run after each change of selection, toggles, source or name text. ButtonsFor makes the
// decision; this only passes it on to the controls.
void TopologyDlg::UpdateButtons() {
    if (!editor_) return;
    const TopologyButtons b = TopologyEditor::ButtonsFor(SelectedNode(), Mode(), source_);
    Control(kComboName)->setEnabled(b.name);
    Control(kButtonNew)->setEnabled(b.name);
    Control(kButtonRename)->setEnabled(b.rename);
    Control(kButtonDelete)->setEnabled(b.remove);
    Control(kToggleCut)->setEnabled(b.cut);
    Control(kToggleCopy)->setEnabled(b.copy);
    Control(kButtonPaste)->setEnabled(b.paste);
}

// Does nothing visible when no item belongs to `source_`. Unmarking must happen before `source_`
// is changed, or the old item would keep its look.
void TopologyDlg::MarkSource(bool mark) {
    SetSourceLook(ItemOfArea(Control<QTreeWidget>(kTree), source_), Mode(), mark);
}

// --- the buttons --------------------------------------------------------------------------------

void TopologyDlg::OnNew() {
    CLevel* node = SelectedNode();
    if (!node || node->depth >= CLevel::kMaxDepth) return;
    auto* names = Control<QComboBox>(kComboName);
    // With "Flur" shown and untouched, New creates an area without that name. If the user types
    // "Flur" again, the text equals `shownName_`, but `nameGiven_` is set and the name counts.
    const bool given = nameGiven_ || names->currentText() != shownName_;
    const std::string name = given ? StdStr(names->currentText()) : std::string();
    const std::int32_t key = editor_->ResolveName(node->depth + 1, name);
    CLevel* child = editor_->AddArea(*node, key);
    if (child) {
        // The new item goes under the current one, which stays selected, so several areas can be
        // added to the same parent in a row.
        AddItems(Control<QTreeWidget>(kTree)->currentItem(), *child);
        Control<QTreeWidget>(kTree)->currentItem()->setExpanded(true);
    }
    FillNames();
    ShowName({});  // ready for the next new area's name
    UpdateButtons();
}

void TopologyDlg::OnRename() {
    CLevel* node = SelectedNode();
    // Depth 0 is the project itself, which is not an area and cannot be renamed here.
    if (!node || node->depth == 0) return;
    // A rename offers names of the node's own depth, whereas New uses the depth below it.
    RenameAreaDlg dialog(node->GetCaption(false), editor_->LibraryNames(node->depth), this);
    dialog.name = AreaNameOf(*node);
    if (dialog.DoModal() != IDOK) return;
    editor_->Rename(*node, editor_->ResolveName(node->depth, dialog.name));
    // The node stays where it is, so changing the item's text is enough and the tree need not be
    // refilled.
    Control<QTreeWidget>(kTree)->currentItem()->setText(
        0, QStr(node->GetCaption(Control<QCheckBox>(kCheckIndices)->isChecked())));
    OnSelectionChanged();
}

void TopologyDlg::OnDelete() {
    CLevel* node = SelectedNode();
    if (!node || !node->parent) return;
    // Saved now, because `node` must not be touched after the deletion and the parent is selected
    // at the end.
    const CLevel* parent = node->parent;
    bool sourceGoes = false;
    // Climbs from the source to the root to see whether it is the deleted node or lies below it.
    // This must happen before DeleteArea, while the parent links are intact. With a source at
    // depth 3 inside a deleted area of depth 2, the second step finds the match.
    for (const CLevel* n = source_; n; n = n->parent) sourceGoes = sourceGoes || n == node;
    // When nothing was deleted, the tree, the toggles and the source stay as they were.
    if (!editor_->DeleteArea(*node)) return;
    if (sourceGoes) {
        Control<QPushButton>(kToggleCut)->setChecked(false);
        Control<QPushButton>(kToggleCopy)->setChecked(false);
        source_ = nullptr;
    }
    FillTree();
    // FillTree made new items with the plain look, so a source that survived has to be marked
    // again.
    MarkSource(true);
    SelectNode(parent);
}

void TopologyDlg::OnToggle(int id) {
    MarkSource(false);
    // Pressing a toggle makes the selected node the source; releasing it leaves none. The button
    // has already changed its state when this runs, so isChecked gives the new one.
    source_ = Control<QPushButton>(id)->isChecked() ? SelectedNode() : nullptr;
    MarkSource(true);
    UpdateButtons();
}

// Ends cut or copy. The look is removed first, as MarkSource still needs `source_` to find the
// item.
void TopologyDlg::EndPaste() {
    MarkSource(false);
    Control<QPushButton>(kToggleCut)->setChecked(false);
    Control<QPushButton>(kToggleCopy)->setChecked(false);
    source_ = nullptr;
}

void TopologyDlg::OnPaste() {
    CLevel* target = SelectedNode();
    if (!target || !source_) return;
    if (Mode() == TopologyEditor::PasteMode::Copy) {
        editor_->PasteCopy(*source_, *target);
    } else if (Mode() == TopologyEditor::PasteMode::Cut) {
        editor_->PasteCut(*source_, *target);
    }
    EndPaste();
    FillTree();
    // The target is selected again in the refilled tree, and this also updates the buttons now
    // that no source is left.
    SelectNode(target);
}

void TopologyDlg::OnImport() {
    if (ShowMessage(UiOf(doc_.Services()), topology_text::kImportQuestion,
                    MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    FileDialogOptions options;
    options.toolkitDialog = true;
    const QString file = OpenFileName(this, "Öffnen", QString(), TopologyFilter(), options);
    if (file.isEmpty()) return;
    // `source_` points into the tree the import is about to change, so it is dropped beforehand.
    // It stays dropped if the import then fails.
    EndPaste();
    if (!editor_->Import(StdStr(file))) return;
    FillTree();
    SelectNode(&editor_->Tree());
}

void TopologyDlg::OnExport() {
    FileDialogOptions options;
    options.defaultSuffix = "top";
    // Suggests the name derived from the document's title with ".top" added; an empty result means
    // that the user cancelled.
    const QString file =
        SaveFileName(this, "Speichern unter", QStr(DefaultTopologyName(doc_.title) + ".top"),
                     TopologyFilter(), {}, options);
    if (file.isEmpty()) return;
    editor_->Export(StdStr(file));
}

// ==== RenameAreaDlg =============================================================================

RenameAreaDlg::RenameAreaDlg(const std::string& caption,
                             const std::vector<std::pair<std::string, std::int32_t>>& names,
                             QWidget* parent)
    : Dialog(kResource, parent) {
    setWindowTitle(QStr(Format(LoadString(topology_text::kRenameCaption), caption)));
    auto* box = NameBox(this, kComboName);
    // Only fills the list; the text field gets its content from `name` in DoDataExchange.
    FillNameBox(box, names);
    auto* form = new QFormLayout;
    form->addRow("Name:", box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(MakeOkCancelRow());
}

// Connects the field with `name`, which OnRename sets before DoModal and reads after OK. The
// length limit is the same one NameBox sets on the field.
void RenameAreaDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kComboName, name);
    dx.MaxChars(name, TopologyDlg::kMaxNameChars);
}

// ==== the command ===============================================================================

void RunTopologyDialog(CZinkoDoc& doc, CMainFrame& frame) {
    TopologyDlg dialog(doc, &frame);
    dialog.onHelp = [&frame] { frame.Router().Execute(cmd::kHelp); };
    // Taken before the dialog opens, as the state to compare with after OK.
    const std::vector<std::uint8_t> before = doc.WriteProjectBytes();
    if (dialog.DoModal() != IDOK) return;
    frame.ShowAreaBar(true);
    frame.RefreshAreaTree();
    frame.View()->UpdateAllViews();
    // An OK that changed no area leaves nothing to save and no undo step.
    if (doc.WriteProjectBytes() != before) PushUndoSnapshot(doc.Services(), false);
}
