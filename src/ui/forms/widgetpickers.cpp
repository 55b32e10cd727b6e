/*
 * Runs each dialog on the stack until the user closes it and turns the outcome into an optional:
 * the chosen text, or nullopt.
 */
#include "widgetpickers.h"

#include "dirnamedialog.h"
#include "filenamedialog.h"

std::optional<QString> WidgetPickers::pickDirectory(
    QWidget *opener, const QString &startText, const QString &defaultDirectory)
{
    DirNameDialog dialog(opener, startText, defaultDirectory);
    // Closing the window or pressing Escape is a rejection too, so it ends here like Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenDirectory();
}

std::optional<QString> WidgetPickers::pickFile(
    QWidget *opener, const QString &outputFileName, const QString &title, const QString &defaultDirectory)
{
    FileNameDialog dialog(opener, m_prompts, outputFileName, title, defaultDirectory);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenPath();
}
