// Values that a command of a connected program asks for and sends at once, typed as a user types
// them: the brightness of "Gewünschte Helligkeit" and the start address of a firmware download.
// The oracle is what reaches the simulated gateway or device: the brightness in the switching
// telegram, the address the image is written at. What is refused is refused by name or by the
// download's own text, stays as typed, and sends nothing.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>

#include "ToolsTestSupport.h"
#include "app/CommandIds.h"
#include "app/FirmwareDownloadDlg.h"
#include "app/PlanListCtrl.h"
#include "app/ValueDlg.h"
#include "app/ZinkoView.h"
#include "comm/FirmwareStringIds.h"
#include "model/TelegramTypes.h"
#include "platform/StringTable.h"
#include "sim/SimFirmware.h"
#include "support/GatewayStatus.h"
#include "support/qt/ModalAndIdleTurns.h"
#include "support/qt/NumberFieldSweep.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace typed_command_value_sweep_test {

namespace {

void TypeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

class TypedCommandValueSweep : public ConnectedProgram {
protected:
    CPlanListCtrl* Plan() { return app->Frame()->View()->Plan(); }

    // A device of the type on the radio, known to the simulated gateway.
    CComp& RadioDevice(int type, int swMajor = 1) {
        CComp& comp = AddComp(*doc, type, 100, 100, "Gerät");
        comp.planned = 0;
        comp.swMajor = swMajor;
        comp.hwWord1 = comp.hwWord2 = 0;
        gateway->AddDevice(comp.id);
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }

    // Chooses the entry of the device's context menu; `act` gets the window of type W.
    template <class W>
    bool ChooseEntry(CComp& comp, const QString& entry, const std::function<void(W&)>& act) {
        bool offered = false;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            const int id = FindEntry(menu, entry);
            offered = id != 0;
            return id;
        });
        const bool opened =
            WithModal<W>([&] { Plan()->ShowDeviceMenu(comp, QPoint(110, 110)); }, act);
        PopupMenu::SetTrackHook(TestState(), {});
        EXPECT_TRUE(offered) << entry.toStdString() << " not in the device's menu";
        return opened;
    }
};

// --- "Gewünschte Helligkeit" ---------------------------------------------------------------------

// The brightness byte a percentage goes out as: 0..100 onto 0..255, rounded half up (the test's
// own arithmetic).
int BrightnessByte(long long percent) {
    return static_cast<int>((percent * 255 * 2 + 100) / 200);
}

// The switching telegrams with a brightness that the program sent the device, as the gateway
// got them on the line.
std::vector<sim::Telegram> BrightnessTelegrams(const sim::SimGateway& gateway, std::uint32_t id) {
    std::vector<sim::Telegram> sent;
    for (const sim::LoggedFrame& f : gateway.Log()) {
        if (!f.fromHost || f.bytes.size() < 8 || f.bytes[2] != sim::kCmdTelegram) continue;
        const auto t = sim::DecodeTelegram(sim::Bytes(f.bytes.begin() + 3, f.bytes.end() - 1));
        if (t && t->dstSerial == id && t->msgType == MSG_FORCED) sent.push_back(*t);
    }
    return sent;
}

