#pragma once
// The service tools' windows as the document and the plan open them.

class CComp;
class CZinkoDoc;
class QWidget;
struct ProgramServices;

// Makes the message monitor the window of the document's "Aufzeichnen..." and the transceiver
// settings the dialog of its "Gateway RF Settings..." in the services, owned by `parent`.
void InstallToolDialogs(ProgramServices& services, QWidget* parent);

// Test operation of one component ("Testbetrieb"): the settings dialog; OK stores them and
// starts the test operation. True after OK.
bool RunTestOperationDialog(CComp& comp, QWidget* parent);
