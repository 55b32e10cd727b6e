#include "clicommands.h"

#include "clibind.h"

#include <model/programfiles.h>

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const QString Usage = QStringLiteral(
    "usage: varnoke-cli <command> [options]\n"
    "\n"
    "commands:\n"
    "  list [--home DIR]                    list the registered boards: position, name, BBS type\n"
    "  bind [--home DIR] (--all | NAME...)  bind the named boards, or all of them\n"
    "\n"
    "DIR is the program directory holding varnoke.ini, bbs.lst and type.lst\n"
    "(default: the one the program itself uses).\n");

int usageError(QIODevice &err, const QString &message)
{
    WriteUtf8(err, QStringLiteral("varnoke-cli: %1\n\n").arg(message) + Usage);
    return 2;
}

int runList(const QStringList &args, QIODevice &out, QIODevice &err)
{
    std::optional<QString> home;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--home") {
            if (i + 1 >= args.size())
                return usageError(err, QStringLiteral("--home needs a directory"));
            home = args[++i];
        } else if (arg.startsWith(u"--home=")) {
            home = arg.sliced(7);
        } else if (arg.startsWith(u'-')) {
            return usageError(err, QStringLiteral("list: unknown option \"%1\"").arg(arg));
        } else {
            return usageError(err, QStringLiteral("list: unexpected argument \"%1\"").arg(arg));
        }
    }

    QString dir;
    Stores stores;
    if (const int status = OpenCliHome(home ? &*home : nullptr, dir, stores, err); status != 0)
        return status;

    QString text;
    for (qsizetype position = 1; position <= stores.bbsList.count(); ++position) {
        const BbsRecord &b = stores.bbsList.at(position);
        text += QString::number(position) + u'\t' + b.RegisteredName + u'\t' + b.BbsType + u'\n';
    }
    WriteUtf8(out, text);
    return 0;
}

} // namespace

void WriteUtf8(QIODevice &device, const QString &text) { device.write(text.toUtf8()); }

int OpenCliHome(const QString *home, QString &dir, Stores &stores, QIODevice &err)
{
    const QString chosen = home ? *home : DecideProgramDirectory();
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) {
        WriteUtf8(err, QStringLiteral("varnoke-cli: not a directory: \"%1\"\n").arg(chosen));
        return 2;
    }
    dir = QDir(chosen).absolutePath();

    ProgramFilesOptions options;
    options.createSettingsFile = false;
    if (const IoStatus status = PrepareProgramFiles(dir, stores, options); !status) {
        WriteUtf8(err, QStringLiteral("varnoke-cli: %1\n").arg(status.message));
        return 1;
    }
    return 0;
}

int RunCli(const QStringList &args, QIODevice &out, QIODevice &err)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString &command = args.first();
    const QStringList rest = args.mid(1);
    if (command == u"list")
        return runList(rest, out, err);
    if (command == u"bind")
        return RunCliBind(rest, out, err);
    if (command == u"help" || command == u"--help" || command == u"-h") {
        WriteUtf8(out, Usage);
        return 0;
    }
    return usageError(err, QStringLiteral("unknown command \"%1\"").arg(command));
}
