#include "placement.h"

#include <QList>

#include <cmath>

int TwipsPerPixel(double logicalDpi)
{
    if (logicalDpi <= 0)
        return 15;
    // 1440 / 120 gives 12. The lower limit of 1 matters because TwipsToPixels divides by the
    // result, which a very high dpi would round to 0.
    return qMax(1, int(std::lround(TwipsPerInch / logicalDpi)));
}

int TwipsToPixels(double twips, int twipsPerPixel) { return int(std::lround(twips / twipsPerPixel)); }

double PixelsToTwips(int pixels, int twipsPerPixel) { return double(pixels) * twipsPerPixel; }

QPoint PlaceBelowRightOf(QPoint openerTopLeft, QSize dialogSize, const QRect &screen, int twipsPerPixel)
{
    const QPoint below(openerTopLeft.x() + TwipsToPixels(DialogOffsetRightTwips, twipsPerPixel),
        openerTopLeft.y() + TwipsToPixels(DialogOffsetDownTwips, twipsPerPixel));
    return KeepOnScreen(QRect(below, dialogSize), screen);
}

QPoint CentreOn(const QRect &opener, QSize box)
{
    return { opener.x() + (opener.width() - box.width()) / 2,
        opener.y() + (opener.height() - box.height()) / 2 };
}

QPoint CentreOnScreen(const QRect &screen, QSize window) { return CentreOn(screen, window); }

bool PositionIsVisible(const QRect &window, const QList<QRect> &screens)
{
    // The strip along the top where the title bar lies; a little of it must show.
    constexpr int titleStrip = 20;
    constexpr int minimumVisible = 40;
    const QRect strip(window.x(), window.y(), window.width(), titleStrip);
    for (const QRect &screen : screens) {
        const QRect shown = strip.intersected(screen);
        // Each screen is judged alone: 30 pixels on each of two screens do not add up to 40. A
        // window narrower than 40 must show its whole width.
        if (shown.width() >= qMin(minimumVisible, window.width()) && shown.height() > 0)
            return true;
    }
    return false;
}

QPoint KeepOnScreen(const QRect &window, const QRect &screen)
{
    const int left = qMax(screen.x(), qMin(window.x(), screen.x() + screen.width() - window.width()));
    const int top = qMax(screen.y(), qMin(window.y(), screen.y() + screen.height() - window.height()));
    return { left, top };
}

QPoint PlaceAtStoredPosition(const QRect &window, const QList<QRect> &screens, const QRect &primary)
{
    if (!PositionIsVisible(window, screens))
        return CentreOnScreen(primary, window.size());
    const QRect *best = nullptr;
    qint64 bestArea = -1;
    for (const QRect &screen : screens) {
        const QRect shown = window.intersected(screen);
        const qint64 area = shown.isEmpty() ? 0 : qint64(shown.width()) * shown.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    return KeepOnScreen(window, *best);
}
