#include "widgetpickers.h"

#include "dirnamedialog.h"
#include "filenamedialog.h"

#include <QDir>

std::optional<QString> WidgetPickers::pickDirectory(
    QWidget *opener, const QString &startText, const QString &defaultDirectory)
{
    DirNameDialog dialog(opener, startText, defaultDirectory);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The boxes show a path as the system's users write it: with "\" on Windows.
    return QDir::toNativeSeparators(dialog.chosenDirectory());
}

std::optional<QString> WidgetPickers::pickFile(
    QWidget *opener, const QString &outputFileName, const QString &title, const QString &defaultDirectory)
{
    FileNameDialog dialog(opener, m_prompts, outputFileName, title, defaultDirectory);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.chosenPath());
}
