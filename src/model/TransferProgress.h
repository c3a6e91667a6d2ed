#pragma once
// The progress window of a read-in or a load, as the document drives it. The window itself
// belongs to the toolkit (dialog 173); it implements TransferProgressWindow and forwards its
// buttons to TransferProgress, which holds what the window shows and what its buttons do. Tests
// put a scripted window in its place.
//
// Life: the document creates it when an operation is armed (StartProgressDialog) and deletes it
// at the operation's end (CloseProgressDialog). "Beenden" and "Abbrechen" only ask the running
// step to end; the window stays open until that step closes it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/LongOperations.h"

class CComp;
class CZinkoDoc;
class TransferProgress;

// One line of a device tree: its text and item data (a component id, or 0).
struct ProgressTreeItem {
    std::string text;
    std::uint32_t data = 0;
    bool operator==(const ProgressTreeItem&) const = default;
};

// The texts and counters the window shows.
struct ProgressTexts {
    std::string heading;        // static 1523
    std::int32_t counter = 0;   // edit 1031
    std::string status;         // static 1544
    std::int32_t counter2 = 0;  // edit 1033
    std::string explanation;    // static 1549
};

class TransferProgressWindow {
public:
    static constexpr int kFirstTree = 0;   // control 2885
    static constexpr int kSecondTree = 1;  // control 2882

    virtual ~TransferProgressWindow() = default;

    virtual void ShowTexts(const ProgressTexts& texts) = 0;
    // Shows exactly one of the pictures 1 (mains), 2 (battery), 3 (stop) and redraws it at once.
    virtual void ShowPhasePicture(int n) = 0;
    virtual void SetPhaseButton(const std::string& text, bool visible) = 0;
    // Button 1727 ("überspringen", or "Abbrechen" in a read-in's clean-up) and "Beenden".
    virtual void SetSkipButton(const std::string& text, bool visible) = 0;
    virtual void ShowEndButton(bool visible) = 0;
    // The window's own "Abbrechen" (its cancel button).
    virtual void ShowCancelButton(bool visible) = 0;
    // The item data of the tree's top-level items, in order.
    virtual std::vector<std::uint32_t> TreeItemData(int tree) const = 0;
    virtual void FillTree(int tree, const std::vector<ProgressTreeItem>& items) = 0;
    virtual void SetItemBold(int tree, int index, bool bold) = 0;
    virtual void ScrollItemToTop(int tree, int index) = 0;
    virtual ProgressBar& Bar() = 0;
    // Moves the window by that many pixels, keeping its size.
    virtual void MoveBy(int dx, int dy) = 0;
};

class TransferProgress {
public:
    static constexpr int kPictureMains = 1;
    static constexpr int kPictureBattery = 2;
    static constexpr int kPictureStop = 3;

    // The buttons act on the long operation of `state`, which must outlive the object.
    explicit TransferProgress(ProgramState& state) : state_(state) {}
    TransferProgress(const TransferProgress&) = delete;
    TransferProgress& operator=(const TransferProgress&) = delete;
    ProgramState& State() const { return state_; }

    // Takes the window and sets it up: the phase button while a phase runs, the bar at 0 of 100.
    void Attach(std::unique_ptr<TransferProgressWindow> window);
    TransferProgressWindow& Window() const { return *window_; }
    ProgressBar& Bar() const { return window_->Bar(); }

    // Members -> controls.
    void UpdateControls();
    void SetPhasePicture(int n);
    int PhasePicture() const { return phasePicture_; }
    // The button names the phase the user can switch to.
    void ShowPhaseButton(bool show);
    // The current component's tree item bold (and scrolled to the top) while `on`; all others
    // plain.
    void MarkCurrentDevice(bool on);
    // "überspringen" shown or hidden.
    void ShowSkipButton(bool show);
    // The clean-up of a read-in: "überspringen" becomes "Abbrechen" and is shown; "Beenden" and
    // the window's own "Abbrechen" go, so that one button ends the clean-up. Escape and the
    // close box then act as that button.
    void ShowSkipAsAbort();
    void SetCurrentComp(const CComp* comp);
    std::optional<std::uint32_t> CurrentCompId() const { return currentId_; }

    // --- the window's buttons ---
    // "Beenden" and "Abbrechen": the running step ends the operation and closes the window.
    // During a read-in's clean-up they end the clean-up as its "Abbrechen" does.
    void OnEnd();
    // "überspringen": the read-in skips its current task.
    void OnSkip();
    // Switches between the mains and the battery phase.
    void OnPhaseButton();

    ProgressTexts texts;
    // The last position set on this window's bar.
    int barPosition = 0;
    // The lines of a count tree (senders, receivers) last made, and the counts they show.
    struct CountLines {
        std::vector<std::pair<int, int>> counts;
        std::vector<ProgressTreeItem> items;
    };
    std::array<CountLines, 2> countLines;
    // Whether the second tree holds the devices still to do (else the receivers' counts).
    bool showsDevicesToDo = false;

private:
    std::string PhaseButtonText() const;

    ProgramState& state_;
    std::unique_ptr<TransferProgressWindow> window_;
    int phasePicture_ = 0;
    bool skipEndsCleanUp_ = false;
    std::optional<std::uint32_t> currentId_;
};

// What the document opens of the toolkit's windows during transfers. The program installs it;
// without one, no window opens.
class TransferWindows {
public:
    virtual ~TransferWindows() = default;
    // A new progress window, shown, whose buttons act on `progress`.
    virtual std::unique_ptr<TransferProgressWindow> CreateProgressWindow(
        TransferProgress& progress) = 0;
    // The main frame's full menu, or its one-item menu while an operation runs.
    virtual void ShowFullMenu(bool full) = 0;
    // The information dialog with a text.
    virtual void ShowInformation(const std::string& text) = 0;
    // The network test of the document's Ethernet interface `comp`, modal.
    virtual void RunNetworkTest(CZinkoDoc& doc, CComp& comp) = 0;
};
