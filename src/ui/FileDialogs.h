#pragma once
// The file dialogs, opened large enough to show their columns (name, size, type, date) whole.

#include <functional>

#include <QString>

class QFileDialog;
class QWidget;

// What a window asks of its file dialog beyond title, folder and filter.
struct FileDialogOptions {
    // Added by the dialog to a typed name without an extension.
    QString defaultSuffix;
    // A name offered in the folder the dialog opens by itself (the one last used).
    QString offeredName;
    // Open: a typed name need not exist; reading a missing file is reported afterwards.
    bool anyName = false;
    // Open: the toolkit's own dialog even where the desktop has one of its own.
    bool toolkitDialog = false;
};

// The chosen existing file, empty when cancelled.
QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter, const FileDialogOptions& options = {});
// Turns the path the user typed into the file that is written (adds the file type's suffix).
using FileNameCompletion = std::function<QString(const QString& typed)>;

// The chosen file to write, empty when cancelled; `offered` names the file (and folder) offered.
// A typed name is completed before the dialog asks whether to replace an existing file, so the
// question concerns the file that is then written.
QString SaveFileName(QWidget* parent, const QString& title, const QString& offered,
                     const QString& filter, FileNameCompletion complete = {},
                     const FileDialogOptions& options = {});
// The completion that adds ".suffix" to a name that does not end with it (in any case).
FileNameCompletion AppendSuffixUnlessThere(const QString& suffix);
// The completion that adds ".suffix" to a name without any extension.
FileNameCompletion AppendSuffixWithoutExtension(const QString& suffix);
// Gives a file dialog the size of these (within the screen) and names the window it belongs to
// (NameOwnerWindow); called just before it runs.
void PrepareFileDialog(QFileDialog& dialog);
