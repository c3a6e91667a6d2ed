#pragma once
// What a picture of a window shows that a user would see go wrong: a window that draws nothing
// of its own, a text cut off by its control, a field outside the window.

#include <QString>

class QWidget;

// The window draws something an empty window of its size and colours does not; every label's,
// button's and fixed column's text has its width in its control; every field outside the window's
// scrolling parts lies inside it. With ZK_SNAPSHOT_DIR set the picture is also saved there as
// `name`.png, to be looked at.
void ExpectRendered(QWidget& window, const QString& name);

// Each part of it alone.
void ExpectDrawsMoreThanAnEmptyWindow(QWidget& window, const QString& name);
void ExpectTextsShownWhole(const QWidget& window, const QString& name);
void ExpectFieldsInside(const QWidget& window, const QString& name);
