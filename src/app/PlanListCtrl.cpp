#include "app/PlanListCtrl.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "app/DocCommands.h"
#include "app/NotizDlg.h"
#include "app/PlanGeometry.h"
#include "app/PlanModes.h"
#include "app/ShellStrings.h"
#include "app/SwitchTelegrams.h"
#include "app/TextDialogs.h"
#include "app/ZinkoView.h"
#include "comm/DocLoad.h"
#include "images/WindowCommit.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "routing/ConnectChoices.h"
#include "ui/Controls.h"
#include "ui/DeviceIcons.h"
#include "ui/FieldLetters.h"
#include "ui/IdleDriver.h"

namespace {

constexpr int kCellMargin = 8;   // the icon's cell is this much wider on each side
constexpr int kLabelGap = 2;
constexpr int kFrameMinSize = CGroupFrame::kMinSize;

QFont PlanQFont(const DocumentFont& font) {
    QFont result(QStr(font.face));
    // Where the narrow face is missing, its stand-in is narrowed.
    if (font.face.find("Narrow") != std::string::npos) result.setStretch(QFont::Condensed);
    result.setPointSizeF(font.tenthPoints / 10.0);
    result.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    return result;
}

QFont PlanQFont(const PlanFont& font) {
    QFont result(QStr(font.face));
    result.setPointSizeF(font.points);
    result.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    result.setUnderline(font.underline);
    return result;
}

// Moves the rectangle into the area (as far as it fits).
QRect MovedInto(QRect r, const QRect& area) {
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

// The trackers' grips reach this far around the rectangle.
constexpr int kGrip = CPlanTracker::kDefaultHandleSize;

bool IsOnTracker(const QRect& r, QPoint point) {
    return r.adjusted(-kGrip, -kGrip, kGrip, kGrip).contains(point);
}

CPlanTracker::Handle TrackerHandleAt(const QRect& r, QPoint point) {
    const QPoint handles[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(),
                              {r.center().x(), r.top()}, {r.right(), r.center().y()},
                              {r.center().x(), r.bottom()}, {r.left(), r.center().y()}};
    for (int i = 0; i < 8; ++i) {
        if ((point - handles[i]).manhattanLength() <= kGrip) return static_cast<CPlanTracker::Handle>(i);
    }
    return CPlanTracker::Middle;
}

Qt::CursorShape TrackerCursor(CPlanTracker::Handle handle) {
    switch (handle) {
        case CPlanTracker::TopLeft:
        case CPlanTracker::BottomRight: return Qt::SizeFDiagCursor;
        case CPlanTracker::TopRight:
        case CPlanTracker::BottomLeft: return Qt::SizeBDiagCursor;
        case CPlanTracker::Top:
        case CPlanTracker::Bottom: return Qt::SizeVerCursor;
        case CPlanTracker::Left:
        case CPlanTracker::Right: return Qt::SizeHorCursor;
        case CPlanTracker::Middle: break;
    }
    return Qt::SizeAllCursor;
}

QImage PictureImage(const Bitmap& bitmap) {
    const BitmapDescription& d = bitmap.description;
    if (!IsSupportedBitmapDescription(d)) return {};
    if (bitmap.bits.size() < static_cast<std::size_t>(d.bytesPerLine) * static_cast<std::size_t>(d.height))
        return {};
    QImage::Format format = QImage::Format_Invalid;
    if (d.bitsPerPixel == 32) format = QImage::Format_RGB32;
    if (d.bitsPerPixel == 24) format = QImage::Format_BGR888;
    if (format == QImage::Format_Invalid) return {};
    return QImage(bitmap.bits.data(), d.width, d.height, d.bytesPerLine, format).copy();
}

}  // namespace

CPlanListCtrl::CPlanListCtrl(CZinkoView* view) : QWidget(view), view_(view) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    ApplyZoom();
    paintLines = [this](QPainter& p) { DrawLines(p); };
    addRouteSegment = [this](CComp& from, bool fromRight, CComp& to, bool toRight) {
        AddRouteSegment(&from, fromRight ? 1 : 0, &to, toRight ? 1 : 0);
    };
    InstallConnectOperation();
}

CPlanListCtrl::~CPlanListCtrl() = default;

ProgramServices& CPlanListCtrl::ServicesOfPlan() const {
    return view_->Services();
}

ProgramState& CPlanListCtrl::StateOfPlan() const {
    return ServicesOfPlan().State();
}

// --- items --------------------------------------------------------------------------------------

CComp* CPlanListCtrl::ItemComp(int item) const {
    return item >= 0 && item < ItemCount() ? items_[static_cast<std::size_t>(item)].comp : nullptr;
}

QFont CPlanListCtrl::LabelFont() const {
    if (!doc_) return font();
    return PlanQFont(Modes(StateOfPlan()).zoom50 ? doc_->smallFont : doc_->mainFont);
}

int CPlanListCtrl::IconSize() const {
    return Modes(StateOfPlan()).zoom50 ? kSmallIconSize : kLargeIconSize;
}

int CPlanListCtrl::MaxLabelWidth() const {
    return Modes(StateOfPlan()).zoom50 ? kMaxLabelWidthHalf : kMaxLabelWidthFull;
}

const CPlanListCtrl::LabelMeasures& CPlanListCtrl::LabelMeasuresNow() const {
    // The font is told by the document's description of it: a QFont is made only when it changed.
    const DocumentFont* described =
        doc_ ? (Modes(StateOfPlan()).zoom50 ? &doc_->smallFont : &doc_->mainFont) : nullptr;
    const auto sameFont = [&](const LabelMeasures& measures) {
        if (!described) return !measures.source && measures.font == font();
        return measures.source &&
               *measures.source == std::tie(described->face, described->tenthPoints,
                                            described->weight);
    };
    // Names come and go with renames: the texts no item shows any more are dropped now and then.
    const std::size_t devices = doc_ ? doc_->comps.size() : 0;
    const std::size_t texts = 2 * devices + 1024;
    if (!labelMeasures_ || !sameFont(*labelMeasures_) || labelMeasures_->widths.size() > texts) {
        QFont font = LabelFont();
        const int height = QFontMetrics(font).height();
        labelMeasures_ = LabelMeasures{{}, std::move(font), height, {}};
        if (described)
            labelMeasures_->source.emplace(described->face, described->tenthPoints,
                                           described->weight);
    }
    return *labelMeasures_;
}

int CPlanListCtrl::FullLabelWidth(const CComp& comp) const {
    const LabelMeasures& measures = LabelMeasuresNow();
    std::string name = comp.GetName();
    if (const auto known = measures.widths.find(name); known != measures.widths.end())
        return known->second;
    const int width = QFontMetrics(measures.font).horizontalAdvance(QStr(name)) + 4;
    labelMeasures_->widths.emplace(std::move(name), width);
    return width;
}

int CPlanListCtrl::LabelWidth(const CComp& comp) const {
    return std::min(FullLabelWidth(comp), MaxLabelWidth());
}

