// The plan's right-button menus away from the icons (a connection line, a line between two
// routers, the empty plan), Escape, and the plan's scrolling housekeeping.

#include <algorithm>

#include <QScrollBar>

#include "app/CommandIds.h"
#include "app/ConnectionDialogs.h"
#include "app/MenuSituations.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/TextDialogs.h"
#include "app/ZinkoView.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "routing/Connection.h"
#include "routing/DeviceTransfer.h"
#include "routing/PlanDisconnect.h"
#include "routing/PlanLineSets.h"
#include "routing/PlanMenuTextIds.h"
#include "ui/Commands.h"
#include "ui/Controls.h"

namespace {

namespace text = plan_menu_text;

// ShowRouteMenu hands this to UpdateNeighbourRssi for both routers when the user separates them.
constexpr std::int32_t kUnreachable = 120;
// At most this many group frames under the click get a submenu (commands 103/111/119 + i).
constexpr int kMaxFrameMenus = 8;

// Numbering starts at 1, so a result of 0 from the menu matches no case and runs nothing.
enum ConnectionCommand { kDeleteConnection = 1, kRecalcConnection, kShowRoute };

// The plain commands stay below 103, which is where ShowBackgroundMenu splits the two kinds. The
// three frame commands lie kMaxFrameMenus apart, so each has eight numbers of its own: 103 to 110,
// 111 to 118, 119 to 126. A new plain command must stay under 103, and a larger kMaxFrameMenus
// needs wider gaps here.
enum BackgroundCommand {
    kPasteCopied = 1,
    kInsertVirtual,
    kInsertPicture,
    kShowPicture,
    kDeletePicture,
    kEditPicture,
    kPictureOriginal,
    kFrameMode,
    kShowFrames,
    kCreateNote,
    kShowNotes,
    kDeleteFrame = 103,
    kEditFrame = 111,
    kRenameFrame = 119,
};

PlanPoint ToPlanPoint(QPoint p) {
    return {p.x(), p.y()};
}

// Cuts after the last slash or backslash, so "plans\floor.png" gives "floor.png"; a path with
// neither comes back whole.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the component may forward telegrams and keeps a routing table.
bool IsEnabledRouter(const CComp& comp) {
    return comp.HasRoutingTable() && comp.aux27 != 0;
}

}  // namespace

// --- the right button away from the icons ----------------------------------------------------

void CPlanListCtrl::ShowPlanMenus(QPoint point) {
    // The first kind of line under the click wins: connections, then router lines, then the empty
    // plan. A hit also counts when the user cancels the choice among several lines, so that no
    // second menu opens after it.
    const int filter = Plan(StateOfPlan()).viewFilter;
    bool hit = false;
    if (filter == kFilterAllConnections || filter == kFilterUncomputed)
        hit = ShowConnectionMenu(point);
    if (!hit && Modes(StateOfPlan()).routerDisplay) hit = ShowRouteMenu(point);
    if (!hit) ShowBackgroundMenu(point);
}

