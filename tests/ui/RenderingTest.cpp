// Renders a dialog and a property sheet built with the layer and checks what a user would see go
// wrong (nothing drawn, a text cut off, a field outside); with ZK_SNAPSHOT_DIR set, the pictures
// are also written there as PNG files. The checks themselves find each of those faults.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "UiTestSupport.h"
#include "support/qt/PictureChecks.h"
#include "ui/PropertySheet.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"

namespace {

// The event loop runs between showing and taking the picture, so that pending show, layout and
// paint events are handled first; without that turn the picture could be taken of a window not yet
// laid out.
void ShowAndSnapshot(QWidget* window, const char* name) {
    window->show();
    RunLoop(20);
    Snapshot(window, name);
}

// Packs the layouts most likely to go wrong into one dialog: a form row, a group box with long
// radio texts, a row shared by check box, slider and label, and long check boxes. The numbers
// given to the controls are the ones DoDataExchange uses, so the two have to change together.
class OptionsLikeDialog : public Dialog {
public:
    OptionsLikeDialog() : Dialog(132) {
        setWindowTitle("Optionen");
        auto* port = Numbered(new QComboBox(this), 1300);
        AddComboItem(port, "HID", 0);
        // The item's data is the port number itself, with 0 for "HID", so the start value 3 of the
        // field `port` belongs to "COM 3".
        for (int n = 1; n <= 25; ++n) AddComboItem(port, QString("COM %1").arg(n), n);
        auto* portRow = new QFormLayout;
        portRow->addRow("Gateway angeschlossen an:", port);

        auto* drawing = new QGroupBox("Verhalten beim Zeichnen von Verbindungen", this);
        auto* drawingLayout = new QVBoxLayout(drawing);
        auto* r0 =
            Numbered(new QRadioButton(
                         "Sofort berechnen, Fehlermeldung wenn keine Funkverbindung (wie bisher)"),
                     1301);
        auto* r1 = Numbered(
            new QRadioButton("Sofort berechnen, wenn keine Funkverbindung trotzdem zeichnen"),
            1302);
        auto* r2 = Numbered(
            new QRadioButton("Nicht berechnen, sofort zeichnen (unabhängig von Funkverbindung)"),
            1303);
        // The radio buttons are made without a parent; adding them to the group box's layout makes
        // them its children, which also settles who deletes them.
        for (auto* r : {r0, r1, r2}) drawingLayout->addWidget(r);
        MakeRadioGroup(this, {r0, r1, r2});

        auto* slider = Numbered(new QSlider(Qt::Horizontal, this), 1019);
        auto* sliderText = Numbered(new QLabel(this), 1021);
        auto* sliderRow = new QHBoxLayout;
        sliderRow->addWidget(Numbered(new QCheckBox("Verzögerungszeit", this), 1092));
        // Stretch 1 gives the slider the row's spare width, while the check box and the text keep
        // the width they ask for.
        sliderRow->addWidget(slider, 1);
        sliderRow->addWidget(sliderText);
        // Needed before the picture: it fills the label, which is created empty. 90 lies in the
        // minutes range, so the text is "1:30 Minuten".
        SetupTimeSlider(slider, sliderText, 0, 64800, 90);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(portRow);
        layout->addWidget(drawing);
        layout->addWidget(
            Numbered(new QCheckBox("Empfangsqualität immer gleich mit einlesen", this), 1304));
        layout->addWidget(Numbered(
            new QCheckBox("Eine Sicherheitskopie mit Datums- und Zeitinformation erstellen", this),
            1305));
        layout->addLayout(sliderRow);
        layout->addStretch(1);
        layout->addLayout(MakeOkCancelRow());
    }
    int port = 3;
    int mode = 1;
    int rssi = 1;

protected:
    void DoDataExchange(DataExchange& dx) override {
        dx.ComboData(1300, port);
        dx.Radio(1301, mode);
        dx.Check(1304, rssi);
    }
};

// A page whose controls are built in CreateControls rather than in the constructor, unlike the
// dialog above. The start values keep the limits of the exchange: "Wohnzimmer" has 10 of 13
// characters, and 21 lies within 5 to 30.
class RoomPage : public PropertyPage {
public:
    RoomPage(int index) : PropertyPage(106, QString("Raum %1").arg(index)) {}
    std::string name = "Wohnzimmer";
    int setPoint = 21;
    int show = 1;

protected:
    void CreateControls() override {
        auto* form = new QFormLayout;
        form->addRow("Name:", Numbered(new QLineEdit(this), 2001));
        form->addRow("Komfort-Temperatur:", Numbered(new QLineEdit(this), 2002));
        auto* mode = Numbered(new QComboBox(this), 2003);
        mode->addItems({"Heizen", "Kühlen", "Heizen und Kühlen"});
        form->addRow("Betriebsart:", mode);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(
            Numbered(new QCheckBox("Zeige diese Seite auf dem Divo-Zovavez", this), 2768));
        layout->addStretch(1);
    }
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(2001, name);
        dx.MaxChars(name, 13);
        dx.Text(2002, setPoint);
        dx.MinMax(setPoint, 5, 30);
        dx.Check(2768, show);
    }
};

}  // namespace

