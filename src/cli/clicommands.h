#pragma once

#include <model/records.h>

#include <QIODevice>
#include <QStringList>

// The headless command. args excludes the program name; out and err receive UTF-8.
// Returns the exit status: 0 success, 1 a board or the log failed, 2 a usage error.
int RunCli(const QStringList &args, QIODevice &out, QIODevice &err);

// Parses nothing: given --home's value (or null for the default), decides the directory, checks it is a
// directory, runs PrepareProgramFiles (createSettingsFile=false). On failure writes a clear message to err
// and returns the exit status to use (2 not a directory, 1 a file that cannot be read/created); 0 on success.
int OpenCliHome(const QString *home, QString &dir, Stores &stores, QIODevice &err);

// Writes text to a device as UTF-8.
void WriteUtf8(QIODevice &device, const QString &text);
