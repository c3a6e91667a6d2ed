#pragma once
// What the read-in and the load show in the progress window while they run. The Qt window
// implements it; tests record the calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CComp;

class TransferWindow {
public:
    virtual ~TransferWindow() = default;
    // Picture 1 mains-powered devices, 2 battery-powered devices, 3 stop.
    virtual void SetPhasePicture(int n) = 0;
    virtual void ShowPhaseButton(bool show) = 0;
    virtual void SetHeading(const std::string& text) = 0;
    virtual void SetExplanation(const std::string& text) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetCounter(int n) = 0;
    virtual void SetSecondCounter(int n) = 0;
    // Percent 0..100.
    virtual void SetProgress(int percent) = 0;
    virtual int Progress() const = 0;
    // The device being handled (bold in the trees), or none.
    virtual void SetCurrentComp(const CComp* comp) = 0;
    // The clean-up of a read-in: "überspringen" becomes "Abbrechen", "Beenden" goes.
    virtual void ShowSkipAsAbort() = 0;
    virtual void ShowSkipButton(bool show) = 0;
    // The trees: with handledOnly the devices still to handle, else the counts by device kind.
    virtual void RefreshTrees(bool handledOnly) = 0;
    // "Betätigen beenden": the battery phase waits for no further devices.
    virtual bool IsBatteryStopRequested() const = 0;
    // Writes the texts and counters into the controls.
    virtual void UpdateControls() = 0;
    virtual void Close() = 0;
};

// Makes the progress window of a read-in or load; the program's windows install it (showing the
// window and the one-item menu; Close restores the full menu). Without a factory operations run
// without a window.
using TransferWindowFactory = std::function<std::unique_ptr<TransferWindow>()>;
void SetTransferWindowFactory(TransferWindowFactory factory);
std::unique_ptr<TransferWindow> MakeTransferWindow();
