// The test device's telegram composer, opened from the plan's settings command.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "platform/Crc16.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/TestServices.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"
#include "tools/TelegramTestDlg.h"

namespace {

using D = CTelegramTestDlg;

constexpr int kTestDevice = 58;

class TelegramTestDlgTest : public devdlg::ProgramFixture {
protected:
    CComp& Device() { return Place(kTestDevice, "Testgerät"); }

    // The user's actions on the composer.
    static void Choose(Dialog& d, int id, int value) {
        auto* combo = d.Control<QComboBox>(id);
        ASSERT_TRUE(SelectComboByData(combo, value)) << id << ": " << value;
        emit combo->activated(combo->currentIndex());
    }
    static void ChooseIndex(Dialog& d, int id, int index) {
        auto* combo = d.Control<QComboBox>(id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Types the text and leaves the field, which takes it.
    static void Type(Dialog& d, int id, const QString& text) {
        auto* edit = d.Control<QLineEdit>(id);
        edit->setText(text);
        emit edit->textEdited(text);
        emit edit->editingFinished();
    }
    static void Slide(Dialog& d, int position) {
        MoveTo(d, QByteArray::number(D::kDelay).constData(), position);
    }
    static void Tick(Dialog& d, int id) { d.Control<QAbstractButton>(id)->click(); }

    static QString Field(const Dialog& d, int id) { return d.Control<QLineEdit>(id)->text(); }
    static bool Checked(const Dialog& d, int id) {
        return d.Control<QAbstractButton>(id)->isChecked();
    }
    static bool Enabled(const Dialog& d, int id) { return d.Control(id)->isEnabled(); }
    static bool Shown(const Dialog& d, int id) { return !d.Control(id)->isHidden(); }
    // The byte fields from..to-1 joined by blanks; empty fields show as "-".
    static QString Bytes(const Dialog& d, int from, int to) {
        QStringList out;
        for (int i = from; i < to; ++i) {
            const QString text = Field(d, D::kByte0 + i);
            out << (text.isEmpty() ? QStringLiteral("-") : text);
        }
        return out.join(' ');
    }
    // Nothing was said before OK; OK keeps the window open and says exactly the message.
    void ExpectOkRefuses(DeviceDialog& d, const std::string& message) {
        EXPECT_TRUE(ui.MessageIds().empty()) << "a message before OK";
        Press(d, DeviceDialog::kOkOnly);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, message);
    }
    static QStringList Items(const Dialog& d, int id, int first, int count) {
        auto* combo = d.Control<QComboBox>(id);
        QStringList out;
        for (int i = first; i < first + count && i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
};

// Opened from the plan: the component's name as caption, template 1 with its bytes as stored,
// the name tables in their order and everything but "Aktiv" locked while it is off.
TEST_F(TelegramTestDlgTest, OpensFromTheSettingsCommandWithTheFirstTemplate) {
    CComp& device = Device();
    CComp& input = Place(53, "Impulseingang");
    input.targetSlots = 2;
    OpenSettings(device, [&](DeviceDialog& d) {
        EXPECT_EQ(d.objectName(), "2075");
        EXPECT_TRUE(d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->isVisible());
        EXPECT_EQ(d.Control<QComboBox>(D::kTemplate)->currentText(), "Message 1");
        EXPECT_EQ(d.Control<QComboBox>(D::kMsgType)->currentText(), "MSG_ON");
        EXPECT_EQ(d.Control<QComboBox>(D::kClass)->currentText(), "direkt (ohne Routing)");
        EXPECT_EQ(d.Control<QComboBox>(D::kBattery)->currentText(), "BATTERIE_VOLL");
        EXPECT_EQ(d.Control<QComboBox>(D::kDataType)->currentText(), "NO_DATA");
        EXPECT_EQ(Field(d, D::kLength), "19");
        EXPECT_EQ(Field(d, D::kTelNumber), "1");
        EXPECT_TRUE(Checked(d, D::kConfirm));
        EXPECT_EQ(Bytes(d, 0, 21), "50 00 13 11 02 04 00 00 00 00 00 00 00 00 00 00 00 00 00 - -");
        EXPECT_EQ(d.Control<QLabel>(D::kDelayText)->text(), "No Delay (0)");
        EXPECT_EQ(Field(d, D::kPreview), "");

        auto* types = d.Control<QComboBox>(D::kMsgType);
        EXPECT_EQ(types->count(), 30);
        EXPECT_EQ(Items(d, D::kMsgType, 16, 3),
                  QStringList({"MSG_STATUS_REQ_APPL", "MSG_STATUS_APPL", "MSG_GET_EEPROM"}));
        EXPECT_EQ(types->itemText(29), "MSG_GET_CRC");
        EXPECT_EQ(d.Control<QComboBox>(D::kDataType)->count(), 31);
        EXPECT_EQ(Items(d, D::kDataType, 5, 3), QStringList({"RC_DATEN", "MEMORY_REQ", "MEMORY"}));
        EXPECT_EQ(Items(d, D::kOrigin, 0, 3),
                  QStringList({"User Event", "zyklische Nachricht", "Engineering Tool"}));
        EXPECT_EQ(Items(d, D::kBattery, 5, 1), QStringList({"Netzversorgt"}));
        EXPECT_EQ(Items(d, D::kSource, 0, 3), QStringList({"0x00L", "Testgerät", "Impulseingang"}));
        EXPECT_EQ(Items(d, D::kTarget, 0, 1), QStringList({"an alle"}));
        EXPECT_EQ(Items(d, D::kWeekday, 0, 7).join(','),
                  "Montag,Dienstag,Mittwoch,Donnerstag,Freitag,Samstag,Sonntag");
        auto* channels = d.Control<QComboBox>(D::kSourceChannel);
        EXPECT_EQ(channels->count(), 100);
        EXPECT_EQ(channels->itemText(0), "Kanal0");
        EXPECT_EQ(channels->itemText(99), "Kanal99");

        // Off: the telegram's fields are locked, "Aktiv" is not; routed fields are hidden.
        for (int id : {D::kMsgType, D::kLength, D::kDelay, D::kSource, D::kDataType, D::kPercent,
                       D::kSentOnly}) {
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        EXPECT_TRUE(Enabled(d, D::kActive));
        EXPECT_TRUE(Enabled(d, D::kTemplate));
        EXPECT_FALSE(Shown(d, D::kSender));
        EXPECT_FALSE(Shown(d, D::kReceiverLabel));
        EXPECT_FALSE(Enabled(d, D::kByte0 + 16));

        Tick(d, D::kActive);
        for (int id :
             {D::kMsgType, D::kLength, D::kDelay, D::kSource, D::kDataType, D::kSentOnly}) {
            EXPECT_TRUE(Enabled(d, id)) << id;
        }
        // NO_DATA carries no payload: its fields stay locked.
        for (int id : {D::kPercent, D::kValue, D::kReal, D::kCount, D::kDataByte0, D::kYear})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_EQ(Bytes(d, 17, 21), "ee f7 - -");
        EXPECT_EQ(Field(d, D::kByte0 + 39 - 1), "");

        // Choosing a component as source lists its channels by their names.
        Choose(d, D::kSource, static_cast<int>(input.id));
        EXPECT_EQ(channels->count(), 100);
        EXPECT_EQ(channels->currentIndex(), 0);
        EXPECT_EQ(channels->itemText(0),
                  QString::fromStdString(CZinkoDoc::DescribeChannel(&input, 0)));
        EXPECT_NE(channels->itemText(0), "Kanal0");
        EXPECT_EQ(channels->itemText(2), "Kanal2");
        ChooseIndex(d, D::kSourceChannel, 1);
        EXPECT_EQ(Bytes(d, 6, 11),
                  QString::asprintf("01 %02x %02x %02x %02x", input.id & 0xFF, input.id >> 8 & 0xFF,
                                    input.id >> 16 & 0xFF, input.id >> 24));
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Testgerät");
    EXPECT_FALSE(stayedOpen);
    const CTestgerat::Template& first = device.testgerat.templates[0];
    EXPECT_EQ(Crc16(first.data(), 19), 0);  // rebuilt with its CRC
    EXPECT_EQ(first[41], 0x80);             // active
    EXPECT_EQ(first[6], 1);
    EXPECT_EQ(device.testgerat.templates[1], CTestgerat().templates[1]);
    EXPECT_EQ(device.pendingMask & loadblocks::kParameters,
              loadblocks::kParameters);
    EXPECT_FALSE(LoadArmed());
}

// The four address boxes list the same devices, each with a choice of its own: a device chosen in
// one leaves the others as they were, and OK keeps each box's device for the window's next
// opening, a serial number with its top bit set included.
TEST_F(TelegramTestDlgTest, EachAddressBoxKeepsItsOwnDevice) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    CComp& input = Place(53, "Impulseingang");
    CComp& light = Place(16, "Licht");
    CComp& blind = Place(16, "Jalousie");
    CComp& high = Place(16, "Hohe Nummer");
    high.id = 0x80A1B2C3u;
    const std::pair<int, const CComp*> chosen[] = {
        {D::kSource, &input}, {D::kTarget, &light}, {D::kSender, &blind}, {D::kReceiver, &high}};
    const auto expectChosen = [&](Dialog& d, std::size_t upTo) {
        for (std::size_t i = 0; i < std::size(chosen); ++i) {
            const auto [id, comp] = chosen[i];
            auto* box = d.Control<QComboBox>(id);
            const QString expected =
                i < upTo ? QString::fromStdString(comp->GetName()) : box->itemText(0);
            EXPECT_EQ(box->currentText(), expected) << id;
            if (i < upTo) {
                EXPECT_EQ(box->currentData().toUInt(), comp->id) << id;
            }
        }
    };
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kClass, 3);  // routed: the sender and receiver boxes show
        for (std::size_t i = 0; i < std::size(chosen); ++i) {
            Choose(d, chosen[i].first, static_cast<int>(chosen[i].second->id));
            expectChosen(d, i + 1);
        }
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_FALSE(stayedOpen);
    OpenSettings(device, [&](DeviceDialog& d) {
        expectChosen(d, std::size(chosen));
        Press(d, IDCANCEL);
    });
}

// Every list is as wide as its longest entry, and no narrower at its smallest: the sizes a plain
// list with the same entries has, also with the project's long device names in the address lists.
TEST_F(TelegramTestDlgTest, EveryListTakesTheSizesOfAPlainListWithItsEntries) {
    CComp& device = Device();
    Place(53, "Impulseingang mit einem sehr langen Namen");
    OpenSettings(device, [&](DeviceDialog& d) {
        for (QComboBox* combo : d.findChildren<QComboBox*>()) {
            SCOPED_TRACE(combo->objectName().toStdString());
            QComboBox plain;
            plain.setFont(combo->font());
            plain.setSizeAdjustPolicy(combo->sizeAdjustPolicy());
            plain.setMinimumContentsLength(combo->minimumContentsLength());
            for (int i = 0; i < combo->count(); ++i) plain.addItem(combo->itemText(i));
            EXPECT_EQ(combo->sizeHint(), plain.sizeHint());
            EXPECT_EQ(combo->minimumSizeHint(), plain.minimumSizeHint());
        }
        Press(d, IDCANCEL);
    });
}

TEST_F(TelegramTestDlgTest, MessageTypeSetsRequestAndConfirm) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kMsgType, 48);  // MSG_GET_EEPROM
        EXPECT_TRUE(Checked(d, D::kRequest));
        EXPECT_FALSE(Checked(d, D::kConfirm));
        EXPECT_EQ(Bytes(d, 0, 5), "30 00 13 11 01");
        Choose(d, D::kMsgType, 98);  // MSG_VALUE
        EXPECT_FALSE(Checked(d, D::kRequest));
        EXPECT_TRUE(Checked(d, D::kConfirm));
        Choose(d, D::kMsgType, 55);  // MSG_TIME
        EXPECT_FALSE(Checked(d, D::kRequest));
        EXPECT_FALSE(Checked(d, D::kConfirm));
        Tick(d, D::kResend);
        EXPECT_EQ(Bytes(d, 0, 5), "37 00 13 11 10");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(device.testgerat.templates[0][0], 80);  // cancelled: nothing stored
}

// The data type sets the length (8 more when routed), the payload fields make the bytes and the
// preview, class 3 shows its sender and receiver and opens bytes 16-23.
TEST_F(TelegramTestDlgTest, DataTypeClassAndPayloadMakeTheTelegram) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kDataType, 1);  // PROZENT
        EXPECT_EQ(Field(d, D::kLength), "21");
        for (auto [typed, byte] :
             {std::pair{"0", "00"}, {"1", "03"}, {"50", "80"}, {"99", "fc"}, {"100", "ff"}}) {
            Type(d, D::kPercent, typed);
            EXPECT_EQ(Field(d, D::kByte0 + 18), byte) << typed;
        }
        EXPECT_EQ(Field(d, D::kPreview), "100%");

