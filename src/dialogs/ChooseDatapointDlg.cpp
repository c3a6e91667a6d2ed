/*
 * Lists a device's occupied data points with their partners and lets the user pick a number.
 * DataPointRows walks the device's target table for outgoing links and its sensor table for
 * incoming ones, and marks each number it meets in the used flags. OnInitDialog shows these rows
 * and proposes the first free number; OnOK checks the range through the data exchange and then
 * asks IsTaken before it closes. The caller's settings reserveZero, readOnly, checkUsedFlags and
 * checkSensorTable have to be set before the dialog starts.
 */
#include "dialogs/ChooseDatapointDlg.h"

#include <algorithm>

#include <QFormLayout>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/DeviceTypes.h"
#include "model/DocServiceTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerObjects.h"
#include "routing/ConnectTexts.h"
#include "routing/RouteKinds.h"
#include "ui/ReportList.h"
#include "ui/UserTouch.h"

namespace {

namespace dt = docsvc_text;

// Widens the partner column beyond its heading.
const char* const kPartnerHeading = "Verknüpft mit                                        ";

// What the receiver R makes of the data point a it was sent to.
std::string ReceiverSuffix(const CComp& r, int a) {
    // These types are described by the plain number. The same list stands at the end of
    // SenderSuffix, and for 59 and 65 both must give the same text, or DataPointRows cannot
    // recognise the two directions of one link.
    if (IsTypeOneOf(r.type, {22, 28, 59, 60, 63, 65, 66, 69, 70, 71}))
        return Format(LoadString(dt::kDataPoint), a);
    if (devicetypes::IsRoomManagerType(r.type))
        return Format(LoadString(dt::kNamed), RoomManagerPointText(r.roomManager, a));
    if (r.type == 55) return Format(LoadString(dt::kNamed), CHeizungsaktor::GetInputName(a));
    return {};
}

// What the sender S's channel k is.
std::string SenderSuffix(const CComp* s, int k) {
    // The sender may be missing from the project; its row then has no channel text.
    if (!s) return {};
    switch (s->type) {
        case 2:
        case 48:
            return LoadString(k == 0 ? dt::kLeft : dt::kRight);
        case 3:
            return Format(LoadString(dt::kChannelNumber), k + 1);
        case 19:
        case 20:
        case 29:
        case 57:
        case 68:
        case 23:
        case 24:
        case 53:
            return LoadString(k == 0 ? dt::kChannelA : dt::kChannelB);
        case 21:
            // Two channels per key, left before right: channel 5 is key 3, right.
            return Format(LoadString(dt::kPreselectionSide), k / 2 + 1,
                          LoadString(k % 2 == 0 ? dt::kLeft : dt::kRight));
        case 26:
        case 67:
            return Format(LoadString(dt::kNamed), RoomManagerPointText(s->roomManager, k));
        case 49:
            // Six keys per level: channel 8 is key 3 on level 2.
            return Format(LoadString(dt::kPreselectionLevel), k % 6 + 1, k / 6 + 1);
        case 50:
            return Format(LoadString(dt::kDisplayChannel), k + 1);
        case 51:
            return LoadString(k == 0 ? dt::kTemperatureWheel : dt::kHumidity);
        case 54:
            return CEnergieMS::GetQuantityName(k);
        case 62:
            return std::string("(").append(CMepDevice::GetDatapointName(k)).append(")");
        default:
            break;
    }
    if (IsTypeOneOf(s->type, {22, 28, 59, 60, 63, 65, 66, 69, 70, 71}))
        return Format(LoadString(dt::kDataPoint), k);
    return {};
}

void MarkUsed(std::array<bool, 255>& used, std::uint32_t dataPoint) {
    // The flags cover 0 to 254; larger numbers are ignored.
    if (dataPoint < used.size()) used[dataPoint] = true;
}

}  // namespace

