/*
 * Puts the modal dialogs behind the Pickers interface, so that code holding a Pickers need not
 * know them.
 */
#pragma once

#include <ui/widgets/pickers.h>

class Prompts;

// The real pickers: the program's own file and directory dialogs.
class WidgetPickers final : public Pickers
{
public:
    explicit WidgetPickers(Prompts &prompts)
        : m_prompts(prompts)
    {
    }

    std::optional<QString> pickDirectory(
        QWidget *opener, const QString &startText, const QString &defaultDirectory) override;
    std::optional<QString> pickFile(QWidget *opener, const QString &outputFileName, const QString &title,
        const QString &defaultDirectory) override;

private:
    // Not owned: the Prompts object must outlive this picker, which hands it to each file dialog.
    Prompts &m_prompts;
};
