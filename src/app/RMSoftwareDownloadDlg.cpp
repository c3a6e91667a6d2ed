/*
 * Builds the window for loading software into a device over infrared and passes the user's choices
 * to the download object it owns. The constructor lays out the controls, OnInitDialog gives them
 * their starting state, and OnCommand routes the buttons. Choosing a file stores its path in the
 * download and unlocks the start button; starting hands over the port and the verify choice, and
 * progress comes back through a callback.
 */
#include "app/RMSoftwareDownloadDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/TextLabels.h"
#include "app/ZinkoApp.h"
#include "platform/ProgramServices.h"
#include "comm/FirmwareStringIds.h"
#include "comm/IrdaStringIds.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/FileDialogs.h"
#include "ui/FileFilters.h"

CRMSoftwareDownloadDlg::CRMSoftwareDownloadDlg(const ProgramServices& services, CComp& comp,
                                               QWidget* parent)
    : Dialog(kResource, parent),
      services_(services),
      comp_(comp),
      download_(services, IrdaTargetOf(comp)) {
    // The default file dialog, which a caller may replace before the button is used. A replacement
    // must return an empty path for a cancelled choice.
    chooseFile = [this](const QString& filter) {
        return std::filesystem::path(
            StdStr(OpenFileName(this, QString(), QString(), filter)));
    };

    auto* port = new QHBoxLayout;
    port->addWidget(new QLabel(Text(kIrdaPortLabel), this));
    auto* combo = Numbered(new QComboBox(this), kComboPort);
    // A device path may be typed in place of a "COMn" entry.
    combo->setEditable(true);
    // Without this, Enter after a typed path would add that path to the list of ports.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(160);
    port->addWidget(combo);
    port->addStretch(1);

    auto* file = new QHBoxLayout;
    file->addWidget(CommandButton(new QPushButton(Text(kIrdaChooseSoftware), this), kChooseButton));
    file->addWidget(TextLabel(this, kFileName, QString()), 1);

    auto* bar = Numbered(new QProgressBar(this), kProgressBar);
    // An empty bar until the first progress report. A range of 0 to 0 would make Qt show a busy
    // indicator instead.
    bar->setRange(0, 1);
    bar->setValue(0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(new QPushButton(Text(kIrdaStartDownload), this), kLoadButton));
    buttons->addStretch(1);
    buttons->addWidget(CommandButton(new QPushButton(Text(kIrdaHelpButton), this), kHelpButton));
    buttons->addWidget(
        CommandButton(new QPushButton(Text(firmware_text::kEndButton), this), IDCANCEL));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextLabel(this, kRoomManagerText, Text(kIrdaRoomManagerIntro)));
    layout->addWidget(TextLabel(this, kDisplayText, Text(kIrdaDisplayIntro)));
    layout->addSpacing(6);
    layout->addLayout(port);
    layout->addLayout(file);
    layout->addWidget(Numbered(new QCheckBox(Text(kIrdaVerifyLabel), this), kCheckVerify));
    layout->addWidget(bar);
    layout->addLayout(buttons);
    setMinimumWidth(480);
}

bool CRMSoftwareDownloadDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setWindowTitle(QStr(comp_.GetName()));
    // No file is known yet; OnChooseSoftware enables the button once there is one.
    EnableControl(this, kLoadButton, false);
    Control<QCheckBox>(kCheckVerify)->setChecked(false);
    // The type decides which of the two introductions is visible, never both.
    const bool displayRemote = comp_.type == 50;
    ShowControl(this, kRoomManagerText, !displayRemote);
    ShowControl(this, kDisplayText, displayRemote);
    auto* combo = Control<QComboBox>(kComboPort);
    combo->clear();
    for (int n = 1; n <= kPortCount; ++n) combo->addItem(QString("COM%1").arg(n));
    combo->setCurrentIndex(0);
    Control<QLabel>(kFileName)->setText(Text(kIrdaChooseFileFirst));
    return true;
}

bool CRMSoftwareDownloadDlg::OnCommand(int id) {
    switch (id) {
        case kChooseButton:
            OnChooseSoftware();
            return true;
        case kLoadButton:
            OnStartSoftwareDownload();
            return true;
        case kHelpButton:
            if (CZinkoApp* app = TheApp(services_.State())) app->DialogHelp(kResource);
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

void CRMSoftwareDownloadDlg::OnChooseSoftware() {
    int filter = 0;
    // A device that is neither a room manager nor of type 50 leaves the filter at 0, and the
    // button then does nothing.
    if (devicetypes::IsRoomManagerType(comp_.type)) filter = kIrdaRoomManagerFilter;
    if (comp_.type == 50) filter = kIrdaDisplayFilter;
    if (!filter || !chooseFile) return;
    const std::filesystem::path path = chooseFile(QtFileFilter(LoadString(filter)));
    // Cancelling keeps an earlier choice: its path, its label and the enabled start button stay as
    // they were.
    if (path.empty()) return;
    download_.SetFileName(path.string());
    Control<QLabel>(kFileName)->setText(QStr(path.string()));
    EnableControl(this, kLoadButton, true);
}

void CRMSoftwareDownloadDlg::OnStartSoftwareDownload() {
    // "COMn" names the n-th serial device; a typed path is opened as it stands.
    const std::string port = StdStr(Control<QComboBox>(kComboPort)->currentText().trimmed());
    download_.SetReplyTimeoutMs(replyTimeoutMs);
    // Set before Run, which reports its steps while it is working. Capturing this is sound because
    // the download is a member and ends with the dialog.
    download_.SetProgress([this](int position, int range) { ShowProgress(position, range); });
    download_.Run(port, Control<QCheckBox>(kCheckVerify)->isChecked());
}

void CRMSoftwareDownloadDlg::ShowProgress(int position, int range) {
    auto* bar = Control<QProgressBar>(kProgressBar);
    // The range comes with each report and is set first, because QProgressBar ignores a value
    // outside its current range.
    bar->setRange(0, range);
    bar->setValue(position);
    // The run keeps the event loop waiting; paint the step now.
    if (bar->isVisible()) bar->repaint();
}
