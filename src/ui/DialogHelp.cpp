/*
 * Wraps a dialog's resource number in a custom event and delivers it synchronously, before
 * ShowDialogHelp returns.
 */
#include "ui/DialogHelp.h"

#include <QCoreApplication>

DialogHelpRequest::DialogHelpRequest(int resource) : QEvent(Kind()), resource_(resource) {}

QEvent::Type DialogHelpRequest::Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
}

void ShowDialogHelp(int resource) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    DialogHelpRequest request(resource);
    // sendEvent takes no ownership, so the request can live on the stack; postEvent would need a
    // heap object.
    QCoreApplication::sendEvent(application, &request);
}