int CPlanListCtrl::LabelHeight() const {
    return LabelMeasuresNow().height;
}

QPoint CPlanListCtrl::ShownPosition(const CComp& comp) const {
    QPoint shown(comp.x, comp.y);
    if (Modes(StateOfPlan()).zoom50) shown = QPoint((comp.x + 8) / 2, (comp.y + 8) / 2);
    const int overhang = std::max(0, LabelWidth(comp) - IconSize());
    shown.setX(std::max(shown.x(), kEdgeMargin + overhang / 2));
    shown.setY(std::max(shown.y(), 2));
    return shown;
}

bool CPlanListCtrl::AddComp(CComp* comp) {
    if (!comp) return true;
    items_.push_back({comp, ShownPosition(*comp)});
    if (!paintsHeld_) update(ItemBounds(ItemCount() - 1));
    return true;
}

bool CPlanListCtrl::DeleteComp(CComp* comp, bool alsoInOthers, bool recompute) {
    if (!doc_ || !comp) return true;
    ForgetComp(*comp);
    RemoveComp(*doc_, comp, alsoInOthers, recompute);
    return true;
}

void CPlanListCtrl::RemoveAllComps() {
    // A redraw takes a name typed and not yet confirmed, as Enter would.
    TakeLabelEdit();
    items_.clear();
    AbandonDrag();
    EndConnectGesture();
    PaintWhole();
}

void CPlanListCtrl::ForgetComp(const CComp& comp) {
    // Item numbers shift with the erase: the label edit follows its component (or ends with
    // nothing to rename), the gestures that kept a number end.
    const CComp* edited = labelEdit_ ? ItemComp(labelItem_) : nullptr;
    std::erase_if(items_, [&comp](const Item& item) { return item.comp == &comp; });
    labelItem_ = -1;
    for (int i = 0; edited && edited != &comp && i < ItemCount(); ++i) {
        if (items_[static_cast<std::size_t>(i)].comp == edited) labelItem_ = i;
    }
    labelCandidate_ = -1;
    pendingMultiDrag_ = -1;
    std::erase(selection_, &comp);
    AbandonDrag();
    EndConnectGesture();
    route_.RemoveSegmentsAt(&comp);
    PlanState& plan = Plan(StateOfPlan());
    if (plan.highlighted == &comp) plan.highlighted = nullptr;
    const CConnection* shown = plan.viewFilterObject.get();
    if (shown && (shown->partner == &comp || shown->owner == &comp)) ForgetShownRoute();
    update();
}

// Another set of components: nothing the plan held of the old one may be reached again, and a
// new component at an old one's address must not come up selected, highlighted or routed.
void CPlanListCtrl::ForgetAllComps() {
    // The components are gone already: a name typed for one of them has nowhere to go.
    if (labelEdit_) EndLabelEdit(std::nullopt);
    RemoveAllComps();
    selection_.clear();
    pendingMultiDrag_ = -1;
    multiDrag_ = false;
    labelCandidate_ = -1;
    band_.reset();
    path_.clear();
    // The frames go with the components.
    tracking_ = Tracking::None;
    trackedFrame_ = nullptr;
    route_.Clear();
    Plan(StateOfPlan()).highlighted = nullptr;
    ForgetShownRoute();
    emit selectionChanged();
}

void CPlanListCtrl::ForgetShownRoute() {
    PlanState& plan = Plan(StateOfPlan());
    plan.viewFilterObject.reset();
    if (plan.viewFilter == kFilterOneRoute) plan.viewFilter = kFilterAllConnections;
}

CComp* CPlanListCtrl::FindItemByCompId(std::uint32_t id, int* index) const {
    if (id == 0) return nullptr;
    for (int i = 0; i < ItemCount(); ++i) {
        if (items_[static_cast<std::size_t>(i)].comp->id == id) {
            if (index) *index = i;
            return items_[static_cast<std::size_t>(i)].comp;
        }
    }
    return nullptr;
}

CComp* CPlanListCtrl::GetDragComp() const {
    return ItemComp(dragItem_);
}

// The item is found by the component's address: no other component is looked at.
bool CPlanListCtrl::UpdateCompIcon(const CComp& comp) {
    const auto item = std::find_if(items_.begin(), items_.end(),
                                   [&comp](const Item& shown) { return shown.comp == &comp; });
    if (item == items_.end()) return false;
    update(ItemBounds(static_cast<int>(item - items_.begin())));
    return true;
}

// --- geometry -----------------------------------------------------------------------------------

QPoint CPlanListCtrl::ItemPosition(int item) const {
    return item >= 0 && item < ItemCount() ? items_[static_cast<std::size_t>(item)].position
                                           : QPoint();
}

QRect CPlanListCtrl::ItemIconRect(int item) const {
    const int size = IconSize();
    return QRect(ItemPosition(item) - QPoint(kCellMargin, 0),
                 QSize(size + 2 * kCellMargin, size));
}

QRect CPlanListCtrl::ItemLabelRect(int item) const {
    const CComp* comp = ItemComp(item);
    if (!comp) return {};
    const QRect icon = ItemIconRect(item);
    const int width = LabelWidth(*comp);
    return QRect(icon.center().x() - width / 2 + 1, icon.bottom() + 1 + kLabelGap, width,
                 LabelHeight());
}

QRect CPlanListCtrl::ItemArea(QPoint position) const {
    const int size = IconSize();
    const QRect icon(position - QPoint(kCellMargin, 0), QSize(size + 2 * kCellMargin, size));
    const int width = MaxLabelWidth();
    const QRect label(icon.center().x() - width / 2 + 1, icon.bottom() + 1 + kLabelGap, width,
                      LabelHeight());
    return icon.united(label);
}

QRect CPlanListCtrl::ItemBounds(int item) const {
    return ItemIconRect(item).united(ItemLabelRect(item));
}

int CPlanListCtrl::HitTest(QPoint point, bool* onLabel) const {
    // The last item lies on top.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        const QRect icon(ItemPosition(i), QSize(IconSize(), IconSize()));
        const bool label = ItemLabelRect(i).contains(point);
        if (icon.contains(point) || label) {
            if (onLabel) *onLabel = label && !icon.contains(point);
            return i;
        }
    }
    if (onLabel) *onLabel = false;
    return -1;
}

void CPlanListCtrl::ApplyZoom() {
    const bool half = Modes(StateOfPlan()).zoom50;
    setFixedSize(half ? kPlanWidth / 2 : kPlanWidth, half ? kPlanHeight / 2 : kPlanHeight);
    for (Item& item : items_) item.position = ShownPosition(*item.comp);
    update();
}

QRect CPlanListCtrl::VisibleArea() const {
    return view_ ? view_->VisiblePlanRect() : rect();
}

// --- selection ----------------------------------------------------------------------------------

bool CPlanListCtrl::IsItemSelected(int item) const {
    return item >= 0 && item < ItemCount() && items_[static_cast<std::size_t>(item)].selected;
}

