#include "resultlogwindow.h"

#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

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

} // namespace

ResultLogWindow::ResultLogWindow(const QString &text, QWidget *opener)
    : QDialog(opener)
    , m_text(new QPlainTextEdit(this))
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

    setMinimumSize(TwipsSize(this, ButtonWidth + 240, TextHeightMargin + 240));
    resize(TwipsSize(this, WindowWidth, WindowHeight));
    NameByLabels(this);
    PlaceBelowRight(this, opener);
    m_ok->setFocus();
}

void ResultLogWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_text->setGeometry(Twips(this, TextLeft), Twips(this, TextTop),
        qMax(0, w - Twips(this, TextWidthMargin)), qMax(0, h - Twips(this, TextHeightMargin)));
    // The button is as tall as the font needs, at least its height in twips.
    const int buttonHeight = qMax(Twips(this, ButtonHeight), m_ok->sizeHint().height());
    m_ok->setGeometry((w - Twips(this, ButtonWidth)) / 2, h - Twips(this, ButtonTopFromBottom),
        qMax(Twips(this, ButtonWidth), m_ok->sizeHint().width()), buttonHeight);
}