// The dimming and the analog actuator: a typed percentage goes out in the switching telegram
// exactly, or the window refuses it by the name it shows and nothing goes out; Cancel sends
// nothing either.
TEST_F(TypedCommandValueSweep, TheWantedBrightnessGoesOutAsTypedOrIsRefusedByName) {
    for (const int type : {17, 25}) {
        SCOPED_TRACE(type);
        CComp& comp = RadioDevice(type);
        const std::uint32_t id = comp.id;
        QStringList probes = numbersweep::FixedProbes();
        probes << numbersweep::FinerProbes("0")
               << QStringList{"0", "100", "101", "-1", "+5", " 55 ", "99,5", "50,0"};
        for (const QString& probe : probes) {
            const std::string what = "\"" + probe.toStdString() + "\"";
            const std::size_t sentBefore = BrightnessTelegrams(*gateway, id).size();
            QString refusal, name, kept;
            bool refused = false;
            const bool opened = ChooseEntry<CValueDlg>(
                comp, QString::fromUtf8("Gewünschte Helligkeit"), [&](CValueDlg& window) {
                    auto* field = window.Control<QLineEdit>(CValueDlg::kEditValue);
                    name = FieldName(field);
                    ui.calls.clear();
                    TypeInto(field, probe);
                    EXPECT_TRUE(ui.MessageIds().empty()) << what << ": a message while typing";
                    window.Control<QPushButton>(IDOK)->click();
                    refused = window.isVisible();
                    if (!refused) return;
                    refusal =
                        ui.calls.empty() ? QString() : QString::fromStdString(ui.calls[0].text);
                    kept = field->text();
                    window.Control<QPushButton>(IDCANCEL)->click();
                });
            ASSERT_TRUE(opened) << what << ": no window";
            EXPECT_EQ(name, "Wert  eingeben");
            const std::vector<sim::Telegram> sent = BrightnessTelegrams(*gateway, id);
            const std::optional<long long> percent = numbersweep::WholeNumber(probe);
            if (refused) {
                EXPECT_TRUE(numbersweep::Named(refusal, name))
                    << what << ": " << refusal.toStdString();
                EXPECT_EQ(kept, probe) << what << ": the refusal changed what was typed";
                EXPECT_EQ(sent.size(), sentBefore) << what << ": refused but sent";
                // A whole field may refuse a decimal ("50,0"), never a whole percentage.
                EXPECT_FALSE(percent && *percent >= 0 && *percent <= 100 &&
                             !probe.contains(QRegularExpression("[,.]")))
                    << what << " refused";
                continue;
            }
            ASSERT_TRUE(percent && *percent >= 0 && *percent <= 100) << what << " taken";
            ASSERT_EQ(sent.size(), sentBefore + 1) << what;
            EXPECT_EQ(sent.back().dataType, PROZENT) << what;
            ASSERT_FALSE(sent.back().payload.empty()) << what;
            EXPECT_EQ(sent.back().payload[0], BrightnessByte(*percent)) << what;
        }
        // Cancel after typing a good value sends nothing.
        const std::size_t sentBefore = BrightnessTelegrams(*gateway, id).size();
        ASSERT_TRUE(ChooseEntry<CValueDlg>(
            comp, QString::fromUtf8("Gewünschte Helligkeit"), [&](CValueDlg& window) {
                TypeInto(window.Control<QLineEdit>(CValueDlg::kEditValue), "55");
                window.Control<QPushButton>(IDCANCEL)->click();
            }));
        EXPECT_EQ(BrightnessTelegrams(*gateway, id).size(), sentBefore);
    }
}

// --- the firmware download's start address -------------------------------------------------------

// The test's own reading of a start address: blanks around, "0x" or "0X" before one to eight
// hexadecimal digits; nothing for anything else.
std::optional<std::uint32_t> StartAddress(const QString& typed) {
    static const QRegularExpression hex(QStringLiteral("^\\s*(?:0[xX])?([0-9a-fA-F]{1,8})\\s*$"));
    const QRegularExpressionMatch m = hex.match(typed);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toUInt(nullptr, 16);
}

class StartAddressSweep : public TypedCommandValueSweep {
protected:
    using Dlg = CFirmwareDownloadDlg;

    // A small checked image for a device of type 16 (or the gateway).
    void SetUp() override {
        TypedCommandValueSweep::SetUp();
        if (HasFatalFailure()) return;
        // The gateway answers every command of the download and the bootloader check: only its
        // answer ends a wait, however long a busy machine keeps the simulated gateway from it.
        GatewayTimingOf(TestState()).replyTimeoutMs = kHangGuardMs;
        GatewayTimingOf(TestState()).checksumExtraMs = kHangGuardMs;
        // The status report the connect asked for has come: arriving in the middle of a window's
        // bootloader check, a busy machine's late report would spoil that check's answer.
        ASSERT_TRUE(RunUntil([this] { return GatewayStatusesTaken(*doc) > 0; }, kHangGuardMs));
        fileBytes = sim::MakeFirmwareFile({16, 0, 0, 31, 0, 31}, 100);
        path = TempFolder() / "start-address.rfp";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(fileBytes.data()),
                   static_cast<long>(fileBytes.size()));
    }

    struct Pass {
        bool ended = false;  // the download ran to its end and closed the window
        QString status;      // the window's status when it stayed open
        QString kept;        // the address field's text then
    };

    // Waits for the bootloader check, chooses the file, types the address and starts the download.
    Pass Download(Dlg& window, const QString& typed) {
        Pass pass;
        EXPECT_TRUE(
            RunUntil([&] { return window.Control(Dlg::kChooseButton)->isEnabled(); }, kHangGuardMs))
            << "the bootloader check did not end";
        window.chooseFile = [this] { return path; };
        window.Control<QPushButton>(Dlg::kChooseButton)->click();
        TypeInto(window.Control<QLineEdit>(Dlg::kEditAddress), typed);
        window.Control<QPushButton>(Dlg::kLoadButton)->click();
        pass.ended = !window.isVisible();
        pass.status = window.Control<QLabel>(Dlg::kStatus)->text();
        pass.kept = window.Control<QLineEdit>(Dlg::kEditAddress)->text();
        if (!pass.ended) window.Control<QPushButton>(IDCANCEL)->click();
        return pass;
    }

    sim::Bytes fileBytes;
    std::filesystem::path path;
};