// False means that no line lies under the point and the caller may try the next menu. Every other
// way out returns true, even if no menu was shown or nothing was chosen.
bool CPlanListCtrl::ShowConnectionMenu(QPoint point) {
    int item = -1;
    int entry = -1;
    const int hits = DrawConnections(point, &item, &entry);
    if (hits == 0) return false;
    CComp* actuator = ItemComp(item);
    // A cancelled choice among several lines, or a line no longer in the table: no menu.
    if (hits < 0 || !actuator || entry < 0 ||
        entry >= static_cast<int>(actuator->sensorEntries.size()))
        return true;
    const CSensorEntry& line = *actuator->sensorEntries[static_cast<std::size_t>(entry)];
    // The entry names its sensor by address. If the project has no such device the click is still
    // used up, because the commands below need both ends.
    CComp* sensor = doc_->FindCompById(line.Adress);
    if (!sensor) return true;
    // The entry may go with the command: what it names is kept first.
    const std::uint32_t channel = line.ChannelSensor;
    const std::uint32_t dataPoint = line.ChannelAktor;
    const bool manual = (line.Flags & CSensorEntry::kFlagManualRouting) != 0;

    PopupMenu menu;
    menu.Add(kDeleteConnection, "Löschen");
    menu.AddSeparator();
    menu.Add(kRecalcConnection, "Neu berechnen");
    // An entry flagged as a bad connection gets no command to show its route.
    if ((line.Flags & CSensorEntry::kFlagBadConn) == 0) {
        menu.AddSeparator();
        menu.Add(kShowRoute, "Routing zeigen");
    }
    // Comes after the last Add, so that it works on the complete menu.
    GreyRefusedEntries(*menu.Menu(), CommandMenu::PlanConnection, doc_->Services(),
                       doc_->IsGatewayConnected());
    switch (menu.Track(StateOfPlan(), mapToGlobal(point))) {
        case kDeleteConnection:
            // Snapshot and redraw follow only if something was really deleted; otherwise the undo
            // history would gain an empty step.
            if (DeletePlanConnection(*doc_, *sensor, channel, *actuator, dataPoint)) {
                PushUndoSnapshot(ServicesOfPlan(), false);
                UpdateAllViews();
            }
            break;
        case kRecalcConnection:
            // Only a manually routed connection is asked about first, since recalculating replaces
            // what the user laid by hand. Any answer but Yes leaves the switch with the connection
            // untouched.
            if (manual && ShowMessage(UiOf(ServicesOfPlan()), text::kRecalcManualConnection,
                                      MB_YESNO | MB_ICONQUESTION) != IDYES)
                break;
            RecalcConnection(*sensor, channel, *actuator, dataPoint);
            PushUndoSnapshot(ServicesOfPlan(), false);
            break;
        case kShowRoute:
            // Object and filter are set together: EscapeKey takes a route as shown only if the
            // filter is kFilterOneRoute and the object is there.
            Plan(StateOfPlan()).viewFilterObject =
                std::make_shared<CConnection>(actuator, 0, entry, *doc_);
            Plan(StateOfPlan()).viewFilter = kFilterOneRoute;
            UpdateAllViews();
            break;
        default:
            break;
    }
    return true;
}

// Collects the router pairs whose joining line runs under the point, lets the user pick one if
// there are several, and offers to separate it. The return value means the same as in
// ShowConnectionMenu.
bool CPlanListCtrl::ShowRouteMenu(QPoint point) {
    const bool selecting = Modes(StateOfPlan()).selection;
    std::vector<CConnection> pairs;  // partner and owner: the two routers
    for (int i = 0; i < ItemCount(); ++i) {
        CComp* a = ItemComp(i);
        // In selection mode both ends must be selected; the same test on the inner loop's router
        // sees to the other end.
        if (!IsEnabledRouter(*a) || (selecting && !IsInSelection(a))) continue;
        const QPoint from = GetConnectionPoint(*a, true, -1);
        // Starting after i takes each pair once and no router with itself: four routers give six
        // pairs, not sixteen.
        for (int j = i + 1; j < ItemCount(); ++j) {
            CComp* b = ItemComp(j);
            if (!IsEnabledRouter(*b) || (selecting && !IsInSelection(b))) continue;
            if (IsLineHit(ToPlanPoint(from), ToPlanPoint(GetConnectionPoint(*b, true, -1)),
                          ToPlanPoint(point)))
                pairs.emplace_back(a, b);
        }
    }
    if (pairs.empty()) return false;
    std::size_t chosen = 0;
    if (pairs.size() > 1) {
        CSelectConnectionDlg dialog(this);
        // The dialog holds pointers into the vector, so pairs must not grow from here on. Its
        // selection is an index into the same order.
        for (CConnection& pair : pairs) dialog.connections.push_back(&pair);
        dialog.linesFlag = 1;
        if (dialog.DoModal() != IDOK || dialog.selected < 0 ||
            dialog.selected >= static_cast<int>(pairs.size()))
            return true;
        chosen = static_cast<std::size_t>(dialog.selected);
    }
    CComp& a = *pairs[chosen].partner;
    CComp& b = *pairs[chosen].owner;
    constexpr int kDisconnect = 1;
    PopupMenu menu;
    menu.Add(kDisconnect, "Router trennen");
    GreyRefusedEntries(*menu.Menu(), CommandMenu::PlanRoute, doc_->Services(),
                       doc_->IsGatewayConnected());
    if (menu.Track(StateOfPlan(), mapToGlobal(point)) != kDisconnect) return true;
    if (ShowMessage(UiOf(ServicesOfPlan()), text::kDisconnectRouters, MB_YESNO | MB_ICONQUESTION,
                    a.GetName(), b.GetName()) != IDYES)
        return true;
    // Each router keeps its own value for the other, so both sides are written; with one alone the
    // other would still hold its old reading.
    a.UpdateNeighbourRssi(b.id, kUnreachable);
    b.UpdateNeighbourRssi(a.id, kUnreachable);
    doc_->SetModifiedFlag();
    UpdateAllViews();
    return true;
}

