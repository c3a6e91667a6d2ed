#pragma once
// The plan itself: one item per component at its stored place, with its icon and its name, on a
// plan of 20000 x 10000 pixels (10000 x 5000 at the 50 % zoom). The user drags devices, renames
// them in place, draws connections and manual routes, rubber-bands group frames, moves and sizes
// the background picture and the frames, and double-clicks a device to switch it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "dialogs/DeviceDialogRegistry.h"
#include "model/LoadBlocks.h"
#include "model/PlanDecorations.h"
#include "routing/ManualRoute.h"
#include "routing/PlanLineSets.h"

class CComp;
class ConnectChoices;
class CZinkoDoc;
class CZinkoView;
class PopupMenu;
class QLineEdit;
class WindowCommit;
struct ProgramServices;
struct ProgramState;
struct WindowReach;
enum class DialogEnd;
namespace devicesettings {
struct FollowUp;
struct SettingsRule;
struct SheetPlan;
}  // namespace devicesettings

// Where a drag of devices from the plan may end outside it (the area-tree bar).
class PlanDropTarget {
public:
    virtual ~PlanDropTarget() = default;
    // The cursor is at the screen point while devices are dragged: true when it is over the target.
    virtual bool DragOver(QPoint globalPoint) = 0;
    // The drag ends at the screen point with the dragged devices: true when the target took them.
    virtual bool Drop(QPoint globalPoint, const std::vector<CComp*>& comps) = 0;
    // The drag ended elsewhere or was cancelled.
    virtual void DragEnd() = 0;
};

class CPlanListCtrl : public QWidget, public NoteWindowParent, public DevicePlan {
    Q_OBJECT
public:
    static constexpr int kPlanWidth = 20000;
    static constexpr int kPlanHeight = 10000;
    // Items keep this far inside the plan.
    static constexpr int kEdgeMargin = 8;
    static constexpr int kMaxLabelChars = 21;
    static constexpr std::uint32_t kGroupFrameColour = 0xE6D8AD;  // blue-green-red order

    explicit CPlanListCtrl(CZinkoView* view);
    ~CPlanListCtrl() override;

    void SetDocument(CZinkoDoc* doc) { doc_ = doc; }
    CZinkoDoc* Document() const { return doc_; }
    // The set the plan runs under: its document's, or its view's before it has one.
    ProgramServices& ServicesOfPlan() const;
    ProgramState& StateOfPlan() const;

    // --- items ---
    bool AddComp(CComp* comp);
    // Takes the component off the plan and out of the project.
    bool DeleteComp(CComp* comp, bool alsoInOthers, bool recompute);
    void RemoveAllComps();
    // Drops the component's item and whatever else the plan held of it (the document deletes
    // the component itself).
    void ForgetComp(const CComp& comp);
    // The document's components were replaced (new, open, undo, redo, import): the items, the
    // selection, gestures, the manual route and the highlight go.
    void ForgetAllComps();
    // Device context menu (PlanTestOperation.cpp): "Testbetrieb" opens the component's test
    // operation settings, whose OK starts it; "Testbetrieb beenden" ends the component's.
    void OnTestOperation(CComp& comp);
    void OnEndTestOperation(CComp& comp);
    CComp* FindItemByCompId(std::uint32_t id, int* index = nullptr) const override;
    CComp* GetDragComp() const;
    bool UpdateCompIcon(const CComp& comp) override;
    int ItemCount() const { return static_cast<int>(items_.size()); }
    CComp* ItemComp(int item) const;

    // --- geometry, at the plan's current zoom ---
    int IconSize() const;
    QPoint ItemPosition(int item) const;  // top left of the icon
    QRect ItemIconRect(int item) const;   // the icon's cell, 8 pixels wider on each side
    QRect ItemLabelRect(int item) const;
    QRect ItemBounds(int item) const;
    // The item under the point (-1: none); onLabel tells whether the label was hit.
    int HitTest(QPoint point, bool* onLabel = nullptr) const;
    // The whole plan at full size, whatever the zoom: places picked at 50 % are converted to full
    // size before they are checked against it.
    static QRect FullSizeArea() { return QRect(0, 0, kPlanWidth, kPlanHeight); }
    // Resizes the plan for the zoom and takes the zoom's icon size and font.
    void ApplyZoom();
    // The background picture is converted for drawing again at the next paint.
    void ForgetPictureImage();