        Choose(d, D::kClass, 3);
        EXPECT_EQ(Field(d, D::kLength), "29");
        EXPECT_TRUE(Shown(d, D::kSender));
        EXPECT_TRUE(Shown(d, D::kReceiverLabel));
        EXPECT_EQ(d.Control<QComboBox>(D::kSender)->currentIndex(), 0);
        for (int i = 16; i < 24; ++i) EXPECT_TRUE(Enabled(d, D::kByte0 + i)) << i;
        EXPECT_EQ(Bytes(d, 24, 27), "01 00 ff");  // data type, its zero byte, 100 %
        EXPECT_EQ(Field(d, D::kByte0 + 29), "");

        Choose(d, D::kDataType, 30);  // DATA_TYPE_TIME
        EXPECT_EQ(Field(d, D::kLength), "32");
        Type(d, D::kHour, "7");
        Tick(d, D::kSummerTime);
        EXPECT_EQ(Field(d, D::kPreview), "07:00:00 +1h");
        EXPECT_EQ(Bytes(d, 26, 30), "07 00 00 01");

        Choose(d, D::kClass, 1);
        EXPECT_EQ(Field(d, D::kLength), "24");
        EXPECT_FALSE(Shown(d, D::kSender));
        EXPECT_FALSE(Enabled(d, D::kByte0 + 16));