// --- the empty plan --------------------------------------------------------------------------

void CPlanListCtrl::ShowBackgroundMenu(QPoint point) {
    const PlanModes& modes = Modes(StateOfPlan());
    CPlanPicture& picture = doc_->planPicture;
    // Loaded means that a path is set, not that a bitmap is there. RunBackgroundCommand therefore
    // tests for the bitmap itself before using its size.
    const bool pictureLoaded = !picture.path.empty();
    const bool pictureShown = doc_->showPicture != 0;

    // On the heap so that the whole menu can be destroyed before the chosen command runs, which
    // may open a dialog of its own. Only the command number and framesHit are needed after that.
    auto menu = std::make_unique<PopupMenu>();
    menu->Add(kPasteCopied, "Kopierte Geräte einfügen", !doc_->copyBuffer.ids.empty());
    menu->AddSeparator();
    menu->Add(kInsertVirtual, "Virtuelle Geräte einfügen...");
    menu->AddSeparator();
    menu->Add(kInsertPicture, "Hintergrundbild einfügen...");
    menu->Add(kShowPicture, "Hintergrundbild anzeigen", pictureLoaded, pictureShown);
    if (pictureLoaded) {
        const std::string quoted = std::string("'").append(FileNameOf(picture.path)).append("'");
        PopupMenu& sub = menu->AddSubmenu(QStr(quoted));
        sub.Add(kDeletePicture, "Hintergrundbild löschen");
        sub.Add(kEditPicture, "Größe und Position ändern", pictureShown, picture.selected != 0);
        sub.Add(kPictureOriginal, "An Originalgröße und Nullposition ausrichten",
                picture.IsEditing(pictureShown));
    }
    menu->AddSeparator();
    menu->Add(kFrameMode, "Gruppenrahmen erstellen", true, modes.groupFrame);
    menu->Add(kShowFrames, "Gruppenrahmen anzeigen", !doc_->frames.empty() && !modes.groupFrame,
              doc_->showFrames != 0);
    // Borrowed pointers, the document owns the frames. A frame's place here, not its place in the
    // document, is the i added to its commands.
    std::vector<CGroupFrame*> framesHit;
    if (doc_->showFrames && !modes.groupFrame) {
        for (const auto& frame : doc_->frames) {
            // A ninth frame would get 103 + 8 = 111 for deleting, which is already the first
            // frame's edit command.
            if (static_cast<int>(framesHit.size()) == kMaxFrameMenus) break;
            if (!frame->HitTest(ToPlanPoint(point), modes.zoom50)) continue;
            const int i = static_cast<int>(framesHit.size());
            framesHit.push_back(frame.get());
            PopupMenu& sub = menu->AddSubmenu(QStr("'" + frame->caption + "'"));
            sub.Add(kDeleteFrame + i, "Gruppenrahmen löschen");
            sub.Add(kEditFrame + i, "Größe und Position ändern", true, frame->selected != 0);
            sub.Add(kRenameFrame + i, "Gruppenrahmen umbenennen...");
        }
    }
    menu->AddSeparator();
    menu->Add(kCreateNote, "Projekt-Notiz erstellen", !modes.zoom50);
    menu->Add(kShowNotes, "Projekt-Notizen anzeigen", !doc_->notes.empty() && !modes.zoom50,
              doc_->showNotes != 0);
    GreyRefusedEntries(*menu->Menu(), CommandMenu::PlanBackground, doc_->Services(),
                       doc_->IsGatewayConnected());

    const int chosen = menu->Track(StateOfPlan(), mapToGlobal(point));
    DestroyMenuTree(std::move(menu));
    if (chosen >= kDeleteFrame) {
        // Undoes the base + i numbering. For 113, (113 - 103) % 8 gives frame 2, and 113 - 2 gives
        // kEditFrame; for 120 the remainder of 17 is 1, which leaves kRenameFrame.
        const int i = (chosen - kDeleteFrame) % kMaxFrameMenus;
        if (i < static_cast<int>(framesHit.size()))
            RunFrameCommand(chosen - i, *framesHit[static_cast<std::size_t>(i)]);
    } else {
        RunBackgroundCommand(chosen, point);
    }
    update();
    UpdateAllViews();
}

