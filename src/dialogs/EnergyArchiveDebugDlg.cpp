/*
 * Collects an archive type, an archive choice, a channel and a time stamp, and leaves them in the
 * room manager's archive members. Both command buttons take the same path: exchange the fields,
 * ask for a file, and only then write to the model and close with IDOK, so a cancelled file box
 * changes nothing there. Receiving stores the file name and raises a request, while sending first
 * reads the chosen file into a local buffer.
 */
#include "dialogs/EnergyArchiveDebugDlg.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/Ui.h"
#include "roommanager/EnergyArchiveDebug.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/FileDialogs.h"
#include "ui/FileFilters.h"

namespace {

constexpr int kFileNotOpened = 49210;
// Label and pattern pairs separated by bars, the form of the Windows file boxes; AskFile converts
// it for Qt.
constexpr const char* kArchiveFilter = "Energie-Archivdaten (*.txt)|*.txt|All Files (*.*)|*.*||";

// The chosen path, or empty when the user cancelled.
QString AskFile(QWidget* parent, bool save) {
    const QString filter = QtFileFilter(kArchiveFilter);
    if (save) return SaveFileName(parent, "Speichern unter", QString(), filter);
    FileDialogOptions options;
    options.anyName = true;  // reading a missing file is reported afterwards
    options.toolkitDialog = true;
    return OpenFileName(parent, "Öffnen", QString(), filter, options);
}

// Numbers the buttons upwards from firstId in the order of the labels: four labels from 1000 take
// 1000 to 1003. The id constants in the class depend on that order.
QGroupBox* RadioBox(QWidget* parent, const char* title, int firstId,
                    std::initializer_list<const char*> labels) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    std::vector<QRadioButton*> buttons;
    int id = firstId;
    for (const char* label : labels) {
        auto* button = Numbered(new QRadioButton(label, box), id++);
        layout->addWidget(button);
        buttons.push_back(button);
    }
    // The braced lists have a fixed length, so pass either four labels or two.
    auto* group = labels.size() == 4
                      ? MakeRadioGroup(parent, {buttons[0], buttons[1], buttons[2], buttons[3]})
                      : MakeRadioGroup(parent, {buttons[0], buttons[1]});
    (void)group;
    return box;
}

}  // namespace

CEnergyArchiveDebugDlg::CEnergyArchiveDebugDlg(Ui& ui, CComp& comp, QWidget* parent)
    : Dialog(kResource, parent), ui_(ui), comp_(comp) {
    setWindowTitle("Energie-Archivdaten debuggen");
    auto* radios = new QHBoxLayout;
    radios->addWidget(
        RadioBox(this, "Archivtype", kArchiveType, {"Stunden", "Tage", "Monate", "Jahre"}));
    radios->addWidget(
        RadioBox(this, "Archivwahl", kArchiveChoice, {"Verbrauchsarchiv", "Ertragsarchiv"}));

    auto* channel = new QHBoxLayout;
    channel->addWidget(new QLabel("Kanal:", this));
    channel->addWidget(Numbered(new QComboBox(this), kChannel));
    channel->addStretch(1);

    auto* stamp = new QGroupBox("Timestamp für Senden", this);
    auto* stampLayout = new QHBoxLayout(stamp);
    auto* date = Numbered(new QDateEdit(QDate::currentDate(), stamp), kDate);
    date->setCalendarPopup(true);
    date->setDisplayFormat("dd.MM.yyyy");
    auto* time = Numbered(new QTimeEdit(QTime(QTime::currentTime().hour(), 0), stamp), kTime);
    // The zeros are literal text and not a minute section, so only the hour can be edited, and
    // OnSendData reads nothing else from this field.
    time->setDisplayFormat("HH:00");
    stampLayout->addWidget(date);
    stampLayout->addWidget(time);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(new QPushButton("Receive Data...", this), kReceiveData));
    buttons->addWidget(CommandButton(new QPushButton("Send Data...", this), kSendData));
    buttons->addStretch(1);
    buttons->addWidget(CommandButton(new QPushButton("Abbrechen", this), IDCANCEL));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addLayout(channel);
    layout->addWidget(stamp);
    layout->addLayout(buttons);
}