        // The length follows the count; a count above the 8 data bytes stays as typed, leaves
        // the telegram as it was and is refused at OK by the field's name with its range.
        Choose(d, D::kDataType, 6);  // MEMORY
        Type(d, D::kCount, "8");
        EXPECT_EQ(Field(d, D::kLength), "31");
        ui.calls.clear();
        Type(d, D::kCount, "12");
        EXPECT_EQ(Field(d, D::kCount), "12");
        EXPECT_EQ(Field(d, D::kLength), "31");
        ASSERT_NO_FATAL_FAILURE(
            ExpectOkRefuses(d, "Anzahl:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 8 ein."));
        EXPECT_EQ(Field(d, D::kCount), "12");
        ui.calls.clear();
        // A count below 0 is no count: the telegram stays as it was.
        Type(d, D::kCount, "-1");
        EXPECT_EQ(Field(d, D::kLength), "31");
        Type(d, D::kCount, "0");

        // A field that is no number yet leaves the telegram as it was.
        Type(d, D::kLength, "");
        EXPECT_EQ(Field(d, D::kByte0 + 2), "17");
        EXPECT_TRUE(ui.MessageIds().empty());
        Type(d, D::kLength, "20");
        EXPECT_EQ(Field(d, D::kByte0 + 2), "14");
        EXPECT_EQ(Field(d, D::kByte0 + 20), "");
        Press(d, IDCANCEL);
    });
}

// Each data type opens the payload fields its telegram carries and locks the others, whose
// values the template could not keep; the counted types open as many data bytes as they count.
TEST_F(TelegramTestDlgTest, EachDataTypeOpensOnlyTheFieldsItsTelegramCarries) {
    const std::vector<int> payload = {
        D::kPercent,   D::kValue,      D::kValue2,        D::kReal,          D::kByteValue,
        D::kAddress16, D::kAddress32,  D::kCount,         D::kHour,          D::kMinute,
        D::kSecond,    D::kSummerTime, D::kDay,           D::kMonth,         D::kYear,
        D::kWeekday,   D::kDataByte0,  D::kDataByte0 + 3, D::kDataByte0 + 4, D::kDataByte0 + 7};
    struct Case {
        int dataType;
        const char* count;  // typed after choosing the type; null: none
        std::vector<int> open;
    };
    const Case cases[] = {
        {0, nullptr, {}},
        {1, nullptr, {D::kPercent}},
        {12, nullptr, {D::kByteValue}},
        {13, nullptr, {D::kValue}},
        {23, nullptr, {D::kValue, D::kValue2}},
        {4, nullptr, {D::kReal}},
        {7, nullptr, {D::kAddress16, D::kCount}},
        {6, "4", {D::kAddress16, D::kCount, D::kDataByte0, D::kDataByte0 + 3}},
        {26,
         "8",
         {D::kAddress32, D::kCount, D::kDataByte0, D::kDataByte0 + 3, D::kDataByte0 + 4,
          D::kDataByte0 + 7}},
        {30, nullptr, {D::kHour, D::kMinute, D::kSecond, D::kSummerTime}},
        {31, nullptr, {D::kDay, D::kMonth, D::kYear, D::kWeekday}},
        {32, nullptr, {D::kDataByte0, D::kDataByte0 + 3}},
        {45, nullptr, {D::kValue, D::kByteValue}},
        {240, nullptr, {D::kDataByte0, D::kDataByte0 + 3, D::kDataByte0 + 4, D::kDataByte0 + 7}},
        {38, nullptr, {D::kValue}},
    };
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        for (const Case& c : cases) {
            Choose(d, D::kDataType, c.dataType);
            if (c.count) Type(d, D::kCount, c.count);
            for (int id : payload) {
                const bool open = std::find(c.open.begin(), c.open.end(), id) != c.open.end();
                EXPECT_EQ(Enabled(d, id), open) << c.dataType << " " << id;
            }
        }
        Tick(d, D::kActive);  // off: all locked
        for (int id : payload) EXPECT_FALSE(Enabled(d, id)) << id;
        Press(d, IDCANCEL);
    });
}

