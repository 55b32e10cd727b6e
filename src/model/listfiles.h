#pragma once

#include "iostatus.h"
#include "records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr QLatin1StringView SettingsFileName { "varnoke.ini" };
inline constexpr QLatin1StringView BbsListFileName { "bbs.lst" };
inline constexpr QLatin1StringView TypeListFileName { "type.lst" };
inline constexpr QLatin1StringView BindLogFileName { "bindlog.txt" };

// Lines of a list file: a line ends at CR LF or a lone CR; a lone LF stays in the line.
// The file's final line end adds no empty line.
QStringList SplitListLines(const QString &text);

// The parsing phases of LoadStores (no defaults applied; see ApplyDefaults).
void ReadSettingsText(const QString &text, Settings &settings);
void ReadBbsListText(const QString &text, BbsList &list);
void ReadTypeListText(const QString &text, BbsTypeList &list);

// File contents, CP932 with CR LF line ends.
QByteArray SettingsFileBytes(const Settings &settings, double windowTopTwips, double windowLeftTwips);
QByteArray DefaultSettingsFileBytes(
    double windowLeftTwips, double windowTopTwips, const QString &defaultDirectory);
QByteArray BbsListFileBytes(const BbsList &list);
QByteArray TypeListFileBytes(const BbsTypeList &list);
QByteArray DefaultTypeListFileBytes();

// The writers; dir is the program directory. A failure leaves the previous file whole and
// its message names the file.
IoStatus WriteProgramFile(const QString &dir, const QString &name, const QByteArray &bytes);
IoStatus WriteSettingsFile(
    const QString &dir, const Settings &settings, double windowTopTwips, double windowLeftTwips);
IoStatus WriteDefaultSettingsFile(
    const QString &dir, double windowLeftTwips, double windowTopTwips, const QString &defaultDirectory);
IoStatus WriteBbsListFile(const QString &dir, const BbsList &list);
IoStatus WriteTypeListFile(const QString &dir, const BbsTypeList &list);
IoStatus WriteDefaultTypeListFile(const QString &dir);

// Reads varnoke.ini, bbs.lst and type.lst from dir, in this order, each replacing what its
// store held, then applies the defaults. settingsFallback, when not null, stands in for a
// missing varnoke.ini (the headless command never creates that file). A file that exists but
// cannot be read leaves its store as it was, is added to unreadableFiles, and the first such
// failure is returned.
IoStatus LoadStores(const QString &dir, Stores &stores, const QByteArray *settingsFallback = nullptr,
    QStringList *unreadableFiles = nullptr);