void CPlanListCtrl::RunBackgroundCommand(int command, QPoint point) {
    CPlanPicture& picture = doc_->planPicture;
    // The callback may be unset; the commands that go through it then do nothing.
    auto docCommand = [this](int id) {
        if (runDocCommand) runDocCommand(id);
    };
    switch (command) {
        case kPasteCopied: {
            const PlanPoint at = ToPlanPoint(point);
            PasteCopiedDevices(*doc_, nullptr, &at);
            PushUndoSnapshot(ServicesOfPlan(), false);
            break;
        }
        case kInsertVirtual:
            InsertDevices(*doc_, nullptr, 0);
            break;
        case kInsertPicture:
            docCommand(cmd::kInsertPicture);
            break;
        case kShowPicture:
            docCommand(cmd::kShowPicture);
            break;
        case kDeletePicture:
            // Path, bitmap and rectangle go together: a path left behind would keep the picture's
            // submenu in the background menu.
            picture.bitmap.reset();
            picture.path.clear();
            picture.tracker.rect = {};
            ForgetPictureImage();
            doc_->SetModifiedFlag();
            PushUndoSnapshot(ServicesOfPlan(), false);
            break;
        case kEditPicture:
            // Picture and frames are not selected at the same time; kEditFrame clears the picture
            // in turn. Choosing the command again ends the editing.
            for (const auto& f : doc_->frames) f->selected = 0;
            picture.selected = picture.selected ? 0 : 1;
            break;
        case kPictureOriginal:
            // A path can be set without a bitmap, and the size below is read through the bitmap
            // pointer.
            if (!picture.HasBitmap()) break;
            picture.tracker.ToFullSize();
            picture.tracker.rect = {0, 0, picture.bitmap->description.width,
                                    picture.bitmap->description.height};
            doc_->SetModifiedFlag();
            break;
        case kFrameMode:
            docCommand(cmd::kInsertGroupFrame);
            break;
        case kShowFrames:
            docCommand(cmd::kShowFrames);
            break;
        case kCreateNote:
            CreateNoteAt(point);
            break;
        case kShowNotes:
            docCommand(cmd::kShowNotes);
            break;
        default:
            break;
    }
}

// Expects the bare command, with the frame's index already taken off by the caller.
void CPlanListCtrl::RunFrameCommand(int command, CGroupFrame& frame) {
    switch (command) {
        case kDeleteFrame:
            // A gesture on this frame has to end while the frame still exists. After the erase the
            // reference must not be used again.
            if (&frame == trackedFrame_) CancelLeftGesture();
            std::erase_if(doc_->frames, [&frame](const auto& f) { return f.get() == &frame; });
            doc_->SetModifiedFlag();
            PushUndoSnapshot(ServicesOfPlan(), false);
            break;
        case kEditFrame: {
            // Read before the loop, which clears this frame too; read afterwards it would always
            // be true, and the command could no longer switch editing off.
            const bool select = frame.selected == 0;
            for (const auto& f : doc_->frames) f->selected = 0;
            frame.selected = select ? 1 : 0;
            doc_->planPicture.selected = 0;
            break;
        }
        case kRenameFrame: {
            CTextEditDlg dialog(this);
            dialog.title = Format(LoadString(text::kRenameFrameCaption), frame.caption);
            dialog.text = frame.caption;
            dialog.oneLine = true;  // the plan draws a frame's caption on one line
            // Cancelling or leaving the text empty keeps the old caption, without an undo step.
            if (dialog.DoModal() != IDOK || dialog.text.empty()) break;
            frame.caption = dialog.text;
            doc_->SetModifiedFlag();
            PushUndoSnapshot(ServicesOfPlan(), false);
            break;
        }
        default:
            break;
    }
}

