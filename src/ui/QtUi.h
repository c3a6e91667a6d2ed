#pragma once
// The Qt program's implementation of the core's Ui: real message boxes, beeps, a progress window.

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/Ui.h"

// The window behind the progress calls of the core (route searches, list checks and other short
// transfers). The program installs its download progress window.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void SetText(const QString& text) = 0;
    virtual void SetRange(int maximum) = 0;
    virtual void SetPos(int pos) = 0;
    // Shows an "Abbrechen" button and takes the user's input alone while waits pump; whether it
    // was pressed since.
    virtual void OfferCancel() {}
    virtual bool Cancelled() const { return false; }
};
using ProgressWindowFactory =
    std::function<std::unique_ptr<ProgressWindow>(QWidget* parent, const QString& title)>;

class WaitSleeper;
struct ProgramState;
struct UiState;

class QtUi final : public Ui {
public:
    // `state` is the program's whose waits this Ui pumps (a transfer's or a stoppable wait lets
    // only the input window's input through).
    explicit QtUi(ProgramState& state);
    ~QtUi() override;
    ProgramState& State() const { return state_; }

    // The main window: it owns message boxes and the progress window unless another window
    // stands above it (see OwnerWindow); may be null.
    void SetParentWindow(QWidget* parent);
    // Without a factory the progress calls show nothing.
    void SetProgressWindowFactory(ProgressWindowFactory factory) {
        progressFactory_ = std::move(factory);
    }
    // Hooks of the views; set by the main frame once it exists.
    std::function<void()> onRedraw;
    std::function<void(std::uint32_t)> onSelect;

    int MessageBox(int stringId, const std::string& text, unsigned type) override;
    int CaptionedMessageBox(const std::string& caption, int stringId, const std::string& text,
                            unsigned type) override;
    // A message box with a title of its own (the program's title otherwise), as the few windows
    // need that ask under their own heading. A port's path in the text stands on one line. `ui`
    // is the ui state of the program the box belongs to (its owner windows).
    static int ShowBox(UiState& ui, QWidget* parent, const QString& title, const QString& text,
                       unsigned type);
    void Beep(unsigned type) override;
    // Handles pending events for a moment; idle turns do not run meanwhile.
    void PumpMessages() override;
    bool PumpMessagesUntilInput(int fd, int ms) override;
    void RedrawViews() override;
    void SelectComponent(std::uint32_t id) override;
    void SetWaitCursor(bool on) override;
    void ProgressOpen(const std::string& title) override;
    void ProgressSetText(const std::string& text) override;
    bool ProgressShowsText() override;
    void ProgressSetRange(int maximum) override;
    void ProgressSetPos(int pos) override;
    void ProgressClose() override;
    void ProgressOfferCancel() override;
    bool ProgressCancelled() override;

private:
    // The window a message box stands in front of.
    QWidget* BoxParent() const;

    ProgramState& state_;
    QWidget* parent_ = nullptr;
    ProgressWindowFactory progressFactory_;
    std::unique_ptr<ProgressWindow> progress_;
    // What PumpMessagesUntilInput sleeps on, kept from one wait to the next.
    std::unique_ptr<WaitSleeper> sleeper_;
    bool sleeperInUse_ = false;
};

// Returns once the window system has a screen with a size. While the X server has no active
// output, a window shown is never mapped, not even once an output comes back: a modal window
// would wait unseen for ever. Sleeps in an event loop until a screen comes.
void WaitForUsableScreen();

// The program's title: the first part of string 128.
QString AppTitle();

// The window that alone takes the user's input while a pumped wait of a read-in or a load runs
// (the progress window); null when there is none. Input meant for any other window is dropped
// during those waits, so that nothing can start an edit or a telegram inside a transfer's wait.
// The same holds during the waits that the user can stop (StoppableWaits), for the window that
// offers the stop. `ui` is the ui state of the program the window belongs to, here and below.
void SetTransferInputWindow(UiState& ui, QWidget* window);
QWidget* TransferInputWindow(const UiState& ui);

// Whether the user closed the window while such a wait dropped it; the close is then the
// program's to repeat once the wait is over. Asking forgets it.
bool TakeCloseDroppedInWait(UiState& ui, const QWidget* window);

// The window a new window or message box belongs to, which a window manager keeps it above:
// the modal dialog that runs, else a transfer's progress window while it is up (the window
// that takes the user's input stands above the rest, and a new one must stand above it), else
// `named`'s window (the owner the caller chose), else the active window, else the main window.
// `window` itself is never its own owner. May be null when there is no main window.
QWidget* OwnerWindow(const UiState& ui, const QWidget* window, QWidget* named = nullptr);
// Names `window`'s owner (OwnerWindow with its parent as the named owner) to the window system,
// as the window's transient parent, without making it a child of that owner (its lifetime stays
// its creator's). Without an owner a window manager puts a dialog above a hidden window of the
// toolkit's, and the dialog can go behind the main window. Call it before the window shows.
void NameOwnerWindow(const UiState& ui, QWidget& window);
// The program's main window, the owner of last resort (set by the program once it exists).
void SetMainWindow(UiState& ui, QWidget* window);

// Makes a window the input window for its lifetime and gives the place back afterwards.
class TransferInputScope {
public:
    TransferInputScope(UiState& ui, QWidget* window);
    ~TransferInputScope();
    TransferInputScope(const TransferInputScope&) = delete;
    TransferInputScope& operator=(const TransferInputScope&) = delete;

private:
    UiState& ui_;
    QWidget* window_;
    QPointer<QWidget> outer_;
};
