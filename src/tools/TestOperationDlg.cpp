/*
 * Edits a copy of one component's test settings and writes it back only when the user accepts.
 * OnInitDialog fills the dialog's members from the component, DoDataExchange moves them to and
 * from the controls, and OnOK stores them and marks the test as active. A click on a mode or the
 * choice of a message first reads the controls into the members, because the enable rules look at
 * the members alone.
 */
#include "tools/TestOperationDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/Ui.h"

namespace {

constexpr int kForcedIndex = 2;  // "FORCED": the only message that carries a value
// In the order of kMessageTypes, since the combo index links the two: index 2 is type 90 and index
// 5 is type 0.
const char* const kMessageNames[] = {"ON",   "OFF", "FORCED", "TOGGLE", "VALUE (Mode, Sollwert)",
                                     "keine"};

QComboBox* MessageCombo(QWidget* parent, int id) {
    auto* combo = Numbered(new QComboBox(parent), id);
    for (const char* name : kMessageNames) combo->addItem(name);
    return combo;
}

QLineEdit* NumberEdit(QWidget* parent, int id) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setMaximumWidth(80);
    return edit;
}

}  // namespace

// Looks the type up by position: 97 gives 3. An unknown type, say 85, gives the last index, 5, so
// OK stores 0 for it unless the user picks another message.
int CTestOperationDlg::MessageIndex(int type) {
    for (int i = 0; i < static_cast<int>(std::size(kMessageTypes)); ++i) {
        if (kMessageTypes[i] == type) return i;
    }
    return static_cast<int>(std::size(kMessageTypes)) - 1;
}

CTestOperationDlg::CTestOperationDlg(CComp& comp, QWidget* parent)
    : Dialog(kResource, parent), comp_(comp) {
    setWindowTitle("Testbetrieb");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Nachricht 1:", this), 0, 0);
    grid->addWidget(MessageCombo(this, kComboMessage1), 0, 1);
    grid->addWidget(NumberEdit(this, kEditValue1), 0, 2);
    grid->addWidget(new QLabel("%", this), 0, 3);
    grid->addWidget(new QLabel("Nachricht 2:", this), 1, 0);
    grid->addWidget(MessageCombo(this, kComboMessage2), 1, 1);
    grid->addWidget(NumberEdit(this, kEditValue2), 1, 2);
    grid->addWidget(new QLabel("%", this), 1, 3);
    grid->addWidget(new QLabel("Intervall:", this), 2, 0);
    grid->addWidget(NumberEdit(this, kEditInterval), 2, 1);
    grid->addWidget(new QLabel("ms", this), 2, 2);
    grid->addWidget(new QLabel("Sendewiederholungen:", this), 3, 0);
    grid->addWidget(NumberEdit(this, kEditRepetitions), 3, 1);
    grid->addWidget(new QLabel("x", this), 3, 2);
    grid->addWidget(new QLabel("Timeout: ", this), 4, 0);
    grid->addWidget(NumberEdit(this, kEditTimeout), 4, 1);
    grid->addWidget(new QLabel("ms", this), 4, 2);

    auto* modes = new QGroupBox(this);
    auto* cyclic = Numbered(new QRadioButton("Zyklisch senden", modes), kRadioCyclic);
    auto* extended =
        Numbered(new QRadioButton(QString::fromUtf8("Verlängert senden"), modes), kRadioExtended);
    auto* continuous = Numbered(new QRadioButton("Dauersenden", modes), kRadioContinuous);
    // The order gives the value of mode: 0, 1, 2 from top to bottom.
    MakeRadioGroup(this, {cyclic, extended, continuous});
    auto* modeLayout = new QVBoxLayout(modes);
    for (QRadioButton* radio : {cyclic, extended, continuous}) {
        modeLayout->addWidget(radio);
        // Qt does not send clicked when code sets the state with setChecked, so OnInitDialog has
        // to apply the enable rules itself.
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateData(true);
            ApplyEnableRules();
        });
    }
    for (int id : {kComboMessage1, kComboMessage2}) {
        connect(Control<QComboBox>(id), &QComboBox::activated, this, [this] {
            UpdateData(true);
            ApplyEnableRules();
        });
    }

    auto* warning = new QLabel(
        QString::fromUtf8("Achtung! Der Testbetrieb läuft nur, wenn keine Bedienung stattfindet."),
        this);
    warning->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(modes);
    layout->addWidget(warning);
    layout->addLayout(MakeOkCancelRow());
}

bool CTestOperationDlg::OnInitDialog() {
    setWindowTitle(QStr(comp_.GetName()));
    message1 = MessageIndex(comp_.testEvent1);
    message2 = MessageIndex(comp_.testEvent2);
    value1 = comp_.testValue1;
    value2 = comp_.testValue2;
    interval = static_cast<std::uint32_t>(comp_.testInterval);
    mode = comp_.testStop;
    repetitions = comp_.testResends;
    timeout = comp_.testAnswerWait;
    Dialog::OnInitDialog();
    ApplyEnableRules();
    return true;
}

// Each MinMax follows the Text of the same field, because it checks the value just read: 100
// percent passes, 101 does not.
void CTestOperationDlg::DoDataExchange(DataExchange& dx) {
    dx.ComboIndex(kComboMessage1, message1);
    dx.Text(kEditValue1, value1);
    dx.MinMax(value1, 0, 100);
    dx.ComboIndex(kComboMessage2, message2);
    dx.Text(kEditValue2, value2);
    dx.MinMax(value2, 0, 100);
    dx.Text(kEditInterval, interval);
    dx.Radio(kRadioCyclic, mode);
    dx.Text(kEditRepetitions, repetitions);
    dx.MinMax(repetitions, 0, 99);
    dx.Text(kEditTimeout, timeout);
    dx.MinMax(timeout, 0, 10000);
}

// The second message is open only in mode 0, and the interval is locked in mode 2. With mode 1 and
// both messages FORCED, the first value is open and the second locked. A lock clears nothing: OnOK
// stores the members of locked fields too.
void CTestOperationDlg::ApplyEnableRules() {
    EnableControl(this, kComboMessage2, mode == 0);
    EnableControl(this, kEditInterval, mode != 2);
    EnableControl(this, kEditValue1, message1 == kForcedIndex);
    EnableControl(this, kEditValue2, message2 == kForcedIndex && mode == 0);
}

void CTestOperationDlg::OnOK() {
    // A field that fails its check ends the attempt here, before the component is touched, and the
    // dialog stays open.
    if (!UpdateData(true)) return;
    // Index -1, which a combo without a choice has, becomes type 0 instead of reading before the
    // array.
    const auto typeOf = [](int index) {
        return index >= 0 && index < static_cast<int>(std::size(kMessageTypes))
                   ? kMessageTypes[index]
                   : 0;
    };
    comp_.testEvent1 = typeOf(message1);
    comp_.testEvent2 = typeOf(message2);
    comp_.testValue1 = value1;
    comp_.testValue2 = value2;
    comp_.testInterval = static_cast<std::int32_t>(interval);
    comp_.testStop = mode;
    comp_.testResends = repetitions;
    comp_.testAnswerWait = timeout;
    comp_.testActive = 1;
    EndDialog(IDOK);
}
