#pragma once
// A dialog's help button asks for the help topic of the dialog's resource number. The request
// goes to the application object as an event, so that the windows need not know the application,
// which knows the help file and its viewer. While no application runs (a window tested alone)
// nobody answers.

#include <QEvent>

class DialogHelpRequest : public QEvent {
public:
    explicit DialogHelpRequest(int resource);
    // The event type, registered with Qt at its first use.
    static QEvent::Type Kind();
    int Resource() const { return resource_; }

private:
    int resource_;
};

// Asks the application for the help topic of the dialog resource.
void ShowDialogHelp(int resource);
