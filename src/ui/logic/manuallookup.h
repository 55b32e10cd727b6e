#pragma once

#include <QString>
#include <QStringList>

// Where the help menu looks for the manual (varnoke.txt), in this order:
// - the program directory: a portable copy, or a manual the user put there;
// - the data locations, per user first (share/varnoke of each XDG data directory), where an
//   installation under /usr or /usr/local keeps it;
// - the installation's own data and documentation folders, found from executableDir, for an
//   installation under a prefix that the data locations do not list.
QStringList ManualCandidates(const QString &programDir, const QString &executableDir);

// The first candidate that is a file; empty when there is none.
QString FindManual(const QString &programDir, const QString &executableDir);
