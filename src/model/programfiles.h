#pragma once

#include "iostatus.h"
#include "records.h"

#include <QString>
#include <QStringList>

// The program directory, decided once at start: the executable's own directory when
// varnoke.ini is there (on Windows also when the directory is writable), otherwise the
// per-user data location.
QString DecideProgramDirectory();

// The same decision for a given executable directory; creates the per-user data location
// when it is chosen and missing.
QString DecideProgramDirectoryFor(const QString &exeDir);

// True when no file of that name exists in dir.
bool ProgramFileMissing(const QString &dir, const QString &name);

// The directory the first-start varnoke.ini names as DefaultDirectory on this system.
QString FirstStartDefaultDirectory();

struct ProgramFilesOptions
{
    // The window creates varnoke.ini at its first start; the headless command knows no
    // screen and never does: it loads the first-start values in memory instead.
    bool createSettingsFile = true;
    double windowLeftTwips = 0; // the centred main window's edges for the first-start file
    double windowTopTwips = 0;
};

// Creates each missing program file in dir (varnoke.ini, bbs.lst, type.lst, bindlog.txt, in
// this order), then LoadStores.
// unreadableFiles receives the list files that exist but could not be read (see LoadStores).
IoStatus PrepareProgramFiles(const QString &dir, Stores &stores, const ProgramFilesOptions &options,
    QStringList *unreadableFiles = nullptr);
