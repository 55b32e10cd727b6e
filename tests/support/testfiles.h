#pragma once

// Small file helpers shared by the tests.

#include <model/cp932.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace fixtures {

// The whole file, or ifUnreadable when it cannot be read. Where a file is expected to be empty,
// pass a marker so that a missing file does not pass for an empty one.
inline QByteArray ReadBytes(const QString &path, const QByteArray &ifUnreadable = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : ifUnreadable;
}

inline QString ReadCp932(const QString &path) { return Cp932::Decode(ReadBytes(path)); }

// True when the file was created (or emptied) and every byte written.
[[nodiscard]] inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// For builders that cannot report a failure: a set-up file that cannot be written stops the run.
inline void WriteCp932(const QString &path, const QString &text)
{
    if (!WriteBytes(path, Cp932::Encode(text)))
        qFatal("cannot write %s", qPrintable(path));
}

// A path in dir that QSaveFile opens but cannot commit to, whoever runs the test (root too): a
// chain of 60 symbolic links ending at a non-empty directory. The system follows at most 40 links,
// so the check QSaveFile makes when it opens finds nothing in the way; QSaveFile then follows the
// chain itself, writes its temporary file beside the directory, and the rename onto it fails.
inline QString UncommittablePath(const QString &dir, const QString &name)
{
    const QString path = dir + u'/' + name;
    QString target = path + u".target"_s;
    if (!QDir().mkpath(target + u"/keep"_s))
        qFatal("cannot make %s", qPrintable(target));
    for (int i = 1; i <= 60; ++i) {
        const QString link = i < 60 ? path + u".link%1"_s.arg(i) : path;
        if (!QFile::link(target, link))
            qFatal("cannot make %s", qPrintable(link));
        target = link;
    }
    return target;
}

#ifdef VARNOKE_REAL_PAGES
// A saved page (or a board's folder) of tests/data/real-pages, by its path below that folder.
// A fixture missing from the checkout stops the test with its name, not with a failed read.
inline QString RealPage(const QString &relative)
{
    const QString path = QString::fromUtf8(VARNOKE_REAL_PAGES) + u'/' + relative;
    if (!QFileInfo::exists(path))
        qFatal(
            "test fixture missing: %s (tests/data/real-pages belongs to the repository)", qPrintable(path));
    return path;
}
#endif

} // namespace fixtures
