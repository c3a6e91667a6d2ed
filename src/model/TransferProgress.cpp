#include "model/TransferProgress.h"

#include "model/Comp.h"
#include "model/LongOperations.h"
#include "model/ProgressEciText.h"
#include "model/TransferStates.h"
#include "platform/ProgramServices.h"
#include "platform/StringTable.h"

void TransferProgress::Attach(std::unique_ptr<TransferProgressWindow> window) {
    window_ = std::move(window);
    ShowPhaseButton(OperationState(state_).phase != OperationPhase::None);
    // Only the steps that have something to skip offer "überspringen": a search and a load have
    // nothing, and a request left from them would cut a later clean-up short.
    ShowSkipButton(false);
    for (int tree : {TransferProgressWindow::kFirstTree, TransferProgressWindow::kSecondTree}) {
        window_->FillTree(tree, {});
    }
    Bar().SetRange(0, 100);
    Bar().SetPos(0);
}

void TransferProgress::UpdateControls() {
    window_->ShowTexts(texts);
}

void TransferProgress::SetPhasePicture(int n) {
    if (n == phasePicture_) return;
    phasePicture_ = n;
    window_->ShowPhasePicture(n);
}

std::string TransferProgress::PhaseButtonText() const {
    return LoadString(OperationState(state_).phase == OperationPhase::Battery
                          ? progress_text::kToMainsPhase
                          : progress_text::kToBatteryPhase);
}

void TransferProgress::ShowPhaseButton(bool show) {
    window_->SetPhaseButton(PhaseButtonText(), show);
}

void TransferProgress::ShowSkipButton(bool show) {
    window_->SetSkipButton(LoadString(progress_text::kSkipButton), show);
}

void TransferProgress::ShowSkipAsAbort() {
    window_->SetSkipButton(LoadString(progress_text::kCancelButton), true);
    window_->ShowEndButton(false);
    window_->ShowCancelButton(false);
    skipEndsCleanUp_ = true;
}

void TransferProgress::SetCurrentComp(const CComp* comp) {
    currentId_ = comp ? std::optional<std::uint32_t>(comp->id) : std::nullopt;
}

void TransferProgress::MarkCurrentDevice(bool on) {
    for (int tree : {TransferProgressWindow::kFirstTree, TransferProgressWindow::kSecondTree}) {
        const std::vector<std::uint32_t> data = window_->TreeItemData(tree);
        for (std::size_t i = 0; i < data.size(); ++i) {
            const int index = static_cast<int>(i);
            // Data 0 marks the lines that stand for no device.
            const bool current = on && currentId_ && data[i] != 0 && data[i] == *currentId_;
            window_->SetItemBold(tree, index, current);
            if (current) window_->ScrollItemToTop(tree, index);
        }
    }
}

void TransferProgress::OnEnd() {
    if (skipEndsCleanUp_) {
        OnSkip();
        return;
    }
    SetAbortRequested(state_, true);
    SetPhasePicture(kPictureStop);
    OperationState(state_).phase = OperationPhase::None;
}

void TransferProgress::OnSkip() {
    OperationState(state_).skipRequested = true;
}

void TransferProgress::OnPhaseButton() {
    LongOperationState& state = OperationState(state_);
    if (state.phase == OperationPhase::Battery) {
        state.phase = OperationPhase::Mains;
        SetPhasePicture(kPictureMains);
        if (IsLoadActive(state_)) {
            texts.heading = LoadString(progress_text::kSearchingMains);
            texts.explanation = LoadString(progress_text::kSearchingMainsHelp);
        }
    } else {
        state.phase = OperationPhase::Battery;
        SetPhasePicture(kPictureBattery);
    }
    // The read-in's advice belonged to the phase just left (it may name this very button): it goes
    // until the next search turn says what to do in the new one.
    if (ReadInState& readIn = ReadInProcess(state_); readIn.adviceShown) {
        readIn.adviceShown = false;
        texts.status.clear();
    }
    window_->SetPhaseButton(PhaseButtonText(), true);
    UpdateControls();
}
