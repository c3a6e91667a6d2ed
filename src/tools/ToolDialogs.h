#pragma once
// The service tools' windows as the document and the plan open them.

class CComp;
class CZinkoDoc;
class QWidget;

// Makes the message monitor the window of the document's "Aufzeichnen..." and the transceiver
// settings the dialog of its "Gateway RF Settings...", owned by `parent`.
void InstallToolDialogs(QWidget* parent);

// Test operation of one component ("Testbetrieb"): the settings dialog; OK stores them and
// starts the test operation. True after OK.
bool RunTestOperationDialog(CComp& comp, QWidget* parent);
