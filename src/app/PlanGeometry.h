#pragma once
// Plan rectangles (right and bottom exclusive) as Qt rectangles (right and bottom inclusive).

#include <QRect>

#include "model/PlanDecorations.h"

inline QRect ToQRect(const PlanRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

inline PlanRect ToPlanRect(const QRect& r) {
    return PlanRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}
