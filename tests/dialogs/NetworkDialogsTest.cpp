// The network settings of the Redir Irorodavev and the Ethernet CI, opened through the plan's
// "Netzwerkeinstellungen".

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

#include "dialogs/NetworkDeviceTexts.h"
#include "dialogs/NetworkDialogs.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/NetworkAddresses.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace network_dialogs_test {

namespace {

using namespace devdlg;

using devicetypes::kBasicController;
using devicetypes::kEthernetCi;

// Drives the modal network windows of a placed device and checks both what they show and what each
// way of ending them leaves in the model. Opening a window holds up the test body until the window
// is gone, so the helpers queue a `look` callback first; it finds the window and hands it to the
// test's `act`. Expectations inside `act` therefore concern the open window, and those after the
// call concern the stored device. What the last opening met stays in `seen`, `title` and
// `stayedOpen`, and messages collect in `ui.calls`.
class NetworkDialogTest : public ProgramFixture {
protected:
    // The hook set by ChooseFromMenu refers to locals of that call, so it is replaced by an empty
    // one before the rest of the fixture is taken down.
    void TearDown() override {
        PopupMenu::SetTrackHook(TestState(), {});
        ProgramFixture::TearDown();
    }

    // Opens the network settings as the device menu does; `act` ends the dialog.
    void OpenNetwork(CComp& comp, std::function<void(DeviceDialog&)> act) {
        // Reset on each opening, because a test may open the window several times and read the
        // flags after each.
        seen = false;
        stayedOpen = false;
        // Captures itself by reference so that it can queue itself again until a DeviceDialog is
        // the active modal widget; `act` is held by copy.
        std::function<void()> look = [&, act] {
            auto* dialog = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                Soon(look, 5);
                return;
            }
            seen = true;
            title = dialog->windowTitle();
            act(*dialog);
            // A window still visible here was not ended by `act`, as after a refused OK. It is
            // noted for the test and then cancelled, since InitNetworkDevice would not return
            // otherwise.
            if (dialog->isVisible()) {
                stayedOpen = true;
                Press(*dialog, IDCANCEL);
            }
        };
        // Has to be queued before the window opens: the next call gives control back only once the
        // window has been ended.
        Soon(look);
        plan->InitNetworkDevice(comp);
        EXPECT_TRUE(seen);
    }

    // Right-clicks the device and chooses the entry of its menu; `act` works on what opens.
    void ChooseFromMenu(const CComp& comp, const QString& entry,
                        std::function<void(QWidget&)> act) {
        bool chosen = false;
        // Stands in for the user's pick in the popup menu: returns the id of the enabled entry
        // with this text, or 0 for no choice, in which case `chosen` stays false and the last
        // check fails.
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            for (const PopupMenu::Entry& e : menu.Entries()) {
                if (!e.separator && e.text == entry && e.enabled) {
                    chosen = true;
                    return e.id;
                }
            }
            return 0;
        });
        bool done = false;
        int attempts = 0;
        std::function<void()> look = [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window) {
                // Gives up after 200 looks and ends the wait loop below, so an entry that opens
                // nothing cannot hang the test.
                if (++attempts < 200) {
                    Soon(look, 5);
                } else {
                    done = true;
                }
                return;
            }
            act(*window);
            if (window->isVisible()) window->close();
            done = true;
        };
        Soon(look);
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(comp.id, &item));
        // Aims at the middle of the 32 by 32 item: for an item at (100, 60) the point is (115,
        // 75).
        const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The last but one argument is the set of buttons held after the event: the right one
            // on the press, none on the release, as Qt reports real clicks.
            QMouseEvent event(type, QPointF(at), QPointF(plan->mapToGlobal(at)), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(plan, &event);
        }
        while (!done) RunLoop(5);
        EXPECT_TRUE(chosen) << entry.toStdString();
    }

    static QLineEdit* Edit(const Dialog& dialog, const char* name) {
        return Named<QLineEdit>(dialog, name);
    }
    static void Type(const Dialog& dialog, const char* name, const QString& text) {
        QLineEdit* edit = Edit(dialog, name);
        // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is sent by hand. It carries the field's own text, which a maximum length may have
        // shortened.
        edit->setText(text);
        emit edit->textEdited(edit->text());
    }
    // The user tabs out of the field.
    static void Leave(const Dialog& dialog, const char* name) {
        // Only the event is delivered; the focus itself does not move. A test that cares where the
        // focus is has to set it before calling this.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Edit(dialog, name), &out);
    }
    int Messages(int id) const {
        int n = 0;
        // Adds 1 for each recorded message with this id. The count runs from the last
        // `ui.calls.clear()`, not from the last opening.
        for (const auto& call : ui.calls) n += call.kind == "message" && call.stringId == id;
        return n;
    }
    static void Snap(QWidget& w, const QString& name) {
        // Lets pending layout and paint events run before the picture is taken.
        RunLoop(20);
        ExpectRendered(w, name);
    }
};

