/*
 * Runs two network dialogs through the same steps: the settings of the shared `comp` are copied
 * into members, DoDataExchange ties the members to the controls, CheckValues tests the addresses
 * and WriteBack stores the result. WriteBack of the Ethernet dialog relies on CheckValues having
 * passed, since it takes the parsed addresses without testing them again. The rule that opens or
 * locks the controller's address fields reads a member, so its handler fetches the controls first.
 * Storing the Ethernet settings can also ask a question and recalculate the routes of the device's
 * area in the document.
 */
#include "dialogs/NetworkDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "dialogs/DialogParts.h"
#include "dialogs/NetworkDeviceTexts.h"
#include "dialogs/RemoteDialogTexts.h"
#include "model/Comp.h"
#include "model/Level.h"
#include "model/NetworkAddresses.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "routing/AreaRouteRecalc.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

// The parent widget owns the edit, so the dialogs keep plain pointers and never delete one. The
// limit acts on the field itself; the exchange checks some lengths once more.
QLineEdit* NamedEdit(QWidget* parent, const QString& name, int maxChars) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    LimitText(edit, maxChars);
    return edit;
}

// For the version fields, which take no input. DoDataExchange leaves them out, so OnInitDialog has
// to fill them with setText.
QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// Secrets are typed blind and cannot be copied out of the field.
void Mask(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
}

// Decimal without leading zeros: with parts up to 255 the text has at most 4 * 3 digits + 3 dots =
// 15 characters, which is what kIpv4Chars allows.
QString AddressText(const Ipv4Address& a) {
    return QStr(FormatV("%d.%d.%d.%d", a[0], a[1], a[2], a[3]));
}

// Zero runs are not shortened and each group is padded, so a group holding 0xdb8 shows as "0db8".
// The text has 8 * 4 digits + 7 colons = 39 characters, exactly kIpv6Chars; a smaller limit would
// no longer hold a stored address.
QString AddressText(const Ipv6Address& a) {
    return QStr(FormatV("%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x", a[0], a[1], a[2], a[3], a[4],
                        a[5], a[6], a[7]));
}

// Indexed by CBasicControllerNetDlg::Field like the captions below, so both must keep the order
// address, mask, gateway.
const char* const kFieldNames[] = {"ipAddress", "subnetMask", "gateway"};
constexpr int kFieldCaptions[] = {net_text::kIpAddress, net_text::kSubnetMask, net_text::kGateway};

// The message comes first because the box takes the focus itself; only afterwards can the focus
// return to the field. With the whole text selected, the next keystroke replaces the wrong entry.
void RefuseIn(Ui& ui, QLineEdit* edit, int message) {
    ShowMessage(ui, message, MB_OK | MB_ICONERROR);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

}  // namespace

// --- Redir Irorodavev ----------------------------------------------------------------------------

CBasicControllerNetDlg::CBasicControllerNetDlg(QWidget* parent)
    : DeviceDialog(kResource, {}, parent) {
    auto* addressGroup = new QGroupBox(Text(net_text::kAddressGroup), this);
    auto* addressForm = new QFormLayout(addressGroup);
    for (int f = 0; f < kFieldCount; ++f) {
        addressEdits_[f] =
            NamedEdit(addressGroup, QString::fromLatin1(kFieldNames[f]), kAddressChars);
        // Without the filter eventFilter would not see the field lose the focus, and a wrong
        // address would be noticed only in CheckValues.
        addressEdits_[f]->installEventFilter(this);
        addressForm->addRow(Text(kFieldCaptions[f]), addressEdits_[f]);
    }
    dhcpBox_ = new QCheckBox(Text(net_text::kUseDhcp), addressGroup);
    dhcpBox_->setObjectName(QStringLiteral("dhcp"));
    addressForm->addRow(dhcpBox_);
    // ApplyDhcpRule looks at dhcp_ and not at the box, so the new state is read into the member
    // first. In the other order the fields would follow the state before the click.
    OnUserChange(dhcpBox_, [this] {
        UpdateData(true);
        ApplyDhcpRule();
    });

    auto* serverGroup = new QGroupBox(Text(net_text::kServerGroup), this);
    auto* serverForm = new QFormLayout(serverGroup);
    loginBox_ = new QCheckBox(Text(net_text::kServerLogin), serverGroup);
    loginBox_->setObjectName(QStringLiteral("serverLogin"));
    serverForm->addRow(loginBox_);
    userEdit_ = NamedEdit(serverGroup, QStringLiteral("userName"), kLoginChars);
    passwordEdit_ = NamedEdit(serverGroup, QStringLiteral("password"), kLoginChars);
    Mask(passwordEdit_);
    serverForm->addRow(Text(net_text::kUserName), userEdit_);
    serverForm->addRow(Text(net_text::kPassword), passwordEdit_);

    Body()->addWidget(addressGroup);
    Body()->addWidget(serverGroup);
    Body()->addStretch(1);
}

