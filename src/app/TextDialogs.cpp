/*
 * Small dialogs around names and texts, and a label that acts as a link. The plain name and text
 * dialogs exchange their fields through DoDataExchange and leave the result in a member for the
 * caller, while the device rename dialog reads its controls itself and writes straight into the
 * component. The information window only shows text, and its members must be filled before it
 * runs. The link label tries several targets until one opens.
 */
#include "app/TextDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>

#include "app/SwitchTelegrams.h"
#include "comm/Gateway.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "ui/QtUi.h"
#include "ui/TextEdit.h"

// --- CNameDlg -----------------------------------------------------------------------------------

CNameDlg::CNameDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Umbenennen");
    auto* form = new QFormLayout;
    auto* edit = Numbered(new QLineEdit(this), kEditName);
    edit->setMinimumWidth(220);
    form->addRow("Name:", edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(MakeOkCancelRow());
}

// The old name comes selected, so that typing replaces it instead of adding to it (the focus the
// window gets on activation selects nothing by itself).
bool CNameDlg::OnInitDialog() {
    const bool result = Dialog::OnInitDialog();
    // Selecting comes last, so that it covers whatever name the field holds by then.
    Control<QLineEdit>(kEditName)->selectAll();
    return result;
}

void CNameDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kEditName, text);
    dx.MaxChars(text, kMaxChars);
}

// --- CTextEditDlg -------------------------------------------------------------------------------

CTextEditDlg::CTextEditDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Ändern");
    auto* edit = Numbered(new PlainTextEdit(this), kEditText);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setMinimumSize(320, 120);
    // Typing can change the number of lines, so the need for a scroll bar is judged again after
    // each change of the text.
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { UpdateScrollBar(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    layout->addLayout(MakeOkCancelRow());
}

bool CTextEditDlg::OnInitDialog() {
    if (!title.empty()) setWindowTitle(QStr(title));
    Dialog::OnInitDialog();
    // The filter sits on the edit itself, because the edit would otherwise turn Enter into a line
    // break before the dialog saw the key.
    if (oneLine) Control<QPlainTextEdit>(kEditText)->installEventFilter(this);
    UpdateScrollBar();
    return true;
}

void CTextEditDlg::DoDataExchange(DataExchange& dx) {
    // Runs in both directions. Loading hands the converted text to the edit; saving replaces it
    // with what the edit holds.
    QString shown = FromStoredText(QStr(text));
    dx.Text(kEditText, shown);
    // Pasted text can still bring line breaks, which Enter cannot. Each run of them becomes one
    // space and those at the ends vanish: "a\r\n\r\nb\n" is kept as "a b".
    if (oneLine) shown = shown.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts).join(' ');
    // The limit is checked on the stored form, since that is what the caller receives and the
    // conversion may alter the length.
    dx.MaxChars(ToStoredText(shown), kMaxChars);
    // A failed exchange leaves the caller's text as it was.
    if (dx.Saving() && !dx.Failed()) text = StdStr(ToStoredText(shown));
}

bool CTextEditDlg::eventFilter(QObject* watched, QEvent* event) {
    if (oneLine && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main key as Return and the one on the number pad as Enter; both confirm.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnOK();
            return true;
        }
    }
    return Dialog::eventFilter(watched, event);
}

