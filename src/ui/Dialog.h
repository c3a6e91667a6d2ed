#pragma once
// Dialogs and what they share with property pages.
//
// A dialog builds its controls in its constructor (numbered, see Controls.h) and follows the
// familiar life: OnInitDialog once before it is first shown (the base runs one data exchange into
// the controls), command buttons reach OnCommand with their number (1 OK and 2 Cancel call OnOK
// and OnCancel), OnOK validates with UpdateData(true) and ends the dialog, timers tick in OnTimer
// until killed. DoModal runs it modally and returns the code EndDialog was given (IDOK, IDCANCEL,
// ...); Create shows it modeless. Idle turns are paused while a modal dialog runs.

#include <functional>
#include <map>
#include <memory>

#include <QDialog>
#include <QTimer>

#include "ui/Controls.h"
#include "ui/DataExchange.h"

class QAbstractButton;
class QPushButton;
struct OwnedProgram;
struct ProgramServices;

// Data exchange, numbered controls, command buttons and timers: shared by dialogs and pages.
class WindowBase {
public:
    virtual ~WindowBase();

    // true: controls -> members with validation; false: members -> controls. Returns false when a
    // validation failed (the user has been told).
    bool UpdateData(bool saveAndValidate = true);

    QWidget* Control(int id) const { return FindControl(self_, id); }
    template <class T>
    T* Control(int id) const {
        return FindControl<T>(self_, id);
    }

    // A repeating timer under `timerId`, ticking OnTimer(timerId) every `ms` until killed; setting
    // it again restarts it with the new interval.
    void SetTimer(int timerId, int ms);
    void KillTimer(int timerId);

    // Runs the handler of command `id` (a numbered button's click); returns whether one ran.
    virtual bool OnCommand(int id);

    // Calls `handler` whenever the user changes the control: typing into an edit, choosing in a
    // combo box, clicking a button, moving a slider, stepping a spin box. Filling the control by
    // data exchange or by the program does not count (multi-line edits and spin boxes count
    // changes while they have the keyboard focus). The usual handler is SetModified on a page.
    void OnUserChange(QWidget* control, std::function<void()> handler);
    // Whether a data exchange is running (handlers of change signals may want to know).
    bool Exchanging() const { return exchanging_; }

    // The program the window belongs to: its messages go to that program's Ui, its owners are
    // that program's windows. The window families answer from what they were given (a device
    // dialog from its document, a page from its sheet); the base answers with the program the
    // window was named with (BelongsToProgram), else with the program of its parent's window.
    // A window that lies in no program is a fault (it was made without its parent): it is
    // reported (kWindowWithoutProgram, which fails the running test; an assertion in a debug
    // build). Only while a BareWindowsAllowed lives does such a window quietly get a silent
    // program of its own, over a state of its own: its messages take their first answer, and it
    // shares nothing with any program.
    virtual ProgramServices& Program() const;

protected:
    explicit WindowBase(QWidget* self);

    virtual void DoDataExchange(DataExchange&) {}
    virtual void OnTimer(int) {}

    // Numbers the button and sends its clicks to OnCommand.
    QPushButton* CommandButton(QPushButton* button, int id);

private:
    QWidget* self_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
    bool exchanging_ = false;
    // Made when the window is first found to lie in no program.
    mutable std::unique_ptr<OwnedProgram> ownProgram_;
};

class Dialog : public QDialog, public WindowBase {
    Q_OBJECT
public:
    // The size hint of `part` (a window or a part of one) with every control its layouts place
    // shown, as the largest state measures it; the hidden ones are hidden again.
    static QSize HintWithHiddenControlsShown(QWidget& part);
    // `resourceId` numbers the dialog itself (its objectName), as its controls are numbered.
    explicit Dialog(int resourceId, QWidget* parent = nullptr);
    ~Dialog() override;

    // Runs the dialog modally; returns the code of EndDialog (IDCANCEL when closed otherwise).
    int DoModal();
    // Shows the dialog modeless. With deleteOnDestroy the object deletes itself once destroyed.
    void Create(QWidget* parent = nullptr, bool deleteOnDestroy = false);
    // Runs OnInitDialog unless that happened already (DoModal and Create call it); then, unless
    // the dialog set its size itself, sizes it for its largest state (TakeSizeOfLargestState).
    void Initialize();

    // Ends a modal run with `result`; hides a modeless dialog.
    void EndDialog(int result);
    // Closes a modeless dialog for good (it deletes itself when created so).
    void DestroyWindow();

    bool IsModal() const { return modal_; }
    int Result() const { return result_; }

    bool OnCommand(int id) override;

protected:
    // Return value as usual: true lets the dialog set the focus itself.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // The "OK" and "Abbrechen" buttons (ids 1 and 2) in a right-aligned row.
    QLayout* MakeOkCancelRow();

    // Enter, Escape and the title bar's close box go through the command handlers.
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

    // Sizes the dialog for the largest state of what it shows (run as it opens, unless sized).
    void TakeSizeOfLargestState();
    // The size the dialog wants in its largest state, with room for the scroll bars a page too
    // large for the screen needs; invalid without a layout. Not bounded by the screen.
    QSize LargestStateHint();
    // Takes `wanted` (a LargestStateHint) as far as the screen allows; nothing when invalid.
    void TakeSize(const QSize& wanted);

private:
    bool PressDefaultCommand();

    int result_ = 0;
    bool modal_ = false;
    bool initialized_ = false;
    bool ended_ = false;
};

// What a window that lies in no program reports on Qt's critical channel, followed by its class.
inline constexpr char kWindowWithoutProgram[] = "A window that belongs to no program:";

// While one lives, windows that lie in no program get their silent program without a report: for
// the windows tests make bare on purpose. Nothing in the program makes one.
class BareWindowsAllowed {
public:
    BareWindowsAllowed();
    ~BareWindowsAllowed();
    BareWindowsAllowed(const BareWindowsAllowed&) = delete;
    BareWindowsAllowed& operator=(const BareWindowsAllowed&) = delete;
};

// The program of the window `widget` lies in (the nearest dialog, page or window named with
// BelongsToProgram holding it); null when it lies in none.
ProgramServices* ProgramOfWidget(const QWidget* widget);
// Names `program` as the program of `window` and what it holds (the main window; a dialog made
// without a parent of that program). `program` must outlive the window.
void BelongsToProgram(QWidget& window, ProgramServices& program);
