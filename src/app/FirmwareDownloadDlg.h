#pragma once
// The firmware download's windows: the dialog "Gerät neu programmieren" (318) that checks the
// target's bootloader, lets the user choose and check a file and runs the download, and the
// download progress window (2139) that stands behind the core's progress calls.
//
// While a download runs the dialog handles its input between telegrams only: "Beenden" (or
// Escape, or the close box) then asks the run to stop, and the other controls are disabled.

#include <filesystem>
#include <functional>
#include <memory>

#include "comm/FirmwareDownload.h"
#include "ui/Dialog.h"
#include "ui/QtUi.h"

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

    bool OnCommand(int id) override;

    // Asks for the file to load; empty when the user cancelled. A file dialog by default.
    std::function<std::filesystem::path()> chooseFile;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    class BarAdapter;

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
};

// Dialog 2139, modeless and created hidden: "Download läuft..." and a progress bar.
class CDownloadProgressDlg : public Dialog, public ProgressWindow {
    Q_OBJECT
public:
    static constexpr int kResource = 2139;
    static constexpr int kText = 2927;
    static constexpr int kProgressBar = 2924;

    explicit CDownloadProgressDlg(QWidget* parent = nullptr);

    // Shows the bar (when its flag is set), empties it and shows the window.
    void Show();
    // Destroys the window.
    void Close();

    // --- ProgressWindow: each change is painted at once, as the caller does not let the event
    // loop run while it works ---
    void SetText(const QString& text) override;
    void SetRange(int maximum) override;
    void SetPos(int pos) override;

    bool showBar = true;
};

// Installs the download dialog for the gateway menu and the device menu, owned by `parent`.
void InstallFirmwareDialogs(QWidget* parent);
// Makes the download progress window the window behind the Ui's progress calls.
void InstallDownloadProgressWindow(QtUi& ui);
