/*
 * Carries what the settings pages share: access to the component's embedded room manager, the
 * marking of changes, the way to the sheet, and combo boxes read by item data. A page loads its
 * members, lets the user edit, and writes them back when it applies; undo copies and follow-up
 * actions go through the sheet if there is one and happen directly otherwise. The combo helpers
 * rest on one convention: a current index below 0 means that the combo holds no listed code, so
 * the stored value stays. RefillKeeping builds on this to renew a list without changing an
 * untouched setting.
 */
#include "rmpages/RmPage.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "model/DeviceSettingsRules.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"
#include "rmpages/RmPageTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

// Only the addresses of the component and the document are kept, so both have to outlive the page.
// A caption in the request wins over the string-table one.
RmPage::RmPage(int resource, int captionId, const DevicePageRequest& request)
    : PropertyPage(resource, request.caption.isEmpty() ? Text(captionId) : request.caption),
      m_pComp(&request.comp),
      m_pDoc(&request.doc),
      timeSwitchPagePresent_(request.timeSwitchPagePresent),
      versionCheckText_(request.versionCheckText),
      index_(request.index) {}

CRoomManager& RmPage::Rm() const {
    return m_pComp->roomManager;
}

std::int32_t RmPage::Version() const {
    return m_pComp->roomManager.SoftwareVersion();
}

bool RmPage::InUse(int dataPoint) const {
    return m_pComp->IsDataPointInUse(dataPoint, CComp::kUseSensorEntries | CComp::kUseTargetSlots,
                                     false);
}

bool RmPage::ModemOption() const {
    return devicesettings::HasModemOption(*m_pComp);
}

// The word is only ever set to 1 here, never cleared; with a null pointer just the apply button
// reacts.
void RmPage::Touch(std::int32_t* changed) {
    SetModified(true);
    if (changed) *changed = 1;
}

void RmPage::RequestUndoSnapshot() {
    if (Sheet()) {
        Sheet()->RequestUndoSnapshot();
    } else {
        PushUndoSnapshot(ServicesOfPage(), false);
    }
}

void RmPage::AfterAllPagesApplied(std::function<void()> action) {
    if (Sheet()) {
        Sheet()->AfterPagesApplied(std::move(action));
    } else {
        action();
    }
}

// --- "Zeige diese Seite auf dem Divo-Zovavez" ---------------------------------------------------

QPushButton* RmPage::MakeTimeProgrammeButton(QWidget* parent, int id) {
    auto* button = CommandButton(new QPushButton(Text(rm_text::kTimeProgramme), parent), id);
    // The style's least margins bring the dots of the text to the button's edge.
    button->setMinimumWidth(button->sizeHint().width() +
                            2 * button->fontMetrics().averageCharWidth());
    return button;
}

QCheckBox* RmPage::MakeShowPageBox(int bit) {
    // The bit is remembered for LoadShowPageBit and StoreShowPageBit, so the box has to be made
    // before either runs: the initial -1 is no valid shift count.
    showPageBit_ = bit;
    auto* box = Numbered(new QCheckBox(Text(rm_text::kShowPage), this), kShowPage);
    OnUserChange(box, [this] { SetModified(true); });
    // On older versions the box is made as well and merely hidden, so the exchange still finds a
    // control under kShowPage.
    box->setVisible(VersionFrom(rm_version::kFullCapacity));
    return box;
}

void RmPage::LoadShowPageBit() {
    // With bit 3 and a mask of 10 (binary 1010) the shift gives 1, so the box is ticked; with bit
    // 2 it gives 2, whose lowest bit is 0.
    showPage_ = (Rm().displayPageMask >> showPageBit_) & 1;
}

void RmPage::ExchangeShowPage(DataExchange& dx) {
    dx.Check(kShowPage, showPage_);
}

void RmPage::StoreShowPageBit() {
    const std::int32_t bit = std::int32_t{1} << showPageBit_;
    // Only this page's bit changes, since the other pages share the word: clearing bit 3 in a mask
    // of 10 leaves 2.
    Rm().displayPageMask =
        showPage_ != 0 ? (Rm().displayPageMask | bit) : (Rm().displayPageMask & ~bit);
}

// --- texts ---------------------------------------------------------------------------------------

std::string RmPage::SenderText(int dataPoint) const {
    return DescribeFirstSender(*m_pDoc, *m_pComp, dataPoint);
}

std::string RmPage::ReceiversText(int dataPoint) const {
    return DescribeReceiversWithChannel(*m_pDoc, *m_pComp, dataPoint);
}

// --- combo boxes ---------------------------------------------------------------------------------

void RmPage::AddItem(QComboBox* combo, int textId, int data) {
    AddComboItem(combo, Text(textId), data);
}

void RmPage::AddDashes(QComboBox* combo, int data) {
    AddItem(combo, rm_text::kDashes, data);
}

void RmPage::SelectCodeOrFirst(QComboBox* combo, std::int32_t code) {
    if (!SelectComboByData(combo, code) && combo->count() > 0) combo->setCurrentIndex(0);
}

void RmPage::SelectWish(QComboBox* combo, std::int32_t code, bool keepStored) {
    if (keepStored) {
        SelectComboShowingCode(combo, code);
    } else {
        SelectCodeOrFirst(combo, code);
    }
}

std::int32_t RmPage::HeldCode(const QComboBox* combo, std::int32_t stored) {
    return combo->currentIndex() >= 0 ? SelectedComboData(combo) : stored;
}

void RmPage::StoreSelection(const QComboBox* combo, std::int32_t& field) {
    if (combo->currentIndex() >= 0) field = SelectedComboData(combo);
}

void RmPage::ShowStoredCode(QComboBox* combo, std::int32_t code) {
    if (combo->count() > 0) SelectComboShowingCode(combo, code);
}

void RmPage::RefillKeeping(QComboBox* combo, std::int32_t stored,
                           const std::function<void(std::int32_t wanted)>& fill) {
    // The touched state and the held code are read before the refill, because filling replaces the
    // items and the selection they come from.
    const bool touched = UserTouched(combo);
    const std::int32_t held = HeldCode(combo, stored);
    fill(held);
    // After a user's choice the result of the filler stands, even where the chosen entry has gone
    // and the first one took its place.
    if (touched) return;
    // Undoes the filler's fallback for an untouched list. If code 7 is stored and no longer
    // listed, the filler picks the first entry, and without this step StoreSelection would write
    // that entry's code over the 7.
    ShowStoredCode(combo, held);
    MarkFilled(combo);
}

ProgramServices& RmPage::ServicesOfPage() const {
    return m_pDoc->Services();
}

QString RmPage::Text(int id) {
    return QStr(LoadString(id));
}

QLabel* RmPage::MakeLabel(int textId) {
    return new QLabel(Text(textId), this);
}

void RmPage::NameInRow(QWidget* field, const QString& caption, int row) {
    // A caption "Mindestzeit:" in row index 1 becomes "Mindestzeit, Zeile 2": one closing colon is
    // dropped and the row counts from 0.
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    field->setAccessibleName(QStringLiteral("%1, Zeile %2").arg(name).arg(row + 1));
}
