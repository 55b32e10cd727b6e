#pragma once

#include "bindfixtures.h"

#include <bind/bindboard.h>

#include <model/records.h>

#include <QString>
#include <QTemporaryDir>

namespace fixtures {

// A program directory for whole binds: the built-in types, a bind log of ten entries, an input
// directory "in" and an output folder "out". A board added with addBoard reads "in" and writes
// "out/log.htm"; bind, command and output are about the first board.
struct BindHome
{
    QTemporaryDir tmp;
    Stores stores;

    BindHome();
    QString path(const QString &name) const;
    BbsRecord &addBoard(const QString &type, const QString &title = u"T"_s);
    BbsRecord &board();
    const BbsTypeRecord &type(const QString &name) const;
    // A page of the named type with the articles newest down to newest - count + 1, the larger
    // the newer.
    QString page(const QString &typeName, int newest, int count) const;
    // BindBoard on the first board: its result log; ok tells whether the output file was written.
    QString bind(bool *ok = nullptr);
    // The bind command on the first board, waiting 50 ms for the lock.
    BindCommandResult command(BindProgress *progress = nullptr);
    QString output() const;
};

} // namespace fixtures
