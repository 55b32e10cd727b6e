#pragma once

#include <QString>

// How the engine moves the bind progress bar without knowing about widgets.
class BindProgress
{
public:
    virtual ~BindProgress() = default;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setValue(int value) = 0;
};

// State of one bind command.
struct BindContext
{
    QString ResultLog; // lines end in CR LF
    QString CurrentReadPath; // the file being read, named when a read fails
    BindProgress *progress = nullptr;
    QString JournalPath; // where the serial-file journal goes; empty: kept in memory only

    void appendLine(const QString &line)
    {
        ResultLog += line;
        ResultLog += QLatin1String("\r\n");
    }
    void setProgress(int value)
    {
        if (progress)
            progress->setValue(value);
    }
};
