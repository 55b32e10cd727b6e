#pragma once

#include <bind/bindcontext.h>

#include <QIODevice>
#include <QStringList>

// True when device writes to a terminal (stderr run from a shell, say); false for a pipe, a
// file, a buffer.
bool WritesToTerminal(const QIODevice &device);

// A bind's progress as one line per board on a terminal: the line of the board being bound is
// rewritten in place ("\r") as the bar moves, and ends when the next board starts or the bind
// ends. The engine gives each board 100 steps, in the order of boardNames.
class TerminalProgress final : public BindProgress
{
public:
    TerminalProgress(QIODevice &device, QStringList boardNames);
    ~TerminalProgress() override;
    Q_DISABLE_COPY_MOVE(TerminalProgress)

    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    // Ends the open line; called by the destructor too.
    void finish();

private:
    void write(const QString &text);

    QIODevice &m_device;
    QStringList m_names;
    int m_board = -1; // the board whose line is open, counted from 0; -1: none
    int m_percent = -1; // what that line shows
};
