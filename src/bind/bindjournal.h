#pragma once

// Serial files are committed before the output file: the other order could lose articles. A
// failed output write, or a bind killed between the two, would then leave the serial files'
// articles in the old output file (or in the pages, which are deleted only after the output
// file is written) as well, and the next bind would roll them into serial files a second time.
//
// So before a board's first serial file is written, a small journal in the program directory
// names every serial file the bind is about to write, with digests of their bytes, of the output
// file as it is and as it is about to be, and the pages the bind read. It is written once, and
// again only when a serial file could not be written; no serial file is written without it. A
// failed output write removes the serial files at once; a bind that died leaves the journal, and
// the next bind command reads it first. A serial file is removed only when it lies beside its
// board's output file under a name of the board's serial-file rule, is still exactly as written,
// the output file is still the one its articles came from, and every page the bind read is still
// there unchanged.

#include "bindcontext.h"

#include <model/iostatus.h>
#include <model/records.h>
#include <model/result.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr QLatin1StringView BindJournalFileName { "varnoke.journal" };

// A journal left by a bind is a few bytes per page and per serial file; anything larger is not
// one the program wrote, and is not read.
inline constexpr qint64 MaxJournalBytes = 64 * 1024 * 1024;

class SerialJournal
{
public:
    // journalPath empty: the journal lives in memory only (a failed write is still undone).
    SerialJournal(const QString &journalPath, const QString &outputFile, const QStringList &pagePaths);

    struct Page
    {
        QString path;
        qint64 size = -1;
        qint64 modifiedMs = -1;
    };
    struct Serial
    {
        QString path;
        QByteArray digest;
    };

    // The digest the journal keeps of a file's bytes, in hex.
    static constexpr auto DigestAlgorithm = QCryptographicHash::Sha256;
    static QByteArray digestOf(QByteArrayView bytes);

    // Before the first serial file: records the output file as it stands and the pages, with the
    // serial files about to be written and the digest of the output file about to be written,
    // and writes the journal. When it fails, no serial file may be written.
    IoStatus record(const QList<Serial> &serials, const QByteArray &outputAfter);
    // A serial file could not be written: only the first `written` ones stand, and the output
    // file, with outputAfter now, keeps the articles of the rest. Writes the journal again.
    IoStatus shorten(qsizetype written, const QByteArray &outputAfter);
    bool hasSerials() const { return !m_serials.isEmpty(); }
    const QString &journalPath() const { return m_journalPath; }

    // The output file was written: the serial files stand and the journal goes. A journal that
    // cannot be removed is told in the closed block of the board.
    void finish(BindContext &ctx);
    // The output file was not written: the serial files of this bind are removed, with lines.
    void undo(BindContext &ctx);

private:
    friend void RecoverInterruptedBind(BindContext &ctx, const QString &journalPath, const BbsList &boards);
    SerialJournal() = default;
    IoStatus save();
    // Removes the serial files that may go and names them, and those that stay. After a crash
    // only the names in boards' serial-file rules may go.
    void removeSerials(BindContext &ctx, const BbsList *afterCrash, const QString &heading) const;

    QString m_journalPath;
    QString m_outputFile;
    QStringList m_pagePaths;
    QByteArray m_outputBefore;
    QByteArray m_outputAfter;
    QList<Page> m_pages;
    QList<Serial> m_serials;
    bool m_saved = false; // the journal is on disk
};

// At the start of a bind command: undoes what a bind that died left, as the journal says, with
// lines in ctx.ResultLog, and removes the journal. A journal that cannot be read is kept under
// another name and nothing is removed on its word; boards are the registered boards, whose
// output files and serial-file rules decide which files may be removed.
void RecoverInterruptedBind(BindContext &ctx, const QString &journalPath, const BbsList &boards);
