// The heating channel controllers' sheet, opened by the plan's settings command: it shows who
// feeds and who receives the controller's data points and changes nothing.

#include <QFile>
#include <QTemporaryDir>

#include "dialogs/HeatingControllerPages.h"
#include "support/qt/SheetFixture.h"

namespace heating_controller_sheet_test {

namespace {

using namespace devdlg;

// Opens the controller sheet on components placed in a plan and reads back what its pages show.
// Connections are made first, as sensor entries in the receiving component; the sheet then lists
// them from both ends, senders on the input rows and receivers on the general page. Each test
// works on the sheet inside the callback of OpenSheet, which has to end it with OK or Cancel, and
// then checks what the fixture recorded, such as captions and title. The first test also compares
// saved files to show that OK writes nothing.
constexpr int kSixChannels = 66;
constexpr int kTwelveChannels = 71;

class HeatingControllerSheetTest : public SheetFixture {
protected:
    // The receiver's sensor table gets an entry: the sender's channel feeds the receiver's.
    static void Link(CComp& receiver, const CComp& sender, int senderChannel, int receiverChannel) {
        // The connection is kept only at the receiving end, by the sender's id, so the argument
        // order decides the direction shown.
        receiver.sensorEntries.push_back(
            std::make_unique<CSensorEntry>(sender.id, senderChannel, receiverChannel, 0, 0));
    }
    static QString Field(const QWidget& page, const char* name) {
        return On<QLineEdit>(page, name)->text();
    }
    // Gives the document as the bytes a save produces, so two calls can be compared for a change
    // anywhere in the project. A failed save or open fails the test.
    QByteArray Saved(const QString& path) {
        EXPECT_TRUE(doc->OnSaveDocument(path.toStdString()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(HeatingControllerSheetTest, PagesByTypeAndNothingWrittenOnOk) {
    CComp& six = Place(kSixChannels, "Multi");
    OpenSheet(six, [&](PropertySheet& sheet) { PressSheet(sheet, IDOK); });
    EXPECT_EQ(captions, (QStringList{"Eingänge 1-6", "Allgemein"}));
    EXPECT_EQ(title, "Multi");

    CComp& twelve = Place(kTwelveChannels, "Heizung");
    const CComp& r1 = Place(5, "R1");
    Link(twelve, r1, 0, 9);
    QTemporaryDir folder;
    const QString path = folder.filePath("projekt.zpr");
    // Taken after the link is made, so the link belongs to the baseline and only what the sheet
    // does could make a difference.
    const QByteArray before = Saved(path);
    const int undoBefore = UndoIndex();
    OpenSheet(twelve, [&](PropertySheet& sheet) {
        for (int i = 0; i < sheet.PageCount(); ++i) {
            ShowPage(sheet, i);
            Snapshot(sheet, QStringLiteral("sheet71_page%1").arg(i + 1));
        }
        PressSheet(sheet, IDOK);
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(captions, (QStringList{"Eingänge 1-6", "Eingänge 7-12", "Allgemein"}));
    EXPECT_EQ(twelve.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), undoBefore);
    EXPECT_EQ(Saved(path), before);
}

TEST_F(HeatingControllerSheetTest, InputRowsListTheirSendersByKind) {
    CComp& controller = Place(kTwelveChannels, "Heizung");
    const CComp& r1 = Place(5, "R1");
    const CComp& r2 = Place(5, "R2");
    const CComp& rm = Place(26, "RM");
    const CComp& zevi = Place(22, "Zevi");
    // The receiver's data point is one above the number of its row: 2 belongs to channel1, 7 to
    // channel6 and 8 to channel7, the first row of the second page.
    Link(controller, r1, 0, 2);  // channel 1
    Link(controller, r2, 1, 2);
    Link(controller, rm, 1, 7);    // channel 6
    Link(controller, zevi, 4, 8);  // channel 7
    OpenSheet(controller, [&](PropertySheet& sheet) {
        const PropertyPage& first = ShowPage(sheet, 0);
        // Two senders on one data point share the row, joined by a comma in the order they were
        // linked.
        EXPECT_EQ(Field(first, "channel1"), "R1 (0), R2 (1)");
        EXPECT_EQ(Field(first, "channel2"), "");
        EXPECT_EQ(Field(first, "channel6"), "RM (Wippe rechts)");
        EXPECT_TRUE(On<QLineEdit>(first, "channel1")->isReadOnly());
        const PropertyPage& second = ShowPage(sheet, 1);
        EXPECT_EQ(Field(second, "channel7"), "Zevi (DP: 4)");
        EXPECT_EQ(Field(second, "channel12"), "");
        PressSheet(sheet, IDCANCEL);
    });
}

TEST_F(HeatingControllerSheetTest, GeneralPageOutputsInputsAndVersions) {
    struct Case {
        int major;
        int minor;
        const char* text;
    };
    // The minor number is padded to two digits, so 2 and 5 give 2.05; with -1 it is left out
    // together with the point.
    for (const Case& c : {Case{2, 5, "2.05"}, Case{3, -1, "3"}}) {
        CComp& controller = Place(kSixChannels, "Multi");
        controller.hwWord1 = c.major;
        controller.hwWord2 = c.minor;
        CComp& light = Place(16, "Licht");
        CComp& zevi = Place(22, "Zevi");
        CComp& input = Place(19, "Eingang");  // keeps no sensor table: not a receiver
        const CComp& contact = Place(19, "Kontakt");
        // Here the controller is the sender: its channel 0 fills sumDemand and its channel 1
        // errorStatus. Only the contact's link runs the other way, into the controller's data
        // point 14.
        Link(light, controller, 0, 0);
        Link(zevi, controller, 0, 7);
        Link(input, controller, 0, 0);
        Link(zevi, controller, 1, 3);
        Link(controller, contact, 1, 14);
        OpenSheet(controller, [&](PropertySheet& sheet) {
            const PropertyPage& page = ShowPage(sheet, 1);
            // The input is linked to channel 0 as well but must not appear. Zevi is listed with
            // its data point, Licht with its name alone.
            EXPECT_EQ(Field(page, "sumDemand"), "Licht , Zevi  (DP: 7)");
            EXPECT_EQ(Field(page, "errorStatus"), "Zevi  (DP: 3)");
            EXPECT_EQ(Field(page, "dewPointSensor"), "Kontakt  (Kanal B)");
            EXPECT_EQ(Field(page, "heatingCooling"), "");
            EXPECT_EQ(On<QLabel>(page, "hwVersion")->text(), c.text);
            EXPECT_EQ(On<QLabel>(page, "swVersion")->text(),
                      QString::fromStdString(controller.GetVersionText(false)));
            PressSheet(sheet, IDCANCEL);
        });
    }
}

}  // namespace

}  // namespace heating_controller_sheet_test
