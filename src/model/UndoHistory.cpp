#include "model/UndoHistory.h"

#include <algorithm>
#include <cstdlib>

#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

CUndoHistory::CUndoHistory() = default;
CUndoHistory::~CUndoHistory() = default;

void CUndoHistory::Clear() {
    copies_.clear();
    index_ = -1;
}

void CUndoHistory::PushSnapshot(bool clearFirst) {
    if (clearFirst) Clear();
    CZinkoDoc* live = LiveDocument();
    if (!live) return;
    auto copy = std::make_unique<CZinkoDoc>(true);
    copy->CopyDocument(*live);
    Insert({std::move(copy), {}});
}

void CUndoHistory::RestartWithOpened(ReadAgain readAgain) {
    Clear();
    if (!LiveDocument()) return;
    Insert({nullptr, std::move(readAgain)});
}

void CUndoHistory::Insert(Entry entry) {
    ++index_;
    copies_.insert(copies_.begin() + index_, std::move(entry));
    copies_.erase(copies_.begin() + index_ + 1, copies_.end());  // the redo tail
    while (index_ >= kMaxCopies) {
        copies_.erase(copies_.begin());
        --index_;
    }
}

const CZinkoDoc* CUndoHistory::DocumentOf(Entry& entry) {
    if (!entry.copy && entry.readAgain) entry.copy = entry.readAgain();
    return entry.copy.get();
}

int CUndoHistory::RedoCount() const {
    return index_ < Size() ? Size() - index_ - 1 : 0;
}

bool CUndoHistory::CanUndo() const {
    return index_ > 0 && !IsTransferRunning();
}
bool CUndoHistory::CanRedo() const {
    return RedoCount() > 0 && !IsTransferRunning();
}

int CUndoHistory::UndoSteps(int n) {
    if (IsTransferRunning()) return 0;
    return RestoreStep(-std::clamp(n, 0, std::max(index_, 0)));
}

int CUndoHistory::RedoSteps(int n) {
    if (IsTransferRunning()) return 0;
    return RestoreStep(std::clamp(n, 0, RedoCount()));
}

// Puts the copy `steps` away from the index into the live document; the number of steps taken.
int CUndoHistory::RestoreStep(int steps) {
    CZinkoDoc* live = LiveDocument();
    if (steps == 0 || !live) return 0;
    const CZinkoDoc* target = DocumentOf(copies_[static_cast<std::size_t>(index_ + steps)]);
    if (!target) return 0;
    index_ += steps;
    live->CopyDocument(*target);
    // The state gone back or forward to is not the one on disk.
    live->SetModifiedFlag();
    if (live->view) live->view->RefreshAreaBar();
    live->ShowNotes(live->showNotes != 0);
    CurrentUi().RedrawViews();
    return std::abs(steps);
}

CUndoHistory* CurrentUndoHistory() {
    return Services().undoHistory;
}

// Every edit of the project ends in a copy, so this is the one place that marks the project
// modified for all of them. A restarted history belongs to a project just opened, made or
// settled by a transfer, whose callers decide that flag themselves.
void PushUndoSnapshot(bool clearFirst) {
    if (!clearFirst) {
        if (CZinkoDoc* live = LiveDocument()) live->SetModifiedFlag();
    }
    if (CUndoHistory* history = CurrentUndoHistory()) history->PushSnapshot(clearFirst);
}
void RestartUndoHistoryWithOpened(CUndoHistory::ReadAgain readAgain) {
    if (CUndoHistory* history = CurrentUndoHistory())
        history->RestartWithOpened(std::move(readAgain));
}
void ClearUndoHistory() {
    if (CUndoHistory* history = CurrentUndoHistory()) history->Clear();
}
int UndoSteps(int n) {
    CUndoHistory* history = CurrentUndoHistory();
    return history ? history->UndoSteps(n) : 0;
}
int RedoSteps(int n) {
    CUndoHistory* history = CurrentUndoHistory();
    return history ? history->RedoSteps(n) : 0;
}
