/*
 * Shows the dialog that loads firmware into a device or, when no component is given, into the
 * gateway, and a small modeless window for the progress of long work. The dialog first checks the
 * target's bootloader, which unlocks the choice of a file; a file that passes its own check then
 * unlocks loading. Check and download both run inside RunStoppable, and a stop travels as a flag:
 * OnCancel sets it, the running work polls it, and stopped_ keeps the outcome. The install
 * functions at the end register both windows as callbacks for the rest of the program.
 */
#include "app/FirmwareDownloadDlg.h"

#include <algorithm>
#include <limits>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ProgressBarAdapter.h"
#include "app/TextLabels.h"
#include "app/ZinkoApp.h"
#include "comm/CommServices.h"
#include "comm/FirmwareStringIds.h"
#include "comm/GatewayLink.h"
#include "comm/ReceivePoll.h"
#include "model/Comp.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "ui/FileDialogs.h"
#include "ui/FileFilters.h"
#include "ui/UiState.h"
#include "ui/UiStrings.h"

// --- the progress bar as the download advances it -------------------------------------------

class CFirmwareDownloadDlg::BarAdapter final : public ProgressBarAdapter {
public:
    using ProgressBarAdapter::ProgressBarAdapter;
};

// --- CFirmwareDownloadDlg ----------------------------------------------------------------------

CFirmwareDownloadDlg::CFirmwareDownloadDlg(CZinkoDoc& doc, CComp* comp, QWidget* parent)
    : Dialog(kResource, parent), doc_(doc), comp_(comp) {
    setWindowTitle(Text(firmware_text::kDialogCaption));
    // The file question is a replaceable function. An empty path means that nothing was chosen,
    // and ChooseFile then changes nothing.
    chooseFile = [this] {
        const QString path = OpenFileName(this, QString(), QString(),
                                          QtFileFilter(LoadString(firmware_text::kFileFilter)));
        return std::filesystem::path(StdStr(path));
    };

    auto* file = new QHBoxLayout;
    file->addWidget(
        CommandButton(new QPushButton(Text(firmware_text::kChooseButton), this), kChooseButton));
    file->addWidget(TextLabel(this, kFileName, "filename...."), 1);

    auto* address = new QHBoxLayout;
    address->addWidget(new QLabel(Text(firmware_text::kAddressLabel), this));
    auto* edit = Numbered(new QLineEdit(this), kEditAddress);
    // No length limit: a cut would drop the last keys of "0x80010000" unseen; what is no hex
    // number of at most 8 digits is refused when the download starts.
    edit->setMaximumWidth(90);
    address->addWidget(edit);
    address->addSpacing(16);
    address->addWidget(
        Numbered(new QCheckBox(Text(firmware_text::kFallbackCheck), this), kCheckFallback));
    address->addWidget(
        Numbered(new QCheckBox(Text(firmware_text::kBootloaderCheck), this), kCheckBootloader));
    address->addStretch(1);

    auto* bar = Numbered(new QProgressBar(this), kProgressBar);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar_ = std::make_unique<BarAdapter>(bar);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        CommandButton(new QPushButton(Text(firmware_text::kLoadButton), this), kLoadButton));
    buttons->addStretch(1);
    buttons->addWidget(
        CommandButton(new QPushButton(Text(firmware_text::kInfoButton), this), kInfoButton));
    buttons->addWidget(
        CommandButton(new QPushButton(Text(firmware_text::kEndButton), this), IDCANCEL));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(address);
    layout->addWidget(TextLabel(this, kDuration));
    layout->addWidget(TextLabel(this, kStatus));
    layout->addWidget(bar);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

// Defined here because BarAdapter is complete only in this file, and a unique_ptr needs the
// complete type to delete it.
CFirmwareDownloadDlg::~CFirmwareDownloadDlg() = default;

ProgramServices& CFirmwareDownloadDlg::Program() const {
    return doc_.Services();
}

bool CFirmwareDownloadDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // A null comp_ stands for the gateway throughout the dialog: here for the caption, in
    // MakeTarget for the target and in ChooseFile for the rate.
    setWindowTitle(comp_ ? QStr(Format(LoadString(firmware_text::kDeviceCaption), comp_->GetName()))
                         : Text(firmware_text::kGatewayCaption));
    EnableControl(this, kLoadButton, false);
    Control<QLabel>(kFileName)->setText(Text(firmware_text::kChooseFileFirst));
    // Eight hex digits with leading zeros and no prefix: a value of 0x1000 would appear as
    // 00001000.
    Control<QLineEdit>(kEditAddress)
        ->setText(QStr(FormatV("%08x", static_cast<unsigned>(firmware::kDefaultStartAddress))));
    ShowControl(this, kCheckBootloader, false);
    // A target that does not answer keeps the check waiting for seconds: it runs once the
    // dialog is up, where "Beenden" can stop it.
    EnableControl(this, kChooseButton, false);
    SetStatus(LoadString(firmware_text::kCheckingBootloader));
    QTimer::singleShot(0, this, [this] { CheckTarget(); });
    return true;
}

