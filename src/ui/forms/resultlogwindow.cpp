#include "resultlogwindow.h"

#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window's geometry in twips. The resize rules are measured on the outer frame; a sizable
// tool window's frame takes 120 twips across and 375 down, so on the client area the text box
// is 270 narrower and 705 lower than the window, and the button's top 480 above its bottom.
constexpr double WindowWidth = 5550 - 120;
constexpr double WindowHeight = 2625 - 375;
constexpr double TextLeft = 120;
constexpr double TextTop = 120;
constexpr double TextWidthMargin = 390 - 120;
constexpr double TextHeightMargin = 1080 - 375;
constexpr double ButtonWidth = 1215;
constexpr double ButtonHeight = 375;
constexpr double ButtonTopFromBottom = 855 - 375;

// Bind logs keep CR LF; the box shows one line per line end (a lone CR included).
QString ForDisplay(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The log box with its margins outside the part that draws the text: a line that does not fit
// whole is then clipped away, where the document's own margin would show its top.
class LogBox final : public QPlainTextEdit
{
public:
    explicit LogBox(QWidget *parent)
        : QPlainTextEdit(parent)
    {
        const int margin = int(document()->documentMargin());
        document()->setDocumentMargin(0);
        setViewportMargins(margin, margin, margin, margin);
    }
    int marginsHeight() const { return viewportMargins().top() + viewportMargins().bottom(); }
};

} // namespace

ResultLogWindow::ResultLogWindow(const QString &text, QWidget *opener, QSize size)
    : QDialog(opener)
    , m_text(new LogBox(this))
    , m_ok(new QPushButton(u"O K"_s, this))
{
    setObjectName(u"frmResultLog"_s);
    setWindowTitle(u"結合操作ログ"_s);
    // A tool window: no task-bar entry, no minimise or maximise button, but resizable.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(FormFont());

    m_text->setObjectName(u"txtResultLog"_s);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFont(FixedFont());
    m_text->setBackgroundRole(QPalette::Button);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_text->setPalette(palette);
    m_text->setPlainText(ForDisplay(text));
    // Read-only but still reachable with Tab, so the text can be scrolled and copied.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setTabChangesFocus(true);

    m_ok->setObjectName(u"cmdOK"_s);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // Room for the button and at least one whole line of text, whatever the font.
    const QSize buttonRoom = TwipsSize(this, ButtonWidth + 240, TextHeightMargin);
    setMinimumSize(
        buttonRoom.width(), buttonRoom.height() + qMax(Twips(this, 240), textFrameHeight() + lineHeight()));
    resize((size.isValid() ? size : TwipsSize(this, WindowWidth, WindowHeight)).expandedTo(minimumSize()));
    NameByLabels(this);
    PlaceBelowRight(this, opener);
    m_ok->setFocus();
}

int ResultLogWindow::lineHeight() const { return m_text->fontMetrics().lineSpacing(); }

// What the text box takes beside its lines: its frame, the scroll bar below and the margins.
// Measured once the box is shown; guessed before, from what the style would give.
int ResultLogWindow::textFrameHeight() const
{
    const int margins = static_cast<const LogBox *>(m_text)->marginsHeight();
    if (m_text->isVisible())
        return m_text->height() - m_text->viewport()->height();
    const int scrollBar = m_text->horizontalScrollBar()->sizeHint().height();
    return 2 * m_text->frameWidth() + scrollBar + margins;
}

void ResultLogWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void ResultLogWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    layOut(); // the box's frame and scroll bar are known now
}

void ResultLogWindow::layOut()
{
    const int w = width();
    const int h = height();
    // The box ends below a whole line, so that no line shows cut in half at any dpi.
    const int room = qMax(0, h - Twips(this, TextHeightMargin));
    const int lines = qMax(1, (room - textFrameHeight()) / lineHeight());
    const int textHeight = qMin(room, textFrameHeight() + lines * lineHeight());
    m_text->setGeometry(
        Twips(this, TextLeft), Twips(this, TextTop), qMax(0, w - Twips(this, TextWidthMargin)), textHeight);
    // The button is as tall as the font needs, at least its height in twips.
    const int buttonHeight = qMax(Twips(this, ButtonHeight), m_ok->sizeHint().height());
    m_ok->setGeometry((w - Twips(this, ButtonWidth)) / 2, h - Twips(this, ButtonTopFromBottom),
        qMax(Twips(this, ButtonWidth), m_ok->sizeHint().width()), buttonHeight);
}