// The number takes its data type's width: a typed one the type cannot carry is refused on OK by
// the type's range; one kept from a wider type chosen before starts again at 0; the unsigned
// 32-bit types take numbers past the signed ones.
TEST_F(TelegramTestDlgTest, TheNumberTakesItsDataTypesWidth) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kDataType, 46);  // DATA_TYPE_SLONG_NO_KOMMA
        Type(d, D::kValue, "100000");
        EXPECT_EQ(Bytes(d, 18, 22), "a0 86 01 00");
        Choose(d, D::kDataType, 1);   // PROZENT: the number is locked
        Choose(d, D::kDataType, 50);  // DATA_TYPE_SSHORT_NO_KOMMA
        EXPECT_EQ(Field(d, D::kValue), "0");
        EXPECT_EQ(Bytes(d, 18, 20), "00 00");

        Type(d, D::kValue, "-5");
        Choose(d, D::kDataType, 13);  // USHORT_NO_KOMMA: -5 is none of its numbers
        ASSERT_NO_FATAL_FAILURE(
            ExpectOkRefuses(d, "Wert:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 65535 ein."));

        Choose(d, D::kDataType, 37);  // DATA_TYPE_UNSIGNED_LONG
        Type(d, D::kValue, "4294967295");
        EXPECT_EQ(Field(d, D::kPreview), "4294967295");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_FALSE(stayedOpen);
    testtelegram::Fields fields;
    testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
    EXPECT_EQ(fields.dataType, 37);
    EXPECT_EQ(static_cast<std::uint32_t>(fields.value), 4294967295u);
    // Opened again, it shows as typed.
    OpenSettings(device, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, D::kValue), "4294967295");
        Press(d, IDCANCEL);
    });
}

// A length the user typed is the telegram's: the window opened again shows it, and a later change
// of another field keeps it.
TEST_F(TelegramTestDlgTest, ATypedLengthStaysWhenTheWindowOpensAgain) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        Type(d, D::kLength, "25");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(device.testgerat.templates[0][2], 25);
    OpenSettings(device, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, D::kLength), "25");
        Type(d, D::kTelNumber, "7");
        EXPECT_EQ(Field(d, D::kByte0 + 2), "19");  // hexadecimal
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(device.testgerat.templates[0][2], 25);
    EXPECT_EQ(device.testgerat.templates[0][3], 0x17);
}

// A float payload is shown exactly: a change of another field keeps its four bytes, and a typed
// value becomes the float nearest to it.
TEST_F(TelegramTestDlgTest, FloatPayloadsStayExact) {
    const auto floatBytes = [](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return QString::asprintf("%.2x %.2x %.2x %.2x", bits & 0xFF, bits >> 8 & 0xFF,
                                 bits >> 16 & 0xFF, bits >> 24);
    };
    struct Case {
        float stored;
        const char* typed;  // null: left alone
        float expected;
    };
    const Case cases[] = {
        {1234567.0f, nullptr, 1234567.0f},
        {21.53125f, nullptr, 21.53125f},
        {0.1f, nullptr, 0.1f},
        {-3.4e38f, nullptr, -3.4e38f},
        {0.0f, "21.53125", 21.53125f},
        {0.0f, "1234567", 1234567.0f},
        {0.0f, "0.3", 0.3f},
    };
    for (const Case& c : cases) {
        CComp& device = Device();
        testtelegram::Fields fields;
        testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
        fields.dataType = 4;
        fields.length = testtelegram::AutomaticLength(4, 0, fields.msgClass);
        fields.real = c.stored;
        ASSERT_TRUE(testtelegram::BuildTemplate(fields, device.testgerat.templates[0]));
        OpenSettings(device, [&](DeviceDialog& d) {
            EXPECT_EQ(Bytes(d, 18, 22), floatBytes(c.stored)) << c.stored;
            Tick(d, D::kActive);
            if (c.typed) Type(d, D::kReal, c.typed);
            Type(d, D::kTelNumber, "3");
            EXPECT_EQ(Bytes(d, 18, 22), floatBytes(c.expected)) << c.stored;
            Press(d, D::kOkOnly);
        });
        testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
        EXPECT_EQ(fields.real, c.expected) << c.stored << " " << (c.typed ? c.typed : "");
    }
}

// Makes the device's first template an active float telegram holding 2.0; `fields` are its
// fields.
void MakeFloatTemplate(CComp& device, testtelegram::Fields& fields) {
    testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
    fields.active = 1;
    fields.dataType = 4;
    fields.length = testtelegram::AutomaticLength(4, 0, fields.msgClass);
    fields.real = 2.0f;
    ASSERT_TRUE(testtelegram::BuildTemplate(fields, device.testgerat.templates[0]));
}

// German users type the decimal comma: the float is taken as typed, also when OK follows at once.
TEST_F(TelegramTestDlgTest, AFloatTypedWithACommaIsStoredExactly) {
    const std::pair<const char*, float> cases[] = {
        {"21,5", 21.5f}, {"0,1", 0.1f}, {"-3,25", -3.25f}, {" 7,0 ", 7.0f}};
    for (const auto& [typed, expected] : cases) {
        CComp& device = Device();
        testtelegram::Fields fields;
        ASSERT_NO_FATAL_FAILURE(MakeFloatTemplate(device, fields));
        ui.calls.clear();
        OpenSettings(device, [&, typed = typed](DeviceDialog& d) {
            Type(d, D::kReal, typed);
            Press(d, D::kOkOnly);
        });
        EXPECT_FALSE(stayedOpen) << typed;
        EXPECT_TRUE(ui.MessageIds().empty()) << typed;
        testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
        EXPECT_EQ(fields.real, expected) << typed;
        EXPECT_EQ(fields.active, 1) << typed;
    }
}

