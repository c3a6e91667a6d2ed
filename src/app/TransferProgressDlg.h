#pragma once
// The progress window of read-ins and loads (dialog 173): two device trees, the phase pictures,
// a progress bar, the heading, status and explanation texts with two counters, and the buttons
// that switch the phase, skip a task or end the operation. It is modeless and has no owner; the
// document opens and closes it, its buttons act on the operation's state (TransferProgress). It
// belongs to the program that makes it, whose Ui tells its messages.
// While a transfer's pumped wait runs, it is the only window that takes the user's input.

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>

#include "model/TransferProgress.h"
#include "ui/Dialog.h"

class CMainFrame;
struct ProgramServices;
class QLabel;
class QProgressBar;
class QTreeWidget;
class QPixmap;

class CTransferProgressDlg : public Dialog, public TransferProgressWindow {
    Q_OBJECT
public:
    static constexpr int kResource = 173;
    static constexpr int kTreeFirst = 2885;
    static constexpr int kTreeSecond = 2882;
    static constexpr int kProgressBar = 1725;
    static constexpr int kHeading = 1523;
    static constexpr int kCounter = 1031;
    static constexpr int kStatus = 1544;
    static constexpr int kCounter2 = 1033;
    static constexpr int kExplanation = 1549;
    static constexpr int kPictureMains = 1701;
    static constexpr int kPictureBattery = 1704;
    static constexpr int kPictureStop = 1708;
    static constexpr int kPictureGateway = 1756;
    static constexpr int kCounterLabel = 1532;
    static constexpr int kCounter2Label = 1539;
    static constexpr int kPhaseButton = 1724;
    static constexpr int kSkipButton = 1727;

    CTransferProgressDlg(ProgramServices& program, TransferProgress& progress);
    ~CTransferProgressDlg() override;

    ProgramServices& Program() const override { return program_; }
    bool OnCommand(int id) override;

    // --- TransferProgressWindow ---
    void ShowTexts(const ProgressTexts& texts) override;
    void ShowPhasePicture(int n) override;
    void SetPhaseButton(const std::string& text, bool visible) override;
    void SetSkipButton(const std::string& text, bool visible) override;
    void ShowEndButton(bool visible) override;
    void ShowCancelButton(bool visible) override;
    std::vector<std::uint32_t> TreeItemData(int tree) const override;
    void FillTree(int tree, const std::vector<ProgressTreeItem>& items) override;
    void SetItemBold(int tree, int index, bool bold) override;
    void ScrollItemToTop(int tree, int index) override;
    ProgressBar& Bar() override;
    void MoveBy(int dx, int dy) override;

protected:
    void DoDataExchange(DataExchange& dx) override;
    // "Beenden" and "Abbrechen" (and the close box): the operation ends, the window stays.
    void OnOK() override;
    void OnCancel() override;

private:
    class BarAdapter;
    using TreeRow = std::pair<int, int>;  // tree, index
    // What a tree shows and what waits for it.
    struct TreeRows {
        std::optional<std::vector<ProgressTreeItem>> waiting;
        std::vector<std::vector<ProgressTreeItem>> recent;  // the last fillings, newest first
        // The data of the rows the tree shows, kept at each filling: every turn asks for it.
        std::vector<std::uint32_t> shownData;
    };
    QTreeWidget* Tree(int tree) const;
    void Refill(int tree, const std::vector<ProgressTreeItem>& items);
    void RefillWaitingTree(int tree);
    // Whether the tree shows exactly the rows a filling with `items` would leave it with.
    bool ShowsFilling(int tree, const std::vector<ProgressTreeItem>& items) const;
    bool HasBoldRows(int tree) const;
    void WriteTexts(unsigned texts);
    void ApplyBold(const TreeRow& row, bool bold);
    void PlainNowRowsLeftForLater();
    // Writes what waited for the next calm refresh.
    void RefreshCalmly();
    // Whether a routine change waits: the window was written to a moment ago. Otherwise the
    // change is written at once, and the moment starts anew.
    bool RoutineChangeWaits();

    ProgramServices& program_;
    TransferProgress& progress_;
    ProgressTexts texts_;
    // The texts were written to the window at least once. A transfer's turn shows its texts many
    // times a second, mostly the same: only those that changed are written again (bits of
    // ChangedTexts in the source), so that the window does not lay out and paint the others.
    bool textsWritten_ = false;
    unsigned textsToWrite_ = ~0u;
    // A search turns many times a second, each turn counting and marking its device bold for its
    // wait and plain again: what only counts on or unmarks waits for a calm refresh once a
    // second, so that the window is not laid out and painted at every turn. Whatever else changes
    // (a text, a device marked, a tree refilled) shows at once, and with it what waited.
    QTimer calmRefresh_;
    QElapsedTimer sinceWritten_;
    unsigned textsWaiting_ = 0;
    std::set<TreeRow> boldRows_;
    std::set<TreeRow> rowsToPlain_;
    // A search's turn shows the devices counted, then the devices still to do, and so on at
    // every turn: a tree filled again with one of its last fillings waits for the calm refresh.
    std::array<TreeRows, 2> trees_;
    // Looked up at every turn: kept rather than searched for among the children.
    std::array<QTreeWidget*, 2> treeWidgets_{};
    std::unique_ptr<BarAdapter> bar_;
};

// The program's transfer windows: the progress window, the frame's menus, the information
// dialog.
class QtTransferWindows final : public TransferWindows {
public:
    // The windows belong to `program`, whose Ui shows the information dialog's further text.
    QtTransferWindows(ProgramServices& program, CMainFrame& frame)
        : program_(program), frame_(frame) {}
    std::unique_ptr<TransferProgressWindow> CreateProgressWindow(
        TransferProgress& progress) override;
    void ShowFullMenu(bool full) override;
    void ShowInformation(const std::string& text) override;
    void RunNetworkTest(CZinkoDoc& doc, CComp& comp) override;

private:
    ProgramServices& program_;
    CMainFrame& frame_;
};

// The pictures of the progress window, drawn at the given size: 240 mains, 236 battery, 238 stop,
// 255 gateway.
QPixmap ProgressPicture(int bitmapId, int size);