    // --- selection ---
    bool IsItemSelected(int item) const;
    void SelectItem(int item, bool select);
    void ClearItemSelection();
    void SelectComp(std::uint32_t id);
    // The components selected in selection mode.
    bool IsInSelection(const CComp* comp) const;
    const std::vector<CComp*>& Selection() const override { return selection_; }
    // The program-wide selection mode (PlanModes.h), as the device dialogs ask for it.
    bool InSelectionMode() const override;
    // Selection mode allows several selected items; otherwise one at most.
    void SetMultipleSelection(bool multiple);
    bool MultipleSelection() const { return multiple_; }

    // --- label editing ---
    void EditLabel(int item);
    bool IsEditingLabel() const { return labelEdit_ != nullptr; }
    // Ends the edit with the text (nothing: cancelled). Returns whether the name was taken.
    bool EndLabelEdit(std::optional<QString> text);
    // Ends an edit under way as Enter does; false when the typed name was refused as too long.
    bool TakeLabelEdit();
    // The same for a command that stops on a refused name (closing, "Neu", "Speichern", ...): a
    // name refused as too long keeps its edit open with the typed text, so that the user can
    // shorten it.
    bool TakeLabelEditOrKeepRefused();
    // Moves the icon so that its label stays inside the plan.
    void EnsureLabelRoom(int item);
    // The same after the component (shown by `item`) took `newName`; the views follow a move.
    void EnsureLabelRoom(CComp& comp, int item, const std::string& newName);

    // --- placement pick ---
    // Lets the user click a place on the plan with a cross cursor; false (and 0, 0) when Escape
    // or a right click cancelled.
    bool WaitForPlacementClick(QPoint& point, bool clip);
    bool PlacementCancelled() const { return placementCancelled_; }

    // --- device settings and device actions (PlanDeviceSettings.cpp, PlanDeviceActions.cpp) ---
    // The settings dialog or sheet of the component's kind; after OK the blocks it changed are
    // marked for loading, "OK + Laden" arms the load of this one device, the icon and the views
    // are refreshed and an undo copy is taken, as the kind asks.
    void OpenDeviceSettings(CComp& comp);
    // Reads the device's software version over the radio: a VersionCheckResult, and for a
    // changed version the version read.
    int CheckDeviceVersion(CComp& comp, std::string& versionText);
    // The OEM parameters (the Divo-Zovavez: its energy-archive transfer).
    void OpenDeviceOemSettings(CComp& comp);
    // The transceiver settings and registers, and the radio test values.
    void OpenRfSettings(CComp& comp);
    void OpenRfRegisters(CComp& comp);
    void OpenRadioTestValues(CComp& comp);
    // Shows the component's tables and block masks in the information dialog.
    void DeviceInfoText(CComp& comp);
    // Warns of what deleting the component (null: the selection) breaks; true for "Ja".
    bool ConfirmDeleteDevices(const CComp* comp, int consequences);
    // The network set-up of the energy meter interface, the Redir Irorodavev and the Ethernet CI.
    void InitNetworkDevice(CComp& comp);

    // --- the device context menu (PlanDeviceMenu.cpp) ---
    // Builds the component's menu at the click point (client coordinates), lets the user choose
    // and carries the command out; the command marks the project modified where it changed it.
    void ShowDeviceMenu(CComp& comp, QPoint point);
    // The menu's entries for the component with the gateway interface open or not.
    void BuildDeviceMenu(PopupMenu& menu, const CComp& comp, bool gatewayOpen) const;
    // Opens the function dialogs of the actuator kinds that the sensor channel reaches among the
    // selection (`selection`: used in its place while the dialogs run); whether they changed
    // the project.
    bool EditGroupFunctions(CComp& sensor, int channel,
                            const std::vector<CComp*>* selection = nullptr);
    // --- reception values and routing entries by hand (PlanRoutingTables.cpp) ---
    // The link-quality dialog for the component; the values it writes are taken over at once.
    // After OK with its reverse-direction flag they are mirrored into the other devices; the
    // views are updated and an undo copy is taken; the plan gets the focus back.
    void EditLinkQuality(CComp& comp);
    // The routing-entry editor for the component; what it applied is redrawn and kept for undo.
    void EditRoutingEntries(CComp& comp);

    // --- NoteWindowParent ---
    std::unique_ptr<NoteWindow> CreateNoteWindow(CNotiz& note) override;
    // The user closed the note's window with "Ja": the note leaves the project.
    void DeleteNote(CNotiz& note);

    // Hooks of the operations that come with the connection and routing parts of the program.
    // ConnectDevices (A, A's right half, B, B's right half).
    std::function<void(CComp&, bool, CComp&, bool)> connectDevices;
    // AddRouteSegment (from, from's right half, to, to's right half).
    std::function<void(CComp&, bool, CComp&, bool)> addRouteSegment;
    // Paints the lines of the line-display mode and the manual route.
    std::function<void(QPainter&)> paintLines;
    // Tells the status bar what the line being drawn takes; an empty text ends the telling.
    std::function<void(const QString&)> showGestureStatus;

