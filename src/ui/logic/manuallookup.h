#pragma once

#include <QString>
#include <QStringList>

// Where the help menu looks for the manual (varnoke.txt), in this order:
// - the program directory: a portable copy, or a manual the user put there;
// - the data locations, per user first (share/varnoke of each XDG data directory), where an
//   installation under /usr or /usr/local keeps it;
// - the installation's own data and documentation folders, found from executableDir, for an
//   installation under a prefix that the data locations do not list;
// - for a program started where it was built (scripts/run.sh), the manual of the source tree it
//   was built from.

// The folder the build puts the executables in and the manual of its source tree.
struct BuildTree
{
    QString executableDir;
    QString manual;
};
BuildTree BuiltIn();

QStringList ManualCandidates(
    const QString &programDir, const QString &executableDir, const BuildTree &build = BuiltIn());

// The first candidate that is a file; empty when there is none.
QString FindManual(
    const QString &programDir, const QString &executableDir, const BuildTree &build = BuiltIn());