// Runs once from the timer. Without a target the check is skipped and counts as failed, so the
// dialog stays open with its file button off.
void CFirmwareDownloadDlg::CheckTarget() {
    const std::unique_ptr<FirmwareTarget> target = MakeTarget();
    const bool sound = target && RunStoppable([&] { return CheckBootloader(*target, *this); });
    // A stop during the check closes the dialog, unlike a stop during a download, because without
    // a checked bootloader there is nothing to go on with.
    if (stopped_) {
        EndDialog(IDCANCEL);
        return;
    }
    if (!sound) SetStatus(LoadString(firmware_text::kBootloaderFailed));
    EnableControl(this, kChooseButton, sound);
    // RunStoppable switched the load button on again along with the others, but no file has been
    // checked yet.
    EnableControl(this, kLoadButton, false);
}

// Runs the work inside this call and returns its result. The controls are locked meanwhile, and
// the input and wait scopes end before they are released.
bool CFirmwareDownloadDlg::RunStoppable(const std::function<bool()>& work) {
    SetRunning(true);
    bool result = false;
    {
        const TransferInputScope input(UiStateOf(doc_.State()), this);
        const StoppableWaits waits(
            doc_.Services(), [this] { return stopRequested_; }, LostDuring::SoftwareDownload);
        result = work();
    }
    // Has to come before SetRunning(false), which clears stopRequested_; read afterwards, a stop
    // would look like a plain failure.
    stopped_ = stopRequested_;
    SetRunning(false);
    return result;
}

