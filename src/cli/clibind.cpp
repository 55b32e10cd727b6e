#include "clibind.h"

#include "clicommands.h"

#include <bind/bindboard.h>

#include <model/records.h>

namespace {

int Usage(QIODevice &err, const QString &problem)
{
    WriteUtf8(err, QStringLiteral("varnoke-cli bind: %1\n"
                            "usage: varnoke-cli bind [--home DIR] (--all | NAME...)\n")
                 .arg(problem));
    return 2;
}

} // namespace

int RunCliBind(const QStringList &args, QIODevice &out, QIODevice &err)
{
    std::optional<QString> home;
    bool all = false;
    QStringList names;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg == QLatin1String("--home")) {
            if (i + 1 >= args.size())
                return Usage(err, QStringLiteral("--home needs a directory"));
            home = args[++i];
        } else if (!optionsEnded && arg.startsWith(QLatin1String("--home="))) {
            home = arg.mid(7);
        } else if (!optionsEnded && arg == QLatin1String("--all")) {
            all = true;
        } else if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            return Usage(err, QStringLiteral("unknown option %1").arg(arg));
        } else {
            names << arg;
        }
    }
    if (all && !names.isEmpty())
        return Usage(err, QStringLiteral("give either --all or board names, not both"));
    if (!all && names.isEmpty())
        return Usage(err, QStringLiteral("no board named (give NAME... or --all)"));

    QString dir;
    Stores stores;
    if (const int status = OpenCliHome(home ? &*home : nullptr, dir, stores, err))
        return status;

    QList<qsizetype> selected;
    for (qsizetype pos = 1; pos <= stores.bbsList.count(); ++pos) {
        if (all || names.contains(stores.bbsList.at(pos).RegisteredName))
            selected << pos;
    }
    for (const QString &name : std::as_const(names)) {
        const bool known = std::any_of(stores.bbsList.begin(), stores.bbsList.end(),
                                       [&](const BbsRecord &b) { return b.RegisteredName == name; });
        if (!known)
            return Usage(err, QStringLiteral("no registered board is named \"%1\"").arg(name));
    }

    BindContext ctx;
    const BindCommandResult result = RunBindCommand(ctx, stores, dir, selected, nullptr);
    if (!result.locked) {
        WriteUtf8(err, QStringLiteral("varnoke-cli bind: %1\n").arg(QString::fromUtf8(BindLockedMessage)));
        return 1;
    }
    WriteUtf8(out, result.body);
    int status = result.failedBoards > 0 || result.commandError ? 1 : 0;
    if (!result.log) {
        WriteUtf8(err, QStringLiteral("varnoke-cli bind: the bind log could not be written: %1\n")
                     .arg(result.log.message));
        status = 1;
    }
    return status;
}
