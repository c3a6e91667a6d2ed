/*
 * Builds the gateway's two modal windows and hooks them into the services, so that the
 * communication code can open them through plain callbacks. The quality dialog edits the link's
 * own members through a reference, so its caller only learns whether it ended with IDOK. The
 * chooser works on a list of serial numbers and leaves the index of the pick in its public member,
 * which the installed callback reads once the dialog has ended.
 */
#include "app/GatewayDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/TextLabels.h"
#include "comm/CommServices.h"
#include "comm/Gateway.h"
#include "comm/GatewayLink.h"
#include "comm/GatewayStringIds.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

namespace {

// The id ties the field to its line in DoDataExchange. The edit itself accepts any text; the range
// 0 to 255 is checked only during the exchange.
QLineEdit* ByteEdit(QWidget* parent, int id) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setMaximumWidth(70);
    return edit;
}

}  // namespace

// --- CGatewayQualityDlg ---------------------------------------------------------------------

CGatewayQualityDlg::CGatewayQualityDlg(CGateway& link, QWidget* parent)
    : Dialog(kResource, parent), link_(link) {
    using namespace gateway_text;
    setWindowTitle(Text(kQualityCaption));
    auto* form = new QFormLayout;
    form->addRow(Text(kQualitySpikeLabel), ByteEdit(this, kEditSpike));
    form->addRow(Text(kQualityPreambleLabel), ByteEdit(this, kEditPreamble));
    form->addRow(Text(kQualityViolationRxLabel), ByteEdit(this, kEditViolationsRx));
    form->addRow(Text(kQualityViolationLabel), ByteEdit(this, kEditViolations));
    form->addRow(Text(kQualityDeltaLabel), ByteEdit(this, kEditDelta));
    auto* note = new QLabel(Text(kQualityNote), this);
    note->setWordWrap(true);
    note->setMaximumWidth(360);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandButton(new QPushButton(Text(kQualityLoadButton), this), IDOK));
    buttons->addWidget(CommandButton(new QPushButton(Text(kQualityCancelButton), this), IDCANCEL));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

void CGatewayQualityDlg::DoDataExchange(DataExchange& dx) {
    // Pairs each control with the address of the link's member, so the exchange works on the link
    // directly, with no copy in between. A further value needs a line here and a field with the
    // same id in the constructor.
    const std::pair<int, std::int32_t*> fields[] = {
        {kEditSpike, &link_.spikeThreshold},
        {kEditPreamble, &link_.preambleThreshold},
        {kEditViolationsRx, &link_.violationCountMaxRx},
        {kEditViolations, &link_.violationCountMax},
        {kEditDelta, &link_.deltaDecibel},
    };
    for (const auto& [id, value] : fields) {
        dx.Text(id, *value);
        dx.MinMax(*value, 0, 255);
    }
}

// --- CSelectUsbInterfaceDlg -------------------------------------------------------------------

CSelectUsbInterfaceDlg::CSelectUsbInterfaceDlg(const std::vector<std::string>& serialNumbers,
                                               QWidget* parent)
    : Dialog(kResource, parent) {
    setWindowTitle("USB RF Schnittstelle wählen");
    auto* text =
        new QLabel("Bitte wählen Sie die gewünschte USB RF Schnittstelle nach Seriennummer aus", this);
    text->setWordWrap(true);
    auto* combo = Numbered(new QComboBox(this), kComboSerial);
    // Added in the order of the vector and left unsorted, because the combo's index is handed back
    // as the index into the caller's list.
    for (const auto& serial : serialNumbers) combo->addItem(QStr(serial));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(combo);
    layout->addLayout(MakeOkCancelRow());
}

void CSelectUsbInterfaceDlg::DoDataExchange(DataExchange& dx) { dx.ComboIndex(kComboSerial, chosen); }

// --- installation ---------------------------------------------------------------------------

void InstallGatewayDialogs(ProgramServices& services, QWidget* parent) {
    // The callback outlives this function and keeps the bare pointer, so `parent` must still exist
    // whenever the dialog is opened.
    CommServicesOf(services).gatewayQualityDialog = [parent](CGateway& link) {
        CGatewayQualityDlg dlg(link, parent);
        return dlg.DoModal() == IDOK;
    };
    CommServicesOf(services).usbGatewayChooser =
        [parent](const std::vector<std::string>& serials) -> std::optional<int> {
        CSelectUsbInterfaceDlg dlg(serials, parent);
        // Cancelling gives no value at all, which keeps it apart from an index of -1, where OK was
        // pressed with nothing chosen.
        if (dlg.DoModal() != IDOK) return std::nullopt;
        return dlg.chosen;
    };
}
