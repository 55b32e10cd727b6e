#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window arithmetic in twips (1/1440 inch) and pixels, free of widgets so that it can be
// tested on its own.

inline constexpr int TwipsPerInch = 1440;
// Where a dialog opens relative to its opener's top-left corner.
inline constexpr int DialogOffsetDownTwips = 600;
inline constexpr int DialogOffsetRightTwips = 800;

// Whole twips per pixel at a screen's logical dots per inch (15 at 96 dpi, 10 at 144 dpi).
int TwipsPerPixel(double logicalDpi);

int TwipsToPixels(double twips, int twipsPerPixel);
double PixelsToTwips(int pixels, int twipsPerPixel);

// The top-left corner of a dialog of the given size opened from an opener whose top-left
// corner is openerTopLeft: 600 twips below and 800 right of it, then moved up or left so
// that its bottom and right edges stay on the screen. Top and left are not corrected.
QPoint PlaceBelowRightOf(QPoint openerTopLeft, QSize dialogSize, const QRect &screen, int twipsPerPixel);

// The top-left corner of box centred on the opener's frame.
QPoint CentreOn(const QRect &opener, QSize box);

// The top-left corner of a window centred on the screen.
QPoint CentreOnScreen(const QRect &screen, QSize window);

// A stored position is usable when enough of the window's title bar would lie on one of
// the screens for the user to see it and drag it.
bool PositionIsVisible(const QRect &window, const QList<QRect> &screens);