// A float that is no number for the exchange (a second comma, nothing, a doubled sign) or that no
// float holds is refused on OK naming the field, and the template keeps its bytes; an exponent and
// a negative comma value are taken exactly.
TEST_F(TelegramTestDlgTest, OkTakesOrRefusesEachTypedFloat) {
    struct Case {
        const char* typed;
        const char* message;  // the message's beginning; null: taken
        float expected;
    };
    const Case cases[] = {
        {"1e3", nullptr, 1000.0f},
        {"-0,05", nullptr, -0.05f},
        {"+2,5", nullptr, 2.5f},
        {"21,5,3", "Float:\nGeben Sie bitte eine Zahl ein.", 2.0f},
        {"", "Float:\nGeben Sie bitte eine Zahl ein.", 2.0f},
        {"+-5", "Float:\nGeben Sie bitte eine Zahl ein.", 2.0f},
        // The float's limits with all their digits, as they may be typed; its shortest decimal
        // lies past them.
        {"1e39",
         "Float:\nGeben Sie bitte eine Zahl zwischen -3,4028234663852885981170418348451692544E+38 "
         "und 3,4028234663852885981170418348451692544E+38 ein.",
         2.0f},
        {"-3,4028235E+38", "Float:\nGeben Sie bitte eine Zahl zwischen", 2.0f},
        {"-3,4028234663852885981170418348451692544E+38", nullptr,
         -std::numeric_limits<float>::max()},
        // The typed digits decide, not the double they make: twenty nines read as 1e20, which a
        // float shows as its shortest decimal, but no float is twenty nines, nor 1e20.
        {"99999999999999999999", "Float:\nDieser Wert lässt sich nicht genau speichern.", 2.0f},
        {"0,10000000000000000001", "Float:\nDieser Wert lässt sich nicht genau speichern.", 2.0f},
        {"1e20", "Float:\nDieser Wert lässt sich nicht genau speichern.", 2.0f},
        {"100000002004087734272", nullptr, 1e20f},
        {"0,100000001490116119384765625", nullptr, 0.1f},
    };
    for (const Case& c : cases) {
        CComp& device = Device();
        testtelegram::Fields fields;
        ASSERT_NO_FATAL_FAILURE(MakeFloatTemplate(device, fields));
        const CTestgerat::Template before = device.testgerat.templates[0];
        ui.calls.clear();
        OpenSettings(device, [&](DeviceDialog& d) {
            Type(d, D::kReal, c.typed);
            Press(d, D::kOkOnly);
            if (c.message) {
                EXPECT_TRUE(d.isVisible()) << c.typed;
                ASSERT_EQ(ui.calls.size(), 1u) << c.typed;
                EXPECT_EQ(std::string(ui.calls[0].text).rfind(c.message, 0), 0u)
                    << c.typed << ": " << ui.calls[0].text;
                Press(d, IDCANCEL);
            }
        });
        if (c.message) {
            EXPECT_EQ(device.testgerat.templates[0], before) << c.typed;
            continue;
        }
        EXPECT_TRUE(ui.MessageIds().empty()) << c.typed;
        testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
        EXPECT_EQ(fields.real, c.expected) << c.typed;
    }
}

// The telegram and its CRC must end before the send rules at byte 39.
TEST_F(TelegramTestDlgTest, ATelegramReachingTheSendRulesIsRefused) {
    CComp& device = Device();
    CTestgerat::Template& stored = device.testgerat.templates[0];
    stored[41] = 0x80;
    stored[39] = 0x34;
    stored[40] = 0x12;
    stored[42] = 1;
    stored[43] = 5;
    stored[44] = 0x77;
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kClass, 3);
        Choose(d, D::kDataType, 26);  // MEMORY32
        Type(d, D::kCount, "6");
        EXPECT_EQ(Field(d, D::kLength), "39");
        EXPECT_TRUE(ui.MessageIds().empty());

        // A count the telegram cannot take is refused by the field's name when the field is
        // left; the field keeps it for the user to correct, and OK refuses it again.
        for (auto [count, needed] : {std::pair{"7", 40}, {"8", 41}}) {
            ui.calls.clear();
            Type(d, D::kCount, count);
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{D::kStrTooLong}) << count;
            EXPECT_EQ(ui.calls[0].text,
                      "Anzahl:\nDas Telegramm wäre mit seiner CRC " + std::to_string(needed) +
                          " Bytes lang, eine Vorlage hat aber nur Platz für 39 Bytes.\n"
                          "Die Änderung wird nicht übernommen.");
            EXPECT_EQ(Field(d, D::kCount), count);
            EXPECT_EQ(Field(d, D::kLength), "39");
            EXPECT_EQ(d.focusWidget(), d.Control(D::kCount));
        }
        ui.calls.clear();
        Press(d, DeviceDialog::kOkOnly);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{D::kStrTooLong});
        Type(d, D::kCount, "6");
        // A length past the template's room is no length the field keeps.
        ui.calls.clear();
        Type(d, D::kLength, "40");
        EXPECT_TRUE(ui.MessageIds().empty());
        Press(d, DeviceDialog::kOkOnly);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{48103});
        EXPECT_EQ(ui.calls[0].text,
                  "Message-Länge:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 39 ein.");
        EXPECT_EQ(Field(d, D::kLength), "40");
        Type(d, D::kLength, "39");

        // Routed MEMORY with 8 data bytes just fits.
        ui.calls.clear();
        Choose(d, D::kDataType, 6);
        Type(d, D::kCount, "8");
        EXPECT_EQ(Field(d, D::kLength), "39");
        EXPECT_TRUE(ui.MessageIds().empty());
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(stored[2], 39);
    EXPECT_EQ(stored[24], 6);
    EXPECT_EQ(stored[28], 8);
    EXPECT_EQ(Crc16(stored.data(), 39), 0);
    EXPECT_EQ((std::vector<int>(stored.begin() + 39, stored.end())),
              (std::vector<int>{0x34, 0x12, 0x80, 1, 5, 0x77}));
}

// Typed keystroke by keystroke, the length takes effect only when the field is left: "42" is
// never built as 4 on the way. OK stores what was typed or refuses it by the field's name with
// the lengths a template keeps.
TEST_F(TelegramTestDlgTest, ATypedLengthIsTakenAsAWholeWithinTheTemplatesRoom) {
    constexpr int kRefused = -1;
    const std::pair<const char*, int> cases[] = {
        {"25", 25}, {"39", 39}, {"4", 4}, {"0", 0}, {"40", kRefused}, {"42", kRefused}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        CComp& device = Device();
        device.testgerat.templates[0][41] = 0x80;
        const CTestgerat::Template before = device.testgerat.templates[0];
        ui.calls.clear();
        OpenSettings(device, [&](DeviceDialog& d) {
            auto* length = d.Control<QLineEdit>(D::kLength);
            length->setFocus();
            length->selectAll();
            QTest::keyClick(length, Qt::Key_Delete);
            QTest::keyClicks(length, typed);
            EXPECT_EQ(length->text(), typed);
            EXPECT_EQ(Field(d, D::kByte0 + 2), "13");  // the telegram is not built yet
            EXPECT_TRUE(ui.MessageIds().empty());
            Press(d, DeviceDialog::kOkOnly);
            if (stored != kRefused) return;
            EXPECT_EQ(length->text(), typed);
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{48103});
            EXPECT_EQ(ui.calls[0].text,
                      "Message-Länge:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 39 ein.");
        });
        EXPECT_EQ(stayedOpen, stored == kRefused);
        if (stored == kRefused) {
            EXPECT_EQ(device.testgerat.templates[0], before);
        } else {
            EXPECT_EQ(device.testgerat.templates[0][2], stored);
            EXPECT_TRUE(ui.MessageIds().empty());
        }
    }
}

