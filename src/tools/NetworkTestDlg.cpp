/*
 * Builds a checkable list of the project's other interfaces, runs a ping loop from one interface
 * to the ticked ones and shows each result in its row. Rows and results are tied by an interface's
 * index in the document's interface list, so that list must keep its order while the dialog is
 * open. The running flag is shared state: starting raises it, the stop button lowers it, and both
 * the buttons and closing depend on it.
 */
#include "tools/NetworkTestDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comm/ServiceStringIds.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/ReportList.h"

namespace {

constexpr int kDeviceRole = Qt::UserRole;  // the row's device index in the interface list

}  // namespace

CNetworkTestDlg::CNetworkTestDlg(CZinkoDoc& doc, CComp& eci, QWidget* parent)
    : Dialog(kResource, parent), doc_(doc), eci_(eci) {
    setWindowTitle("Netzwerktest");
    auto* list = Numbered(MakeReportList(this), kList);
    list->setMinimumSize(360, 240);
    InsertListColumn(list, QString(), kCheckColumn);
    InsertListColumn(list, "Name", kNameColumn);
    InsertListColumn(list, "Status", kStatusColumn);
    // The results are longer than their heading: the status takes the room that is left.
    list->header()->setStretchLastSection(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(new QPushButton("&Start", this), kStart));
    buttons->addWidget(CommandButton(new QPushButton("A&bbrechen", this), kStop));
    buttons->addStretch(1);
    buttons->addWidget(CommandButton(new QPushButton("Schli&eßen", this), IDCANCEL));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(buttons);
}

ProgramServices& CNetworkTestDlg::Program() const {
    return doc_.Services();
}

QTreeWidget* CNetworkTestDlg::List() const {
    return Control<QTreeWidget>(kList);
}

bool CNetworkTestDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setWindowTitle(QStr(Format(LoadString(service_text::kNetworkTestTitle), eci_.GetName())));
    FillList();
    EnableButtons();
    return true;
}

// One checked row for every other interface of the list that the project holds.
void CNetworkTestDlg::FillList() {
    QTreeWidget* list = List();
    const std::vector<EciEntry>& entries = doc_.eciList.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The interface under test must not ping itself, and an entry whose serial finds no
        // component has no name to show.
        if (entries[i].serial == eci_.id) continue;
        const CComp* comp = doc_.FindCompById(entries[i].serial);
        if (!comp) continue;
        auto* row = new QTreeWidgetItem(list);
        // The row keeps the entry's index because skipped entries make row numbers differ: with
        // three entries and the second one under test, rows 0 and 1 carry devices 0 and 2.
        row->setData(kCheckColumn, kDeviceRole, static_cast<int>(i));
        row->setCheckState(kCheckColumn, Qt::Checked);
        row->setText(kNameColumn, QStr(comp->GetName()));
    }
    list->resizeColumnToContents(kCheckColumn);
    // Long device names stay readable.
    list->resizeColumnToContents(kNameColumn);
}

void CNetworkTestDlg::EnableButtons() {
    // One row is enough to enable the start button, even if no row is ticked.
    EnableControl(this, kStart, !running_ && List()->topLevelItemCount() > 0);
    EnableControl(this, kStop, running_);
}

bool CNetworkTestDlg::OnCommand(int id) {
    switch (id) {
        case kStart:
            if (!running_) StartTest();
            return true;
        case kStop:
            // This only lowers the flag; the buttons change when StartTest gets control back from
            // the loop.
            running_ = false;
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

void CNetworkTestDlg::OnCancel() {
    if (!running_) Dialog::OnCancel();
}

void CNetworkTestDlg::StartTest() {
    QTreeWidget* list = List();
    // Sized by the interface list, not by the rows, since it is indexed by device. Entries without
    // a row stay false: with devices 0 and 2 listed and only 2 ticked, it holds false, false,
    // true.
    std::vector<bool> ticked(doc_.eciList.entries.size(), false);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        // Unticked rows are cleared too, so no result of an earlier run stays beside the new ones.
        row->setText(kStatusColumn, QString());
        const int device = row->data(kCheckColumn, kDeviceRole).toInt();
        if (row->checkState(kCheckColumn) == Qt::Checked) {
            ticked[static_cast<std::size_t>(device)] = true;
        }
    }
    // The loop sets the flag itself; the buttons show it from the start.
    running_ = true;
    EnableButtons();
    networkping::RunPingLoop(
        doc_, eci_.id, ticked, running_,
        [this](int device, networkping::PingStatus status) { ShowStatus(device, status); });
    // Lowered however the loop ended, because a raised flag would keep the dialog from closing.
    running_ = false;
    EnableButtons();
}

QTreeWidgetItem* CNetworkTestDlg::RowOf(int device) const {
    QTreeWidget* list = List();
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        if (row->data(kCheckColumn, kDeviceRole).toInt() == device) return row;
    }
    return nullptr;
}

void CNetworkTestDlg::ShowStatus(int device, networkping::PingStatus status) {
    QTreeWidgetItem* row = RowOf(device);
    if (!row) return;
    const int textId = networkping::StatusTextId(status);
    // A status with text id 0 empties the cell.
    row->setText(kStatusColumn, textId != 0 ? QStr(LoadString(textId)) : QString());
}

void RunNetworkTestDialog(CZinkoDoc& doc, CComp& eci, QWidget* parent) {
    CNetworkTestDlg dialog(doc, eci, parent);
    dialog.DoModal();
}