void UpdateEditScrollBar(QPlainTextEdit* edit, int minLineHeight) {
    if (!edit) return;
    int lines = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        // Wrapped lines count one by one. A block that has no layout yet, or one without lines,
        // still counts as one.
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    const int height = edit->viewport()->height();
    // The bar appears once the lines, shared evenly over the visible height, would get less than
    // the minimum each. With a height of 120 and a minimum of 16, 7 lines get 17 and need no bar,
    // while 8 get 15 and do. The test for lines also keeps the division from a zero divisor.
    const bool needed = lines > 0 && height / lines < minLineHeight;
    edit->setVerticalScrollBarPolicy(needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void CTextEditDlg::UpdateScrollBar() {
    UpdateEditScrollBar(Control<QPlainTextEdit>(kEditText), kMinLineHeight);
}

// --- CRenameDeviceDlg ---------------------------------------------------------------------------

CRenameDeviceDlg::CRenameDeviceDlg(CComp& comp, CZinkoDoc* doc, QWidget* parent)
    : Dialog(kResource, parent), comp_(comp), doc_(doc) {
    auto* form = new QFormLayout;
    form->addRow("Gerätetyp:", Numbered(new QLabel(this), kTypeText));
    auto* edit = Numbered(new QLineEdit(this), kEditName);
    // The field itself enforces the length here, as OnOK takes its text without a further check.
    edit->setMaxLength(kMaxChars);
    edit->setMinimumWidth(220);
    form->addRow("Name:", edit);
    auto* further =
        Numbered(new QCheckBox("Funktion auch für weitere Geräte aufrufen", this), kCheckFurther);
    auto* identify = CommandButton(new QPushButton("Identifizieren", this), kButtonIdentify);
    auto* take = CommandButton(new QPushButton("Ü&bernehmen", this), IDOK);
    take->setDefault(true);
    auto* skip = CommandButton(new QPushButton("Über&springen", this), IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(identify);
    buttons->addStretch(1);
    buttons->addWidget(take);
    buttons->addWidget(skip);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(further);
    layout->addLayout(buttons);
}

// The old name comes selected, as in "Umbenennen...": typing replaces it.
bool CRenameDeviceDlg::OnInitDialog() {
    setWindowTitle(QStr(Format("'%s' umbenennen", comp_.GetName())));
    Control<QLabel>(kTypeText)->setText(QStr(comp_.GetTypeName()));
    auto* edit = Control<QLineEdit>(kEditName);
    edit->setText(QStr(comp_.GetName()));
    edit->selectAll();
    edit->setFocus();
    Control<QCheckBox>(kCheckFurther)->setChecked(true);
    // Only a mains-powered device can be identified from here; for others the button is hidden.
    ShowControl(this, kButtonIdentify, comp_.IsMainsPowered());
    return true;
}

namespace {

// Why a telegram cannot go out: the gateway went away (named by its port), or none is connected.
void TellWhyNoTelegramGoesOut(CZinkoDoc& doc) {
    Ui& ui = UiOf(doc.Services());
    if (IsGatewayLost(doc.State())) {
        ShowMessage(ui, gateway_text::kConnectionLost, MB_OK | MB_ICONWARNING,
                    LostGatewayPort(doc.State()));
    } else {
        ShowMessage(ui, gateway_text::kNoConnection, MB_OK | MB_ICONWARNING,
                    GatewayPortName(doc.Services()));
    }
}

}  // namespace

bool CRenameDeviceDlg::OnCommand(int id) {
    if (id == kButtonIdentify) {
        // The document is optional: without one the press counts as handled and nothing is sent.
        if (!doc_) return true;
        if (!doc_->IsGatewayConnected()) {
            TellWhyNoTelegramGoesOut(*doc_);
        } else {
            doc_->SendSwitchCommand(comp_, switch_telegram::kToggleEvent, 0, 0,
                                    switch_telegram::kAnswerWait);
        }
        return true;
    }
    return Dialog::OnCommand(id);
}

void CRenameDeviceDlg::TakeCheckBox() {
    // Called on both ways out, so the caller can read the choice after a skipped device as well as
    // after a renamed one.
    offerForFurther = Control<QCheckBox>(kCheckFurther)->isChecked();
}

void CRenameDeviceDlg::OnOK() {
    const std::string name = StdStr(Control<QLineEdit>(kEditName)->text());
    // An empty or unchanged name still closes with IDOK, but leaves the component alone and marks
    // nothing as pending.
    if (!name.empty() && name != comp_.GetName()) {
        comp_.name = name;
        // Added with OR, so that other blocks already waiting to be loaded stay marked.
        comp_.pendingMask |= loadblocks::kName;
    }
    TakeCheckBox();
    EndDialog(IDOK);
}

void CRenameDeviceDlg::OnCancel() {
    TakeCheckBox();
    EndDialog(IDCANCEL);
}

// --- CInformationDlg ----------------------------------------------------------------------------

CInformationDlg::CInformationDlg(Ui& ui, QWidget* parent) : Dialog(kResource, parent), ui_(ui) {
    setWindowTitle("Information");
    auto* edit = Numbered(new PlainTextEdit(this), kEditText);
    edit->setReadOnly(true);
    edit->setMinimumSize(460, 240);
    auto* more = CommandButton(new QPushButton("Weitere Informationen...", this), kButtonMore);
    // The further text's button keeps the focus once its box is closed: Enter then means OK,
    // not the same box again.
    more->setAutoDefault(false);
    auto* ok = CommandButton(new QPushButton("OK", this), IDOK);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(more);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    auto* info = Numbered(new QLabel(this), kInfoLine);
    info->setWordWrap(true);
    layout->addWidget(info);
    layout->addWidget(edit, 1);
    layout->addLayout(buttons);
}

bool CInformationDlg::OnInitDialog() {
    if (!title.empty()) setWindowTitle(QStr(title));
    // The text is converted from its stored form for display; the line above it is shown as given.
    Control<QPlainTextEdit>(kEditText)->setPlainText(FromStoredText(QStr(text)));
    auto* info = Control<QLabel>(kInfoLine);
    info->setText(QStr(infoLine));
    info->setVisible(!infoLine.empty());
    // The button is offered only when there is further text to show.
    ShowControl(this, kButtonMore, !furtherText.empty());
    return true;
}

bool CInformationDlg::OnCommand(int id) {
    if (id == kButtonMore) {
        ShowText(ui_, furtherText, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    return Dialog::OnCommand(id);
}

void QtInformationWindow::ShowInformation(const InformationText& info) {
    // The dialog reads its members as it opens, so they are set before DoModal, which returns once
    // the user has closed the window.
    CInformationDlg dialog(ui_, parent_);
    dialog.infoLine = info.infoLine;
    dialog.text = info.text;
    dialog.furtherText = info.furtherText;
    dialog.DoModal();
}

// --- CStaticLink --------------------------------------------------------------------------------

bool CStaticLink::OpenWithDesktop(const QString& target) {
    // Accepts an address without a scheme, which Qt completes. False means the target was invalid
    // or the desktop could not open it, and Follow then goes on to its next candidate.
    const QUrl url = QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

CStaticLink::CStaticLink(Ui& ui, const QString& text, QWidget* parent)
    : QLabel(text, parent), ui_(ui) {
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    ApplyLook();
}

void CStaticLink::ApplyLook() {
    // A changed copy of the palette is set back, which leaves the other colours untouched. Follow
    // calls this again once the link counts as visited.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, LinkColour());
    setPalette(colours);
}

bool CStaticLink::Follow() {
    const std::string& numbered = LoadString(ControlId(this));
    // Tried in order: the explicit link, the visible text, then the string stored under the
    // control's own number. Empty ones are skipped and the first that opens ends the search, so a
    // later one serves only as a fallback.
    for (const QString& candidate : {link, text(), QStr(numbered)}) {
        if (!candidate.isEmpty() && opener(candidate)) {
            visited_ = true;
            ApplyLook();
            update();
            return true;
        }
    }
    // Reached only when no candidate opened; the link is then not marked as visited.
    ui_.Beep(0);
    return false;
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Follow();
    QLabel::mouseReleaseEvent(event);
}