// Both windows go through the same order: attached to the test program, initialized, then shown
// and pictured. Each is hidden afterwards, so the dialog is no longer up when the sheet is shown.
TEST(Rendering, DialogAndPropertySheetRender) {
    OptionsLikeDialog dialog;
    InTestProgram(dialog);
    dialog.Initialize();
    ShowAndSnapshot(&dialog, "ui_dialog");
    dialog.hide();

    PropertySheet sheet("Divo-Zovavez Wohnung");
    InTestProgram(sheet);
    for (int i = 1; i <= 3; ++i) sheet.AddPage(new RoomPage(i));
    sheet.Initialize();
    // Page(0) is the page titled "Raum 1", since the titles count from 1; it is marked as modified
    // before the picture is taken.
    sheet.Page(0)->SetModified(true);
    ShowAndSnapshot(&sheet, "ui_sheet");
    sheet.hide();
}

// What the rendering checks of every window are for: each finds its fault in a window that has it.
TEST(Rendering, TheChecksFindAnEmptyWindowACutTextAndAFieldOutside) {
    QWidget empty;
    empty.resize(300, 200);
    empty.show();
    RunLoop(20);
    // EXPECT_NONFATAL_FAILURE passes only if the check reports exactly one failure and its message
    // contains the given text; a silent check, or one that reports twice, fails here.
    EXPECT_NONFATAL_FAILURE(ExpectDrawsMoreThanAnEmptyWindow(empty, "empty"), "draws nothing");

    QWidget window;
    window.resize(300, 200);
    auto* label = new QLabel("Verzögerungszeit in Sekunden:", &window);
    // 40 pixels are far too few for this text, yet the label ends at x = 50, well inside the
    // window, so its only fault is the cut text.
    label->setGeometry(10, 10, 40, 20);
    auto* field = new QLineEdit(&window);
    // The right edge is at 250 + 100 = 350 in a window 300 wide. The field is empty, so it adds no
    // cut text to the other check.
    field->setGeometry(250, 150, 100, 24);
    window.show();
    RunLoop(20);
    EXPECT_NONFATAL_FAILURE(ExpectTextsShownWhole(window, "cut"), "Verzögerungszeit");
    EXPECT_NONFATAL_FAILURE(ExpectFieldsInside(window, "outside"), "QLineEdit");
    // With both faults removed the same window has to pass: the label gets the width its text asks
    // for, and the field now ends at 250. This shows that the checks don't simply fail for
    // everything.
    label->setGeometry(10, 10, label->sizeHint().width(), 20);
    field->setGeometry(150, 150, 100, 24);
    ExpectRendered(window, "fixed");
}