// --- Redir Irorodavev ----------------------------------------------------------------------------

TEST_F(NetworkDialogTest, TheDeviceMenuOpensBothNetworkDialogs) {
    CComp& controller = Place(kBasicController, "Redir");
    CComp& eci = Place(kEthernetCi, "ECI");
    int opened = 0;
    ChooseFromMenu(controller, "Netzwerkeinstellungen", [&](QWidget& w) {
        opened = w.objectName().toInt();
        EXPECT_EQ(w.windowTitle(), "Redir Irorodavev - Netzwerkeinstellungen");
        Snap(w, "dialog_2105");
    });
    EXPECT_EQ(opened, CBasicControllerNetDlg::kResource);
    // If this second window never came, `opened` would still hold the controller's number and the
    // check after it would fail.
    ChooseFromMenu(eci, "Netzwerkeinstellungen", [&](QWidget& w) {
        opened = w.objectName().toInt();
        EXPECT_EQ(w.windowTitle(), "Ethernet CI - Netzwerkeinstellungen");
        Snap(w, "dialog_2127");
    });
    EXPECT_EQ(opened, CEthernetCINetDlg::kResource);
}

TEST_F(NetworkDialogTest, DhcpLocksTheAddressFields) {
    CComp& controller = Place(kBasicController, "Redir");
    // Set before opening, because the fields must be locked from the start. The click then unticks
    // the box and frees them at once, without OK.
    controller.basicController.useDhcp = 1;
    OpenNetwork(controller, [](DeviceDialog& d) {
        for (const char* field : {"ipAddress", "subnetMask", "gateway"}) {
            EXPECT_FALSE(Edit(d, field)->isEnabled()) << field;
        }
        Click(d, "dhcp");
        for (const char* field : {"ipAddress", "subnetMask", "gateway"}) {
            EXPECT_TRUE(Edit(d, field)->isEnabled()) << field;
        }
    });
}

TEST_F(NetworkDialogTest, LeavingAnAddressFieldChecksIt) {
    CComp& controller = Place(kBasicController, "Redir");
    OpenNetwork(controller, [this](DeviceDialog& d) {
        EXPECT_EQ(Edit(d, "ipAddress")->text(), "10.0.0.140");
        Type(d, "ipAddress", "10.0.0.141");
        Leave(d, "ipAddress");
        EXPECT_EQ(Messages(net_text::kBadIpv4), 0);
        // Four numbers in range, yet refused for its leading 0: the check looks at more than the
        // form.
        Type(d, "ipAddress", "0.1.2.3");
        // The focus is moved away first, so that finding it back in the address field proves that
        // the check returned it.
        Edit(d, "subnetMask")->setFocus();
        Leave(d, "ipAddress");
        EXPECT_EQ(Messages(net_text::kBadIpv4), 1);
        EXPECT_EQ(d.focusWidget(), Edit(d, "ipAddress"));
        // Going to "Abbrechen" is no leaving: the user can always cancel.
        d.Control<QPushButton>(IDCANCEL)->setFocus();
        Leave(d, "ipAddress");
        EXPECT_EQ(Messages(net_text::kBadIpv4), 1);
    });
}

