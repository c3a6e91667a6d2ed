#include "app/NotizDlg.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

#include "app/OverviewTextIds.h"
#include "app/PlanGeometry.h"
#include "app/TextDialogs.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/TextEdit.h"

namespace {

// Below this many pixels per line the text needs its scroll bar (the dialog's base unit).
constexpr int kMinLineHeight = 13;

// Strg+Y, which redoes in the text what Strg+Z undid there, as in every other window of the
// program; the text box itself knows only the platform's Strg+Shift+Z.
bool IsTextRedoKey(const QEvent& event) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride) return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

}  // namespace

CNotizDlg::CNotizDlg(CNotiz& note, Host host, QWidget* parent)
    : QFrame(parent), note_(&note), host_(std::move(host)) {
    SetControlId(this, kResource);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setWindowTitle(QStr(note.secondText));

    edit_ = new PlainTextEdit(this);
    // What a refusal calls the field: the window's name, whatever else the plan shows.
    edit_->setAccessibleName("Notiz");
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->installEventFilter(this);
    filling_ = true;
    edit_->setPlainText(FromStoredText(QStr(note.text)));
    // A longer text from a file is cut in the box; the note keeps it until the user types.
    LimitText(edit_, kMaxChars);
    filling_ = false;
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] { OnTextEdited(); });

    closeBox_ = new QToolButton(this);
    closeBox_->setText(QString::fromUtf8("\u00d7"));
    closeBox_->setAutoRaise(true);
    closeBox_->setFocusPolicy(Qt::NoFocus);
    closeBox_->setToolTip("Schließen");
    connect(closeBox_, &QToolButton::clicked, this, [this] { AskClose(); });

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 250, 200));
    setPalette(colours);
    resize(kDefaultWidth, kDefaultHeight);
}

QRect CNotizDlg::CaptionRect() const {
    const int border = folded_ ? 1 : kSizingBorder;
    return QRect(border, folded_ ? 1 : border, width() - 2 * border, kCaptionHeight);
}

void CNotizDlg::LayOutChildren() {
    const QRect caption = CaptionRect();
    const int box = kCaptionHeight - 2;
    closeBox_->setGeometry(caption.right() - box, caption.top() + 1, box, box);
    if (!folded_) {
        const int border = kSizingBorder;
        edit_->setGeometry(border, caption.bottom() + 1, width() - 2 * border,
                           std::max(0, height() - caption.bottom() - 1 - border));
        UpdateEditScrollBar(edit_, kMinLineHeight);
    }
}

void CNotizDlg::ShowNote(PlanPoint offset) {
    if (!note_) return;
    offset_ = offset;
    if (folded_) ToggleFold();
    PlanRect shown = note_->rect;
    shown.Offset(offset.x, offset.y);
    const QRect place = note_->rect.IsEmpty() ? QRect(QPoint(shown.left, shown.top),
                                                      QSize(kDefaultWidth, kDefaultHeight))
                                              : ToQRect(shown);
    setGeometry(place);
    update();
    show();
    raise();
}

void CNotizDlg::HideNote() {
    EndEdit();
    hide();
}

void CNotizDlg::EndEdit() {
    if (!textTyped_ || !note_) return;
    textTyped_ = false;
    if (host_.editEnded) host_.editEnded();
}

void CNotizDlg::ToggleFold() {
    if (!note_) return;
    EndEdit();
    folded_ = !folded_;
    PlanRect shown = note_->rect;
    shown.Offset(offset_.x, offset_.y);
    QRect full = ToQRect(shown);
    if (note_->rect.IsEmpty()) full = QRect(pos(), QSize(kDefaultWidth, kDefaultHeight));
    if (folded_) {
        edit_->hide();
        setGeometry(QRect(full.topLeft(), QSize(full.width(), kFoldedHeight)));
    } else {
        setGeometry(full);
        edit_->show();
        edit_->setFocus();
    }
    LayOutChildren();
    update();
}

bool CNotizDlg::AskClose() {
    if (!note_) return false;
    const int answer =
        host_.ui().CaptionedMessageBox("Löschen", overview_text::kDeleteNoteQuestion,
                                       LoadString(overview_text::kDeleteNoteQuestion), MB_YESNO);
    if (answer != IDYES) return false;
    // The typed text is a step of its own, so that undoing the deletion brings it back.
    EndEdit();
    CNotiz* note = note_;
    QWidget* plan = parentWidget();
    // Deleting the note closes this window; nothing here may reach the note afterwards.
    if (host_.deleteNote) host_.deleteNote(*note);
    // The keys (Strg+S and the others) go to the plan again, not to a window on its way out;
    // the question's box took the activation with it, and no window may have got it back.
    if (plan) {
        plan->activateWindow();
        plan->setFocus();
    }
    return true;
}

void CNotizDlg::Activate() {
    if (!folded_) edit_->setFocus();
    raise();
    repaint();
}

void CNotizDlg::OnTextEdited() {
    if (filling_ || !note_) return;
    UpdateEditScrollBar(edit_, kMinLineHeight);
    note_->text = StdStr(ToStoredText(edit_->toPlainText()));
    textTyped_ = true;
    if (host_.changed) host_.changed(true);
}

