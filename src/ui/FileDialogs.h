#pragma once
// The file dialogs, opened large enough to show their columns (name, size, type, date) whole.

#include <functional>

#include <QString>

class QFileDialog;
class QWidget;

// The chosen existing file, empty when cancelled.
QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter);
// Turns the path the user typed into the file that is written (adds the file type's suffix).
using FileNameCompletion = std::function<QString(const QString& typed)>;

// The chosen file to write, empty when cancelled; `offered` names the file (and folder) offered.
// A typed name is completed before the dialog asks whether to replace an existing file, so the
// question concerns the file that is then written.
QString SaveFileName(QWidget* parent, const QString& title, const QString& offered,
                     const QString& filter, FileNameCompletion complete = {});
// The completion that adds ".suffix" to a name that does not end with it (in any case).
FileNameCompletion AppendSuffixUnlessThere(const QString& suffix);
// The completion that adds ".suffix" to a name without any extension.
FileNameCompletion AppendSuffixWithoutExtension(const QString& suffix);
// Gives a file dialog its caller built the size of these (within the screen) and names the
// window it belongs to (NameOwnerWindow); called just before it runs.
void PrepareFileDialog(QFileDialog& dialog);
