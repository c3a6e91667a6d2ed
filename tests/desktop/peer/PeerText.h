#pragma once
// The long text the desktop tests' second program copies: lines of letters every project file
// keeps, digits and umlauts, `bytes` long in UTF-8. Both programs build it, so that the tests know
// what was copied without asking the clipboard they test.

#include <QByteArray>

inline QByteArray PeerLongText(qsizetype bytes) {
    const QByteArray line =
        "Zeile Flur Licht \xc3\xa4\xc3\xb6\xc3\xbc 0123456789 abcdefghijklmnopqrstuvwxyz\n";
    QByteArray text;
    text.reserve(bytes + line.size());
    while (text.size() + line.size() <= bytes) text += line;
    text += QByteArray(bytes - text.size(), 'x');
    return text;
}