void CPlanListCtrl::SelectItem(int item, bool select) {
    if (item < 0 || item >= ItemCount()) return;
    if (select && !multiple_) ClearItemSelection();
    items_[static_cast<std::size_t>(item)].selected = select;
    SyncSelection();
    PaintArea(ItemBounds(item));
}

void CPlanListCtrl::ClearItemSelection() {
    for (Item& item : items_) item.selected = false;
    SyncSelection();
    PaintWhole();
}

void CPlanListCtrl::SelectComp(std::uint32_t id) {
    setFocus();
    int index = -1;
    if (id == 0 || !FindItemByCompId(id, &index)) {
        if (!multiple_) ClearItemSelection();
        return;
    }
    SelectItem(index, true);
}

bool CPlanListCtrl::IsInSelection(const CComp* comp) const {
    return std::find(selection_.begin(), selection_.end(), comp) != selection_.end();
}

bool CPlanListCtrl::InSelectionMode() const {
    return Modes(StateOfPlan()).selection;
}

void CPlanListCtrl::SetMultipleSelection(bool multiple) {
    multiple_ = multiple;
}

// The selection of selection mode follows the list's selected items; outside selection mode
// there is none.
void CPlanListCtrl::SyncSelection() {
    selection_.clear();
    if (Modes(StateOfPlan()).selection) {
        for (const Item& item : items_) {
            if (item.selected) selection_.push_back(item.comp);
        }
    }
    emit selectionChanged();
}

void CPlanListCtrl::SelectOnPress(int item, Qt::KeyboardModifiers modifiers) {
    if (item < 0) {
        if (!(modifiers & Qt::ControlModifier)) ClearItemSelection();
        return;
    }
    if (multiple_ && (modifiers & Qt::ControlModifier)) {
        items_[static_cast<std::size_t>(item)].selected = !IsItemSelected(item);
        SyncSelection();
        update();
        return;
    }
    if (multiple_ && IsItemSelected(item)) return;  // a press on the selection may drag it all
    SelectItem(item, true);
}

// --- painting -----------------------------------------------------------------------------------

void CPlanListCtrl::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawPicture(p);
    DrawItems(p, event->rect());
    if (paintLines) paintLines(p);
    if (doc_ && doc_->planPicture.IsEditing(doc_->showPicture != 0)) {
        DrawTracker(
            p, tracking_ == Tracking::Picture
                   ? trackRect_
                   : ToQRect(doc_->planPicture.tracker.RectAtZoom(Modes(StateOfPlan()).zoom50)));
    }
    DrawGesturePath(p);
    DrawFrames(p);
    if (Modes(StateOfPlan()).manualRouting) DrawManualRoute(p);
    if (band_) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(30);
        p.setBrush(fill);
        p.drawRect(band_->normalized());
    }
    DrawDragImage(p);
}

void CPlanListCtrl::ForgetPictureImage() {
    pictureImage_.reset();
}

void CPlanListCtrl::DrawPicture(QPainter& p) const {
    if (!doc_ || !doc_->showPicture || !doc_->planPicture.HasBitmap()) return;
    // The picture lives in the same place whatever picture it holds: the image is converted
    // again after every update of the views, which follows every change of the picture.
    if (!pictureImage_) pictureImage_ = PictureImage(*doc_->planPicture.bitmap);
    if (pictureImage_->isNull()) return;
    const QRect target = ToQRect(doc_->planPicture.tracker.RectAtZoom(Modes(StateOfPlan()).zoom50));
    p.drawImage(target, *pictureImage_);
}

void CPlanListCtrl::DrawItems(QPainter& p, const QRect& exposed) const {
    for (int i = 0; i < ItemCount(); ++i) {
        if (ItemBounds(i).intersects(exposed)) DrawItem(p, i);
    }
}

void CPlanListCtrl::DrawItem(QPainter& p, int item) const {
    const CComp& comp = *ItemComp(item);
    const bool selected = IsItemSelected(item);
    const QPoint at = ItemPosition(item);
    const QPixmap icon = DeviceIconPixmap(DeviceIconIndex(comp), IconSize(), comp.planned != 0);
    p.drawPixmap(at, icon);
    const PlanModes& modes = Modes(StateOfPlan());
    if ((modes.connection || modes.manualRouting) && comp.GetUsedChannelCount() == 2)
        DrawChannelHalves(p, item);
    if (selected) {
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlpha(70);
        p.fillRect(QRect(at, icon.size() / icon.devicePixelRatio()), tint);
    }
    if (labelEdit_ && labelItem_ == item) return;
    const QRect label = ItemLabelRect(item);
    p.setFont(LabelFont());
    if (selected) {
        p.fillRect(label, palette().color(QPalette::Highlight));
        p.setPen(palette().color(QPalette::HighlightedText));
    } else {
        p.setPen(Qt::black);
    }
    // A name that fits is shown whole: only a cut one is measured again.
    const QString name = QStr(comp.GetName());
    const QString shown =
        FullLabelWidth(comp) <= label.width()
            ? name
            : QFontMetrics(LabelFont()).elidedText(name, Qt::ElideRight, label.width());
    p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

// Channel A is the icon's left half, channel B its right half (as RightHalf decides).
void CPlanListCtrl::DrawChannelHalves(QPainter& p, int item) const {
    const QRect icon = ItemIconRect(item);
    const int middle = icon.center().x();
    p.save();
    if (item == connectSource_) {
        QColor taken = palette().color(QPalette::Highlight);
        taken.setAlpha(90);
        const QRect left(icon.left(), icon.top(), middle - icon.left(), icon.height());
        const QRect right(middle, icon.top(), icon.right() + 1 - middle, icon.height());
        p.fillRect(sourceRightHalf_ ? right : left, taken);
    }
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
    p.drawLine(middle, icon.top(), middle, icon.bottom());
    p.restore();
}

void CPlanListCtrl::DrawFrames(QPainter& p) const {
    if (!doc_) return;
    const bool half = Modes(StateOfPlan()).zoom50;
    auto draw = [&](CGroupFrame& frame) {
        frame.FollowPlanZoom(half);
        const QFont caption = PlanQFont(frame.CaptionFontFor(half));
        frame.WidenForCaption(QFontMetrics(caption).horizontalAdvance(QStr(frame.caption)));
        const QRect r = ToQRect(frame.tracker.rect);
        const std::uint32_t c = frame.colour;
        const QColor colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -1, -1));
        p.setFont(caption);
        p.setPen(colour.darker(160));
        const PlanPoint origin = frame.CaptionOrigin();
        p.drawText(QPoint(origin.x, origin.y + QFontMetrics(caption).ascent()), QStr(frame.caption));
        if (frame.selected) {
            DrawTracker(p, tracking_ == Tracking::Frame && trackedFrame_ == &frame ? trackRect_ : r);
        }
    };
    if (doc_->showFrames) {
        for (const auto& frame : doc_->frames) draw(*frame);
    }
    for (const auto& frame : doc_->areaFrames) draw(*frame);
}

