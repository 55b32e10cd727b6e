/*
 * Turns lengths given in twips into pixels and uses them, with the forms' two fonts, to size and
 * place dialogs. The scale comes from the vertical logical dpi of the widget's screen, so a
 * conversion depends on where the widget is at the time of the call. MakeFixedDialog settles the
 * size; the placing functions measure the dialog as it then is and move it relative to its opener,
 * doing nothing without one.
 */
#include "formgeometry.h"

#include <ui/logic/placement.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Still null when there is no screen at all, so callers check the result.
const QScreen *ScreenOf(const QWidget *widget)
{
    if (widget) {
        if (const QScreen *screen = widget->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

// The frame's size when the window system has told it, else the widget's own.
QSize FrameSize(const QWidget *widget)
{
    const QSize frame = widget->frameGeometry().size();
    return frame.isValid() && frame.width() >= widget->width() ? frame : widget->size();
}

} // namespace

int TwipsPerPixelOf(const QWidget *widget)
{
    const QScreen *screen = ScreenOf(widget);
    // At 96 dpi, also assumed without a screen, this is 1440 / 96 = 15 twips to a pixel.
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchY() : 96.0);
}

int Twips(const QWidget *widget, double twips) { return TwipsToPixels(twips, TwipsPerPixelOf(widget)); }

QSize TwipsSize(const QWidget *widget, double width, double height)
{
    return { Twips(widget, width), Twips(widget, height) };
}

QRect TwipsRect(const QWidget *widget, double left, double top, double width, double height)
{
    return { Twips(widget, left), Twips(widget, top), Twips(widget, width), Twips(widget, height) };
}

QFont FormFont()
{
    QFont font(u"ＭＳ Ｐゴシック"_s);
    font.setPointSizeF(9.75);
    return font;
}

QFont FixedFont()
{
    QFont font(u"ＭＳ ゴシック"_s);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(9.75);
    return font;
}

void MakeFixedDialog(QDialog *dialog, double widthTwips, double heightTwips)
{
    dialog->setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setModal(true);
    // The font is set before the size is worked out because the layout's minimum depends on it.
    // The layout must already be installed to be counted.
    dialog->setFont(FormFont());
    QSize size = TwipsSize(dialog, widthTwips, heightTwips);
    if (QLayout *layout = dialog->layout())
        size = size.expandedTo(layout->totalMinimumSize());
    dialog->setFixedSize(size);
}

void PlaceBelowRight(QWidget *dialog, const QWidget *opener)
{
    if (!opener)
        return;
    const QScreen *screen = ScreenOf(opener);
    if (!screen)
        return;
    const QRect openerFrame = opener->frameGeometry();
    dialog->move(PlaceBelowRightOf(
        openerFrame.topLeft(), FrameSize(dialog), screen->availableGeometry(), TwipsPerPixelOf(opener)));
}

void PlaceCentred(QWidget *box, const QWidget *opener)
{
    if (!opener)
        return;
    box->move(CentreOn(opener->frameGeometry(), FrameSize(box)));
}