// Decides two things in OnInitDialog: whether a fifth channel is offered and whether the archive
// choice is enabled.
bool CEnergyArchiveDebugDlg::FullVersion() const {
    return comp_.roomManager.SoftwareVersion() >= rm_version::kFullCapacity;
}

bool CEnergyArchiveDebugDlg::OnInitDialog() {
    const CRoomManager& m = comp_.roomManager;
    archiveType_ = m.archiveValueC;
    archiveChoice_ = m.archiveValueD;
    // The model counts channels from 1, the list from 0: channel 3 becomes index 2, and a stored 0
    // is lifted from -1 to 0.
    channelIndex_ = std::max(0, m.archiveChannel - 1);
    auto* channels = Control<QComboBox>(kChannel);
    const int count = FullVersion() ? 5 : 4;
    // The entries are added before the base call, so that the list has something to select when
    // the index is exchanged.
    for (int i = 1; i <= count; ++i) channels->addItem(QString::asprintf("%d", i));
    // Keeps the index inside the list: a stored channel 5 with four entries gives index 4, which
    // is cut to 3 and shows channel 4.
    channelIndex_ = std::min(channelIndex_, count - 1);
    Dialog::OnInitDialog();
    for (const int id : {kArchiveChoice, kArchiveChoice + 1})
        Control(id)->setEnabled(FullVersion());
    return true;
}

void CEnergyArchiveDebugDlg::DoDataExchange(DataExchange& dx) {
    dx.Radio(kArchiveType, archiveType_);
    dx.Radio(kArchiveChoice, archiveChoice_);
    dx.ComboIndex(kChannel, channelIndex_);
}

bool CEnergyArchiveDebugDlg::OnCommand(int id) {
    if (id == kReceiveData) {
        OnReceiveData();
        return true;
    }
    if (id == kSendData) {
        OnSendData();
        return true;
    }
    return Dialog::OnCommand(id);
}

void CEnergyArchiveDebugDlg::WriteSelection() {
    CRoomManager& m = comp_.roomManager;
    // Reverses the shift made in OnInitDialog: index 2 is stored as channel 3. A combo box without
    // a selection reports -1, which becomes channel 1.
    m.archiveChannel = std::max(1, channelIndex_ + 1);
    m.archiveValueC = archiveType_;
    m.archiveValueD = archiveChoice_;
}

void CEnergyArchiveDebugDlg::OnReceiveData() {
    if (!UpdateData(true)) return;
    const QString path = AskFile(this, true);
    if (path.isEmpty()) return;
    comp_.roomManager.archiveFileName = StdStr(path);
    WriteSelection();
    // Raised last, when the file name and the selection it refers to are in place.
    comp_.roomManager.archiveExportRequest = 1;
    EndDialog(IDOK);
}

void CEnergyArchiveDebugDlg::OnSendData() {
    if (!UpdateData(true)) return;
    // Date and hour are not part of DoDataExchange, so they are read from their controls here.
    const QDate date = Control<QDateEdit>(kDate)->date();
    const int hour = Control<QTimeEdit>(kTime)->time().hour();
    const QString path = AskFile(this, false);
    if (path.isEmpty()) return;
    // The values are read into a copy, so a file that cannot be read leaves the buffer alone.
    EnergyArchiveBuffer::Bytes buffer = comp_.roomManager.energyArchive.View();
    // The stamp goes into the same copy as the values, so both reach the model together, after the
    // file was read.
    archivedebug::PutTimeStamp(buffer, date.year(), date.month(), date.day(), hour);
    if (!archivedebug::ReadArchiveValues(StdStr(path), buffer)) {
        ShowMessage(ui_, kFileNotOpened, MB_OK | MB_ICONERROR, StdStr(path));
        return;
    }
    comp_.roomManager.energyArchive = buffer;
    WriteSelection();
    comp_.roomManager.archiveState = 1;
    EndDialog(IDOK);
}
