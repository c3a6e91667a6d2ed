#pragma once
// The firmware download's windows: the dialog "Gerät neu programmieren" (318) that checks the
// target's bootloader, lets the user choose and check a file and runs the download, and the
// download progress window (2139) that stands behind the core's progress calls.
//
// The bootloader check runs once the dialog is shown. While the check or a download runs, the
// dialog handles its input during every wait for the target: "Beenden" (or Escape, or the close
// box) stops the run at once (a stopped check also closes the dialog), and the other controls
// are disabled.

#include <filesystem>
#include <functional>
#include <memory>

#include "comm/FirmwareDownload.h"
#include "ui/Dialog.h"
#include "ui/QtUi.h"

struct ProgramServices;

class CComp;
class CZinkoDoc;
class QLabel;
class QProgressBar;
class QtUi;

class CFirmwareDownloadDlg : public Dialog, private FirmwareDownloadView {
    Q_OBJECT
public:
    static constexpr int kResource = 318;
    static constexpr int kFileName = 2124;
    static constexpr int kStatus = 2126;
    static constexpr int kDuration = 2130;
    static constexpr int kProgressBar = 1725;
    static constexpr int kEditAddress = 1998;
    static constexpr int kCheckFallback = 2981;
    static constexpr int kCheckBootloader = 2983;
    static constexpr int kChooseButton = 1687;
    static constexpr int kLoadButton = 1691;
    static constexpr int kInfoButton = 57670;

    // `comp` null: the gateway itself.
    CFirmwareDownloadDlg(CZinkoDoc& doc, CComp* comp, QWidget* parent = nullptr);
    ~CFirmwareDownloadDlg() override;
    // Its document's program.
    ProgramServices& Program() const override;

    bool OnCommand(int id) override;

    // Asks for the file to load; empty when the user cancelled. A file dialog by default.
    std::function<std::filesystem::path()> chooseFile;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    class BarAdapter;

    // Checks the target's bootloader once the dialog is up; "Beenden" stops the check and
    // closes the dialog.
    void CheckTarget();
    // Runs `work` with the dialog taking the input and "Beenden" stopping the waits.
    bool RunStoppable(const std::function<bool()>& work);

    void ChooseFile();
    void Download();
    void SetRunning(bool running);
    std::unique_ptr<FirmwareTarget> MakeTarget();

    // --- FirmwareDownloadView ---
    void SetStatus(const std::string& text) override;
    ProgressBar& Bar() override;
    bool StopRequested() override;

    CZinkoDoc& doc_;
    CComp* comp_;
    FirmwareFile file_;
    std::unique_ptr<BarAdapter> bar_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool stopped_ = false;  // the last stoppable run was stopped by the user
};

// Dialog 2139, modeless and created hidden: "Download läuft..." and a progress bar.
class CDownloadProgressDlg : public Dialog, public ProgressWindow {
    Q_OBJECT
public:
    static constexpr int kResource = 2139;
    static constexpr int kText = 2927;
    static constexpr int kProgressBar = 2924;

    // `ui`: the ui state of the program whose progress the window shows.
    explicit CDownloadProgressDlg(UiState& ui, QWidget* parent = nullptr);
    ~CDownloadProgressDlg() override;

    // Shows the bar (when its flag is set), empties it and shows the window.
    void Show();
    // Destroys the window.
    void Close();

    // --- ProgressWindow: each change is painted at once, as the caller does not let the event
    // loop run while it works ---
    void SetText(const QString& text) override;
    void SetRange(int maximum) override;
    void SetPos(int pos) override;
    // "Abbrechen" shown; the window takes the input while the work's waits pump.
    void OfferCancel() override;
    bool Cancelled() const override { return cancelled_; }

    bool showBar = true;

protected:
    // "Abbrechen", Escape and the close box ask the work to stop; the work closes the window.
    void OnCancel() override;

private:
    UiState& ui_;
    bool cancelled_ = false;
    std::unique_ptr<TransferInputScope> input_;
};

// Puts the download dialog for the gateway menu and the device menu in the services, owned by
// `parent`.
void InstallFirmwareDialogs(ProgramServices& services, QWidget* parent);
// Makes the download progress window the window behind the Ui's progress calls.
void InstallDownloadProgressWindow(QtUi& ui);
