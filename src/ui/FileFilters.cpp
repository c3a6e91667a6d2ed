/*
 * Regroups '|'-separated pairs into one string: "A (*.a)|*.a|B (*.b)|*.b||" becomes "A (*.a);;B
 * (*.b)", and an unpaired last piece is dropped.
 */
#include "ui/FileFilters.h"

#include <QStringList>

#include "ui/Controls.h"

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = QStr(filter).split('|', Qt::SkipEmptyParts);
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        out << parts[i].section('(', 0, 0).trimmed() + " (" + parts[i + 1] + ")";
    }
    return out.join(";;");
}
