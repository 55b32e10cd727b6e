#pragma once

// Serial files are committed before the output file: the other order could lose articles. A
// failed output write, or a bind killed between the two, would then leave the serial files'
// articles in the old output file (or in the pages, which are deleted only after the output
// file is written) as well, and the next bind would roll them into serial files a second time.
//
// So while a board's serial files are written, a small journal in the program directory names
// them, with digests of their bytes, of the output file as it was and as it is about to be, and
// the pages the bind read. A failed output write removes the serial files at once; a bind that
// died leaves the journal, and the next bind command reads it first. A serial file is removed
// only when it is still exactly as written, the output file is still the one its articles came
// from, and every page the bind read is still there unchanged.

#include "bindcontext.h"

#include <model/iostatus.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr QLatin1StringView BindJournalFileName { "varnoke.journal" };

class SerialJournal
{
public:
    // journalPath empty: the journal lives in memory only (a failed write is still undone).
    SerialJournal(const QString &journalPath, const QString &outputFile, const QStringList &pagePaths);

    // Before each serial file is written. The first call also records the output file and pages.
    void recordSerial(const QString &path, const QByteArray &bytes);
    // Before the output file is written, when serial files were recorded.
    void recordOutput(const QByteArray &bytes);
    bool hasSerials() const { return !m_serials.isEmpty(); }

    // The output file was written: the serial files stand and the journal goes.
    void finish();
    // The output file was not written: the serial files of this bind are removed, with lines.
    void undo(BindContext &ctx);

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

private:
    friend void RecoverInterruptedBind(BindContext &ctx, const QString &journalPath);
    SerialJournal() = default;
    void save() const;
    // Removes the serial files that may go and names them, and those that stay.
    void removeSerials(BindContext &ctx, bool afterCrash, const QString &heading) const;

    QString m_journalPath;
    QString m_outputFile;
    QStringList m_pagePaths;
    QByteArray m_outputBefore;
    QByteArray m_outputAfter;
    QList<Page> m_pages;
    QList<Serial> m_serials;
};

// At the start of a bind command: undoes what a bind that died left, as the journal says, with
// lines in ctx.ResultLog, and removes the journal.
void RecoverInterruptedBind(BindContext &ctx, const QString &journalPath);
