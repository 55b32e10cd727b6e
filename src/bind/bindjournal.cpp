#include "bindjournal.h"

#include "serialnames.h"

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

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 DigestBatchBytes = 1024 * 1024;

// The journal's keys, as it is written and read back.
const QString OutputKey = u"output"_s;
const QString OutputBeforeKey = u"outputBefore"_s;
const QString OutputAfterKey = u"outputAfter"_s;
const QString PagesKey = u"pages"_s;
const QString SerialsKey = u"serials"_s;
const QString PathKey = u"path"_s; // of a page and of a serial file
const QString SizeKey = u"size"_s;
const QString ModifiedKey = u"modified"_s;
const QString DigestKey = u"sha256"_s;

// The digest of a regular file's bytes, read a batch at a time, or why it cannot be read.
Result<QByteArray> DigestOfFile(const QString &path)
{
    if (KindOfPath(path) != PathKind::RegularFile)
        return ReadFailure(IoStatus::Code::CannotOpen, path, NotRegularReason(path));
    QCryptographicHash hash(SerialJournal::DigestAlgorithm);
    const IoStatus read = ReadFileInBatches(
        path, DigestBatchBytes, [](qint64) {}, [&hash](QByteArrayView batch) { hash.addData(batch); });
    if (!read)
        return read;
    return hash.result().toHex();
}

