#pragma once
// The window of a plan note (337): a small framed window on the plan with a title bar and a
// multi-line edit box. The user types into it, moves it by its title bar, sizes it at its border,
// folds it to its title bar by a double click on the title and deletes the note by closing it
// (close box or Esc, after a question). Every change goes straight back into the note.
//
// The window lives inside the plan, so it scrolls with it. It never owns the note: the note owns
// the window (through NoteWindow), and deleting the note closes the window.

#include <functional>

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include "model/PlanDecorations.h"

class QPlainTextEdit;
class QToolButton;
class Ui;

class CNotizDlg : public QFrame {
    Q_OBJECT
public:
    static constexpr int kResource = 337;
    static constexpr int kMaxChars = 255;
    static constexpr int kFoldedHeight = 21;
    static constexpr int kCaptionHeight = kFoldedHeight - 2;
    static constexpr int kSizingBorder = 4;
    // A note that was never placed opens this large.
    static constexpr int kDefaultWidth = 160;
    static constexpr int kDefaultHeight = 90;
    static constexpr int kMinWidth = 60;

    // What the window tells the plan: something changed (byUser: the document is modified), an
    // edit of the text ended (an undo step) and the user confirmed deleting the note; `ui` asks
    // the user (the plan's Ui).
    struct Host {
        std::function<Ui&()> ui;
        std::function<void(bool byUser)> changed;
        std::function<void()> editEnded;
        std::function<void(CNotiz& note)> deleteNote;
    };

    CNotizDlg(CNotiz& note, Host host, QWidget* parent);

    // Unfolds a folded window and shows it at the note's rectangle shifted by `offset` (the
    // plan's scroll position).
    void ShowNote(PlanPoint offset = {});
    void HideNote();
    // The note is gone: the window no longer reaches it.
    void ForgetNote() {
        note_ = nullptr;
        textTyped_ = false;
    }
    // The text typed since the last end of an edit becomes one undo step. The window calls it
    // when the text box loses the focus, folds, hides or closes; commands that step through the
    // history call it first, since the focus stays in the box while a toolbar button is pressed.
    void EndEdit();

    void ToggleFold();
    bool IsFolded() const { return folded_; }
    // The close box and Esc: asks, and on "Ja" deletes the note. Whether it was deleted.
    bool AskClose();

    QPlainTextEdit* Edit() const { return edit_; }
    QToolButton* CloseBox() const { return closeBox_; }
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Which edges a press at the point drags (none: the caption moves the window).
    Qt::Edges EdgesAt(QPoint point) const;
    void Activate();
    void LayOutChildren();
    void OnTextEdited();
    // The window's place, back in the plan's coordinates, becomes the note's rectangle.
    void StoreRect();

    CNotiz* note_;
    Host host_;
    QPlainTextEdit* edit_;
    QToolButton* closeBox_;
    bool folded_ = false;
    bool filling_ = false;
    bool textTyped_ = false;  // typed into since the last undo step
    PlanPoint offset_;
    // A drag of the caption or the border.
    bool dragging_ = false;
    Qt::Edges dragEdges_;
    QPoint dragStart_;
    QRect dragGeometry_;
};

// The note window as the note holds it; deleting it closes the window.
class NotizWindow final : public NoteWindow {
public:
    NotizWindow(CNotiz& note, CNotizDlg::Host host, QWidget* parent);
    ~NotizWindow() override;
    void ShowAt(const PlanRect& rect) override;
    void Hide() override;
    CNotizDlg* Dialog() const { return dialog_.data(); }

private:
    CNotiz& note_;
    // Null once Qt destroyed the window with the plan.
    QPointer<CNotizDlg> dialog_;
};
