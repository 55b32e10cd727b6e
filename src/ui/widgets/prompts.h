#pragma once

#include <QString>

#include <functional>

class QWidget;

inline constexpr auto ProgramTitle = "Varnoke for Web BBS";

enum class MessageIcon { None, Exclamation };

// Every message box and every hand-over to the desktop goes through here, so that tests
// answer them instead of blocking. An empty caption means the program's title.
class Prompts
{
public:
    virtual ~Prompts() = default;
    virtual void showMessage(QWidget *parent, const QString &text, MessageIcon icon = MessageIcon::None,
        const QString &caption = QString())
        = 0;
    // OK and Cancel; true for OK.
    virtual bool askOkCancel(QWidget *parent, const QString &text, const QString &caption = QString()) = 0;
    // Opens the file (or folder) in the desktop's program for it, a viewer, the browser or the
    // file manager, without waiting for it. failed runs later, on the window's thread, when the
    // desktop could not show it; never once parent is gone.
    virtual void openInViewer(QWidget *parent, const QString &path, std::function<void()> failed) = 0;
};

// The real boxes: QMessageBox with the program's title, no icon unless asked for.
class WidgetPrompts final : public Prompts
{
public:
    void showMessage(QWidget *parent, const QString &text, MessageIcon icon, const QString &caption) override;
    bool askOkCancel(QWidget *parent, const QString &text, const QString &caption) override;
    void openInViewer(QWidget *parent, const QString &path, std::function<void()> failed) override;
};