const QString& BadAddressText() {
    static const QString text = QString::fromStdString(LoadString(firmware_text::kBadStartAddress));
    return text;
}

// What no reading takes as an address of at most eight hexadecimal digits, and what the old
// eight-key limit cut into another address.
const QStringList kRefusedAddresses = {"",          "0x",
                                       "123456789", "0x123456789",
                                       "0x 2000",   "12o4",
                                       "-1",        "+2000",
                                       "1,5",       "1.000",
                                       "2000h",     "00000002000",
                                       "NaN",       "123456789012345678901234567890"};

// "Gateway SW-Update..." (the command's handler; the menu never offers it): the image lands where
// the address typed says, read by the test's own reading, or the download is refused with its
// text before anything is written.
TEST_F(StartAddressSweep, TheGatewaysImageLandsAtTheTypedAddressOrTheAddressIsRefused) {
    sim::SimFirmwareMemory memory{*gateway};
    memory.InstallBootloader(sim::Bytes(400, 0x3C));
    memory.SetSlot(1, true, 0x2000, 600);
    QStringList probes = kRefusedAddresses;
    probes << " 0x3000 "
           << "0X00004000"
           << "00005000";
    for (const QString& probe : probes) {
        const std::string what = "\"" + probe.toStdString() + "\"";
        const std::optional<std::uint32_t> address = StartAddress(probe);
        gateway->WatchWrites(0, UINT32_MAX);
        Pass pass;
        const bool opened = WithModal<Dlg>(
            [&] {
                app->Router()
                    .Target(CommandRouter::Document)
                    ->RunCommand(cmd::kGatewaySoftwareUpdate);
            },
            [&](Dlg& window) { pass = Download(window, probe); });
        ASSERT_TRUE(opened) << what << ": no window";
        if (!address) {
            EXPECT_FALSE(pass.ended) << what;
            EXPECT_EQ(pass.status, BadAddressText()) << what;
            EXPECT_EQ(pass.kept, probe) << what << ": the address field changed what was typed";
            EXPECT_FALSE(gateway->WatchedRangeWritten()) << what << ": refused but written";
            continue;
        }
        EXPECT_TRUE(pass.ended) << what << ": " << pass.status.toStdString();
        EXPECT_EQ(memory.Read(*address, fileBytes.size()), fileBytes) << what;
        ASSERT_TRUE(RunUntil([] { return GatewayIsOpen(TestState()); }, kHangGuardMs)) << what;
    }
}

// "Gerät neu programmieren..." on a device of the newer radio generation: the same field, the
// same refusal, nothing sent by radio; one address taken lands in the device.
TEST_F(StartAddressSweep, TheDevicesImageLandsAtTheTypedAddressOrTheAddressIsRefused) {
    CComp& comp = RadioDevice(16, 200);
    const std::uint32_t id = comp.id;
    sim::SimFirmwareMemory memory{*gateway, id};
    memory.InstallBootloader(sim::Bytes(300, 0x11));
    memory.SetSlot(1, true, 0x2000, 600);
    QStringList probes = kRefusedAddresses;
    probes << "0X00004000";
    for (const QString& probe : probes) {
        const std::string what = "\"" + probe.toStdString() + "\"";
        const std::optional<std::uint32_t> address = StartAddress(probe);
        std::size_t sentBefore = 0;
        Pass pass;
        const bool opened = ChooseEntry<Dlg>(comp, QString::fromUtf8("Gerät neu programmieren..."),
                                             [&](Dlg& window) {
                                                 sentBefore = gateway->DeviceRequests(id).size();
                                                 pass = Download(window, probe);
                                             });
        ASSERT_TRUE(opened) << what << ": no window";
        if (!address) {
            EXPECT_FALSE(pass.ended) << what;
            EXPECT_EQ(pass.status, BadAddressText()) << what;
            EXPECT_EQ(pass.kept, probe) << what << ": the address field changed what was typed";
            EXPECT_EQ(gateway->DeviceRequests(id).size(), sentBefore)
                << what << ": refused but sent";
            continue;
        }
        EXPECT_TRUE(pass.ended) << what << ": " << pass.status.toStdString();
        EXPECT_EQ(memory.Read(*address, fileBytes.size()), fileBytes) << what;
    }
}

}  // namespace

}  // namespace typed_command_value_sweep_test
