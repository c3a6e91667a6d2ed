#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QScreen>

namespace {

QString Run(QFileDialog& dialog) {
    SizeFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return Run(dialog);
}

QString SaveFileName(QWidget* parent, const QString& title, const QString& offered,
                     const QString& filter) {
    QFileDialog dialog(parent, title, offered, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return Run(dialog);
}

// Room for the places bar beside the detailed list with its four columns; a dialog opened at
// its own small default cuts the type and date columns.
void SizeFileDialog(QFileDialog& dialog) {
    const QFontMetrics metrics(dialog.font());
    QSize wanted(metrics.averageCharWidth() * 120, metrics.lineSpacing() * 30);
    const QWidget& anchor = dialog.parentWidget() ? *dialog.parentWidget()->window() : dialog;
    if (const QScreen* screen = anchor.screen()) {
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    dialog.resize(wanted.expandedTo(dialog.sizeHint()));
}
