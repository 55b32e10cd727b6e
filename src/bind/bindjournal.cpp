#include "bindjournal.h"

#include <model/pathcheck.h>
#include <model/readfile.h>
#include <model/savefile.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// The digest of a regular file's bytes; empty when it cannot be read (or is not a regular file).
QByteArray DigestOfFile(const QString &path)
{
    const FileBytes read = ReadFileBytes(path);
    return read.status ? SerialJournal::digestOf(read.bytes) : QByteArray();
}

SerialJournal::Page PageNow(const QString &path)
{
    const QFileInfo info(path);
    if (KindOfPath(path) != PathKind::RegularFile)
        return { path, -1, -1 };
    return { path, info.size(), info.lastModified().toMSecsSinceEpoch() };
}

void NameLines(BindContext &ctx, const QStringList &paths)
{
    for (const QString &path : paths)
        ctx.appendLine(u"　　　　連番ファイル名　："_s + path);
}

} // namespace

SerialJournal::SerialJournal(
    const QString &journalPath, const QString &outputFile, const QStringList &pagePaths)
    : m_journalPath(journalPath)
    , m_outputFile(outputFile)
    , m_pagePaths(pagePaths)
{
}

QByteArray SerialJournal::digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, DigestAlgorithm).toHex();
}

IoStatus SerialJournal::record(const QList<Serial> &serials, const QByteArray &outputAfter)
{
    m_outputBefore = DigestOfFile(m_outputFile);
    m_pages.clear();
    m_pages.reserve(m_pagePaths.size());
    for (const QString &page : std::as_const(m_pagePaths))
        m_pages.append(PageNow(page));
    m_serials = serials;
    m_outputAfter = outputAfter;
    return save();
}

IoStatus SerialJournal::shorten(qsizetype written, const QByteArray &outputAfter)
{
    m_serials.resize(std::min(written, m_serials.size()));
    m_outputAfter = outputAfter;
    return save();
}

void SerialJournal::finish()
{
    if (m_saved)
        QFile::remove(m_journalPath);
    m_saved = false;
}

void SerialJournal::undo(BindContext &ctx)
{
    if (m_serials.isEmpty())
        return;
    removeSerials(ctx, false,
        u"　★出力ファイルを書き出せなかったため、この結合で作成した連番ファイルを削除しました。"_s);
    finish();
}

IoStatus SerialJournal::save()
{
    if (m_journalPath.isEmpty())
        return IoStatus::success();
    // Only this bind's own journal is ever replaced. Anything else there (a journal left behind, a
    // directory, a FIFO) stays as it is, and no serial file is written.
    if (!m_saved && KindOfPath(m_journalPath) != PathKind::Absent) {
        const QString reason = KindOfPath(m_journalPath) == PathKind::RegularFile
            ? u"以前の結合のジャーナルファイルが残っています"_s
            : NotRegularReason(m_journalPath);
        return IoStatus::failure(
            IoStatus::Code::CannotWrite, u"%1 を書き込めませんでした（%2）。"_s.arg(m_journalPath, reason));
    }
    QJsonArray serials;
    for (const Serial &s : std::as_const(m_serials))
        serials.append(QJsonObject { { u"path"_s, s.path }, { u"sha256"_s, QString::fromLatin1(s.digest) } });
    QJsonArray pages;
    for (const Page &p : std::as_const(m_pages))
        pages.append(
            QJsonObject { { u"path"_s, p.path }, { u"size"_s, p.size }, { u"modified"_s, p.modifiedMs } });
    const QJsonObject journal { { u"output"_s, m_outputFile },
        { u"outputBefore"_s, QString::fromLatin1(m_outputBefore) },
        { u"outputAfter"_s, QString::fromLatin1(m_outputAfter) }, { u"pages"_s, pages },
        { u"serials"_s, serials } };
    const IoStatus status
        = WriteFileAtomically(m_journalPath, QJsonDocument(journal).toJson(QJsonDocument::Compact));
    if (status)
        m_saved = true;
    return status;
}

void SerialJournal::removeSerials(BindContext &ctx, bool afterCrash, const QString &heading) const
{
    const QByteArray outputNow = DigestOfFile(m_outputFile);
    // The output file was written after all: the serial files hold the articles it gave up.
    if (!m_outputAfter.isEmpty() && outputNow == m_outputAfter)
        return;

    QList<const Serial *> candidates;
    QSet<QString> seen;
    for (const Serial &s : m_serials) {
        if (KindOfPath(s.path) == PathKind::Absent || seen.contains(s.path))
            continue;
        seen.insert(s.path);
        candidates << &s;
    }
    if (candidates.isEmpty())
        return;

    // Right after a failed write the old output file and the pages are known to stand; after a
    // crash, they must be seen to.
    bool sourcesStand = !afterCrash || (!m_outputBefore.isEmpty() && outputNow == m_outputBefore);
    if (afterCrash) {
        for (const Page &p : m_pages) {
            const Page now = PageNow(p.path);
            sourcesStand = sourcesStand && now.size == p.size && now.modifiedMs == p.modifiedMs;
        }
    }
    QStringList removed;
    QStringList kept;
    for (const Serial *s : std::as_const(candidates)) {
        if (sourcesStand && DigestOfFile(s->path) == s->digest && QFile::remove(s->path))
            removed << s->path;
        else
            kept << s->path;
    }
    if (!removed.isEmpty()) {
        ctx.appendLine(heading);
        NameLines(ctx, removed);
    }
    if (!kept.isEmpty()) {
        // Removing them could lose articles; keeping them can only double some.
        ctx.appendLine(u"　★中断された結合が作成した連番ファイルのうち、次のファイルは、"
                       "記事がほかに残っているか確かめられないため、削除しませんでした。"_s);
        NameLines(ctx, kept);
    }
    ctx.appendLine(QString());
}

void RecoverInterruptedBind(BindContext &ctx, const QString &journalPath)
{
    // The program writes its journal as a regular file. Anything else there is none of its own
    // and is left alone; a board that needs to write a journal there says so.
    if (KindOfPath(journalPath) != PathKind::RegularFile)
        return;
    const FileBytes read = ReadFileBytes(journalPath);
    const QJsonObject object = QJsonDocument::fromJson(read.bytes).object();
    SerialJournal journal;
    journal.m_outputFile = object.value(u"output"_s).toString();
    journal.m_outputBefore = object.value(u"outputBefore"_s).toString().toLatin1();
    journal.m_outputAfter = object.value(u"outputAfter"_s).toString().toLatin1();
    for (const QJsonValue &v : object.value(u"pages"_s).toArray()) {
        const QJsonObject p = v.toObject();
        journal.m_pages.append({ p.value(u"path"_s).toString(), qint64(p.value(u"size"_s).toDouble(-1)),
            qint64(p.value(u"modified"_s).toDouble(-1)) });
    }
    for (const QJsonValue &v : object.value(u"serials"_s).toArray()) {
        const QJsonObject s = v.toObject();
        journal.m_serials.append(
            { s.value(u"path"_s).toString(), s.value(u"sha256"_s).toString().toLatin1() });
    }
    journal.removeSerials(ctx, true,
        u"　★中断された結合が作成した連番ファイルを削除しました（記事は出力ファイルと入力ファイルに残っています）。"_s);
    QFile::remove(journalPath);
}
