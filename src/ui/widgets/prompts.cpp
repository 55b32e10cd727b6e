#include "prompts.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include <memory>

using namespace Qt::Literals::StringLiterals;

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

void WidgetPrompts::openInViewer(QWidget *parent, const QString &path, std::function<void()> failed)
{
    const QUrl url = QUrl::fromLocalFile(path);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QDesktopServices starts xdg-open detached and reports success whatever it then finds: its
    // exit status is the only word that no program could show the file. Started here so that it is
    // seen, without waiting for it. The path goes as a file URL, so that a name beginning with "-"
    // cannot read as an option.
    auto *opener = new QProcess(parent);
    auto told = std::make_shared<bool>(false);
    const auto fail = [opener, told, failed] {
        if (!*told) {
            *told = true;
            failed();
        }
        opener->deleteLater();
    };
    QObject::connect(
        opener, &QProcess::finished, opener, [opener, fail](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0)
                fail();
            else
                opener->deleteLater();
        });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail();
    });
    // The viewer it starts must not share our input or output.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start(u"xdg-open"_s, { url.toString(QUrl::FullyEncoded) });
#else
    if (!QDesktopServices::openUrl(url))
        QMetaObject::invokeMethod(parent, failed, Qt::QueuedConnection);
#endif
}