void CNotizDlg::StoreRect() {
    if (folded_ || !note_) return;
    const QRect r = geometry();
    note_->rect = PlanRect{r.left() - offset_.x, r.top() - offset_.y, r.right() + 1 - offset_.x,
                           r.bottom() + 1 - offset_.y};
    if (host_.changed) host_.changed(false);
}

void CNotizDlg::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    LayOutChildren();
    StoreRect();
}

void CNotizDlg::moveEvent(QMoveEvent* event) {
    QFrame::moveEvent(event);
    StoreRect();
}

void CNotizDlg::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect caption = CaptionRect();
    const bool active = edit_->hasFocus() || hasFocus();
    p.fillRect(caption, palette().color(active ? QPalette::Highlight : QPalette::Mid));
    p.setPen(palette().color(active ? QPalette::HighlightedText : QPalette::Text));
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.drawText(caption.adjusted(4, 0, -kCaptionHeight, 0), Qt::AlignVCenter | Qt::AlignLeft,
               windowTitle());
}

Qt::Edges CNotizDlg::EdgesAt(QPoint point) const {
    Qt::Edges edges;
    if (folded_) return edges;
    if (point.x() < kSizingBorder) edges |= Qt::LeftEdge;
    if (point.x() >= width() - kSizingBorder) edges |= Qt::RightEdge;
    if (point.y() < kSizingBorder) edges |= Qt::TopEdge;
    if (point.y() >= height() - kSizingBorder) edges |= Qt::BottomEdge;
    return edges;
}

void CNotizDlg::mousePressEvent(QMouseEvent* event) {
    Activate();
    if (event->button() != Qt::LeftButton) return;
    dragEdges_ = EdgesAt(event->position().toPoint());
    if (!dragEdges_ && !CaptionRect().contains(event->position().toPoint())) return;
    dragging_ = true;
    dragStart_ = event->globalPosition().toPoint();
    dragGeometry_ = geometry();
    event->accept();
}

void CNotizDlg::mouseMoveEvent(QMouseEvent* event) {
    // A release taken by something else (a question asked meanwhile) ends the drag all the same.
    if (!(event->buttons() & Qt::LeftButton)) dragging_ = false;
    if (!dragging_) {
        const Qt::Edges edges = EdgesAt(event->position().toPoint());
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            const bool falling =
                (edges & Qt::LeftEdge) ? bool(edges & Qt::TopEdge) : bool(edges & Qt::BottomEdge);
            setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        } else if (horizontal || vertical) {
            setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        } else {
            unsetCursor();
        }
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - dragStart_;
    QRect r = dragGeometry_;
    if (!dragEdges_) {
        r.translate(delta);
    } else {
        const int minHeight = kFoldedHeight + 2 * kSizingBorder;
        if (dragEdges_ & Qt::LeftEdge)
            r.setLeft(std::min(r.left() + delta.x(), r.right() - kMinWidth));
        if (dragEdges_ & Qt::RightEdge)
            r.setRight(std::max(r.right() + delta.x(), r.left() + kMinWidth));
        if (dragEdges_ & Qt::TopEdge)
            r.setTop(std::min(r.top() + delta.y(), r.bottom() - minHeight));
        if (dragEdges_ & Qt::BottomEdge)
            r.setBottom(std::max(r.bottom() + delta.y(), r.top() + minHeight));
    }
    setGeometry(r);
    if (host_.changed) host_.changed(!folded_);
    event->accept();
}

void CNotizDlg::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    event->accept();
}

void CNotizDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && CaptionRect().contains(event->position().toPoint())) {
        dragging_ = false;
        ToggleFold();
    }
    event->accept();
}

void CNotizDlg::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window as its close box does; the plan never sees it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        AskClose();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool CNotizDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            if (event->type() == QEvent::FocusIn) raise();
            if (event->type() == QEvent::FocusOut) EndEdit();
            repaint();
        }
        if (event->type() == QEvent::MouseButtonPress) raise();
        if (IsTextRedoKey(*event)) {
            event->accept();  // kept from the window's redo of the project
            if (event->type() == QEvent::KeyPress) edit_->redo();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            AskClose();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// --- the note's window --------------------------------------------------------------------------

NotizWindow::NotizWindow(CNotiz& note, CNotizDlg::Host host, QWidget* parent)
    : note_(note), dialog_(new CNotizDlg(note, std::move(host), parent)) {}

NotizWindow::~NotizWindow() {
    if (!dialog_) return;
    dialog_->ForgetNote();
    QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == dialog_ || dialog_->isAncestorOf(focus));
    dialog_->hide();
    // The keys go back to the plan rather than nowhere.
    if (hadFocus && dialog_->parentWidget()) dialog_->parentWidget()->setFocus();
    // The window may be deleting its note from inside one of its own handlers.
    dialog_->deleteLater();
}

void NotizWindow::ShowAt(const PlanRect& rect) {
    if (dialog_) dialog_->ShowNote({rect.left - note_.rect.left, rect.top - note_.rect.top});
}

void NotizWindow::Hide() {
    if (dialog_) dialog_->HideNote();
}