// Whether the file can be read and has that digest.
bool HasDigest(const Result<QByteArray> &digest, const QByteArray &expected)
{
    return digest && !expected.isEmpty() && *digest == expected;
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

// The file lies beside the journal's output file under a name that a registered board with
// that output file gives its serial files.
bool IsBoardsSerialFile(const QString &path, const QString &outputFile, const BbsList &boards)
{
    for (const BbsRecord &b : boards) {
        if (b.OutputFileName == outputFile && IsSerialFileName(path, outputFile, b.SerialNameRule))
            return true;
    }
    return false;
}

// A digest as the journal writes it: 64 hex digits; an output digest may also be empty (a
// journal left by a bind killed before it knew the output file's new bytes).
bool IsDigestText(const QJsonValue &value, bool mayBeEmpty)
{
    if (!value.isString())
        return false;
    const QString text = value.toString();
    if (text.isEmpty())
        return mayBeEmpty;
    return text.size() == 64 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// What the journal's bytes say, or (the status's message) why they cannot be taken at their word.
Result<QJsonObject> ParseJournal(const QByteArray &bytes)
{
    const IoStatus damaged = IoStatus::failure(u"内容が壊れています"_s);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return damaged;
    const QJsonObject object = doc.object();
    if (!object.value(OutputKey).isString() || object.value(OutputKey).toString().isEmpty()
        || !IsDigestText(object.value(OutputBeforeKey), true)
        || !IsDigestText(object.value(OutputAfterKey), true) || !object.value(PagesKey).isArray()
        || !object.value(SerialsKey).isArray())
        return damaged;
    for (const QJsonValue v : object.value(PagesKey).toArray()) {
        const QJsonObject p = v.toObject();
        if (!v.isObject() || !p.value(PathKey).isString() || !p.value(SizeKey).isDouble()
            || !p.value(ModifiedKey).isDouble())
            return damaged;
    }
    for (const QJsonValue v : object.value(SerialsKey).toArray()) {
        const QJsonObject s = v.toObject();
        if (!v.isObject() || !s.value(PathKey).isString() || s.value(PathKey).toString().isEmpty()
            || !IsDigestText(s.value(DigestKey), false))
            return damaged;
    }
    return object;
}

// The journal's bytes, read only when it is no larger than a journal can be. A failure's message
// is the reason alone, for the lines that name the journal.
Result<QByteArray> ReadJournalBytes(const QString &path)
{
    const IoStatus unreadable = IoStatus::failure(IoStatus::Code::CannotOpen, u"ファイルを読み込めません"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable;
    // The length is taken from the open file: what is read is bounded by it.
    const qint64 length = file.size();
    if (length > MaxJournalBytes)
        return IoStatus::failure(u"ファイルが大きすぎます"_s);
    QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        return unreadable;
    return bytes;
}

// A journal that outlived its bind: the next bind command reads it again and removes it; until
// then no board can write serial files.
void JournalNotRemovedLines(BindContext &ctx, const QString &heading, const IoStatus &status)
{
    ctx.appendToClosedBlock(heading);
    ctx.appendToClosedBlock(u"　　　　"_s + status.message);
}

// A journal that cannot be read is kept, under a name of its own beside it, and nothing is
// removed on its word: the serial files it named may hold articles that are in the output file
// too, which can only double them. Its lines say so.
void SetJournalAside(BindContext &ctx, const QString &journalPath, const QString &why)
{
    QString aside;
    for (int i = 1; i <= 100 && aside.isEmpty(); ++i) {
        const QString candidate = journalPath + u".damaged"_s + (i == 1 ? QString() : QString::number(i));
        if (KindOfPath(candidate) == PathKind::Absent && QFile::rename(journalPath, candidate))
            aside = candidate;
    }
    if (aside.isEmpty()) {
        // It stays where it is: the boards that would write a journal there say so in turn.
        ctx.appendLine(
            u"　★中断された結合のジャーナルファイルを読み取れず、名前を変えることもできませんでした（%1）。"_s
                .arg(why));
        ctx.appendLine(u"　　　　ジャーナル名　　："_s + journalPath);
    } else {
        ctx.appendLine(
            u"　★中断された結合のジャーナルファイルを読み取れないため、名前を変えて残しました（%1）。"_s.arg(
                why));
        ctx.appendLine(u"　　　　ジャーナル名　　："_s + aside);
    }
    ctx.appendLine(
        u"　★中断された結合が作成した連番ファイルがあれば、出力ファイルにも残っている記事を含んでいる可能性があります。"_s);
    ctx.appendLine(QString());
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
    // An output file that cannot be read is recorded without a digest: after a crash nothing is
    // then removed on the journal's word.
    m_outputBefore = DigestOfFile(m_outputFile).valueOr(QByteArray());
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

void SerialJournal::finish(BindContext &ctx)
{
    if (!m_saved)
        return;
    m_saved = false;
    if (const IoStatus removed = RemoveFile(m_journalPath); !removed)
        JournalNotRemovedLines(ctx, u"　★結合を終えたジャーナルファイルを削除できませんでした。"_s, removed);
}

void SerialJournal::undo(BindContext &ctx)
{
    if (m_serials.isEmpty())
        return;
    removeSerials(ctx, nullptr,
        u"　★出力ファイルを書き出せなかったため、この結合で作成した連番ファイルを削除しました。"_s);
    finish(ctx);
}

IoStatus SerialJournal::save()
{
    if (m_journalPath.isEmpty())
        return IoStatus::success();
    // Only this bind's own journal is ever replaced. Anything else there (a journal that could
    // not be set aside, a directory, a FIFO) stays as it is, and no serial file is written.
    if (!m_saved && KindOfPath(m_journalPath) != PathKind::Absent) {
        const QString reason = KindOfPath(m_journalPath) == PathKind::RegularFile
            ? u"以前の結合のジャーナルファイルが残っています"_s
            : NotRegularReason(m_journalPath);
        return IoStatus::failure(
            IoStatus::Code::CannotWrite, u"%1 を書き込めませんでした（%2）。"_s.arg(m_journalPath, reason));
    }
    QJsonArray serials;
    for (const Serial &s : std::as_const(m_serials))
        serials.append(QJsonObject { { PathKey, s.path }, { DigestKey, QString::fromLatin1(s.digest) } });
    QJsonArray pages;
    for (const Page &p : std::as_const(m_pages))
        pages.append(QJsonObject { { PathKey, p.path }, { SizeKey, p.size }, { ModifiedKey, p.modifiedMs } });
    const QJsonObject journal { { OutputKey, m_outputFile },
        { OutputBeforeKey, QString::fromLatin1(m_outputBefore) },
        { OutputAfterKey, QString::fromLatin1(m_outputAfter) }, { PagesKey, pages },
        { SerialsKey, serials } };
    const IoStatus status
        = WriteFileAtomically(m_journalPath, QJsonDocument(journal).toJson(QJsonDocument::Compact));
    if (status)
        m_saved = true;
    return status;
}

namespace {

// What became of the serial files an interrupted bind made.
struct SerialRemoval
{
    QStringList removed;
    QStringList kept;
    QStringList foreign;
    QList<IoStatus> notRemoved;
};

void TellRemoval(BindContext &ctx, const QString &heading, const SerialRemoval &r)
{
    if (!r.removed.isEmpty()) {
        ctx.appendLine(heading);
        NameLines(ctx, r.removed);
    }
    if (!r.kept.isEmpty()) {
        // Removing them could lose articles; keeping them can only double some.
        ctx.appendLine(u"　★中断された結合が作成した連番ファイルのうち、次のファイルは、"
                       "記事がほかに残っているか確かめられないため、削除しませんでした。"_s);
        NameLines(ctx, r.kept);
    }
    if (!r.foreign.isEmpty()) {
        ctx.appendLine(u"　★ジャーナルファイルに書かれた次のファイルは、登録された BBS の連番ファイル"
                       "ではないため、削除しませんでした。"_s);
        for (const QString &path : r.foreign)
            ctx.appendLine(u"　　　　ファイル名　　　："_s + path);
    }
    if (!r.notRemoved.isEmpty()) {
        ctx.appendLine(u"　★次の連番ファイルは、削除できませんでした。"_s);
        for (const IoStatus &status : r.notRemoved)
            ctx.appendLine(u"　　　　"_s + status.message);
    }
    ctx.appendLine(QString());
}

} // namespace

void SerialJournal::removeSerials(BindContext &ctx, const BbsList *afterCrash, const QString &heading) const
{
    const Result<QByteArray> outputNow = DigestOfFile(m_outputFile);
    // The output file was written after all: the serial files hold the articles it gave up.
    if (HasDigest(outputNow, m_outputAfter))
        return;

    QList<const Serial *> candidates;
    QStringList foreign;
    QSet<QString> seen;
    for (const Serial &s : m_serials) {
        if (KindOfPath(s.path) == PathKind::Absent || seen.contains(s.path))
            continue;
        seen.insert(s.path);
        if (afterCrash && !IsBoardsSerialFile(s.path, m_outputFile, *afterCrash))
            foreign << s.path;
        else
            candidates << &s;
    }
    if (candidates.isEmpty() && foreign.isEmpty())
        return;

    // Right after a failed write the old output file and the pages are known to stand; after a
    // crash, they must be seen to.
    bool sourcesStand = !afterCrash || HasDigest(outputNow, m_outputBefore);
    if (afterCrash) {
        for (const Page &p : m_pages) {
            const Page now = PageNow(p.path);
            sourcesStand = sourcesStand && now.size == p.size && now.modifiedMs == p.modifiedMs;
        }
    }
    QStringList removed;
    QStringList kept;
    QList<IoStatus> notRemoved;
    for (const Serial *s : std::as_const(candidates)) {
        if (!sourcesStand || !HasDigest(DigestOfFile(s->path), s->digest))
            kept << s->path;
        else if (const IoStatus status = RemoveFile(s->path); !status)
            notRemoved << status;
        else
            removed << s->path;
    }
    TellRemoval(ctx, heading, { removed, kept, foreign, notRemoved });
}

void RecoverInterruptedBind(BindContext &ctx, const QString &journalPath, const BbsList &boards)
{
    // The program writes its journal as a regular file. Anything else there is none of its own
    // and is left alone; a board that needs to write a journal there says so.
    if (KindOfPath(journalPath) != PathKind::RegularFile)
        return;
    const Result<QByteArray> bytes = ReadJournalBytes(journalPath);
    const Result<QJsonObject> parsed = bytes ? ParseJournal(*bytes) : Result<QJsonObject>(bytes.status());
    if (!parsed) {
        SetJournalAside(ctx, journalPath, parsed.status().message);
        return;
    }
    const QJsonObject &object = *parsed;
    SerialJournal journal;
    journal.m_outputFile = object.value(OutputKey).toString();
    journal.m_outputBefore = object.value(OutputBeforeKey).toString().toLatin1();
    journal.m_outputAfter = object.value(OutputAfterKey).toString().toLatin1();
    for (const QJsonValue v : object.value(PagesKey).toArray()) {
        const QJsonObject p = v.toObject();
        journal.m_pages.append({ p.value(PathKey).toString(), qint64(p.value(SizeKey).toDouble()),
            qint64(p.value(ModifiedKey).toDouble()) });
    }
    for (const QJsonValue v : object.value(SerialsKey).toArray()) {
        const QJsonObject s = v.toObject();
        journal.m_serials.append({ s.value(PathKey).toString(), s.value(DigestKey).toString().toLatin1() });
    }
    journal.removeSerials(ctx, &boards,
        u"　★中断された結合が作成した連番ファイルを削除しました（記事は出力ファイルと入力ファイルに残っています）。"_s);
    if (const IoStatus removed = RemoveFile(journalPath); !removed) {
        ctx.appendLine(u"　★中断された結合のジャーナルファイルを削除できませんでした。"_s);
        ctx.appendLine(u"　　　　"_s + removed.message);
        ctx.appendLine(QString());
    }
}