// The note opens at the point, moved left or up as far as needed to lie inside the visible plan,
// so that its close box can be reached.
void CPlanListCtrl::CreateNoteAt(QPoint point) {
    constexpr int kNoteWidth = 180, kNoteHeight = 100;
    // The plan may have gone to 50 % while the user picked the place: the note keeps its place at
    // full size, and shows once the plan is back at 100 %.
    const bool half = Modes(StateOfPlan()).zoom50;
    int left = 0, top = 0;
    if (half) {
        // Converts from the halved plan to full size: a click at (100, 60) gives left 192 and top
        // 112.
        left = point.x() * 2 - 8;
        top = point.y() * 2 - 8;
    } else {
        const QRect visible = VisibleArea().intersected(rect());
        // QRect's right() is the last column inside, hence the + 1. In a visible area from 0 to
        // 799, a click at 700 gives min(700, 800 - 180) = 620. If the area is narrower than the
        // note, the outer max wins and the left edge stays in view.
        left = std::max(visible.left(), std::min(point.x(), visible.right() + 1 - kNoteWidth));
        top = std::max(visible.top(), std::min(point.y(), visible.bottom() + 1 - kNoteHeight));
    }
    auto note = std::make_unique<CNotiz>(this);
    note->rect = PlanRect{left, top, left + kNoteWidth, top + kNoteHeight};
    doc_->notes.push_back(std::move(note));
    if (half) {
        // At 50 % the notes are only marked as shown, here and in the state kept for the return to
        // full size; ShowNotes is left to the other branch.
        doc_->showNotes = 1;
        Plan(StateOfPlan()).notesVisibleBeforeZoom = true;
    } else {
        doc_->ShowNotes(true);
    }
    doc_->SetModifiedFlag();
    PushUndoSnapshot(ServicesOfPlan(), false);
}

// --- keys ---------------------------------------------------------------------------------------

void CPlanListCtrl::EscapeKey() {
    // One press does one thing: during a drag it only cancels the drag, and a shown route or
    // highlight needs another press.
    if (dragItem_ >= 0) {
        CancelDrag();
        UpdateAllViews();
        return;
    }
    PlanState& plan = Plan(StateOfPlan());
    const bool routeShown = plan.viewFilter == kFilterOneRoute && plan.viewFilterObject;
    const bool highlight = plan.highlighted && (plan.viewFilter == kFilterAllConnections ||
                                                plan.viewFilter == kFilterReception);
    if (!doc_ || !(routeShown || highlight)) return;
    // The repeaters of the route shown, or the highlighted device, get their own icons back.
    for (const auto& comp : doc_->comps) comp->UpdateIconIndex();
    plan.viewFilterObject.reset();
    // The plan goes to all connections from the reception filter as well, not back to the filter
    // used before.
    plan.viewFilter = kFilterAllConnections;
    plan.highlighted = nullptr;
    UpdateAllViews();
}

// --- scrolling ----------------------------------------------------------------------------------

void CPlanListCtrl::ScrollToItems() {
    if (!view_) return;
    // Starts as a null rectangle, which united() ignores, so the first item sets the bounds alone.
    QRect items;
    for (int i = 0; i < ItemCount(); ++i) items = items.united(ItemBounds(i));
    const QPoint corner = items.adjusted(-8, -16, 8, 16).topLeft();
    const QRect window(QPoint(0, 0), view_->viewport()->size());
    // Scrolls only if the items' top left corner, margin included, lies outside the first window;
    // otherwise, or without items, the plan goes to its origin. With an 800 by 600 viewport and
    // items starting at (908, 616), the corner is (900, 600) and becomes the scroll position.
    view_->SetScrollPosition(items.isNull() || window.contains(corner) ? QPoint(0, 0) : corner);
}

// While the plan scrolls under a resting mouse, the point in hand has to move by the same
// distance: the last point of the path being drawn, or else the drag point. Without either gesture
// nothing is redrawn.
void CPlanListCtrl::FollowAutoScroll(QPoint delta) {
    if (delta.isNull()) return;
    if (Modes(StateOfPlan()).connection && connectSource_ >= 0 && !path_.empty()) {
        path_.back() += delta;
    } else if (dragItem_ >= 0) {
        dragPoint_ += delta;
    } else {
        return;
    }
    update();
}
