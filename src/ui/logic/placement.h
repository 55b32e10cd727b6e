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
// that its bottom and right edges stay on the screen, and never so far that its title bar
// leaves the screen's top or left edge (a dialog larger than the screen).
QPoint PlaceBelowRightOf(QPoint openerTopLeft, QSize dialogSize, const QRect &screen, int twipsPerPixel);

// The top-left corner of box centred on the opener's frame.
QPoint CentreOn(const QRect &opener, QSize box);

// The top-left corner of a window centred on the screen.
QPoint CentreOnScreen(const QRect &screen, QSize window);

// A stored position is usable when enough of the window's title bar would lie on one of
// the screens for the user to see it and drag it.
bool PositionIsVisible(const QRect &window, const QList<QRect> &screens);

// The top-left corner that keeps window wholly on screen, moved as little as it can; one larger
// than the screen starts at its top-left corner.
QPoint KeepOnScreen(const QRect &window, const QRect &screen);

// Where the main window opens at a stored position (window: that position with its size): there,
// pulled onto the screen it lies most on, so that a position stored at another dpi or on a
// larger screen leaves no part of it off the screen; centred on primary when it would not be
// seen at all (a monitor since unplugged).
QPoint PlaceAtStoredPosition(const QRect &window, const QList<QRect> &screens, const QRect &primary);
