/*
 * Keeps a temporary directory and the stores for it, and runs binds there. The constructor loads
 * the types and makes both folders; a board has to be added before bind or command, and output
 * then reads what they wrote.
 */
#include "bindhome.h"

#include <QDir>

namespace fixtures {

BindHome::BindHome()
{
    stores.bbsTypeList = BuiltInTypes();
    stores.settings.LogHistory = 10;
    QDir(tmp.path()).mkdir(u"in"_s);
    QDir(tmp.path()).mkdir(u"out"_s);
}

QString BindHome::path(const QString &name) const { return tmp.path() + u'/' + name; }

BbsRecord &BindHome::addBoard(const QString &type, const QString &title)
{
    stores.bbsList.append(Board(u"板"_s, title, type, path(u"in"_s), path(u"out/log.htm"_s)));
    return stores.bbsList.last();
}

// Index 1 is also the board bind and command use, so addBoard has to find one entry already in the
// list.
BbsRecord &BindHome::board() { return stores.bbsList.at(1); }

const BbsTypeRecord &BindHome::type(const QString &name) const
{
    return stores.bbsTypeList.at(*FindBbsType(stores.bbsTypeList, name));
}

QString BindHome::page(const QString &typeName, int newest, int count) const
{
    QStringList articles;
    // Numbers count minutes: 59 is day 1 at 12:59, 60 is day 2 at 12:00.
    for (int i = newest; i > newest - count; --i)
        articles << Article(typeName, 1 + i / 60, i % 60, u"b%1"_s.arg(i));
    return Page(type(typeName), u"T"_s, articles);
}

QString BindHome::bind(bool *ok)
{
    BindContext ctx;
    const bool written = BindBoard(ctx, stores, 1, 1);
    if (ok)
        *ok = written;
    return ctx.ResultLog;
}

BindCommandResult BindHome::command(BindProgress *progress)
{
    BindContext ctx;
    ctx.progress = progress;
    return RunBindCommand(ctx, stores, tmp.path(), { 1 }, nullptr, 50);
}

QString BindHome::output() const { return ReadCp932(path(u"out/log.htm"_s)); }

} // namespace fixtures
