#include "ui/FileDialogs.h"

#include <algorithm>

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include "platform/ProgramServices.h"
#include "ui/Dialog.h"
#include "ui/QtUi.h"
#include "ui/UiState.h"

namespace {

constexpr int kDateColumn = 3;

QString Run(QFileDialog& dialog, const FileDialogOptions& options) {
    if (!options.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(options.defaultSuffix);
    if (!options.offeredName.isEmpty()) dialog.selectFile(options.offeredName);
    PrepareFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

// The dialog's own widths cut the date column's heading and a day with its time.
void WidenColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    const QString date = QLocale().toString(QDateTime(QDate(2000, 12, 31), QTime(23, 59)),
                                            QLocale::ShortFormat);
    const int dateWidth = view->fontMetrics().horizontalAdvance(date + "MM");
    for (int i = 0; i < header->count(); ++i) {
        const int wanted = std::max(header->sectionSizeHint(i), i == kDateColumn ? dateWidth : 0);
        if (header->sectionSize(i) < wanted) header->resizeSection(i, wanted);
    }
}

// A save dialog that completes the typed name in its name box before its own accept runs: that
// accept asks about replacing the file it is given, and a suffix added only after the dialog
// closed would replace a file nobody was asked about.
class CompletingSaveDialog final : public QFileDialog {
public:
    CompletingSaveDialog(QWidget* parent, const QString& title, const QString& offered,
                         const QString& filter, FileNameCompletion complete)
        : QFileDialog(parent, title, offered, filter), complete_(std::move(complete)) {}

    void accept() override {
        CompleteTypedName();
        QFileDialog::accept();
    }

private:
    void CompleteTypedName() {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = selectedFiles().value(0);
        // An empty box or a folder's name: the dialog opens that folder instead.
        if (!complete_ || !name || name->text().isEmpty() || typed.isEmpty() ||
            QFileInfo(typed).isDir())
            return;
        const QString completed = complete_(typed);
        if (completed != typed) name->setText(completed);
    }

    FileNameCompletion complete_;
};

}  // namespace

FileNameCompletion AppendSuffixUnlessThere(const QString& suffix) {
    return [dotted = "." + suffix](const QString& typed) {
        return typed.endsWith(dotted, Qt::CaseInsensitive) ? typed : typed + dotted;
    };
}

FileNameCompletion AppendSuffixWithoutExtension(const QString& suffix) {
    return [suffix](const QString& typed) {
        return QFileInfo(typed).fileName().contains('.') ? typed : typed + "." + suffix;
    };
}

QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter, const FileDialogOptions& options) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(options.anyName ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (options.toolkitDialog) dialog.setOption(QFileDialog::DontUseNativeDialog);
    return Run(dialog, options);
}

QString SaveFileName(QWidget* parent, const QString& title, const QString& offered,
                     const QString& filter, FileNameCompletion complete,
                     const FileDialogOptions& options) {
    CompletingSaveDialog dialog(parent, title, offered, filter, std::move(complete));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The completion works in the toolkit's own dialog; a desktop's dialog would ask about the
    // uncompleted name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return Run(dialog, options);
}

// Room for the places bar beside the detailed list with its four columns; a dialog opened at
// its own small default cuts the type and date columns.
void PrepareFileDialog(QFileDialog& dialog) {
    const QFontMetrics metrics(dialog.font());
    QSize wanted(metrics.averageCharWidth() * 120, metrics.lineSpacing() * 30);
    const QWidget& anchor = dialog.parentWidget() ? *dialog.parentWidget()->window() : dialog;
    if (const QScreen* screen = anchor.screen()) {
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    dialog.resize(wanted.expandedTo(dialog.sizeHint()));
    WidenColumns(dialog);
    // The owners are those of the program whose window opens the dialog; a dialog opened from
    // no program's window names none.
    if (ProgramServices* program = ProgramOfWidget(dialog.parentWidget()))
        NameOwnerWindow(UiStateOf(program->State()), dialog);
}