std::vector<DataPointRow> DataPointRows(const CComp& comp, const CZinkoDoc& doc,
                                        std::array<bool, 255>& used) {
    std::vector<DataPointRow> rows;
    // The position in the target table is itself the data point number.
    for (std::size_t s = 0; s < comp.targetEntries.size(); ++s) {
        if (!comp.targetEntries[s]->HoldsTarget()) continue;
        // Marked before the receivers are searched, so the number counts as used even if no
        // component lists this sender.
        MarkUsed(used, static_cast<std::uint32_t>(s));
        // One data point can reach several components, and each receiver gets a row of its own.
        for (const auto& r : doc.comps) {
            const int i = r->FindSensorEntry(&comp, static_cast<std::uint32_t>(s), 255);
            if (i < 0) continue;
            const auto a =
                static_cast<int>(r->sensorEntries[static_cast<std::size_t>(i)]->ChannelAktor);
            rows.push_back({std::to_string(s), "=>", r->GetName() + " " + ReceiverSuffix(*r, a)});
        }
    }
    for (const auto& e : comp.sensorEntries) {
        // Address 0 stands for an unused place in the table.
        if (e->Adress == 0) continue;
        const CComp* sender = doc.FindCompById(e->Adress);
        // The name comes from the address, not from the sender, so a row also appears when no
        // component is found. The form "name, space, suffix" must match the rows above, because
        // the comparison below is by text.
        const std::string partner =
            Format("%s %s", doc.GetAddressName(e->Adress),
                   SenderSuffix(sender, static_cast<int>(e->ChannelSensor)));
        const std::string dataPoint = std::to_string(e->ChannelAktor);
        MarkUsed(used, e->ChannelAktor);
        // A partner that sends to and receives from this data point shows once.
        if (sender && (sender->type == 59 || sender->type == 65)) {
            // If data point 3 sends to point 5 of such a partner and also receives from it, the
            // existing "=>" row for 3 becomes "<=>" and no second row is added.
            auto same = std::find_if(rows.begin(), rows.end(), [&](const DataPointRow& row) {
                return row.dataPoint == dataPoint && row.partner == partner;
            });
            if (same != rows.end()) {
                same->direction = "<=>";
                continue;
            }
        }
        rows.push_back({dataPoint, "<=", partner});
    }
    return rows;
}

CChooseDatapointDlg::CChooseDatapointDlg(const CComp& comp, const CZinkoDoc& doc, QWidget* parent)
    : Dialog(kResource, parent), comp_(comp), doc_(doc) {
    QTreeWidget* list = Numbered(MakeReportList(this), kList);
    list->setMinimumSize(420, 220);
    auto* form = new QFormLayout;
    auto* edit = Numbered(new QLineEdit(this), kEditDataPoint);
    edit->setMaximumWidth(80);
    form->addRow("Datenpunkt:", edit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(form);
    layout->addLayout(MakeOkCancelRow());
}

bool CChooseDatapointDlg::OnInitDialog() {
    setWindowTitle(QStr(comp_.GetName()));
    auto* list = Control<QTreeWidget>(kList);
    InsertListColumn(list, "Datenpunkt", 0);
    InsertListColumn(list, "Richtung", 1);
    InsertListColumn(list, kPartnerHeading, 2);
    const std::vector<DataPointRow> rows = DataPointRows(comp_, doc_, used_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        InsertOrSetListItem(list, row, 0, QStr(rows[i].dataPoint));
        InsertOrSetListItem(list, row, 1, QStr(rows[i].direction));
        InsertOrSetListItem(list, row, 2, QStr(rows[i].partner));
    }
    // Done after the flags are filled and before the search, so that the proposal is 1 at the
    // earliest.
    if (reserveZero) used_[0] = true;
    if (readOnly) {
        EnableControl(this, kEditDataPoint, false);
    } else {
        // With 0, 1 and 3 used the proposal is 2. If every flag is set it is -1, which lies
        // outside the range in DoDataExchange.
        const auto free = std::find(used_.begin(), used_.end(), false);
        dataPoint = free == used_.end() ? -1 : static_cast<int>(free - used_.begin());
    }
    // Runs after the proposal is made, so that the base class starts the dialog with the number
    // already in dataPoint.
    const bool result = Dialog::OnInitDialog();
    // The proposed number is the user's answer: it is checked like a typed one.
    if (!readOnly) MarkTouched(Control(kEditDataPoint));
    return result;
}

void CChooseDatapointDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kEditDataPoint, dataPoint);
    // The range for an answer is narrower than the used flags, which reach to 254.
    dx.MinMax(dataPoint, 0, 99);
}

bool CChooseDatapointDlg::IsTaken(int number) const {
    // With the flags in use a reserved 0 is already among them, so the separate test for 0 is
    // needed only in the other branch.
    if (checkUsedFlags) {
        if (number >= 0 && number < static_cast<int>(used_.size()) &&
            used_[static_cast<std::size_t>(number)])
            return true;
    } else if (reserveZero && number == 0) {
        return true;
    }
    // An additional test, independent of the one above: it reads the sensor table directly and so
    // covers incoming links even when the flags are not consulted.
    if (checkSensorTable) {
        for (const auto& e : comp_.sensorEntries) {
            if (e->Adress != 0 && e->ChannelAktor == static_cast<std::uint32_t>(number))
                return true;
        }
    }
    return false;
}

void CChooseDatapointDlg::OnOK() {
    // Brings the typed number into dataPoint, so it must precede the test. If the exchange fails,
    // the dialog stays open.
    if (!UpdateData(true)) return;
    // A read-only dialog offers no choice of number, so it closes without this test. Otherwise a
    // taken number gives a warning and leaves the dialog open for another try.
    if (!readOnly && IsTaken(dataPoint)) {
        ShowMessage(UiOf(doc_.Services()), connect_text::kDataPointTaken, MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDOK);
}