// A stored template that needs more than its 39 bytes refuses every change until a smaller
// class, data type or count is chosen.
TEST_F(TelegramTestDlgTest, AStoredTelegramTooLongForItsTemplateMustBeMadeSmaller) {
    CComp& device = Device();
    CComp& other = Place(16, "Licht");
    CTestgerat::Template& stored = device.testgerat.templates[0];
    stored[3] = 0x31;  // routed
    stored[24] = 26;   // MEMORY32
    stored[30] = 8;    // eight data bytes
    stored[41] = 0x80;
    const CTestgerat::Template before = stored;
    OpenSettings(device, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, D::kLength), "19");     // as stored
        EXPECT_EQ(Field(d, D::kByte0 + 2), "13");  // the bytes as stored
        Choose(d, D::kTarget, static_cast<int>(other.id));
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{D::kStrTooLong});
        EXPECT_EQ(d.Control<QComboBox>(D::kTarget)->currentIndex(), 0);
        EXPECT_EQ(d.Control<QComboBox>(D::kTargetChannel)->count(), 100);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(stored, before);

    ui.calls.clear();
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kClass, 1);
        EXPECT_TRUE(ui.MessageIds().empty());
        EXPECT_EQ(Field(d, D::kLength), "33");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(stored[2], 33);
    EXPECT_EQ(stored[16], 26);
    EXPECT_EQ(Crc16(stored.data(), 33), 0);
}

TEST_F(TelegramTestDlgTest, DelayTriggerAndTheSecondTemplatesRules) {
    CComp& device = Device();
    for (auto& t : device.testgerat.templates) t[41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        for (auto [position, text] :
             {std::pair{10, "1,040 ms (10)"}, {9, "936 us (9)"}, {0, "No Delay (0)"}}) {
            Slide(d, position);
            EXPECT_EQ(d.Control<QLabel>(D::kDelayText)->text(), text) << position;
        }
        Slide(d, 0x0203);
        EXPECT_TRUE(Shown(d, D::kTelNumber));
        EXPECT_FALSE(Shown(d, D::kTriggerOffsetLabel));
        Tick(d, D::kFromTrigger);
        EXPECT_FALSE(Shown(d, D::kTelNumberLabel));
        EXPECT_TRUE(Shown(d, D::kTriggerOffset));
        Type(d, D::kTriggerOffset, "9");
        Tick(d, D::kSentOnly);

        // The second template: its own fields; the trigger on sent telegrams is the first's only.
        ChooseIndex(d, D::kTemplate, 1);
        EXPECT_EQ(d.Control<QLabel>(D::kDelayText)->text(), "No Delay (0)");
        EXPECT_FALSE(Checked(d, D::kFromTrigger));
        EXPECT_TRUE(Shown(d, D::kTelNumber));
        EXPECT_FALSE(Enabled(d, D::kSentOnly));
        Choose(d, D::kMsgType, 81);

        ChooseIndex(d, D::kTemplate, 0);
        EXPECT_EQ(d.Control<QLabel>(D::kDelayText)->text(), "53,560 ms (515)");
        EXPECT_TRUE(Checked(d, D::kFromTrigger));
        EXPECT_EQ(Field(d, D::kTriggerOffset), "9");
        EXPECT_TRUE(Enabled(d, D::kSentOnly));
        Press(d, DeviceDialog::kOkOnly);
    });
    const auto& t = device.testgerat.templates;
    EXPECT_EQ((std::vector<int>(t[0].begin() + 39, t[0].begin() + 44)),
              (std::vector<int>{0x03, 0x02, 0xC0, 1, 9}));
    EXPECT_EQ(t[1][0], 81);
    EXPECT_EQ(t[2], [] {
        CTestgerat::Template fresh = CTestgerat().templates[2];
        fresh[41] = 0x80;
        return fresh;
    }());
}

// A field outside its range is reported by the data exchange on OK and keeps the dialog open.
TEST_F(TelegramTestDlgTest, OkReportsAFieldOutsideItsRange) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kDataType, 31);  // DATA_TYPE_DATE
        Type(d, D::kYear, "1800");
        ASSERT_NO_FATAL_FAILURE(ExpectOkRefuses(
            d, "Datum, Spalte 3:\nGeben Sie bitte eine ganze Zahl zwischen 1900 und 3000 ein."));
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(device.testgerat.templates[0], [] {
        CTestgerat::Template fresh = CTestgerat().templates[0];
        fresh[41] = 0x80;
        return fresh;
    }());
}

// A count typed while the request type carried it (a byte) is not cut to the 8 data bytes when a
// counted type is chosen after it: the new type waits, OK refuses the count by name with the
// counted range and keeps it as typed, and going back to the request type stores it as typed.
TEST_F(TelegramTestDlgTest, ACountTypedBeforeTheDataTypeNarrowsItIsRefusedNotCut) {
    const struct {
        int wide;    // MEMORY_REQ, MEMORY32_REQ
        int narrow;  // MEMORY, MEMORY32
    } cases[] = {{7, 6}, {27, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrow);
        CComp& device = Device();
        device.testgerat.templates[0][41] = 0x80;
        OpenSettings(device, [&](DeviceDialog& d) {
            Choose(d, D::kDataType, c.wide);
            Type(d, D::kCount, "20");
            ui.calls.clear();
            Choose(d, D::kDataType, c.narrow);
            EXPECT_EQ(Field(d, D::kCount), "20");
            ASSERT_NO_FATAL_FAILURE(ExpectOkRefuses(
                d, "Anzahl:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 8 ein."));
            EXPECT_EQ(Field(d, D::kCount), "20");
            ui.calls.clear();
            Choose(d, D::kDataType, c.wide);
            Press(d, DeviceDialog::kOkOnly);
            EXPECT_TRUE(ui.MessageIds().empty());
        });
        EXPECT_FALSE(stayedOpen);
        OpenSettings(device, [&](DeviceDialog& d) {
            EXPECT_EQ(d.Control<QComboBox>(D::kDataType)->currentData().toInt(), c.wide);
            EXPECT_EQ(Field(d, D::kCount), "20");
            Press(d, IDCANCEL);
        });
    }
}