// Works on copies: the controller itself is not changed before WriteBack. The members are set
// before the base initialisation, and ApplyDhcpRule comes last, when dhcp_ holds the stored
// choice.
bool CBasicControllerNetDlg::OnInitDialog() {
    const CBasicController& b = comp->basicController;
    dhcp_ = b.useDhcp;
    login_ = b.serverLogin;
    addresses_ = {AddressText(b.ipAddress), AddressText(b.subnetMask), AddressText(b.gateway)};
    userName_ = QStr(b.GetUserName());
    password_ = QStr(b.GetPassword());
    DeviceDialog::OnInitDialog();
    setWindowTitle(Text(net_text::kBasicControllerTitle));
    ApplyDhcpRule();
    return true;
}

// User name and password are held to 20 characters here; the addresses get no check at this point,
// as CheckField judges their form.
void CBasicControllerNetDlg::DoDataExchange(DataExchange& dx) {
    for (int f = 0; f < kFieldCount; ++f) dx.Text(addressEdits_[f], addresses_[f]);
    dx.Check(dhcpBox_, dhcp_);
    dx.Check(loginBox_, login_);
    dx.Text(userEdit_, userName_);
    dx.MaxChars(userName_, kLoginChars);
    dx.Text(passwordEdit_, password_);
    dx.MaxChars(password_, kLoginChars);
}

// With DHCP the server hands out address, mask and gateway, so the three fields are open only
// while dhcp_ is 0. Their texts stay in place, and WriteBack still looks at them.
void CBasicControllerNetDlg::ApplyDhcpRule() {
    for (QLineEdit* edit : addressEdits_) edit->setEnabled(dhcp_ == 0);
}

// Leaving an address field checks it. Focus that goes to another window (the message box itself)
// is no leaving, and "Abbrechen" must stay reachable with a wrong address in the field.
bool CBasicControllerNetDlg::eventFilter(QObject* watched, QEvent* event) {
    // checkingField_ is set while a refusal is under way, and the focus changes it causes must not
    // start another check. focusWidget() tells whether the focus has gone to the cancel button,
    // which passes unchecked.
    if (event->type() == QEvent::FocusOut && !checkingField_ &&
        focusWidget() != Control<QWidget>(IDCANCEL)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        for (int f = 0; f < kFieldCount; ++f) {
            // Passed over are objects other than this field, a switch to another window, a popup
            // such as the edit's context menu, and a dialog that is not on screen.
            if (watched != addressEdits_[f] || reason == Qt::ActiveWindowFocusReason ||
                reason == Qt::PopupFocusReason || !isVisible()) {
                continue;
            }
            // CheckField parses the member, so the text just typed has to be fetched first.
            UpdateData(true);
            CheckField(static_cast<Field>(f));
        }
    }
    // The event goes on even after a refusal, so that the edit still handles its own loss of
    // focus.
    return DeviceDialog::eventFilter(watched, event);
}

