#include "prompts.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {

QString CaptionOr(const QString &caption)
{
    return caption.isEmpty() ? QString::fromUtf8(ProgramTitle) : caption;
}

// The program's boxes show plain captions on their buttons, whatever the style adds.
void PlainButtons(QMessageBox &box)
{
    for (QAbstractButton *button : box.buttons())
        button->setIcon(QIcon());
}

// Message texts keep CR LF as the dialogs build them; the box wants plain line feeds.
QString ForDisplay(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

void WidgetPrompts::showMessage(
    QWidget *parent, const QString &text, MessageIcon icon, const QString &caption)
{
    QMessageBox box(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
        CaptionOr(caption), ForDisplay(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    PlainButtons(box);
    box.exec();
}

bool WidgetPrompts::askOkCancel(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, CaptionOr(caption), ForDisplay(text),
        QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    PlainButtons(box);
    return box.exec() == QMessageBox::Ok;
}

bool WidgetPrompts::openInViewer(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
