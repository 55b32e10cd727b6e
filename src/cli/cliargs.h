#pragma once

#include <model/records.h>

#include <QIODevice>
#include <QStringList>

#include <optional>

// The arguments after varnoke-cli's command word, read once for every command; each command then
// refuses what it does not take.
struct CliArgs
{
    std::optional<QString> home; // --home DIR or --home=DIR; a later one wins
    bool all = false; // --all
    QStringList names; // the other arguments, and every one after "--"
    QString problem; // the first argument that cannot be read, said for the user; "" when none
};

CliArgs ParseCliArgs(const QStringList &args);

// Decides the program directory (args.home, or the one the program itself uses), checks it is a
// directory and runs PrepareProgramFiles without creating varnoke.ini. On failure writes a clear
// message to err and returns the exit status to use (2 not a directory, 1 a file that cannot be
// read or created); 0 on success.
int OpenCliHome(const CliArgs &args, QString &dir, Stores &stores, QIODevice &err);

// Writes text to a device as UTF-8.
void WriteUtf8(QIODevice &device, const QString &text);