void CPlanListCtrl::DrawTracker(QPainter& p, const QRect& r) const {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 60, 60), 1, Qt::DotLine));
    p.drawRect(r);
    const int h = CPlanTracker::kDefaultHandleSize;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
                          QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
                          QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())}) {
        p.drawRect(QRect(corner - QPoint(h / 2, h / 2), QSize(h, h)));
    }
}

void CPlanListCtrl::DrawDragImage(QPainter& p) const {
    if (dragItem_ < 0) return;
    p.setOpacity(0.55);
    std::vector<int> dragged;
    if (multiDrag_) {
        for (int i = 0; i < ItemCount(); ++i) {
            if (IsItemSelected(i)) dragged.push_back(i);
        }
    } else {
        dragged.push_back(dragItem_);
    }
    const QPoint delta = dragPoint_ - pressPoint_;
    for (int i : dragged) {
        const CComp& comp = *ItemComp(i);
        p.drawPixmap(ItemPosition(i) + delta, DeviceIconPixmap(DeviceIconIndex(comp), IconSize()));
        p.setFont(LabelFont());
        p.setPen(Qt::black);
        p.drawText(ItemLabelRect(i).translated(delta), Qt::AlignCenter, QStr(comp.GetName()));
    }
    p.setOpacity(1);
}

// --- left button down ---------------------------------------------------------------------------

bool CPlanListCtrl::IsItemEditable(int item) const {
    const CComp* comp = ItemComp(item);
    return comp && CZinkoDoc::IsRadioDevice(comp, false) &&
           comp->IsBlockRead(loadblocks::kAll, true);
}

// The picture's or a selected frame's tracker under the point starts a move or resize.
bool CPlanListCtrl::PressOnTracker(QPoint point) {
    if (doc_->planPicture.IsEditing(doc_->showPicture != 0)) {
        const QRect r = ToQRect(doc_->planPicture.tracker.RectAtZoom(Modes(StateOfPlan()).zoom50));
        if (IsOnTracker(r, point)) {
            tracking_ = Tracking::Picture;
            trackHandle_ = TrackerHandleAt(r, point);
            trackStart_ = trackRect_ = r;
            pressPoint_ = point;
            return true;
        }
    }
    if (!doc_->showFrames) return false;
    for (const auto& frame : doc_->frames) {
        if (!frame->selected) continue;
        frame->FollowPlanZoom(Modes(StateOfPlan()).zoom50);
        const QRect r = ToQRect(frame->tracker.rect);
        if (IsOnTracker(r, point)) {
            tracking_ = Tracking::Frame;
            trackedFrame_ = frame.get();
            trackHandle_ = TrackerHandleAt(r, point);
            trackStart_ = trackRect_ = r;
            pressPoint_ = point;
            return true;
        }
    }
    return false;
}

std::optional<Qt::CursorShape> CPlanListCtrl::TrackerCursorAt(QPoint point) const {
    if (!doc_) return std::nullopt;
    if (doc_->planPicture.IsEditing(doc_->showPicture != 0)) {
        const QRect r = ToQRect(doc_->planPicture.tracker.RectAtZoom(Modes(StateOfPlan()).zoom50));
        if (IsOnTracker(r, point)) return TrackerCursor(TrackerHandleAt(r, point));
    }
    if (!doc_->showFrames) return std::nullopt;
    for (const auto& frame : doc_->frames) {
        if (!frame->selected) continue;
        const QRect r = ToQRect(frame->tracker.RectAtZoom(Modes(StateOfPlan()).zoom50));
        if (IsOnTracker(r, point)) return TrackerCursor(TrackerHandleAt(r, point));
    }
    return std::nullopt;
}

bool CPlanListCtrl::RightHalf(int item, QPoint point) const {
    const CComp* comp = ItemComp(item);
    return comp && comp->GetUsedChannelCount() == 2 && point.x() >= ItemIconRect(item).center().x();
}

void CPlanListCtrl::StartConnect(int item, QPoint point) {
    // A mode switched on before a transfer stays on, but its lines wait for the transfer's end
    // as the mode's own command does.
    if (IsTransferRunning(StateOfPlan())) return;
    // The notes step aside for the gesture only: the project's notes switch stays as it is, so
    // that the button-up shows them again.
    if (doc_) {
        for (const auto& note : doc_->notes) note->HideWindow();
    }
    connectSource_ = item;
    path_ = {point};
    sourceRightHalf_ = RightHalf(item, point);
    const CComp* comp = ItemComp(item);
    if (comp && comp->GetUsedChannelCount() == 2 && showGestureStatus) {
        const int text =
            sourceRightHalf_ ? shell_text::kLineFromChannelB : shell_text::kLineFromChannelA;
        showGestureStatus(QStr(Format(LoadString(text), comp->GetName())));
    }
    update();
}

void CPlanListCtrl::EndConnectGesture() {
    if (connectSource_ >= 0 && showGestureStatus) showGestureStatus({});
    connectSource_ = -1;
    path_.clear();
}

void CPlanListCtrl::StartDrag(int item, QPoint point) {
    dragItem_ = item;
    dragPoint_ = pressPoint_ = point;
    const int iconWidth = ItemIconRect(item).width();
    const int width = std::max(iconWidth, ItemLabelRect(item).width());
    hotspotX_ = width / 2;
    hotspotY_ = IconSize() / 2;
    grabOffsetX_ = iconWidth / 2 - 8;
    grabOffsetY_ = IconSize() / 2;
}

void CPlanListCtrl::PressInGroupFrameMode(QPoint point) {
    band_ = QRect(point, QSize(1, 1));
    bandIsFrame_ = true;
}

void CPlanListCtrl::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint point = event->position().toPoint();
    if (placing_) {
        placementPoint_ = point;
        placementCancelled_ = event->button() != Qt::LeftButton;
        placing_ = false;
        return;
    }
    if (event->button() == Qt::RightButton && doc_ && RightButtonDown(point)) return;
    if (event->button() != Qt::LeftButton || !doc_) {
        QWidget::mousePressEvent(event);
        return;
    }
    TakeLabelEdit();
    const PlanModes& modes = Modes(StateOfPlan());
    bool onLabel = false;
    const int item = HitTest(point, &onLabel);
    labelCandidate_ = -1;
    if (modes.groupFrame) {
        PressInGroupFrameMode(point);
    } else if (PressOnTracker(point)) {
        return;
    } else if (item >= 0 && !IsItemEditable(item)) {
        return;  // the click is ignored entirely
    } else if (item < 0) {
        if (modes.selection) {
            band_ = QRect(point, QSize(1, 1));
            bandIsFrame_ = false;
        }
    } else if (modes.selection) {
        pendingMultiDrag_ = item;
        pressPoint_ = point;
    } else if (modes.connection || modes.manualRouting) {
        StartConnect(item, point);
    } else if (onLabel) {
        if (IsItemSelected(item)) labelCandidate_ = item;
    } else {
        StartDrag(item, point);
    }
    if (view_) downScroll_ = view_->ScrollPosition();
    if (!modes.groupFrame) SelectOnPress(item, event->modifiers());
}