bool CBasicControllerNetDlg::CheckField(Field field) {
    if (ParseBasicControllerAddress(StdStr(addresses_[field]))) return true;
    // The message and the return of the focus both cause focus events. After a Tab from address to
    // mask, going back to the address takes the focus from the mask field; without the flag that
    // field would be checked too and could open a second message.
    checkingField_ = true;
    RefuseIn(UiOf(ServicesOfDialog()), addressEdits_[field], net_text::kBadIpv4);
    checkingField_ = false;
    return false;
}

// An invalid address keeps the dialog open rather than closing with the old value kept.
bool CBasicControllerNetDlg::CheckValues() {
    // A wrong text in a disabled field could not be corrected, so it must not block OK.
    if (dhcp_ != 0) return true;
    for (int f = 0; f < kFieldCount; ++f) {
        // Stops at the first wrong field, so one message appears at a time and the focus stays
        // where it was put.
        if (!CheckField(static_cast<Field>(f))) return false;
    }
    return true;
}

// With DHCP on the disabled fields are not checked; whatever parses is kept for later.
void CBasicControllerNetDlg::WriteBack() {
    CBasicController& b = comp->basicController;
    b.SetDhcp(dhcp_);
    // The numbers 0, 1 and 2 below stand for kIp, kMask and kGateway. A text that does not parse
    // gives an empty result and leaves the stored value alone; with DHCP off CheckValues has
    // already refused such a text.
    const auto parsed = [this](int field) {
        return ParseBasicControllerAddress(StdStr(addresses_[field]));
    };
    if (auto address = parsed(0)) b.SetIpAddress(*address);
    if (auto address = parsed(1)) b.SetSubnetMask(*address);
    if (auto address = parsed(2)) b.SetGateway(*address);
    b.SetServerLogin(login_);
    b.SetUserName(StdStr(userName_));
    b.SetPassword(StdStr(password_));
}

// --- Ethernet CI ---------------------------------------------------------------------------------

namespace {

constexpr int kWlanVariant = 2;
// Variants 0 to 2 are added to the first variant's string number: variant 2 reads string 49328 + 2
// = 49330. Number 49331 already belongs to another dialog's title, so a further variant needs its
// text placed elsewhere.
constexpr int kVariantCount = 3;

struct Encryption {
    int data;
    const char* name;  // null: the text "Keine"
};
// `data` is what the combo entry carries and what the device stores. Entries may change places,
// but their numbers must stay.
constexpr Encryption kEncryptions[] = {{0, nullptr}, {1, "WEP"}, {2, "WPA"}, {3, "WPA2"}};

}  // namespace

bool CEthernetCINetDlg::UsesWlan(const CComp& comp) {
    // False only for a clear hardware flag with a variant other than 2. Clear flag and variant 0
    // give false, clear flag and variant 2 give true, and a set flag gives true whatever the
    // variant.
    return !(comp.IsHardwareFlagClear() && comp.GetHwVariant() != kWlanVariant);
}

std::string CEthernetCINetDlg::HardwareText(const CComp& comp) {
    std::string text = comp.GetVersionTextWithHardware();
    const bool version30 = comp.GetHwVersion1() == 30 && comp.GetHwVersion2() == 0;
    const int variant = comp.GetHwVariant();
    // Hardware 30.0, a set flag and a variant outside 0..2 get no name; the plain version text is
    // returned. The range test also keeps the string number within the three variant texts.
    if (!version30 && comp.IsHardwareFlagClear() && variant >= 0 && variant < kVariantCount) {
        text += " - " + LoadString(net_text::kVariantExternalSupply + variant);
    }
    return text;
}