    // --- lines, picking and the manual route (PlanLines.cpp, PlanManualRoute.cpp) ---
    // Where lines meet the component's icon (see ConnectionPoint); channel -1: the plain point.
    // The origin for a component that is not on the plan.
    QPoint GetConnectionPoint(const CComp& comp, bool centre, int channel) const;
    // Finds the connection line at the point (view modes 1 and 6 show them): the number of lines
    // hit; with several the user picks one in "Verbindung auswählen", and cancelling gives the
    // negated count. item and entry receive the hit line's receiving item and the index of its
    // entry in that component's sensor table.
    int DrawConnections(QPoint at, int* item, int* entry);
    // The index of the manual route's segment at the point, -1 for none (several: the user picks
    // one, -1 when he cancels).
    int DrawManualRoute(QPoint at);
    // A segment of the manual route (see ManualRoute::AddSegment); false when refused.
    bool AddRouteSegment(CComp* from, int fromChannel, CComp* to, int toChannel);
    void ClearRouteSegments();
    void RemoveRouteSegment(int index);
    void RemoveRouteSegmentsAt(const CComp* device);
    // ENTER in manual routing mode: the route becomes connections.
    void CommitManualRoute();
    std::span<const CConnection> RouteSegments() const { return route_.Segments(); }
    // The connect operation in its check-only mode, asked by the commit for every chain.
    ConnectionCheck checkConnection;
    // Leaves manual routing mode as the document's command does.
    std::function<void()> leaveManualRouting;
    // --- connecting devices (PlanConnect.cpp) ---
    // The connect operation behind the connection gesture, asking its questions with the
    // plan's menus and dialogs.
    void InstallConnectOperation();
    // For a sender to the Divo-Zovavez's time and date: its slot holding it; else the highest
    // free slot 99..1; -1 when none is free.
    int FindAssignmentNumber(const CComp& device) const;
    bool HasSensorOfType(const CComp& comp, int type) const;
    CComp* FindSensorCompOfType(const CComp& comp, int type) const;
    int FindSensorDataPointOfType(const CComp& comp, int type) const;
    // "Neu berechnen" of one connection; the result is told.
    bool RecalcConnection(CComp& sender, std::uint32_t channel, CComp& receiver,
                          std::uint32_t dataPoint);
    // The connect operation on one pair with the plan's questions in force (ConnectDevices).
    int ConnectPair(CComp& sender, int& senderChannel, CComp& receiver, int& receiverChannel);
    // The plan's answers to the connect operation's questions.
    ConnectChoices& ConnectQuestions() const { return *connectChoices_; }

    // --- right-button menus and plan housekeeping (PlanMenus.cpp, PlanSelectionMenu.cpp) ---
    // The menu of the connection line at the point; false when no line was hit.
    bool ShowConnectionMenu(QPoint point);
    // With the router display: the menu of the line between two routers at the point; false
    // when none was hit.
    bool ShowRouteMenu(QPoint point);
    void ShowBackgroundMenu(QPoint point);
    // Selection mode: the menu for the selected group, opened on the clicked component; false
    // when its command left the project as it was. A command that changed it marks it itself.
    bool ShowSelectionMenu(CComp& clicked, QPoint point);
    bool HasSeveralSelectedItems() const;
    // The rectangle shifted into the part of the plan in sight (right, left, bottom, top).
    QRect KeepRectVisible(QRect rect) const;
    // Scrolls the view to where the items begin (the origin when that is in sight already).
    void ScrollToItems();
    // The view scrolled by `delta` during a drag: the drag image or the line follows the mouse.
    void FollowAutoScroll(QPoint delta);
    // A new project note at the point (at the plan's zoom); the notes are shown.
    void CreateNoteAt(QPoint point);
    // Runs a command of the document's menu (the document's commands set it).
    std::function<void(int)> runDocCommand;
    // The target a drag of devices may end on besides the plan; null for none.
    PlanDropTarget* dropTarget = nullptr;

    // What a drag or gesture does now (for tests and the plan's housekeeping).
    int DragItem() const { return dragItem_; }
    int ConnectSource() const { return connectSource_; }

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The message of a name too long for the plan; the edit keeps its text meanwhile.
    void TellLabelTooLong();
    friend class DeviceMenuCommands;
    struct Item {
        CComp* comp;
        QPoint position;  // shown
        bool selected = false;
    };
    enum class Tracking { None, Picture, Frame };