// --- mouse move ---------------------------------------------------------------------------------

void CPlanListCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const PlanModes& modes = Modes(StateOfPlan());
    const bool held = event->buttons() & Qt::LeftButton;
    if (modes.connection || modes.groupFrame || modes.manualRouting || placing_) {
        setCursor(Qt::CrossCursor);
    } else if (tracking_ != Tracking::None && held) {
        // The tracker keeps the cursor it showed when the drag began.
    } else if (const auto shape = TrackerCursorAt(point)) {
        setCursor(*shape);
    } else {
        unsetCursor();
    }
    // A release that went elsewhere (a message box came up and took it) ends the left gesture
    // without effect: the next click must not finish it.
    const bool gesture =
        dragItem_ >= 0 || tracking_ != Tracking::None || band_ || pendingMultiDrag_ >= 0;
    if (!held && gesture) {
        CancelLeftGesture();
        CancelDrag();
        UpdateAllViews();
        return;
    }
    // Over the area-tree bar the drag points at an area; the plan stays where it is.
    if (dragItem_ >= 0 && held && dropTarget &&
        dropTarget->DragOver(event->globalPosition().toPoint())) {
        if (view_) view_->StopAutoScroll();
        return;
    }
    if (held && view_ && (dragItem_ >= 0 || band_ || connectSource_ >= 0)) {
        view_->AutoScrollTowards(mapTo(view_->viewport(), point));
    }
    if (tracking_ != Tracking::None && held) {
        QRect moved = trackStart_;
        const QPoint delta = point - pressPoint_;
        switch (trackHandle_) {
            case CPlanTracker::Middle: moved.translate(delta); break;
            case CPlanTracker::TopLeft: moved.setTopLeft(moved.topLeft() + delta); break;
            case CPlanTracker::TopRight: moved.setTopRight(moved.topRight() + delta); break;
            case CPlanTracker::BottomRight: moved.setBottomRight(moved.bottomRight() + delta); break;
            case CPlanTracker::BottomLeft: moved.setBottomLeft(moved.bottomLeft() + delta); break;
            case CPlanTracker::Top: moved.setTop(moved.top() + delta.y()); break;
            case CPlanTracker::Right: moved.setRight(moved.right() + delta.x()); break;
            case CPlanTracker::Bottom: moved.setBottom(moved.bottom() + delta.y()); break;
            case CPlanTracker::Left: moved.setLeft(moved.left() + delta.x()); break;
        }
        trackRect_ = moved.normalized();
        update();
        return;
    }
    if (pendingMultiDrag_ >= 0 && held &&
        (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        // The list's begin-drag: the whole selection moves.
        const int item = pendingMultiDrag_;
        pendingMultiDrag_ = -1;
        StartDrag(item, pressPoint_);
        multiDrag_ = true;
    }
    if (dragItem_ >= 0) {
        const QRect visible = VisibleArea();
        dragPoint_ = QPoint(std::clamp(point.x(), visible.left(), visible.right()),
                            std::clamp(point.y(), visible.top(), visible.bottom()));
        update();
        return;
    }
    if (band_) {
        band_->setBottomRight(point);
        update();
        return;
    }
    if ((modes.connection || modes.manualRouting) && connectSource_ >= 0) {
        if (VisibleArea().contains(point) && held) {
            path_.push_back(point);
            update();
        } else {
            UpdateAllViews();
            EndConnectGesture();
        }
    }
}

// --- left button up -----------------------------------------------------------------------------

void CPlanListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !doc_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (view_) view_->StopAutoScroll();
    const int item = HitTest(point);
    const PlanModes& modes = Modes(StateOfPlan());
    pendingMultiDrag_ = -1;
    if (tracking_ != Tracking::None) {
        FinishTracker();
    } else if (band_ && bandIsFrame_) {
        FinishGroupFrame();
    } else if (band_) {
        FinishRubberBand();
    } else if (modes.manualRouting || modes.connection) {
        ReleaseConnect(item, point, modes.manualRouting);
    } else if (dragItem_ >= 0) {
        if (DropOnTarget(event->globalPosition().toPoint())) {
            CancelDrag();
        } else if (multiDrag_) {
            DropSelection(point);
        } else if (point != pressPoint_) {
            DropSingle(point);
        } else {
            dragItem_ = -1;
            update();
        }
    } else if (labelCandidate_ >= 0 && labelCandidate_ == item) {
        EditLabel(item);
    }
    labelCandidate_ = -1;
    lastUpPoint_ = point;
}

void CPlanListCtrl::ReleaseConnect(int item, QPoint point, bool manual) {
    // The 50 % zoom keeps the notes hidden on its own.
    if (doc_->showNotes && !Modes(StateOfPlan()).zoom50) doc_->ShowNotes(true);
    CComp* a = ItemComp(connectSource_);
    CComp* b = ItemComp(item);
    if (a && b && a != b) {
        const bool bRight = RightHalf(item, point);
        if (manual) {
            if (addRouteSegment) addRouteSegment(*a, sourceRightHalf_, *b, bRight);
        } else if ((a->HasSensorTable() && b->HasTargetTable()) ||
                   (a->HasTargetTable() && b->HasSensorTable())) {
            // A refused or cancelled connection leaves the project as it was: no undo step.
            CZinkoDoc* doc = doc_;
            const std::vector<std::uint8_t> before = doc->WriteProjectBytes();
            if (connectDevices) connectDevices(*a, sourceRightHalf_, *b, bRight);
            if (doc_ == doc && doc->WriteProjectBytes() != before)
                PushUndoSnapshot(ServicesOfPlan(), false);
        } else {
            UiOf(ServicesOfPlan()).Beep(MB_ICONWARNING);
            UiOf(ServicesOfPlan()).Beep(MB_ICONWARNING);
            ShowMessage(UiOf(ServicesOfPlan()), shell_text::kInvalidConnection,
                        MB_OK | MB_ICONWARNING);
        }
    }
    UpdateAllViews();
    EndConnectGesture();
}

// One icon dropped: its centre lands on the point, the item kept inside the plan.
void CPlanListCtrl::DropSingle(QPoint point) {
    CComp* comp = ItemComp(dragItem_);
    doc_->SetModifiedFlag();
    const bool half = Modes(StateOfPlan()).zoom50;
    // Worked out at full size: at the 50 % zoom the point and the item's extent are scaled up.
    const QPoint full = half ? point * 2 - QPoint(8, 8) : point;
    const int scale = half ? 2 : 1;
    const int iconCell = ItemIconRect(dragItem_).width() * scale;
    const int labelWidth = ItemLabelRect(dragItem_).width() * scale;
    const int labelHeight = ItemLabelRect(dragItem_).height() * scale + (half ? 8 : 0);
    const int iconHeight = IconSize() * scale;
    const int width = std::max(iconCell, labelWidth);
    const QRect plan(0, 0, kPlanWidth, kPlanHeight);
    QPoint topLeft = full - QPoint(width / 2, iconHeight / 2);
    topLeft.setX(std::clamp(topLeft.x(), plan.left() + kEdgeMargin,
                            plan.right() - kEdgeMargin - width));
    topLeft.setY(std::clamp(topLeft.y(), plan.top() + kEdgeMargin,
                            plan.bottom() - kEdgeMargin - iconHeight - labelHeight));
    const int hotspotX = width / 2;
    const int grabX = iconCell / 2 - 8 * scale;
    comp->x = topLeft.x() + hotspotX - grabX;
    comp->y = topLeft.y();
    comp->placed = 1;
    comp->pendingMask |= loadblocks::kPositionAndAreas;
    dragItem_ = -1;
    UpdateAllViews();
    PushUndoSnapshot(ServicesOfPlan(), false);
}

