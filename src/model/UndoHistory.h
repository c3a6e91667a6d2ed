#pragma once
// The undo and redo history of whole-project copies. The application object owns the history and
// installs it program-wide; every edit of the project then takes a copy of the live document
// through PushUndoSnapshot. At most six copies are kept, the newest equal to the live document.
// A project just opened is not copied: its entry reads the project again when it is gone back to.

#include <functional>
#include <memory>
#include <vector>

class CZinkoDoc;
struct ProgramServices;
struct ProgramState;

class CUndoHistory {
public:
    static constexpr int kMaxCopies = 6;

    CUndoHistory();
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // Takes a copy of the live document after an edit (with clearFirst the history restarts
    // with it); the redo tail goes, and the oldest copies beyond six.
    void PushSnapshot(ProgramState& state, bool clearFirst);
    // Restarts the history with the live document as just opened, without copying it:
    // `readAgain` makes that document again (from what it was read from) when it is needed.
    using ReadAgain = std::function<std::unique_ptr<CZinkoDoc>()>;
    void RestartWithOpened(ProgramState& state, ReadAgain readAgain);
    void Clear();
    // Move n steps back or forward in the live document; the number of steps taken, 0 while a
    // read-in or load runs or when there is nothing to undo or redo.
    int UndoSteps(ProgramState& state, int n);
    int RedoSteps(ProgramState& state, int n);

    // The entry that equals the live document; -1 when the history is empty.
    int UndoIndex() const { return index_; }
    // Entries behind the index.
    int RedoCount() const;
    int Size() const { return static_cast<int>(copies_.size()); }
    bool CanUndo(ProgramState& state) const;
    bool CanRedo(ProgramState& state) const;

private:
    // A copy of the document, or the way to make it again.
    struct Entry {
        std::unique_ptr<CZinkoDoc> copy;
        ReadAgain readAgain;
    };
    void Insert(Entry entry);
    // The entry's document, made now if it was not yet; null when it cannot be made.
    const CZinkoDoc* DocumentOf(Entry& entry);
    int RestoreStep(ProgramState& state, int steps);

    std::vector<Entry> copies_;  // oldest first
    int index_ = -1;
};

// The program-wide calls of the edits; without an installed history they keep no copies.
// A copy after an edit (clearFirst false) marks the live document modified, whatever the edit.
void PushUndoSnapshot(const ProgramServices& services, bool clearFirst);
// What opening a project does instead of PushUndoSnapshot(true).
void RestartUndoHistoryWithOpened(const ProgramServices& services,
                                  CUndoHistory::ReadAgain readAgain);
void ClearUndoHistory(const ProgramServices& services);
int UndoSteps(const ProgramServices& services, int n);
int RedoSteps(const ProgramServices& services, int n);
