#pragma once
// Dialog 264: new device software for a Divo-Zovavez or a display remote through an infrared
// adapter on a serial port. The user picks the port (a "COMn" entry or a typed device path) and
// the file, optionally asks for a verify pass, and starts the download, which blocks the window
// with a busy cursor while the progress bar follows the acknowledged frames.

#include <filesystem>
#include <functional>

#include "comm/IrdaDownload.h"
#include "ui/Dialog.h"

class CComp;
struct ProgramServices;

class CRMSoftwareDownloadDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 264;
    static constexpr int kRoomManagerText = 2501;
    static constexpr int kDisplayText = 2502;
    static constexpr int kComboPort = 2503;
    static constexpr int kChooseButton = 2504;
    static constexpr int kFileName = 2505;
    static constexpr int kCheckVerify = 2506;
    static constexpr int kLoadButton = 2507;
    static constexpr int kProgressBar = 2508;
    static constexpr int kHelpButton = 2509;
    static constexpr int kPortCount = 99;

    // `state` is the program's, whose application shows the help.
    CRMSoftwareDownloadDlg(const ProgramServices& services, CComp& comp, QWidget* parent = nullptr);

    bool OnCommand(int id) override;

    // Asks for the software file; empty when the user cancelled. A file dialog by default.
    std::function<std::filesystem::path(const QString& filter)> chooseFile;
    // How long the device may take for each reply (shorter in tests).
    int replyTimeoutMs = irda::kReplyTimeoutMs;

protected:
    bool OnInitDialog() override;

private:
    void OnChooseSoftware();
    void OnStartSoftwareDownload();
    void ShowProgress(int position, int range);

    const ProgramServices& services_;
    CComp& comp_;
    IrdaSoftwareDownload download_;
};
