/*
 * Draws a slot picture as vector shapes on a small transparent pixmap. SlotPicturePixmap creates
 * the pixmap and the painter, then picks one drawing function, which gets its variant through
 * flags such as upper or below. The coordinates are fixed for a 32 by 32 canvas, so changing
 * kSlotPictureSize alone would crop or misplace the drawings. Each function sets the pen and brush
 * it needs and leaves them changed. As a QPixmap is involved, the application object must exist
 * before the first call.
 */
#include "dialogs/SlotPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

using sensorslots::SlotPicture;

const QColor kInk(60, 60, 60);
const QColor kPressed(40, 110, 200);
// Has the same value as kPressed but is separate: changing one leaves the other as it is.
const QColor kCold(40, 110, 200);
const QColor kWarm(200, 60, 40);

// A rocker seen from the front; the pressed half is filled, a long press gets a clock hand.
void DrawRocker(QPainter& p, bool upper, bool longPress) {
    const QRectF rocker(8, 3, 16, 26);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(rocker, 3, 3);
    // The halves meet at y 16: the upper covers 3 to 16, the lower 16 to 29. The fill is inset by
    // 2 so the outline stays visible, and the dividing line is drawn after it.
    const QRectF half = upper ? QRectF(8, 3, 16, 13) : QRectF(8, 16, 16, 13);
    p.setBrush(kPressed);
    p.drawRoundedRect(half.adjusted(2, 2, -2, -2), 2, 2);
    p.drawLine(QPointF(8, 16), QPointF(24, 16));
    if (!longPress) return;
    // A small clock beside the pressed half.
    const QPointF centre(27, upper ? 9 : 23);
    // The clock spans x 22.5 to 31.5, overlapping the rocker's edge at 24, so it must be painted
    // after the rocker; further right it would be clipped.
    p.setBrush(Qt::white);
    p.setPen(QPen(kInk, 1.2));
    p.drawEllipse(centre, 4.5, 4.5);
    p.drawLine(centre, centre + QPointF(0, -3));
    p.drawLine(centre, centre + QPointF(2.5, 0));
}

// y grows downwards, so an upward arrow has its shaft and head base below the tip. With tip (24,
// 6) the shaft ends at (24, 16); pointing down from (24, 26) it ends at the same point.
void DrawArrow(QPainter& p, QPointF tip, bool up, const QColor& colour) {
    const double d = up ? 1 : -1;
    p.setPen(QPen(colour, 2));
    p.drawLine(tip, tip + QPointF(0, 10 * d));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-4, 5 * d), tip + QPointF(4, 5 * d)}));
}

void DrawThermometer(QPainter& p, bool below) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 3, 7, 20), 3.5, 3.5);
    p.setBrush(below ? kCold : kWarm);
    p.drawEllipse(QPointF(11.5, 25), 5, 5);
    // Both columns end at y 24, inside the bulb, so they join it: 15 + 9 when below, 8 + 16 when
    // above. The fill is still the bulb's colour.
    p.drawRect(QRectF(10, below ? 15 : 8, 3, below ? 9 : 16));
    DrawArrow(p, below ? QPointF(24, 26) : QPointF(24, 6), !below, below ? kCold : kWarm);
}

void DrawDrop(QPainter& p, bool below) {
    QPainterPath drop;
    // Two curves mirrored about x 12 run from the tip down the left side and back up the right,
    // which closes the outline for filling.
    drop.moveTo(12, 4);
    drop.cubicTo(QPointF(4, 16), QPointF(4, 27), QPointF(12, 27));
    drop.cubicTo(QPointF(20, 27), QPointF(20, 16), QPointF(12, 4));
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(below ? QColor(170, 200, 240) : kCold);
    p.drawPath(drop);
    DrawArrow(p, below ? QPointF(25, 26) : QPointF(25, 6), !below, kInk);
}

// The power symbol: a circle broken at the top with a bar for "on", a plain ring for "off".
void DrawPower(QPainter& p, bool on) {
    p.setPen(QPen(on ? QColor(30, 150, 60) : kInk, 2.5));
    p.setBrush(Qt::NoBrush);
    if (on) {
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 120 and sweeping 300 ends at 60, leaving a gap of 60 degrees around the top for the bar.
        p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 4), QPointF(16, 16));
    } else {
        p.drawEllipse(QRectF(6, 6, 20, 20));
    }
}

void DrawNeutral(QPainter& p) {
    p.setPen(QPen(QColor(190, 190, 190), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 6, 20, 20), 3, 3);
}

}  // namespace

QPixmap SlotPicturePixmap(SlotPicture picture) {
    QPixmap pixmap(kSlotPictureSize, kSlotPictureSize);
    // A new pixmap has undefined content, so it is cleared before the painter starts.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // There is no default branch: a picture added to the enum without a case here comes back fully
    // transparent.
    switch (picture) {
        case SlotPicture::ShortUpper:
            DrawRocker(p, true, false);
            break;
        case SlotPicture::LongUpper:
            DrawRocker(p, true, true);
            break;
        case SlotPicture::ShortLower:
            DrawRocker(p, false, false);
            break;
        case SlotPicture::LongLower:
            DrawRocker(p, false, true);
            break;
        case SlotPicture::BelowTemperature:
            DrawThermometer(p, true);
            break;
        case SlotPicture::AboveTemperature:
            DrawThermometer(p, false);
            break;
        case SlotPicture::BelowHumidity:
            DrawDrop(p, true);
            break;
        case SlotPicture::AboveHumidity:
            DrawDrop(p, false);
            break;
        case SlotPicture::SwitchOn:
            DrawPower(p, true);
            break;
        case SlotPicture::SwitchOff:
            DrawPower(p, false);
            break;
        case SlotPicture::Neutral:
            DrawNeutral(p);
            break;
    }
    return pixmap;
}