    // Button down steps.
    bool PressOnTracker(QPoint point);
    bool IsItemEditable(int item) const;
    void StartConnect(int item, QPoint point);
    void StartDrag(int item, QPoint point);
    void PressInGroupFrameMode(QPoint point);
    void SelectOnPress(int item, Qt::KeyboardModifiers modifiers);
    // Mouse move and button up steps.
    QRect VisibleArea() const;
    void ReleaseConnect(int item, QPoint point, bool manual);
    void DropSingle(QPoint point);
    void DropSelection(QPoint point);
    void FinishTracker();
    // The frame the tracker moves or sizes, while the project still holds it; null otherwise.
    CGroupFrame* TrackedFrame() const;
    // A tracker, rubber band or pending selection drag ends without effect.
    void CancelLeftGesture();
    // The icon drag ends without a drop: the drop target lets go of its highlight.
    void AbandonDrag();
    void FinishGroupFrame();
    void FinishRubberBand();
    void CancelDrag();
    // The cursor a tracker of the picture or of a selected frame shows at the point.
    std::optional<Qt::CursorShape> TrackerCursorAt(QPoint point) const;
    bool DropOnTarget(QPoint globalPoint);
    bool RightHalf(int item, QPoint point) const;
    // The line being drawn ends, drawn to its end or not.
    void EndConnectGesture();
    // A two-channel device's icon in connection mode: the channels' halves, the one a line
    // under way takes filled.
    void DrawChannelHalves(QPainter& p, int item) const;
    void SyncSelection();
    // "Routing zeigen" ends: back to all connections.
    void ForgetShownRoute();
    void UpdateAllViews();
    // The same after a device window's OK, painting again only what the window could change.
    void UpdateViewsAfterWindow(const WindowCommit& commit);
    // What a window's OK changed of the plan: the items of the devices it reached, and the other
    // items that came, went, moved or changed their selection.
    struct ItemsChanged {
        QRect reached;
        QRegion elsewhere;
    };
    std::optional<ItemsChanged> RemakeAllItems(const std::function<bool(std::uint32_t)>& inReach);
    std::optional<ItemsChanged> RemakeReachedItems(const WindowCommit& commit);
    // Whether the plan's lines reach beyond the devices they join (the routing and reception
    // views).
    bool LinesReachFar() const;
    // The item's icon and the widest label it can have: what it covers whatever its name.
    QRect ItemArea(QPoint position) const;
    // The area of the lines from the devices a window reached to devices outside its reach, and
    // of those it took away (a line between two reached devices lies in the box around their
    // items, which the caller paints with it).
    QRect LinesLeavingReach(const WindowCommit& commit,
                            const std::function<bool(std::uint32_t)>& inReach) const;
    // Asks for a paint of the area (of the whole plan), unless the items are being made anew for
    // a window's OK, which paints only what changed.
    void PaintArea(const QRect& area);
    void PaintWhole();

    // Lines and the manual route.
    // The plan's items with what the view restricts the lines to.
    PlanScene Scene() const;
    // The lines of the view filter: connections (1, 6), routing paths (2, 5), reception (3, 4),
    // the route of one connection (7).
    void DrawLines(QPainter& p);
    void DrawConnections(QPainter& p, bool attentionOnly) const;
    void DrawRoutingPaths(QPainter& p, bool badOnly) const;
    void DrawReception(QPainter& p, bool all) const;
    void DrawConnectionRoute(QPainter& p);
    void DrawLineSet(QPainter& p, const std::vector<PlanLine>& lines) const;
    void DrawGesturePath(QPainter& p) const;
    void DrawManualRoute(QPainter& p) const;
    void ShowRepeaters(const std::vector<CComp*>& repeaters);
    // Lets the user pick one of several lines; the index in `hits`, -1 when he cancels.
    int ChooseLine(const std::vector<const PlanLine*>& hits, bool segments);
    // Right button and keys of manual routing mode; true when the event was taken.
    bool RightButtonDown(QPoint point);
    void ShowPlanMenus(QPoint point);
    void RunBackgroundCommand(int command, QPoint point);
    void RunFrameCommand(int command, CGroupFrame& frame);
    bool OpenSelectionMenu(CComp& clicked, QPoint point);
    // Escape outside manual routing: a drag ends, or the route or highlight shown goes.
    void EscapeKey();
    // Commands of the selection menu (PlanSelectionMenu.cpp).
    void AssignSelectionArea(int value);
    void CopySelection();
    // Whether the function windows changed the project.
    bool ConfigureMultiSwitch(CComp& sensor);
    // Whether the group window changed the project.
    bool ConfigureGroupBasicSettings(CComp& clicked);
    bool RunGroupWindow(CComp& clicked, const devicesettings::SettingsRule& rule);
    void RemoveSelection();
    void LoadSelectionChanges();
    void LoadSelectionBasicSettings();
    bool ManualRoutingKey(int key);
    void LeaveManualRouting();
    ManualRoute route_;
    QPoint lastRightClick_;
    // Device dialogs (PlanDeviceSettings.cpp): what follows an accepted dialog, and the sheets.
    // `commit` holds the devices as the window found them: it alone marks what the window changed
    // and answers whether an undo step is taken.
    void FinishDeviceDialog(CComp& comp, const devicesettings::FollowUp& followUp, DialogEnd end,
                            WindowCommit& commit);
    void RunSettingsDialog(CComp& comp, const devicesettings::SettingsRule& rule);
    // What a device's window can change: the device and the devices linked with it, and in
    // selection mode the selected devices, which its window sets up alike.
    WindowReach DeviceWindowReach(const CComp& comp) const;
    void RunSettingsSheet(CComp& comp, const devicesettings::SheetPlan& plan,
                          const devicesettings::FollowUp& followUp);
    void InitMeterKey(CComp& comp);