// The data type picked again is no change: the length typed for it stays.
TEST_F(TelegramTestDlgTest, TheSameDataTypePickedAgainKeepsATypedLength) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kDataType, 1);  // PROZENT
        EXPECT_EQ(Field(d, D::kLength), "21");
        Type(d, D::kLength, "25");
        Choose(d, D::kDataType, 1);
        EXPECT_EQ(Field(d, D::kLength), "25");
        Choose(d, D::kDataType, 2);  // another type brings its own length
        EXPECT_EQ(Field(d, D::kLength), "21");
        Press(d, IDCANCEL);
    });
}

// A stored count past the eight data bytes of the counted types is shown as stored, never set
// back without a word: an untouched OK keeps the template's bytes, and once the telegram is to be
// built anew (a counted type chosen, another field typed) OK refuses the count by name.
TEST_F(TelegramTestDlgTest, AStoredCountPastEightIsShownAsStoredAndRefusedWhenTheTelegramIsBuilt) {
    constexpr std::size_t kCountByte = 20;  // after the header, data type and 16-bit address
    const struct {
        int storedType;
        int chosenType;  // none (0): the user types a telegram number instead
    } cases[] = {{6, 0}, {7, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedType);
        CComp& device = Device();
        testtelegram::Fields fields;
        testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
        fields.active = 1;
        fields.dataType = c.storedType;
        fields.count = 8;
        fields.length = testtelegram::AutomaticLength(c.storedType, 8, fields.msgClass);
        ASSERT_TRUE(testtelegram::BuildTemplate(fields, device.testgerat.templates[0]));
        ASSERT_EQ(device.testgerat.templates[0][kCountByte], 8);
        device.testgerat.templates[0][kCountByte] = 20;
        const CTestgerat::Template stored = device.testgerat.templates[0];
        OpenSettings(device, [&](DeviceDialog& d) {
            EXPECT_EQ(Field(d, D::kCount), "20");
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(device.testgerat.templates[0], stored);
        ui.calls.clear();
        OpenSettings(device, [&](DeviceDialog& d) {
            if (c.chosenType != 0) {
                Choose(d, D::kDataType, c.chosenType);
            } else {
                Type(d, D::kTelNumber, "7");
            }
            EXPECT_EQ(Field(d, D::kCount), "20");
            ASSERT_NO_FATAL_FAILURE(ExpectOkRefuses(
                d, "Anzahl:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 8 ein."));
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(device.testgerat.templates[0], stored);
    }
}

TEST_F(TelegramTestDlgTest, Draws) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    device.testgerat.templates[0][3] = 0x31;  // routed: every field shown
    OpenSettings(device, [&](DeviceDialog& d) {
        ExpectRendered(d, "dialog2075");
        Press(d, IDCANCEL);
    });
}

// --- "OK + Laden" against the simulated gateway ------------------------------------------------

class TelegramTestLoad : public TelegramTestDlgTest {
protected:
    void SetUp() override {
        ResetOperationStates();
        StartProgram(sim.PortPath());
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    void TearDown() override { TelegramTestDlgTest::TearDown(); }
    int IdleUntilLoaded() {
        int turns = 0;
        do {
            app->OnIdle(1);
            QApplication::processEvents();
        } while ((IsLoadActive(TestState()) || OperationState(TestState()).finishingPending ||
                  doc->deferredLoadRequest) &&
                 ++turns < 200);
        return turns;
    }
    // The first bytes of the memory writes at the template's address.
    std::vector<int> WrittenAt(std::uint32_t device, int address) const {
        for (const sim::Telegram& t : sim.DeviceRequests(device)) {
            if (t.msgType != 49 || t.payload.size() < 4) continue;
            const int start = static_cast<int>(sim::GetLE(t.payload.data(), 2));
            const int count = t.payload[2];
            if (address >= start && address < start + count) {
                return std::vector<int>(t.payload.begin() + 3 + (address - start),
                                        t.payload.begin() + 3 + count);
            }
        }
        return {};
    }

    sim::SimGateway sim;
    sim::SimInstallation installation{sim};
};

TEST_F(TelegramTestLoad, OkAndLadenStoresTheTemplateAndLoadsIt) {
    CComp& device = Device();
    installation.AddDevice(device.id, kTestDevice, 1, 0);
    device.planned = 0;
    device.batteryState = 7;
    doc->AssignDelayClasses(1);
    device.pendingMask = 0;
    OpenSettings(device, [&](DeviceDialog& d) {
        auto* okAndLoad = d.Control<QPushButton>(DeviceDialog::kOkAndLoad);
        EXPECT_TRUE(okAndLoad->isEnabled());
        Tick(d, D::kActive);
        Choose(d, D::kMsgType, 81);
        okAndLoad->click();
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(device.testgerat.templates[0][0], 81);
    EXPECT_EQ(doc->singleTarget, &device);
    EXPECT_LT(IdleUntilLoaded(), 200);
    const std::vector<int> written = WrittenAt(device.id, 2200);
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ((std::vector<int>(written.begin(), written.begin() + 3)),
              (std::vector<int>{81, 0, 19}));
}

// A number is the value its data type reads: passing through a type that locks it, it is never
// shown as another type's reading of the same bits, and one the new type cannot carry starts
// again at 0.
TEST_F(TelegramTestDlgTest, ANumberKeptThroughALockedTypeIsNeverReadAsOtherBits) {
    struct Case {
        int from;
        const char* typed;
        int to;
        const char* shown;
        const char* bytes;
    };
    const Case cases[] = {
        {46, "-5", 37, "0", "00 00 00 00"},           // SLONG to UNSIGNED_LONG
        {37, "4000000000", 46, "0", "00 00 00 00"},   // UNSIGNED_LONG to SLONG
        {37, "4000000000", 13, "0", "00 00"},         // UNSIGNED_LONG to USHORT
        {46, "-70000", 50, "0", "00 00"},             // SLONG to SSHORT
        {37, "123456", 46, "123456", "40 e2 01 00"},  // fits both
        {46, "-5", 50, "-5", "fb ff"},                // fits both
    };
    for (const Case& c : cases) {
        CComp& device = Device();
        device.testgerat.templates[0][41] = 0x80;
        OpenSettings(device, [&](DeviceDialog& d) {
            Choose(d, D::kDataType, c.from);
            Type(d, D::kValue, c.typed);
            Choose(d, D::kDataType, 1);  // PROZENT: the number is locked
            Choose(d, D::kDataType, c.to);
            EXPECT_EQ(Field(d, D::kValue), c.shown) << c.from << " " << c.typed << " " << c.to;
            const int width = c.to == 13 || c.to == 50 ? 2 : 4;
            EXPECT_EQ(Bytes(d, 18, 18 + width), c.bytes) << c.from << " " << c.typed << " " << c.to;
            Press(d, IDCANCEL);
        });
    }
}

// A data type chosen while the number does not fit it yet takes effect, with the length that
// follows it, once the number is mended.
TEST_F(TelegramTestDlgTest, ADataTypeChosenBeforeTheNumberFitsBringsItsLength) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kDataType, 50);  // DATA_TYPE_SSHORT_NO_KOMMA
        const QString shortLength = Field(d, D::kLength);
        Choose(d, D::kDataType, 46);  // DATA_TYPE_SLONG_NO_KOMMA
        ASSERT_NE(Field(d, D::kLength), shortLength);
        Type(d, D::kValue, "100000");
        Choose(d, D::kDataType, 50);  // 100000 is none of its numbers
        Type(d, D::kValue, "5");
        EXPECT_TRUE(ui.MessageIds().empty());
        EXPECT_EQ(Field(d, D::kLength), shortLength);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_FALSE(stayedOpen);
    testtelegram::Fields fields;
    testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
    EXPECT_EQ(fields.dataType, 50);
    EXPECT_EQ(fields.value, 5);
    EXPECT_EQ(fields.length, testtelegram::AutomaticLength(50, 0, fields.msgClass));
}

// A stored number the user did not touch is the number its field shows: a data type chosen
// afterwards takes it as that number or refuses it by the field's name on OK, never as the
// other type's reading of its bits.
TEST_F(TelegramTestDlgTest, AStoredNumberIsTakenAsShownByANewDataTypeOrRefused) {
    struct Case {
        int stored;
        std::int32_t bits;
        int chosen;
        const char* message;  // null: taken as the same number
    };
    const Case cases[] = {
        {46, -5, 37, "Wert:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 4294967295 ein."},
        {13, 40000, 50, "Wert:\nGeben Sie bitte eine ganze Zahl zwischen -32768 und 32767 ein."},
        {37, -1, 46,
         "Wert:\nGeben Sie bitte eine ganze Zahl zwischen -2147483648 und 2147483647 ein."},
        {46, 1234, 37, nullptr},
        {37, 70000, 46, nullptr},
    };
    for (const Case& c : cases) {
        CComp& device = Device();
        testtelegram::Fields fields;
        testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
        fields.active = 1;
        fields.dataType = c.stored;
        fields.value = c.bits;
        fields.length = testtelegram::AutomaticLength(c.stored, 0, fields.msgClass);
        ASSERT_TRUE(testtelegram::BuildTemplate(fields, device.testgerat.templates[0]));
        const CTestgerat::Template before = device.testgerat.templates[0];
        ui.calls.clear();
        OpenSettings(device, [&](DeviceDialog& d) {
            Choose(d, D::kDataType, c.chosen);
            Press(d, DeviceDialog::kOkOnly);
            if (stayedOpen) Press(d, IDCANCEL);
        });
        if (c.message) {
            ASSERT_EQ(ui.calls.size(), 1u) << c.stored << " " << c.chosen;
            EXPECT_EQ(ui.calls[0].text, c.message);
            EXPECT_EQ(device.testgerat.templates[0], before);
            continue;
        }
        EXPECT_TRUE(ui.calls.empty()) << c.stored << " " << c.chosen;
        testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
        EXPECT_EQ(fields.dataType, c.chosen);
        EXPECT_EQ(fields.value, c.bits);
    }
}

// A float the field shows, however long its digits, is the float: typed back as shown it is
// taken as it was, and the field never shows an exponent.
TEST_F(TelegramTestDlgTest, AFloatTypedBackAsTheFieldShowsItIsTaken) {
    const float cases[] = {1e11f,
                           1e20f,
                           -3.4e38f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::denorm_min(),
                           0.1f,
                           -0.0f};
    for (const float stored : cases) {
        CComp& device = Device();
        testtelegram::Fields fields;
        ASSERT_NO_FATAL_FAILURE(MakeFloatTemplate(device, fields));
        fields.real = stored;
        ASSERT_TRUE(testtelegram::BuildTemplate(fields, device.testgerat.templates[0]));
        ui.calls.clear();
        QString shown;
        OpenSettings(device, [&](DeviceDialog& d) {
            shown = Field(d, D::kReal);
            EXPECT_FALSE(shown.contains('e', Qt::CaseInsensitive)) << shown.toStdString();
            Type(d, D::kReal, shown);
            Press(d, D::kOkOnly);
            if (stayedOpen) Press(d, IDCANCEL);
        });
        EXPECT_TRUE(ui.calls.empty())
            << shown.toStdString() << ": " << (ui.calls.empty() ? "" : ui.calls[0].text);
        testtelegram::ReadTemplate(device.testgerat.templates[0], fields);
        EXPECT_EQ(std::memcmp(&fields.real, &stored, sizeof stored), 0) << shown.toStdString();
    }
}

// The float's preview reads like every other decimal of the program, with a comma.
TEST_F(TelegramTestDlgTest, TheFloatsPreviewShowsADecimalComma) {
    CComp& device = Device();
    device.testgerat.templates[0][41] = 0x80;
    OpenSettings(device, [&](DeviceDialog& d) {
        Choose(d, D::kDataType, 4);  // ANSI_FLOAT
        for (auto [typed, preview] : {std::pair{"21,5", "21,500000"}, {"-0.25", "-0,250000"}}) {
            Type(d, D::kReal, typed);
            EXPECT_EQ(Field(d, D::kPreview), preview) << typed;
        }
        Press(d, IDCANCEL);
    });
}

}  // namespace
