#pragma once
// The plan itself: one item per component at its stored place, with its icon and its name, on a
// plan of 20000 x 10000 pixels (10000 x 5000 at the 50 % zoom). The user drags devices, renames
// them in place, draws connections and manual routes, rubber-bands group frames, moves and sizes
// the background picture and the frames, and double-clicks a device to switch it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "model/PlanDecorations.h"

class CComp;
class CZinkoDoc;
class CZinkoView;
class QLineEdit;

class CPlanListCtrl : public QWidget, public NoteWindowParent {
    Q_OBJECT
public:
    static constexpr int kPlanWidth = 20000;
    static constexpr int kPlanHeight = 10000;
    // Items keep this far inside the plan.
    static constexpr int kEdgeMargin = 8;
    static constexpr int kMaxLabelChars = 21;
    static constexpr std::uint32_t kBlockPlace = 1u << 22;
    static constexpr std::uint32_t kBlockName = 1u << 11;
    static constexpr std::uint32_t kGroupFrameColour = 0xE6D8AD;  // blue-green-red order

    explicit CPlanListCtrl(CZinkoView* view);
    ~CPlanListCtrl() override;

    void SetDocument(CZinkoDoc* doc) { doc_ = doc; }
    CZinkoDoc* Document() const { return doc_; }

    // --- items ---
    bool AddComp(CComp* comp);
    // Takes the component off the plan and out of the project.
    bool DeleteComp(CComp* comp, bool alsoInOthers, bool recompute);
    void RemoveAllComps();
    // Drops the component's item (the document deletes the component itself).
    void ForgetComp(const CComp& comp);
    // Device context menu (PlanTestOperation.cpp): "Testbetrieb" opens the component's test
    // operation settings, whose OK starts it; "Testbetrieb beenden" ends the component's.
    void OnTestOperation(CComp& comp);
    void OnEndTestOperation(CComp& comp);
    CComp* FindItemByCompId(std::uint32_t id, int* index = nullptr) const;
    CComp* GetDragComp() const;
    bool UpdateCompIcon(const CComp& comp);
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
    QRect PlanArea() const { return rect(); }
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
    const std::vector<CComp*>& Selection() const { return selection_; }
    // Selection mode allows several selected items; otherwise one at most.
    void SetMultipleSelection(bool multiple);
    bool MultipleSelection() const { return multiple_; }

    // --- label editing ---
    void EditLabel(int item);
    bool IsEditingLabel() const { return labelEdit_ != nullptr; }
    // Ends the edit with the text (nothing: cancelled). Returns whether the name was taken.
    bool EndLabelEdit(std::optional<QString> text);
    // Moves the icon so that its label stays inside the plan.
    void EnsureLabelRoom(int item);

    // --- placement pick ---
    // Lets the user click a place on the plan with a cross cursor; false (and 0, 0) when Escape
    // or a right click cancelled.
    bool WaitForPlacementClick(QPoint& point, bool clip);
    bool PlacementCancelled() const { return placementCancelled_; }

    // --- NoteWindowParent ---
    std::unique_ptr<NoteWindow> CreateNoteWindow(CNotiz& note) override;

    // Hooks of the operations that come with the connection and routing parts of the program.
    // ConnectDevices (A, A's right half, B, B's right half).
    std::function<void(CComp&, bool, CComp&, bool)> connectDevices;
    // AddRouteSegment (from, from's right half, to, to's right half).
    std::function<void(CComp&, bool, CComp&, bool)> addRouteSegment;
    // Paints the lines of the line-display mode and the manual route.
    std::function<void(QPainter&)> paintLines;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    void FinishGroupFrame();
    void FinishRubberBand();
    void CancelDrag();
    bool RightHalf(int item, QPoint point) const;
    void SyncSelection();
    void UpdateAllViews();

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
    int labelItem_ = -1;
    int labelCandidate_ = -1;  // a selected item whose label was clicked
    QPoint lastUpPoint_;
    QPoint downScroll_;

    // Rubber bands of group-frame mode and of selection mode.
    std::optional<QRect> band_;
    bool bandIsFrame_ = false;
    // Tracker of the picture or of a frame being moved or sized.
    Tracking tracking_ = Tracking::None;
    CGroupFrame* trackedFrame_ = nullptr;
    CPlanTracker::Handle trackHandle_ = CPlanTracker::Middle;
    QRect trackStart_;
    QRect trackRect_;

    // The background picture converted for drawing; empty until the next paint needs it.
    mutable std::optional<QImage> pictureImage_;

    bool placing_ = false;
    bool placementCancelled_ = false;
    QPoint placementPoint_;
};