bool CFirmwareDownloadDlg::OnCommand(int id) {
    switch (id) {
        case kChooseButton:
            ChooseFile();
            return true;
        case kLoadButton:
            Download();
            return true;
        case kInfoButton:
            if (CZinkoApp* app = TheApp(doc_.State())) app->DialogHelp(kResource);
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

void CFirmwareDownloadDlg::OnCancel() {
    // During a download "Beenden" stops it between two telegrams; the dialog stays.
    if (running_) {
        // Only the flag is set here. Closing now would end the dialog while RunStoppable is still
        // working further up the call stack.
        stopRequested_ = true;
        return;
    }
    Dialog::OnCancel();
}

// Each check and each download gets a target of its own. The result is null when the gateway is
// meant but the document has no link, so callers test it first.
std::unique_ptr<FirmwareTarget> CFirmwareDownloadDlg::MakeTarget() {
    if (comp_) return MakeDeviceFirmwareTarget(doc_, *comp_);
    GatewayLink* link = GatewayLinkOf(doc_);
    return link ? MakeGatewayFirmwareTarget(link->Link()) : nullptr;
}

void CFirmwareDownloadDlg::ChooseFile() {
    const std::filesystem::path path = chooseFile ? chooseFile() : std::filesystem::path();
    if (path.empty()) return;
    // The name appears before the check, so a refused file stays visible while the load button is
    // off.
    Control<QLabel>(kFileName)->setText(QStr(path.string()));
    std::string duration;
    const int rate = comp_ ? firmware::kDeviceBytesPerMinute : firmware::kGatewayBytesPerMinute;
    const bool passed =
        CheckFirmwareFile(UiOf(doc_.Services()), path, comp_, rate, file_, duration);
    Control<QLabel>(kDuration)->setText(QStr(duration));
    EnableControl(this, kLoadButton, passed);
}

void CFirmwareDownloadDlg::Download() {
    FirmwareDownloadSettings settings;
    // An address that can't be parsed ends here, before a target is made, and the user can correct
    // it and load again.
    if (!ParseStartAddress(StdStr(Control<QLineEdit>(kEditAddress)->text()),
                           settings.startAddress)) {
        SetStatus(LoadString(firmware_text::kBadStartAddress));
        return;
    }
    settings.fallback = Control<QCheckBox>(kCheckFallback)->isChecked();
    const std::unique_ptr<FirmwareTarget> target = MakeTarget();
    if (!target) {
        SetStatus(LoadString(firmware_text::kLoadFailed));
        return;
    }
    const bool loaded = RunStoppable(
        [&] { return DownloadFirmware(UiOf(doc_.Services()), file_, *target, settings, *this); });
    // After a failure or a stop the dialog stays open with file_ kept, so the same file can be
    // loaded again.
    if (loaded) EndDialog(IDOK);
}

// Clears the stop request both at the start and at the end, so an old one can't stop the next run.
// The end button is not in the list because it must stay usable to stop the work.
void CFirmwareDownloadDlg::SetRunning(bool running) {
    running_ = running;
    stopRequested_ = false;
    for (int id : {kChooseButton, kLoadButton, kEditAddress, kCheckFallback, kInfoButton})
        EnableControl(this, id, !running);
}

void CFirmwareDownloadDlg::SetStatus(const std::string& text) {
    auto* status = Control<QLabel>(kStatus);
    status->setText(QStr(text));
    // The work blocks the normal event loop, so the new text is painted at once instead of waiting
    // for the next paint event.
    if (status->isVisible()) status->repaint();
}

ProgressBar& CFirmwareDownloadDlg::Bar() {
    return *bar_;
}

bool CFirmwareDownloadDlg::StopRequested() {
    // Pumping comes first: a waiting click on the end button reaches OnCancel here, and the flag
    // read next already includes it.
    UiOf(doc_.Services()).PumpMessages();
    return stopRequested_;
}

// --- CDownloadProgressDlg ----------------------------------------------------------------------

CDownloadProgressDlg::CDownloadProgressDlg(UiState& ui, QWidget* parent)
    : Dialog(kResource, parent), ui_(ui) {
    setModal(false);
    auto* text = TextLabel(this, kText, Text(firmware_text::kDownloadRunning));
    text->setMinimumWidth(280);
    auto* bar = Numbered(new QProgressBar(this), kProgressBar);
    bar->setTextVisible(false);
    auto* cancel =
        CommandButton(new QPushButton(QStr(LoadString(kStrButtonCancel)), this), IDCANCEL);
    // Hidden until OfferCancel shows it. OnCancel takes this visibility as the sign that
    // cancelling is allowed.
    cancel->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    Initialize();
}

CDownloadProgressDlg::~CDownloadProgressDlg() = default;

// Forgets an earlier cancel and shows the button. A second call keeps the existing input scope
// instead of opening another.
void CDownloadProgressDlg::OfferCancel() {
    cancelled_ = false;
    ShowControl(this, IDCANCEL, true);
    if (!input_) input_ = std::make_unique<TransferInputScope>(ui_, this);
}

void CDownloadProgressDlg::OnCancel() {
    // Closes nothing, it only records the wish. isVisibleTo asks whether the button itself was
    // hidden, whether or not the window is on screen at the moment.
    if (Control(IDCANCEL)->isVisibleTo(this)) cancelled_ = true;
}

void CDownloadProgressDlg::Show() {
    auto* bar = Control<QProgressBar>(kProgressBar);
    // showBar is read at this point, so a later change has no effect until Show runs again.
    bar->setVisible(showBar);
    SetRange(0);
    SetPos(0);
    NameOwnerWindow(ui_, *this);
    show();
    raise();
    repaint();
}

void CDownloadProgressDlg::Close() {
    DestroyWindow();
}

void CDownloadProgressDlg::SetText(const QString& text) {
    auto* label = Control<QLabel>(kText);
    label->setText(text);
    if (isVisible()) label->repaint();
}

// A maximum of 0 or less becomes 1, so position 0 reads as 0 of 1, while 250 stays 250.
void CDownloadProgressDlg::SetRange(int maximum) {
    // An empty range shows an empty bar (Qt would show a busy bar instead).
    Control<QProgressBar>(kProgressBar)->setRange(0, std::max(maximum, 1));
}

// Qt ignores a value outside the range, so SetRange has to come first: right after Show the range
// is 0 to 1, and SetPos(40) would leave the bar unchanged.
void CDownloadProgressDlg::SetPos(int pos) {
    auto* bar = Control<QProgressBar>(kProgressBar);
    bar->setValue(pos);
    if (isVisible()) bar->repaint();
}

// --- installation --------------------------------------------------------------------------------

void InstallFirmwareDialogs(ProgramServices& services, QWidget* parent) {
    // The callback keeps the bare parent pointer, so the parent must live as long as the callback
    // can be called. The call returns when the dialog closes, and its result is not passed on.
    CommServicesOf(services).firmwareDownloadDialog = [parent](CZinkoDoc& doc, CComp* comp) {
        CFirmwareDownloadDlg dialog(doc, comp, parent);
        dialog.DoModal();
    };
}

void InstallDownloadProgressWindow(QtUi& ui) {
    // The factory holds a reference to the program state, which must outlive it. The window is
    // already shown when the caller receives it, and the caller then owns it.
    ui.SetProgressWindowFactory([&state = ui.State()](QWidget* parent, const QString& title) {
        auto window = std::make_unique<CDownloadProgressDlg>(UiStateOf(state), parent);
        window->setWindowTitle(title.isEmpty() ? AppTitle() : title);
        window->Show();
        return std::unique_ptr<ProgressWindow>(std::move(window));
    });
}
