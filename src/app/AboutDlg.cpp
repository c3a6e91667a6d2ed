/*
 * Builds the fixed contents of the info dialog: two pictures at the left, the version and two
 * links at the right, an OK button below. The constructor makes the controls and loads the version
 * string into a member, and DoDataExchange joins that member to the version label by its control
 * number.
 */
#include "app/AboutDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CommandIds.h"
#include "app/ShellStrings.h"
#include "app/TextDialogs.h"
#include "app/ToolbarArt.h"
#include "platform/Ui.h"
#include "ui/DeviceIcons.h"

CAboutDlg::CAboutDlg(Ui& ui, QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Info über VYR");
    auto* icon = new QLabel(this);
    icon->setPixmap(ToolbarImage(cmd::kAppAbout, kToolbarLargeSize, ToolbarImageKind::Normal));
    auto* picture = new QLabel(this);
    picture->setPixmap(DeviceIconPixmap(31, kLargeIconSize));
    // The label is made without text; what it shows comes from version_ through DoDataExchange.
    auto* version = Numbered(new QLabel(this), kVersionText);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    auto* link1 = Numbered(new CStaticLink(ui, "www.tarvo-rf.example", this), kLink1);
    // The caption is fixed here, while the target comes from the string table under the control's
    // own number.
    link1->link = QStr(LoadString(kLink1));
    auto* link2 = Numbered(new CStaticLink(ui, "Service und Support", this), kLink2);
    link2->link = QStr(LoadString(kLink2));

    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(link1);
    texts->addWidget(link2);
    texts->addStretch(1);
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(icon);
    pictures->addWidget(picture);
    pictures->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(pictures);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* ok = CommandButton(new QPushButton("OK", this), IDOK);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The qualifier matters: plain kVersionText would be the class's control number 1000, not the
    // number of the string.
    version_ = LoadString(shell_text::kVersionText);
}

void CAboutDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kVersionText, version_);
}
