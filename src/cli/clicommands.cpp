#include "clicommands.h"

#include "cliargs.h"
#include "clibind.h"
#include "cliguesstype.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Usage
    = u"usage: varnoke-cli <command> [options]\n"
      "\n"
      "commands:\n"
      "  list [--home DIR]                    list the registered boards: position, name, BBS type,\n"
      "                                       page encoding\n"
      "  bind [--home DIR] (--all | NAME...)  bind the named boards, or all of them\n"
      "  guess-type DIR [--title TITLE]       which BBS type cuts the pages in DIR, or a new one\n"
      "\n"
      "DIR is the program directory holding varnoke.ini, bbs.lst and type.lst\n"
      "(default: the one the program itself uses).\n"_s;

int usageError(QIODevice &err, const QString &message)
{
    WriteUtf8(err, u"varnoke-cli: %1\n\n"_s.arg(message) + Usage);
    return 2;
}

int runList(const CliArgs &args, QIODevice &out, QIODevice &err)
{
    if (!args.problem.isEmpty())
        return usageError(err, u"list: "_s + args.problem);
    if (args.all)
        return usageError(err, u"list: unknown option \"--all\""_s);
    if (!args.names.isEmpty())
        return usageError(err, u"list: unexpected argument \"%1\""_s.arg(args.names.first()));

    QString dir;
    Stores stores;
    if (const int status = OpenCliHome(args, dir, stores, err); status != 0)
        return status;

    QString text;
    for (qsizetype position = 1; position <= stores.bbsList.count(); ++position) {
        const BbsRecord &b = stores.bbsList.at(position);
        // A value of bbs.lst that names no encoding the program knows is shown as it stands.
        const std::optional<TextEncoding> encoding = PageEncodingOf(b);
        text += QString::number(position) + u'\t' + b.RegisteredName + u'\t' + b.BbsType + u'\t'
            + (encoding ? EncodingName(*encoding) : b.PageEncoding) + u'\n';
    }
    WriteUtf8(out, text);
    return 0;
}

} // namespace

int RunCli(const QStringList &args, QIODevice &out, QIODevice &err, int lockWaitMs)
{
    if (args.isEmpty())
        return usageError(err, u"no command given"_s);
    const QString &command = args.first();
    if (command == u"list")
        return runList(ParseCliArgs(args.mid(1)), out, err);
    if (command == u"bind")
        return RunCliBind(ParseCliArgs(args.mid(1)), out, err, lockWaitMs);
    if (command == u"guess-type")
        return RunCliGuessType(args.mid(1), out, err);
    if (command == u"help" || command == u"--help" || command == u"-h") {
        WriteUtf8(out, Usage);
        return 0;
    }
    return usageError(err, u"unknown command \"%1\""_s.arg(command));
}