TEST_F(NetworkDialogTest, OkStoresTheSettingsAndCutsTheLoginToTwentyCharacters) {
    CComp& controller = Place(kBasicController, "Redir");
    // Read after the device is placed, so that only the step made by the window counts.
    const int undoBefore = UndoIndex();
    OpenNetwork(controller, [](DeviceDialog& d) {
        Type(d, "ipAddress", "192.168.1.20");
        Type(d, "gateway", "");
        // 21 letters, a to u; the stored name ends with t, the twentieth.
        Type(d, "userName", "abcdefghijklmnopqrstu");
        Type(d, "password", "geheim");
        EXPECT_EQ(Edit(d, "password")->echoMode(), QLineEdit::Password);
        Click(d, "serverLogin");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_FALSE(stayedOpen);
    const CBasicController& b = controller.basicController;
    EXPECT_EQ(b.ipAddress, (Ipv4Address{192, 168, 1, 20}));
    EXPECT_EQ(b.gateway, Ipv4Address{});
    EXPECT_EQ(b.GetUserName(), "abcdefghijklmnopqrst");
    EXPECT_EQ(b.GetPassword(), "geheim");
    EXPECT_EQ(b.serverLogin, 1);
    EXPECT_TRUE(controller.pendingMask & loadblocks::kParameters);
    // All the edits of one OK make a single undo step.
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

TEST_F(NetworkDialogTest, OkWithAnInvalidAddressIsRefusedAndStoresNothing) {
    CComp& controller = Place(kBasicController, "Redir");
    OpenNetwork(controller, [this](DeviceDialog& d) {
        // Two valid edits come before the bad gateway, so a window that stored field by field
        // would be caught by the checks below.
        Type(d, "ipAddress", "192.168.1.20");
        Type(d, "userName", "neu");
        Type(d, "gateway", "300.1.1.1");
        Press(d, DeviceDialog::kOkOnly);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Messages(net_text::kBadIpv4), 1);
        EXPECT_EQ(d.focusWidget(), Edit(d, "gateway"));
    });
    EXPECT_TRUE(stayedOpen);
    // The address a newly placed controller starts with.
    EXPECT_EQ(controller.basicController.ipAddress, (Ipv4Address{10, 0, 0, 140}));
    EXPECT_EQ(controller.basicController.GetUserName(), "");
    EXPECT_EQ(controller.pendingMask & loadblocks::kParameters, 0u);
}

// --- Ethernet CI ---------------------------------------------------------------------------------

void MakeWlanVariant(CComp& eci) {
    // 2 << 3 is 16. With the words 16 and 0 the window names the hardware "ECI mit WLAN" and shows
    // the WLAN group; with 0 and 0 it hides the group.
    eci.hwWord1 = 2 << 3;
    eci.hwWord2 = 0;
}

TEST_F(NetworkDialogTest, EthernetShowsAddressesVersionsAndTheWlanOfItsVariant) {
    CComp& eci = Place(kEthernetCi, "ECI");
    MakeWlanVariant(eci);
    CEthernetCI& e = eci.ethernetCI;
    e.macAddress = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe};
    // Shown as "3.05": the high byte 3 before the point, the low byte 5 after it, padded to two
    // digits.
    e.versionWord = 0x0305;
    e.ipAddress = {192, 168, 0, 1};
    // Eight 16-bit groups; the window writes each with four digits and does not shorten runs of
    // zeros.
    e.ipv6Address = {0xfe80, 0, 0, 0, 0, 0, 0, 1};
    e.encryption = 0;
    e.SetNetworkKey("wlan-secret");
    OpenNetwork(eci, [](DeviceDialog& d) {
        EXPECT_EQ(Edit(d, "macAddress")->text(), "00-1a-2b-3c-4d-fe");
        EXPECT_EQ(Edit(d, "digiVersion")->text(), "3.05");
        EXPECT_TRUE(Edit(d, "hardwareVersion")->text().endsWith(" - ECI mit WLAN"));
        EXPECT_EQ(Edit(d, "ipv4Address")->text(), "192.168.0.1");
        EXPECT_EQ(Edit(d, "ipv6Address")->text(), "fe80:0000:0000:0000:0000:0000:0000:0001");
        EXPECT_FALSE(Named<QGroupBox>(d, "wlan")->isHidden());
        EXPECT_EQ(Edit(d, "networkKey")->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(Edit(d, "networkKey")->isEnabled());  // "Keine"
        auto* combo = Named<QComboBox>(d, "encryption");
        combo->setCurrentIndex(3);
        // setCurrentIndex does not emit `activated`, which Qt sends only for a choice by the user,
        // so it is sent by hand to unlock the key field.
        emit combo->activated(3);
        EXPECT_TRUE(Edit(d, "networkKey")->isEnabled());
        Snap(d, "dialog_2127_wlan");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(e.encryption, 3);
    // The key was never typed here: OK has to keep the stored one although its field was locked
    // when the window opened.
    EXPECT_EQ(e.GetNetworkKey(), "wlan-secret");
}

TEST_F(NetworkDialogTest, EthernetKnownVariantWithoutWlanLeavesTheWlanAlone) {
    CComp& eci = Place(kEthernetCi, "ECI");
    eci.hwWord1 = 0;
    eci.hwWord2 = 0;  // variant 0 known
    // Values other than the defaults, so that an OK that wrote the hidden group's fields as empty
    // or 0 would show.
    eci.ethernetCI.SetSsid("alt");
    eci.ethernetCI.encryption = 2;
    OpenNetwork(eci, [](DeviceDialog& d) {
        EXPECT_TRUE(Named<QGroupBox>(d, "wlan")->isHidden());
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(eci.ethernetCI.GetSsid(), "alt");
    EXPECT_EQ(eci.ethernetCI.encryption, 2);
}

// Every field is checked before anything is stored: a bad gateway keeps all earlier edits out.
TEST_F(NetworkDialogTest, EthernetBadAddressWritesNothing) {
    CComp& eci = Place(kEthernetCi, "ECI");
    MakeWlanVariant(eci);
    CEthernetCI& e = eci.ethernetCI;
    // The flag starts set, so the click below unticks the box and a stray write would clear it.
    e.flags = CEthernetCI::kFlagRoutingAllowed;
    struct Case {
        const char* field;
        const char* text;
        int message;
    };
    // A letter after a complete address, an address with three parts, and the "::" short form: the
    // IPv6 field wants all eight groups, though without padding, as the valid text typed below
    // shows.
    const Case cases[] = {{"ipv4Gateway", "1.2.3.4x", net_text::kBadIpv4},
                          {"ipv4Address", "192.168.0", net_text::kBadIpv4},
                          {"ipv6Address", "fe80::1", net_text::kBadIpv6}};
    for (const Case& c : cases) {
        // Each case expects exactly one message, so those of the case before are dropped.
        ui.calls.clear();
        OpenNetwork(eci, [&](DeviceDialog& d) {
            Type(d, "ssid", "neu");
            Type(d, "ipv6Address", "fe80:0:0:0:0:0:0:2");
            Type(d, "ipv4Address", "10.1.1.1");
            Click(d, "routingAllowed");
            // Typed last, so it replaces the valid text entered above when the case uses the same
            // field.
            Type(d, c.field, c.text);
            Press(d, DeviceDialog::kOkOnly);
            EXPECT_TRUE(d.isVisible()) << c.field;
            EXPECT_EQ(Messages(c.message), 1) << c.field;
            EXPECT_EQ(d.focusWidget(), Edit(d, c.field)) << c.field;
        });
        // The cases share one device; each also relies on the one before having stored nothing.
        EXPECT_EQ(e.GetSsid(), "") << c.field;
        EXPECT_EQ(e.ipv6Address, Ipv6Address{}) << c.field;
        EXPECT_EQ(e.ipAddress, Ipv4Address{}) << c.field;
        EXPECT_EQ(e.flags, CEthernetCI::kFlagRoutingAllowed) << c.field;
        EXPECT_EQ(eci.pendingMask & loadblocks::kParameters, 0u) << c.field;
    }
}

TEST_F(NetworkDialogTest, EthernetUntickingRoutingOfANodeAsksFirst) {
    CComp& eci = Place(kEthernetCi, "ECI");
    const std::int32_t both = CEthernetCI::kFlagRoutingAllowed | CEthernetCI::kFlagEthernetNode;
    for (int answer : {IDNO, IDYES}) {
        // Set anew for each answer, since Yes clears the flags.
        eci.ethernetCI.flags = both;
        ui.calls.clear();
        // Given before the window opens, because the question comes up while OK is being handled.
        ui.Answer(answer);
        OpenNetwork(eci, [](DeviceDialog& d) {
            QCheckBox* routing = Named<QCheckBox>(d, "routingAllowed");
            EXPECT_FALSE(routing->isEnabled());  // a node routes
            // A click does nothing on a disabled box, but setChecked changes it all the same.
            routing->setChecked(false);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(Messages(net_text::kRoutingChangeQuestion), 1);
        // No keeps both flags; Yes clears the node flag along with the routing flag, leaving 0.
        EXPECT_EQ(eci.ethernetCI.flags, answer == IDNO ? both : 0);
    }
}

TEST_F(NetworkDialogTest, EthernetOkMarksTheDeviceAndUpdatesTheInterfaceList) {
    CComp& eci = Place(kEthernetCi, "ECI");
    eci.planned = 0;  // a real device, which the list carries
    OpenNetwork(eci, [](DeviceDialog& d) {
        Type(d, "ipv4Address", "10.20.30.40");
        Type(d, "ipv4Mask", "");
        Type(d, "prefixLength", "64");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(eci.ethernetCI.ipAddress, (Ipv4Address{10, 20, 30, 40}));
    EXPECT_EQ(eci.ethernetCI.prefixLength, 64);
    EXPECT_TRUE(eci.pendingMask & loadblocks::kParameters);
    // The list of interfaces the device keeps carries its new address: the window's commit marks
    // it, although no window marks anything itself.
    EXPECT_TRUE(eci.pendingMask & loadblocks::kDataPointList);
    const int entry = doc->eciList.FindEntry(eci.id);
    // Stops the test when the list has no entry for the device, before the negative index is used
    // below.
    ASSERT_GE(entry, 0);
    EXPECT_EQ(doc->eciList.entries[entry].ipv4, (std::array<std::uint8_t, 4>{10, 20, 30, 40}));
}

TEST_F(NetworkDialogTest, EthernetPrefixLengthAbove128IsRefused) {
    CComp& eci = Place(kEthernetCi, "ECI");
    OpenNetwork(eci, [](DeviceDialog& d) {
        // One more than the 128 bits of an IPv6 address. The window stays open, OpenNetwork
        // cancels it, and the length keeps its initial 0.
        Type(d, "prefixLength", "129");
        Press(d, DeviceDialog::kOkOnly);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(eci.ethernetCI.prefixLength, 0);
}

}  // namespace

}  // namespace network_dialogs_test
