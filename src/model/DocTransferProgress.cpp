// The document's side of the progress window of read-ins and loads.

#include <algorithm>

#include "model/ProgressEciText.h"
#include "model/ModelServices.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"

namespace {

// Where the window goes from the place it first appears, so that it does not hide the plan's
// top left corner.
constexpr int kWindowShiftX = 300;
constexpr int kWindowShiftY = 200;

// The tree of devices still to handle starts with a heading and an empty line.
constexpr std::size_t kTreeHeadItems = 2;

}  // namespace

void CZinkoDoc::StartProgressDialog() {
    TransferWindows* windows = ModelServicesOf(Services()).transferWindows;
    if (!windows) return;
    CloseProgressDialog();
    progress = std::make_unique<TransferProgress>(State());
    progress->Attach(windows->CreateProgressWindow(*progress));
    windows->ShowFullMenu(false);
    progress->Window().MoveBy(kWindowShiftX, kWindowShiftY);
}

void CZinkoDoc::CloseProgressDialog() {
    if (!progress) return;
    if (TransferWindows* windows = ModelServicesOf(Services()).transferWindows) windows->ShowFullMenu(true);
    progress.reset();
}

void CZinkoDoc::RefreshProgressTrees(bool pendingDevices) {
    if (!progress) return;
    TransferProgressWindow& window = progress->Window();
    constexpr int kFirst = TransferProgressWindow::kFirstTree;
    constexpr int kSecond = TransferProgressWindow::kSecondTree;
    if (pendingDevices) {
        if (!window.TreeItemData(kFirst).empty()) window.FillTree(kFirst, {});
        std::vector<ProgressTreeItem> items = {{LoadString(progress_text::kSearchedDevices), 0},
                                               {std::string(), 0}};
        for (const auto& comp : comps) {
            if (comp->handledMark == 0) items.push_back({comp->GetName(), comp->id});
        }
        const std::vector<std::uint32_t> shown = window.TreeItemData(kSecond);
        // Count lines carry no device either: only the list itself is left as it is.
        const bool same =
            progress->showsDevicesToDo && shown.size() == items.size() &&
            std::equal(
                shown.begin() + kTreeHeadItems, shown.end(), items.begin() + kTreeHeadItems,
                [](std::uint32_t data, const ProgressTreeItem& item) { return data == item.data; });
        if (!same) window.FillTree(kSecond, items);
        progress->showsDevicesToDo = true;
        progress->MarkCurrentDevice(true);
    } else {
        // A search counts at every turn, and mostly the counts stay: their lines are made anew
        // only when a count changed.
        auto countItems = [this](bool receivers) -> const std::vector<ProgressTreeItem>& {
            TransferProgress::CountLines& made = progress->countLines[receivers ? 1 : 0];
            std::vector<std::pair<int, int>> counts = DeviceCounts(receivers);
            if (counts != made.counts) {
                made.items.clear();
                for (std::string& line : DeviceCountLines(receivers)) made.items.push_back({line, 0});
                made.counts = std::move(counts);
            }
            return made.items;
        };
        window.FillTree(kFirst, countItems(false));
        window.FillTree(kSecond, countItems(true));
        progress->showsDevicesToDo = false;
    }
    progress->UpdateControls();
}
