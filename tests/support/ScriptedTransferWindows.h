/*
 * Stands in for the real windows and keeps what the code under test shows in them.
 * ScriptedTransferWindows owns the log and hands each window it creates a reference to it, so a
 * test can still read the log after the window is gone. The factory must therefore outlive its
 * windows, and since they share one log, only one window should live at a time.
 */
#pragma once
// A scripted progress window and window host for tests of the long operations: every call is
// recorded, the trees are plain lists.

#include <string>
#include <utility>
#include <vector>

#include "model/Comp.h"
#include "model/TransferProgress.h"

struct WindowLog {
    ProgressTexts texts;
    int textUpdates = 0;
    std::vector<int> pictures;  // every picture shown, in order
    std::string buttonText;
    bool buttonVisible = false;
    std::string skipText = "überspringen";
    bool skipVisible = true;
    bool endVisible = true;
    bool cancelVisible = true;
    std::vector<ProgressTreeItem> trees[2];
    std::vector<bool> bold[2];
    int fills[2] = {0, 0};
    std::vector<std::pair<int, int>> scrolledToTop;
    // -1 until the first SetRange or SetPos; later calls overwrite, so only the last values are
    // kept.
    std::int64_t barLow = -1, barHigh = -1, barPos = -1;
    int movedX = 0, movedY = 0;
    bool destroyed = false;
};

// The window is its own progress bar: Bar() returns the same object, so bar calls land in the same
// log.
class ScriptedProgressWindow final : public TransferProgressWindow, public ProgressBar {
public:
    explicit ScriptedProgressWindow(WindowLog& log) : log_(log) {}
    ~ScriptedProgressWindow() override { log_.destroyed = true; }

    void ShowTexts(const ProgressTexts& texts) override {
        log_.texts = texts;
        ++log_.textUpdates;
    }
    void ShowPhasePicture(int n) override { log_.pictures.push_back(n); }
    void SetPhaseButton(const std::string& text, bool visible) override {
        log_.buttonText = text;
        log_.buttonVisible = visible;
    }
    void SetSkipButton(const std::string& text, bool visible) override {
        log_.skipText = text;
        log_.skipVisible = visible;
    }
    void ShowEndButton(bool visible) override { log_.endVisible = visible; }
    void ShowCancelButton(bool visible) override { log_.cancelVisible = visible; }
    // Gives back the data of the last FillTree, in its order. `tree` must be 0 or 1, as it indexes
    // the log's arrays unchecked.
    std::vector<std::uint32_t> TreeItemData(int tree) const override {
        std::vector<std::uint32_t> data;
        for (const auto& item : log_.trees[tree]) data.push_back(item.data);
        return data;
    }
    void FillTree(int tree, const std::vector<ProgressTreeItem>& items) override {
        log_.trees[tree] = items;
        // A refill drops earlier bold marks and keeps one mark per item.
        log_.bold[tree].assign(items.size(), false);
        ++log_.fills[tree];
    }
    void SetItemBold(int tree, int index, bool bold) override {
        // at() throws for an index outside the last fill, a negative one included, so a wrong
        // index does not go unnoticed.
        log_.bold[tree].at(static_cast<std::size_t>(index)) = bold;
    }
    void ScrollItemToTop(int tree, int index) override {
        log_.scrolledToTop.emplace_back(tree, index);
    }
    ProgressBar& Bar() override { return *this; }
    void MoveBy(int dx, int dy) override {
        // Moves add up: 5 followed by -5 leaves 0.
        log_.movedX += dx;
        log_.movedY += dy;
    }
    void SetRange(std::int64_t low, std::int64_t high) override {
        log_.barLow = low;
        log_.barHigh = high;
    }
    void SetPos(std::int64_t pos) override { log_.barPos = pos; }

private:
    WindowLog& log_;
};

class ScriptedTransferWindows final : public TransferWindows {
public:
    std::unique_ptr<TransferProgressWindow> CreateProgressWindow(TransferProgress&) override {
        // Assigned in place, so each window starts from a fresh log. The count and the lists
        // outside the log run on across windows.
        log = WindowLog{};
        ++windowsCreated;
        return std::make_unique<ScriptedProgressWindow>(log);
    }
    void ShowFullMenu(bool full) override { menus.push_back(full); }
    void ShowInformation(const std::string& text) override { information.push_back(text); }
    void RunNetworkTest(CZinkoDoc&, CComp& comp) override { networkTests.push_back(comp.id); }

    WindowLog log;
    int windowsCreated = 0;
    std::vector<bool> menus;  // true: full menu
    std::vector<std::string> information;
    std::vector<std::uint32_t> networkTests;
};
