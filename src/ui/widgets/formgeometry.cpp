#include "formgeometry.h"

#include <ui/logic/placement.h>

#include <QDialog>
#include <QEvent>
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

// Watches one window until its frame is known, then keeps that frame on the screen once.
class FrameWatch final : public QObject
{
public:
    explicit FrameWatch(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(u"frameWatch"_s);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != m_window || (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show))
            return false;
        const QRect frame = m_window->frameGeometry();
        if (!m_window->isVisible() || frame == m_window->geometry())
            return false; // not framed yet
        if (const QScreen *screen = ScreenOf(m_window)) {
            const QPoint onScreen = KeepOnScreen(frame, screen->availableGeometry());
            if (onScreen != frame.topLeft())
                m_window->move(onScreen);
        }
        deleteLater();
        m_window->removeEventFilter(this);
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void KeepFrameOnScreen(QWidget *window)
{
    if (window && !window->findChild<QObject *>(u"frameWatch"_s, Qt::FindDirectChildrenOnly))
        new FrameWatch(window);
}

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
    // Where the first is missing, fontconfig would draw the Latin letters in a font of their
    // own, whose lines are lower than those holding Japanese: the Japanese Gothic is named next,
    // so that every line has one height and the log window ends below a whole line.
    QFont font;
    font.setFamilies({ u"ＭＳ ゴシック"_s, u"Noto Sans Mono CJK JP"_s });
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
    KeepFrameOnScreen(dialog);
}

void PlaceCentred(QWidget *box, const QWidget *opener)
{
    if (!opener)
        return;
    box->move(CentreOn(opener->frameGeometry(), FrameSize(box)));
}