// Builds every group for every device, since the component is first looked at in OnInitDialog,
// which then shows or hides the WLAN group.
CEthernetCINetDlg::CEthernetCINetDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    Body()->addWidget(BuildVersions());
    auto* radios = new QHBoxLayout;
    ipv4Radio_ = new QRadioButton(QStringLiteral("IPv4"), this);
    ipv4Radio_->setObjectName(QStringLiteral("useIpv4"));
    ipv6Radio_ = new QRadioButton(QStringLiteral("IPv6"), this);
    ipv6Radio_->setObjectName(QStringLiteral("useIpv6"));
    MakeRadioGroup(this, {ipv4Radio_, ipv6Radio_});
    radios->addWidget(ipv4Radio_);
    radios->addWidget(ipv6Radio_);
    radios->addStretch(1);
    Body()->addLayout(radios);
    auto* addresses = new QHBoxLayout;
    addresses->addWidget(BuildIpv4());
    addresses->addWidget(BuildIpv6());
    Body()->addLayout(addresses);
    Body()->addWidget(BuildWlan());
    routingBox_ = new QCheckBox(Text(net_text::kRoutingAllowed), this);
    routingBox_->setObjectName(QStringLiteral("routingAllowed"));
    nodeBox_ = new QCheckBox(Text(net_text::kEthernetNode), this);
    nodeBox_->setObjectName(QStringLiteral("ethernetNode"));
    Body()->addWidget(routingBox_);
    Body()->addWidget(nodeBox_);
    Body()->addStretch(1);
}

