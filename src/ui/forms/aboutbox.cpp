/*
 * Builds the About box and the small thank-you box that it can open. The constructor puts the head
 * from MakeHead() above the name line and two read-only value boxes, and installs the dialog as
 * event filter on the URL box. When Ctrl+C arrives there with the whole text selected,
 * eventFilter() copies it and calls showThanks(), which runs ThanksBox modally. Accepting that box
 * accepts the About box as well.
 */
#include "aboutbox.h"

#include <model/version.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/programicon.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// There is no e-mail address to give; the home-page box says there is none yet rather than
// show an address that does not exist.
const QString Copyright = u"Copyright (C) 2026 The Varnoke project"_s;
const QString EmailAddress;
const QString HomePage = u"（ホームページは準備中です）"_s;

QFont TitleFont(bool italic)
{
    QFont font = FormFont();
    font.setPointSizeF(12);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

QFont ArialFont(double points)
{
    QFont font(u"Arial"_s);
    // Where Arial is not installed, the hint makes Qt look for another sans-serif family.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    return label;
}

// A read-only box that looks like a label while its text can still be selected and copied.
QLineEdit *MakeValueBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFont(ArialFont(9));
    QPalette palette = box->palette();
    // A line edit paints its background with Base; the Button colour, together with the missing
    // frame, makes it blend into the dialog.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box->setPalette(palette);
    // Text given to the constructor leaves the cursor at its end, and a text wider than the box
    // would then show its tail. Position 0 shows the beginning.
    box->setCursorPosition(0);
    return box;
}

// The icon, the program's name in dark blue and the version, laid out.
QGridLayout *MakeHead(QWidget *box)
{
    auto *image = new QLabel(box);
    image->setObjectName(u"Image1"_s);
    image->setPixmap(ProgramIcon().pixmap(32, 32));
    image->setFixedSize(32, 32);

    const QColor darkBlue(0, 0, 128);
    QLabel *title = MakeLabel(box, "lblTitle", u"Varnoke"_s, TitleFont(false));
    QLabel *title2 = MakeLabel(box, "lblTitle_2", u"for Web BBS"_s, TitleFont(true));
    for (QLabel *label : { title, title2 }) {
        QPalette palette = label->palette();
        // WindowText is the role a label draws its text with, so only the letters change colour.
        palette.setColor(QPalette::WindowText, darkBlue);
        label->setPalette(palette);
    }
    QLabel *version
        = MakeLabel(box, "lblVersion", u"Version "_s + QLatin1String(VarnokeVersion), ArialFont(9.75));

    auto *titles = new QHBoxLayout;
    titles->addWidget(title);
    titles->addWidget(title2);
    titles->addStretch();
    auto *head = new QGridLayout;
    // The icon spans both rows of column 0; column 1 holds the titles in row 0 and the version
    // below them.
    head->addWidget(image, 0, 0, 2, 1, Qt::AlignTop);
    head->addLayout(titles, 0, 1);
    head->addWidget(version, 1, 1, Qt::AlignRight);
    return head;
}

} // namespace

AboutBox::AboutBox(QWidget *opener)
    : QDialog(opener)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"About"_s);

    QGridLayout *head = MakeHead(this);
    QLabel *name = MakeLabel(this, "lblName", Copyright, ArialFont(9.75));
    QLabel *emailLabel = MakeLabel(this, "lblEmail", u"e-mail:"_s, ArialFont(9.75));
    QLineEdit *email = MakeValueBox(this, "txtEmailAddress", EmailAddress);
    QLabel *urlLabel = MakeLabel(this, "lblURL", u"URL:"_s, ArialFont(9.75));
    m_url = MakeValueBox(this, "txtURL", HomePage);
    emailLabel->setBuddy(email);
    urlLabel->setBuddy(m_url);
    // The filter sees a key press before the box does. Without it the box would handle Ctrl+C
    // itself and showThanks() would not be reached from the keyboard.
    m_url->installEventFilter(this);

    auto *ok = new QPushButton(u"O K"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *contact = new QGridLayout;
    contact->addWidget(emailLabel, 0, 0);
    contact->addWidget(email, 0, 1);
    contact->addWidget(urlLabel, 1, 0);
    contact->addWidget(m_url, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(name);
    layout->addLayout(contact);
    layout->addStretch();
    layout->addLayout(buttons);

    MakeFixedDialog(this, 4095, 2580);
    setWindowIcon(ProgramIcon());
    PlaceCentred(this, opener);
    // Otherwise the focus would start in the e-mail box, the first control created that accepts
    // it.
    ok->setFocus();
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_url && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag only tells where a key sits, so it is masked out before the modifiers
        // are compared with Ctrl alone.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Ctrl alone with C, the whole address selected: the copy goes ahead, then the thanks.
        if (key->key() == Qt::Key_C && modifiers == Qt::ControlModifier
            && m_url->selectedText().size() == m_url->text().size()) {
            // Comparing lengths is enough because a selection is part of the text: for the 14
            // characters of HomePage, 14 selected lead here, while with 13 the event goes on to
            // the box, which copies them as usual. Returning true below ends the event, so the box
            // does not copy a second time.
            m_url->copy();
            showThanks();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::showThanks()
{
    // exec() returns once the box is closed. Its O K gives Accepted and closes the About box too;
    // Esc or the window's close button gives Rejected and leaves the About box open.
    ThanksBox thanks(this);
    if (thanks.exec() == QDialog::Accepted)
        accept();
}

ThanksBox::ThanksBox(QWidget *opener)
    : QDialog(opener)
{
    setObjectName(u"frmThanks"_s);
    setWindowTitle(u"ありがとうございます"_s);
    auto *line1 = new QLabel(u"ホームページへのご来場、"_s, this);
    line1->setObjectName(u"Label1"_s);
    auto *line2 = new QLabel(u"お待ちしております。（＾＾"_s, this);
    line2->setObjectName(u"Label2"_s);
    auto *ok = new QPushButton(u"O K"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(line1);
    layout->addWidget(line2);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    MakeFixedDialog(this, 2640, 1410);
    PlaceCentred(this, opener);
}