    // Drawing.
    void DrawPicture(QPainter& p) const;
    void DrawItems(QPainter& p, const QRect& exposed) const;
    void DrawItem(QPainter& p, int item) const;
    void DrawFrames(QPainter& p) const;
    void DrawTracker(QPainter& p, const QRect& r) const;
    void DrawDragImage(QPainter& p) const;

    QFont LabelFont() const;
    // Longer names are cut with an ellipsis on the plan (the name itself stays whole).
    static constexpr int kMaxLabelWidthFull = 124;
    static constexpr int kMaxLabelWidthHalf = 62;
    int MaxLabelWidth() const;
    int LabelWidth(const CComp& comp) const;
    // A label's width before the cap: its text measured in the label font, plus the margins.
    int FullLabelWidth(const CComp& comp) const;
    int LabelHeight() const;
    // The label font's measures, kept while the font stays: every text is measured once.
    struct LabelMeasures {
        // The document's font they were taken with (its face, size and weight); none: the
        // plan's own font, before a document.
        std::optional<std::tuple<std::string, int, int>> source;
        QFont font;
        int height = 0;
        std::unordered_map<std::string, int> widths;  // by the name as the project keeps it
    };
    const LabelMeasures& LabelMeasuresNow() const;
    QPoint ShownPosition(const CComp& comp) const;

    CZinkoView* view_;
    CZinkoDoc* doc_ = nullptr;
    std::vector<Item> items_;
    std::vector<CComp*> selection_;
    bool multiple_ = false;

    int connectSource_ = -1;
    bool sourceRightHalf_ = false;
    std::vector<QPoint> path_;
    int grabOffsetX_ = 32;
    int grabOffsetY_ = 32;
    int dragItem_ = -1;
    QPoint dragPoint_;
    QPoint pressPoint_;
    int hotspotX_ = 0;
    int hotspotY_ = 0;
    bool multiDrag_ = false;
    int pendingMultiDrag_ = -1;  // item pressed in selection mode until the drag starts
    QString savedLabel_;
    QLineEdit* labelEdit_ = nullptr;
    bool tellingLabelRefused_ = false;  // the edit loses the focus to the message meanwhile
    int labelItem_ = -1;
    int labelCandidate_ = -1;  // a selected item whose label was clicked
    QPoint lastUpPoint_;
    QPoint downScroll_;

    // Rubber bands of group-frame mode and of selection mode.
    std::optional<QRect> band_;
    bool bandIsFrame_ = false;
    // Tracker of the picture or of a frame being moved or sized.
    Tracking tracking_ = Tracking::None;
    // Compared only, never followed: TrackedFrame() looks it up among the project's frames.
    const CGroupFrame* trackedFrame_ = nullptr;
    CPlanTracker::Handle trackHandle_ = CPlanTracker::Middle;
    QRect trackStart_;
    QRect trackRect_;

    // The background picture converted for drawing; empty until the next paint needs it.
    mutable std::optional<QImage> pictureImage_;
    mutable std::optional<LabelMeasures> labelMeasures_;
    bool paintsHeld_ = false;  // the items are being made anew for a window's OK

    std::unique_ptr<ConnectChoices> connectChoices_;

    bool placing_ = false;
    bool pickWaiting_ = false;  // a WaitForPlacementClick runs
    bool placementCancelled_ = false;
    QPoint placementPoint_;
};
