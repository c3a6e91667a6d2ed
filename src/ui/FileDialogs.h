#pragma once
// The file dialogs, opened large enough to show their columns (name, size, type, date) whole.

#include <QString>

class QFileDialog;
class QWidget;

// The chosen existing file, empty when cancelled.
QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter);
// The chosen file to write, empty when cancelled; `offered` names the file (and folder) offered.
QString SaveFileName(QWidget* parent, const QString& title, const QString& offered,
                     const QString& filter);
// Gives a file dialog its caller built the size of these (within the screen).
void SizeFileDialog(QFileDialog& dialog);
