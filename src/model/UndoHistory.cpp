#include "model/UndoHistory.h"

#include <algorithm>
#include <cstdlib>

#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

CUndoHistory::CUndoHistory() = default;
CUndoHistory::~CUndoHistory() = default;

void CUndoHistory::Clear() {
    copies_.clear();
    index_ = -1;
}

void CUndoHistory::PushSnapshot(ProgramState& state, bool clearFirst) {
    if (clearFirst) Clear();
    CZinkoDoc* live = LiveDocument(state);
    if (!live) return;
    auto copy = std::make_unique<CZinkoDoc>(true, live->Services());
    copy->CopyDocument(*live);
    Insert({std::move(copy), {}});
}

void CUndoHistory::RestartWithOpened(ProgramState& state, ReadAgain readAgain) {
    Clear();
    if (!LiveDocument(state)) return;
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

bool CUndoHistory::CanUndo(ProgramState& state) const {
    return index_ > 0 && !IsTransferRunning(state);
}
bool CUndoHistory::CanRedo(ProgramState& state) const {
    return RedoCount() > 0 && !IsTransferRunning(state);
}

int CUndoHistory::UndoSteps(ProgramState& state, int n) {
    if (IsTransferRunning(state)) return 0;
    return RestoreStep(state, -std::clamp(n, 0, std::max(index_, 0)));
}

int CUndoHistory::RedoSteps(ProgramState& state, int n) {
    if (IsTransferRunning(state)) return 0;
    return RestoreStep(state, std::clamp(n, 0, RedoCount()));
}

// Puts the copy `steps` away from the index into the live document; the number of steps taken.
int CUndoHistory::RestoreStep(ProgramState& state, int steps) {
    CZinkoDoc* live = LiveDocument(state);
    if (steps == 0 || !live) return 0;
    const CZinkoDoc* target = DocumentOf(copies_[static_cast<std::size_t>(index_ + steps)]);
    if (!target) return 0;
    index_ += steps;
    live->CopyDocument(*target);
    // The state gone back or forward to is not the one on disk.
    live->SetModifiedFlag();
    if (live->view) live->view->RefreshAreaBar();
    live->ShowNotes(live->showNotes != 0);
    UiOf(live->Services()).RedrawViews();
    return std::abs(steps);
}

// Every edit of the project ends in a copy, so this is the one place that marks the project
// modified for all of them. A restarted history belongs to a project just opened, made or
// settled by a transfer, whose callers decide that flag themselves.
void PushUndoSnapshot(const ProgramServices& services, bool clearFirst) {
    ProgramState& state = services.State();
    if (!clearFirst) {
        if (CZinkoDoc* live = LiveDocument(state)) live->SetModifiedFlag();
    }
    if (CUndoHistory* history = ModelServicesOf(services).undoHistory) history->PushSnapshot(state, clearFirst);
}
void RestartUndoHistoryWithOpened(const ProgramServices& services,
                                  CUndoHistory::ReadAgain readAgain) {
    if (CUndoHistory* history = ModelServicesOf(services).undoHistory)
        history->RestartWithOpened(services.State(), std::move(readAgain));
}
void ClearUndoHistory(const ProgramServices& services) {
    if (CUndoHistory* history = ModelServicesOf(services).undoHistory) history->Clear();
}
int UndoSteps(const ProgramServices& services, int n) {
    CUndoHistory* history = ModelServicesOf(services).undoHistory;
    return history ? history->UndoSteps(services.State(), n) : 0;
}
int RedoSteps(const ProgramServices& services, int n) {
    CUndoHistory* history = ModelServicesOf(services).undoHistory;
    return history ? history->RedoSteps(services.State(), n) : 0;
}
