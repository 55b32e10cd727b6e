#include "clibind.h"

#include "cliprogress.h"
#include "clistopsignals.h"

#include <bind/bindboard.h>

#include <model/records.h>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

int Usage(QIODevice &err, const QString &problem)
{
    WriteUtf8(err,
        u"varnoke-cli bind: %1\n"
        "usage: varnoke-cli bind [--home DIR] (--all | NAME...)\n"_s.arg(problem));
    return 2;
}

// On a terminal the bind shows where it is; a script or a timer gets the log alone.
BindCommandResult BindWithProgress(
    Stores &stores, const QString &dir, const QList<qsizetype> &selected, QIODevice &err, int lockWaitMs)
{
    BindContext ctx;
    std::optional<TerminalProgress> progress;
    if (WritesToTerminal(err)) {
        QStringList names;
        for (const qsizetype pos : selected)
            names << stores.bbsList.at(pos).RegisteredName;
        progress.emplace(err, names);
        ctx.progress = &*progress;
    }
    StopSignals stop;
    ctx.cancel = &stop;
    ctx.exitsAfterBind = true;
    BindCommandResult result = RunBindCommand(ctx, stores, dir, selected, nullptr, lockWaitMs);
    if (progress)
        progress->finish();
    return result;
}

// The log on out, what went wrong on err, and the exit status.
int Report(const BindCommandResult &result, QIODevice &out, QIODevice &err)
{
    if (result.lock != BindLockStatus::Held) {
        WriteUtf8(err, u"varnoke-cli bind: %1\n"_s.arg(result.lockMessage));
        return 1;
    }
    WriteUtf8(out, result.body);
    // From here on the status can only rise to 1. The two checks below are independent, so a
    // cancelled bind whose log also failed gets both messages.
    int status = result.failedBoards > 0 || result.commandError ? 1 : 0;
    if (result.cancelled) {
        WriteUtf8(
            err, u"varnoke-cli bind: cancelled; the boards marked so in the log were left as they were\n"_s);
        status = 1;
    }
    if (!result.log) {
        WriteUtf8(
            err, u"varnoke-cli bind: the bind log could not be written: %1\n"_s.arg(result.log.message));
        status = 1;
    }
    return status;
}

} // namespace

int RunCliBind(const CliArgs &args, QIODevice &out, QIODevice &err, int lockWaitMs)
{
    if (!args.problem.isEmpty())
        return Usage(err, args.problem);
    if (args.all && !args.names.isEmpty())
        return Usage(err, u"give either --all or board names, not both"_s);
    if (!args.all && args.names.isEmpty())
        return Usage(err, u"no board named (give NAME... or --all)"_s);

    QString dir;
    Stores stores;
    if (const int status = OpenCliHome(args, dir, stores, err))
        return status;

    // Nothing to bind is no failure (a scheduled bind before the first registration), and an
    // empty entry would push a real one out of the bind log.
    if (args.all && stores.bbsList.count() == 0) {
        WriteUtf8(err, u"varnoke-cli bind: no board is registered; nothing was bound\n"_s);
        return 0;
    }

    for (const QString &name : std::as_const(args.names)) {
        const bool known = std::any_of(stores.bbsList.begin(), stores.bbsList.end(),
            [&](const BbsRecord &b) { return b.RegisteredName == name; });
        if (!known)
            return Usage(err, u"no registered board is named \"%1\""_s.arg(name));
    }
    // Walking the board list, not the names, puts the positions in list order and takes a repeated
    // name once: with boards A, B and C, the arguments "C A C" select 1 and 3. Boards that share a
    // name are all selected.
    QList<qsizetype> selected;
    for (qsizetype pos = 1; pos <= stores.bbsList.count(); ++pos) {
        if (args.all || args.names.contains(stores.bbsList.at(pos).RegisteredName))
            selected << pos;
    }
    return Report(BindWithProgress(stores, dir, selected, err, lockWaitMs), out, err);
}