// The selection moves as a whole by the drag's distance, kept inside the plan.
void CPlanListCtrl::DropSelection(QPoint point) {
    doc_->SetModifiedFlag();
    const bool half = Modes(StateOfPlan()).zoom50;
    const int scale = half ? 2 : 1;
    QRect bounds;
    for (int i = 0; i < ItemCount(); ++i) {
        if (IsItemSelected(i)) bounds = bounds.united(ItemBounds(i));
    }
    QRect fullBounds(bounds.topLeft() * scale, bounds.size() * scale);
    QPoint delta = (point - pressPoint_) * scale;
    const QRect plan(0, 0, kPlanWidth, kPlanHeight);
    const QRect inner = plan.adjusted(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin);
    const QRect moved = MovedInto(fullBounds.translated(delta), inner);
    delta = moved.topLeft() - fullBounds.topLeft();
    for (int i = 0; i < ItemCount(); ++i) {
        if (!IsItemSelected(i)) continue;
        CComp* comp = ItemComp(i);
        comp->x += delta.x();
        comp->y += delta.y();
        comp->placed = 1;
        comp->pendingMask |= loadblocks::kPositionAndAreas;
    }
    dragItem_ = -1;
    multiDrag_ = false;
    UpdateAllViews();
    PushUndoSnapshot(ServicesOfPlan(), false);
}

void CPlanListCtrl::FinishTracker() {
    const QRect placed = KeepRectVisible(trackRect_);
    const bool picture = tracking_ == Tracking::Picture;
    CGroupFrame* frame = TrackedFrame();
    tracking_ = Tracking::None;
    trackedFrame_ = nullptr;
    if (!picture && !frame) {
        update();  // the frame went while it was held: nothing to place
        return;
    }
    if (picture) {
        CPlanTracker& tracker = doc_->planPicture.tracker;
        tracker.SetZoom(Modes(StateOfPlan()).zoom50);
        tracker.rect = ToPlanRect(placed);
    } else {
        frame->tracker.rect = ToPlanRect(placed);
    }
    doc_->SetModifiedFlag();
    UpdateAllViews();
    PushUndoSnapshot(ServicesOfPlan(), false);
}

CGroupFrame* CPlanListCtrl::TrackedFrame() const {
    if (!doc_ || !trackedFrame_) return nullptr;
    for (const auto& frame : doc_->frames) {
        if (frame.get() == trackedFrame_) return frame.get();
    }
    return nullptr;
}

void CPlanListCtrl::CancelLeftGesture() {
    tracking_ = Tracking::None;
    trackedFrame_ = nullptr;
    band_.reset();
    pendingMultiDrag_ = -1;
    if (view_) view_->StopAutoScroll();
    update();
}

void CPlanListCtrl::AbandonDrag() {
    if (dragItem_ >= 0 && dropTarget) dropTarget->DragEnd();
    dragItem_ = -1;
    multiDrag_ = false;
}

void CPlanListCtrl::FinishGroupFrame() {
    QRect r = band_->normalized();
    band_.reset();
    r.setWidth(std::max(r.width(), kFrameMinSize));
    r.setHeight(std::max(r.height(), kFrameMinSize));
    for (const auto& frame : doc_->frames) frame->selected = 0;
    r = KeepRectVisible(r);
    PlanRect rect = ToPlanRect(r);
    if (Modes(StateOfPlan()).zoom50) ZoomRectToFull(rect);
    CNameDlg name(this);
    name.text = "Gruppe";
    if (name.DoModal() == IDOK && !name.text.empty()) {
        const std::uint32_t colour = MakeRgb(kGroupFrameColour & 0xFF, (kGroupFrameColour >> 8) & 0xFF,
                                             (kGroupFrameColour >> 16) & 0xFF);
        doc_->frames.push_back(std::make_unique<CGroupFrame>(name.text, rect, colour, false, false));
        doc_->SetModifiedFlag();
    }
    UpdateAllViews();
    PushUndoSnapshot(ServicesOfPlan(), false);
}

void CPlanListCtrl::FinishRubberBand() {
    const QRect r = band_->normalized();
    band_.reset();
    for (int i = 0; i < ItemCount(); ++i) {
        if (r.intersects(ItemBounds(i))) items_[static_cast<std::size_t>(i)].selected = true;
    }
    SyncSelection();
    update();
}

// The dragged devices: the selection in selection mode, else the one dragged.
bool CPlanListCtrl::DropOnTarget(QPoint globalPoint) {
    if (!dropTarget) return false;
    const bool selecting = Modes(StateOfPlan()).selection;
    std::vector<CComp*> dragged = selecting ? selection_ : std::vector<CComp*>{};
    if (!selecting && GetDragComp()) dragged.push_back(GetDragComp());
    const bool taken = dropTarget->Drop(globalPoint, dragged);
    dropTarget->DragEnd();
    return taken;
}

void CPlanListCtrl::CancelDrag() {
    if (dropTarget) dropTarget->DragEnd();
    dragItem_ = -1;
    multiDrag_ = false;
    pendingMultiDrag_ = -1;
    // The mouse is free again: no scrolling towards it, no grab.
    if (view_) view_->StopAutoScroll();
    if (mouseGrabber() == this) releaseMouse();
    update();
}

QRect CPlanListCtrl::KeepRectVisible(QRect rect) const {
    return MovedInto(rect, VisibleArea());
}

void CPlanListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const int item = HitTest(event->position().toPoint());
    if (item < 0 || !doc_ || event->button() != Qt::LeftButton) return;
    CancelDrag();
    labelCandidate_ = -1;
    // The double click switches as the device menu's "Ein" does: not while a pick waits or a
    // transfer owns the gateway.
    if (!SituationAllows(CommandMenu::Device, {"Ein"},
                         CurrentCommandContext(doc_->Services(), doc_)))
        return;
    doc_->SendSwitchCommand(*ItemComp(item), switch_telegram::kToggleEvent, 0, 0,
                            switch_telegram::kAnswerWait);
}

void CPlanListCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && placing_) {
        placementCancelled_ = true;
        placing_ = false;
        return;
    }
    // ENTER and ESC of manual routing mode are the plan's alone.
    if (Modes(StateOfPlan()).manualRouting && !event->isAutoRepeat() &&
        ManualRoutingKey(event->key()))
        return;
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) EscapeKey();
    if (event->key() == Qt::Key_F2) {
        for (int i = 0; i < ItemCount(); ++i) {
            if (IsItemSelected(i)) {
                const PlanModes& modes = Modes(StateOfPlan());
                if (IsItemEditable(i) && !modes.selection && !modes.groupFrame) EditLabel(i);
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void CPlanListCtrl::resizeEvent(QResizeEvent* event) {
    setFocus();
    QWidget::resizeEvent(event);
}

// Escape cancels the label edit; leaving the edit ends it as Enter does. A refused letter's
// message has the focus for a while without ending it.
bool CPlanListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (labelEdit_ && watched == labelEdit_) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            EndLabelEdit(std::nullopt);
            return true;
        }
        if (event->type() == QEvent::FocusOut && !tellingLabelRefused_ &&
            !TellingLetterRefusal()) {
            QMetaObject::invokeMethod(
                this, [this] { TakeLabelEdit(); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CPlanListCtrl::UpdateAllViews() {
    if (view_) {
        view_->UpdateAllViews();
    } else {
        update();
    }
}

void CPlanListCtrl::PaintArea(const QRect& area) {
    if (!paintsHeld_) update(area);
}

void CPlanListCtrl::PaintWhole() {
    if (!paintsHeld_) update();
}

// The items are made as UpdateAllViews makes them; what is painted again is the items of the
// devices the window could change (their icons, names and channels) with the lines that touch
// them, and any item that came, went, moved or changed its selection. Area frames, and the lines
// of the routing and reception views, which a device's settings reach beyond its links, are
// painted whole as before.
void CPlanListCtrl::UpdateViewsAfterWindow(const WindowCommit& commit) {
    if (!view_ || !doc_) {
        UpdateAllViews();
        return;
    }
    const WindowReach& reach = commit.Reach();
    const std::unordered_set<std::uint32_t> ids(reach.ids.begin(), reach.ids.end());
    const auto inReach = [&](std::uint32_t id) { return reach.wholeProject || ids.contains(id); };
    std::optional<ItemsChanged> changes;
    if (!reach.wholeProject) changes = RemakeReachedItems(commit);
    if (!changes) changes = RemakeAllItems(inReach);
    if (!changes) {
        ForgetPictureImage();
        update();
        view_->viewport()->update();
        return;
    }
    // The lines between reached devices (their links either way) lie in the box around them; a
    // window that changed no record changed no line to a device outside it.
    if (!changes->reached.isEmpty()) {
        const QRect leaving = commit.ChangedAny() ? LinesLeavingReach(commit, inReach) : QRect();
        changes->elsewhere += changes->reached.united(leaving);
    }
    update(changes->elsewhere);
}

bool CPlanListCtrl::LinesReachFar() const {
    const int filter = Plan(StateOfPlan()).viewFilter;
    return filter != kFilterNoConnections && filter != kFilterAllConnections &&
           filter != kFilterUncomputed;
}

// Every item made anew by the view; nothing when the plan is to be painted whole.
std::optional<CPlanListCtrl::ItemsChanged> CPlanListCtrl::RemakeAllItems(
    const std::function<bool(std::uint32_t)>& inReach) {
    const std::vector<Item> before = items_;
    const bool framesBefore = !doc_->areaFrames.empty();
    {
        const QScopedValueRollback held(paintsHeld_, true);
        view_->OnDraw();
    }
    if (framesBefore || !doc_->areaFrames.empty() || LinesReachFar() ||
        before.size() != items_.size()) {
        return std::nullopt;
    }
    ItemsChanged changes;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& was = before[i];
        const Item& now = items_[i];
        // Only the pointer of the item before is compared: its device may be gone.
        const bool isReached = inReach(now.comp->id);
        if (!isReached && was.comp == now.comp && was.position == now.position &&
            was.selected == now.selected)
            continue;
        const QRect area = ItemArea(was.position).united(ItemArea(now.position));
        if (isReached) {
            changes.reached |= area;
        } else {
            changes.elsewhere += area;
        }
    }
    return changes;
}

// The items of the devices in the reach made anew, the others kept as they are: a window changes
// no device outside its reach, so those show as they did. Nothing (and the items untouched) when
// the drawing would do more than that: a device came or went, a selection or a label edit is
// under way, an area frame is drawn (or would be now around a reached device) or the lines reach
// beyond the window's devices.
std::optional<CPlanListCtrl::ItemsChanged> CPlanListCtrl::RemakeReachedItems(
    const WindowCommit& commit) {
    if (Modes(StateOfPlan()).selection || labelEdit_ || !doc_->areaFrames.empty() ||
        LinesReachFar()) {
        return std::nullopt;
    }
    std::vector<Item> items;
    items.reserve(items_.size());
    ItemsChanged changes;
    std::size_t old = 0;
    for (const auto& owned : doc_->comps) {
        CComp* comp = owned.get();
        if (old == items_.size() || items_[old].comp != comp) {
            // Hidden before: still hidden, or the plan is drawn whole.
            if (view_->ShowsComp(*comp)) return std::nullopt;
            continue;
        }
        Item item = items_[old++];
        const QPoint was = item.position;
        if (commit.Reached(comp)) {
            // A device that went from the plan, or that a frame would be drawn around now.
            if (!view_->ShowsComp(*comp) || view_->InFramedArea(*comp)) return std::nullopt;
            item.position = ShownPosition(*comp);
            changes.reached |= ItemArea(was).united(ItemArea(item.position));
        } else if (item.selected) {
            changes.elsewhere += ItemArea(was);
        }
        // A drawing outside the selection mode selects nothing.
        item.selected = false;
        items.push_back(item);
    }
    if (old != items_.size()) return std::nullopt;  // a device went
    items_ = std::move(items);
    AbandonDrag();
    EndConnectGesture();
    view_->ClearAreaMarks();
    return changes;
}

// A window may give a reached device a link to a device outside its reach: the line to that
// device's item.
QRect CPlanListCtrl::LinesLeavingReach(const WindowCommit& commit,
                                       const std::function<bool(std::uint32_t)>& inReach) const {
    if (Plan(StateOfPlan()).viewFilter == kFilterNoConnections) return {};
    // The devices outside the reach that the tables of reached devices name, each with the
    // positions of the items its lines start from.
    std::unordered_map<std::uint32_t, std::vector<QPoint>> leaving;
    const auto addLine = [&](const Item& from, std::uint32_t id) {
        if (id != 0 && !inReach(id)) leaving[id].push_back(from.position);
    };
    for (const Item& item : items_) {
        if (!commit.Reached(item.comp)) continue;
        const CComp& comp = *item.comp;
        if (comp.HasSensorTable()) {
            for (const auto& entry : comp.sensorEntries) addLine(item, entry->Adress);
        }
        if (comp.HasTargetTable()) {
            for (const auto& target : comp.targetEntries) {
                if (target->HoldsTarget()) addLine(item, target->AdressTarget);
            }
        }
    }
    // A line the window took away ran from a reached device, inside the box around their items
    // that the caller paints as well, to a device the tables named before.
    for (const std::uint32_t id : commit.NamedWhenTaken()) {
        if (id != 0 && !inReach(id)) leaving.try_emplace(id);
    }
    QRect area;
    for (const Item& item : items_) {
        if (leaving.empty()) break;
        const auto to = leaving.find(item.comp->id);
        if (to == leaving.end()) continue;
        area |= ItemArea(item.position);
        for (const QPoint from : to->second) area |= ItemArea(from);
        leaving.erase(to);  // a line goes to the first item of the id
    }
    return area;
}

// --- label editing ------------------------------------------------------------------------------

void CPlanListCtrl::EditLabel(int item) {
    CComp* comp = ItemComp(item);
    if (!comp || labelEdit_) return;
    savedLabel_ = QStr(comp->GetName());
    const PlanModes& modes = Modes(StateOfPlan());
    if (modes.selection || modes.groupFrame || !IsItemEditable(item)) return;
    // F2 and the slow click rename as "Umbenennen..." does, and wait as it waits.
    if (!SituationAllows(CommandMenu::Device, {"Umbenennen..."},
                         CurrentCommandContext(doc_->Services(), doc_))) {
        return;
    }
    labelItem_ = item;
    labelEdit_ = new QLineEdit(savedLabel_, this);
    labelEdit_->setFont(LabelFont());
    // What a refusal calls the field, as the rename window does.
    labelEdit_->setAccessibleName("Name");
    labelEdit_->setAlignment(Qt::AlignCenter);
    const QRect label = ItemLabelRect(item);
    const int width = std::max(label.width() + 24, 120);
    labelEdit_->setGeometry(label.center().x() - width / 2, label.top() - 2, width,
                            label.height() + 6);
    labelEdit_->selectAll();
    labelEdit_->show();
    labelEdit_->setFocus();
    connect(labelEdit_, &QLineEdit::returnPressed, this,
            [this] { EndLabelEdit(labelEdit_->text()); });
    labelEdit_->installEventFilter(this);
    update();
}

namespace {
bool FitsAsLabel(const std::string& name) {
    return static_cast<int>(ToSingleByte(name).size()) <= CPlanListCtrl::kMaxLabelChars;
}
}  // namespace

bool CPlanListCtrl::TakeLabelEdit() {
    if (!labelEdit_) return true;
    const QString text = labelEdit_->text();
    EndLabelEdit(text);
    return FitsAsLabel(StdStr(text));
}

bool CPlanListCtrl::TakeLabelEditOrKeepRefused() {
    if (!labelEdit_) return true;
    const QString text = labelEdit_->text();
    if (FitsAsLabel(StdStr(text))) {
        EndLabelEdit(text);
        return true;
    }
    TellLabelTooLong();
    if (labelEdit_) labelEdit_->setFocus();
    return false;
}

void CPlanListCtrl::TellLabelTooLong() {
    const QScopedValueRollback telling(tellingLabelRefused_, true);
    ShowMessage(UiOf(ServicesOfPlan()), shell_text::kNameTooLong, MB_OK | MB_ICONWARNING,
                kMaxLabelChars);
}

bool CPlanListCtrl::EndLabelEdit(std::optional<QString> text) {
    if (!labelEdit_) return false;
    QLineEdit* edit = labelEdit_;
    labelEdit_ = nullptr;
    const int item = labelItem_;
    labelItem_ = -1;
    edit->hide();
    edit->deleteLater();
    CComp* comp = ItemComp(item);
    bool taken = false;
    if (comp && text) {
        const std::string name = StdStr(*text);
        if (!FitsAsLabel(name)) {
            TellLabelTooLong();
        } else if (!name.empty() && name != comp->name) {
            // A name left as it was (a refused paste, a click elsewhere) changes nothing.
            comp->name = name;
            comp->pendingMask |= loadblocks::kName;
            EnsureLabelRoom(item);
            PushUndoSnapshot(ServicesOfPlan(), false);
            taken = true;
        }
    }
    setFocus();
    UpdateAllViews();
    return taken;
}

void CPlanListCtrl::EnsureLabelRoom(int item) {
    CComp* comp = ItemComp(item);
    if (!comp) return;
    Item& entry = items_[static_cast<std::size_t>(item)];
    entry.position = ShownPosition(*comp);
    const QRect label = ItemLabelRect(item);
    if (label.left() < 0) entry.position.rx() -= label.left();
    if (label.right() >= width()) entry.position.rx() -= label.right() - width() + 1;
    const QPoint shown = entry.position;
    comp->x = Modes(StateOfPlan()).zoom50 ? shown.x() * 2 - 8 : shown.x();
}

// --- placement pick -----------------------------------------------------------------------------

bool CPlanListCtrl::WaitForPlacementClick(QPoint& point, bool) {
    // One pick at a time: a second one would end with the first one's click.
    if (pickWaiting_) {
        point = QPoint(0, 0);
        return false;
    }
    const QScopedValueRollback waiting(pickWaiting_, true);
    placing_ = true;
    placementCancelled_ = false;
    setCursor(Qt::CrossCursor);
    setFocus();
    {
        const IdlePause pause;
        // Sleeps until the next event: the click, Escape or the window going all come as one.
        // A time limit would make each call return at once when nothing is pending, and the
        // wait would keep a core busy for as long as the user takes.
        while (placing_ && isVisible()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        }
    }
    placing_ = false;
    unsetCursor();
    if (!isVisible()) placementCancelled_ = true;
    point = placementCancelled_ ? QPoint(0, 0) : placementPoint_;
    return !placementCancelled_;
}

std::unique_ptr<NoteWindow> CPlanListCtrl::CreateNoteWindow(CNotiz& note) {
    CNotizDlg::Host host;
    host.ui = [this]() -> Ui& { return UiOf(ServicesOfPlan()); };
    host.changed = [this](bool byUser) {
        if (byUser && doc_) doc_->SetModifiedFlag();
        update();
    };
    host.editEnded = [this] { PushUndoSnapshot(ServicesOfPlan(), false); };
    host.deleteNote = [this](CNotiz& gone) { DeleteNote(gone); };
    return std::make_unique<NotizWindow>(note, std::move(host), this);
}

void CPlanListCtrl::DeleteNote(CNotiz& note) {
    if (!doc_) return;
    auto& notes = doc_->notes;
    const auto it = std::find_if(notes.begin(), notes.end(),
                                 [&](const auto& held) { return held.get() == &note; });
    if (it == notes.end()) return;
    // Out of the list first: nothing may reach the note while it and its window go.
    std::unique_ptr<CNotiz> held = std::move(*it);
    notes.erase(it);
    held.reset();
    doc_->SetModifiedFlag();
    PushUndoSnapshot(ServicesOfPlan(), false);
    update();
}