QGroupBox* CEthernetCINetDlg::BuildVersions() {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    macEdit_ = ReadOnlyEdit(group, QStringLiteral("macAddress"));
    hardwareEdit_ = ReadOnlyEdit(group, QStringLiteral("hardwareVersion"));
    digiEdit_ = ReadOnlyEdit(group, QStringLiteral("digiVersion"));
    rfEdit_ = ReadOnlyEdit(group, QStringLiteral("rfVersion"));
    const std::pair<int, QLineEdit*> rows[] = {{net_text::kMacAddress, macEdit_},
                                               {remote_text::kHwVersion, hardwareEdit_},
                                               {net_text::kDigiVersion, digiEdit_},
                                               {net_text::kRfVersion, rfEdit_}};
    int row = 0;
    for (const auto& [caption, edit] : rows) {
        grid->addWidget(new QLabel(Text(caption), group), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    // The version state beside the versions: nothing fills it.
    auto* state = new QLabel(group);
    state->setObjectName(QStringLiteral("versionState"));
    // The loop has counted row up to 4, so the label spans all four version rows.
    grid->addWidget(state, 0, 2, row, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

QGroupBox* CEthernetCINetDlg::BuildIpv4() {
    auto* group = new QGroupBox(Text(net_text::kIpv4Group), this);
    auto* form = new QFormLayout(group);
    // Captions and names follow this dialog's Field order, the index that ipv4Edits_ and ipv4_
    // share.
    constexpr int kCaptions[] = {net_text::kAddress, net_text::kSubnetMask, net_text::kGateway};
    const char* const kNames[] = {"ipv4Address", "ipv4Mask", "ipv4Gateway"};
    for (int f = 0; f < kFieldCount; ++f) {
        ipv4Edits_[f] = NamedEdit(group, QString::fromLatin1(kNames[f]), kIpv4Chars);
        ipv4Edits_[f]->setMinimumWidth(130);
        form->addRow(Text(kCaptions[f]), ipv4Edits_[f]);
    }
    return group;
}

QGroupBox* CEthernetCINetDlg::BuildIpv6() {
    auto* group = new QGroupBox(Text(net_text::kIpv6Group), this);
    auto* form = new QFormLayout(group);
    ipv6Edit_ = NamedEdit(group, QStringLiteral("ipv6Address"), kIpv6Chars);
    ipv6Edit_->setMinimumWidth(310);
    // No keystroke limit: a longer number is refused by its range, never cut unseen.
    prefixEdit_ = new QLineEdit(group);
    prefixEdit_->setObjectName(QStringLiteral("prefixLength"));
    form->addRow(Text(net_text::kAddress), ipv6Edit_);
    form->addRow(Text(net_text::kPrefixLength), prefixEdit_);
    return group;
}

QGroupBox* CEthernetCINetDlg::BuildWlan() {
    wlanGroup_ = new QGroupBox(Text(net_text::kWlanGroup), this);
    wlanGroup_->setObjectName(QStringLiteral("wlan"));
    auto* form = new QFormLayout(wlanGroup_);
    ssidEdit_ = NamedEdit(wlanGroup_, QStringLiteral("ssid"), kSsidChars);
    keyEdit_ = NamedEdit(wlanGroup_, QStringLiteral("networkKey"), kKeyChars);
    Mask(keyEdit_);
    encryptionCombo_ = new QComboBox(wlanGroup_);
    encryptionCombo_->setObjectName(QStringLiteral("encryption"));
    form->addRow(Text(net_text::kSsid), ssidEdit_);
    form->addRow(Text(net_text::kNetworkKey), keyEdit_);
    form->addRow(Text(net_text::kEncryption), encryptionCombo_);
    OnUserChange(encryptionCombo_, [this] { OnEncryptionChanged(); });
    return wlanGroup_;
}

bool CEthernetCINetDlg::OnInitDialog() {
    const CEthernetCI& e = comp->ethernetCI;
    wlan_ = UsesWlan(*comp);
    ipv4_ = {AddressText(e.ipAddress), AddressText(e.subnetMask), AddressText(e.gateway)};
    ipv6_ = AddressText(e.ipv6Address);
    prefixLength_ = e.prefixLength;
    ssid_ = QStr(e.GetSsid());
    key_ = QStr(e.GetNetworkKey());
    // Each flag becomes 0 or 1 for its check box. StoreRouting later sets or clears single bits,
    // so the other bits of `flags` survive an edit.
    routing_ = (e.flags & CEthernetCI::kFlagRoutingAllowed) != 0;
    node_ = (e.flags & CEthernetCI::kFlagEthernetNode) != 0;
    DeviceDialog::OnInitDialog();
    setWindowTitle(Text(net_text::kEthernetTitle));

    const auto& m = e.macAddress;
    macEdit_->setText(
        QStr(FormatV("%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5])));
    hardwareEdit_->setText(QStr(HardwareText(*comp)));
    // The high byte is the main number and the low byte the two-digit minor one, both in decimal:
    // 0x0105 shows as "1.05" and 0x010C as "1.12".
    digiEdit_->setText(QStr(FormatV("%d.%02d", (e.versionWord >> 8) & 0xFF, e.versionWord & 0xFF)));
    rfEdit_->setText(QStr(comp->GetVersionText(false)));
    ((e.flags & CEthernetCI::kFlagIpv6) ? ipv6Radio_ : ipv4Radio_)->setChecked(true);
    routingBox_->setEnabled(node_ == 0);
    wlanGroup_->setVisible(wlan_);
    // The encryption list gets its entries only here, which is why WriteBack reads it under the
    // same condition.
    if (wlan_) FillWlan();
    return true;
}

void CEthernetCINetDlg::FillWlan() {
    for (const Encryption& kind : kEncryptions) {
        AddComboItem(encryptionCombo_,
                     kind.name ? QString::fromLatin1(kind.name) : Text(net_text::kEncryptionNone),
                     kind.data);
    }
    SelectComboByData(encryptionCombo_, comp->ethernetCI.encryption);
    // Sets the key field's state for the stored kind, so it is right before the user has changed
    // anything.
    OnEncryptionChanged();
}

void CEthernetCINetDlg::OnEncryptionChanged() {
    // Entry 0 is "Keine" and needs no key. The field is only disabled; its text stays and is still
    // stored.
    keyEdit_->setEnabled(SelectedComboData(encryptionCombo_) != 0);
}

void CEthernetCINetDlg::DoDataExchange(DataExchange& dx) {
    for (int f = 0; f < kFieldCount; ++f) {
        dx.Text(ipv4Edits_[f], ipv4_[f]);
        dx.MaxChars(ipv4_[f], kIpv4Chars);
    }
    dx.Text(ipv6Edit_, ipv6_);
    dx.MaxChars(ipv6_, kIpv6Chars);
    dx.Text(prefixEdit_, prefixLength_);
    // Takes 0 to 128, both included, as an IPv6 address has 128 bits.
    dx.MinMax(prefixLength_, 0, kMaxPrefixLength);
    dx.Text(ssidEdit_, ssid_);
    dx.MaxChars(ssid_, kSsidChars);
    dx.Text(keyEdit_, key_);
    dx.MaxChars(key_, kKeyChars);
    dx.Check(routingBox_, routing_);
    dx.Check(nodeBox_, node_);
}

// The result is false in each case, so CheckValues can refuse and leave in one statement.
bool CEthernetCINetDlg::Refuse(QLineEdit* edit, int message) {
    RefuseIn(UiOf(ServicesOfDialog()), edit, message);
    return false;
}

// Every address is checked before anything is stored or asked.
bool CEthernetCINetDlg::CheckValues() {
    // Both kinds of address are checked whichever radio is set, because WriteBack stores both.
    // IPv6 comes first, so with two wrong entries its message is the one shown.
    if (!ParseIpv6Field(StdStr(ipv6_))) return Refuse(ipv6Edit_, net_text::kBadIpv6);
    for (int f = 0; f < kFieldCount; ++f) {
        if (!ParseIpv4Field(StdStr(ipv4_[f]))) return Refuse(ipv4Edits_[f], net_text::kBadIpv4);
    }
    return true;
}

void CEthernetCINetDlg::WriteBack() {
    CEthernetCI& e = comp->ethernetCI;
    // For a device without WLAN the combo was never filled; storing its selection would overwrite
    // the encryption with a value nobody chose.
    if (wlan_) {
        e.encryption = SelectedComboData(encryptionCombo_);
        e.SetSsid(StdStr(ssid_));
        e.SetNetworkKey(StdStr(key_));
    }
    // A "Nein" to the question in here ends only StoreRouting; the addresses below are stored all
    // the same.
    StoreRouting();
    // Dereferencing is allowed only because CheckValues parsed these same texts. A new caller that
    // skips the check would read an empty optional.
    e.ipv6Address = *ParseIpv6Field(StdStr(ipv6_));
    e.prefixLength = prefixLength_;
    e.SetIpAddress(*ParseIpv4Field(StdStr(ipv4_[kIp])));
    e.SetSubnetMask(*ParseIpv4Field(StdStr(ipv4_[kMask])));
    e.SetGateway(*ParseIpv4Field(StdStr(ipv4_[kGateway])));
}

// Taking routing from an Ethernet node changes how its area reaches the others: ask first, and
// recalculate those connections when the user agrees. "Nein" leaves both flags as they were.
void CEthernetCINetDlg::StoreRouting() {
    CEthernetCI& e = comp->ethernetCI;
    // Allowing routing sets its bit without a question or a recalculation and leaves the node flag
    // untouched.
    if (routing_ != 0) {
        e.flags |= CEthernetCI::kFlagRoutingAllowed;
        return;
    }
    // Read from the stored flags before they are cleared below, as the recalculation depends on
    // what the device was until now.
    const bool wasNode = (e.flags & CEthernetCI::kFlagEthernetNode) != 0;
    if (wasNode && UiOf(ServicesOfDialog())
                           .CaptionedMessageBox(comp->GetName(), net_text::kRoutingChangeQuestion,
                                                LoadString(net_text::kRoutingChangeQuestion),
                                                MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    // Cleared before the recalculation, so that the routes are worked out with the device's new
    // state.
    e.flags &= ~(CEthernetCI::kFlagRoutingAllowed | CEthernetCI::kFlagEthernetNode);
    // A device that was no node changes no routes, and without a document or root level there is
    // nothing to recalculate.
    if (!wasNode || !doc || !doc->rootLevel) return;
    // A component found on no level gives null, and the flags then change without a recalculation.
    if (CLevel* area = doc->rootLevel->FindCompLevel(comp)) RecalcAreaRoutes(*doc, *area, true);
}
