#include "clicommands.h"

#include "cliargs.h"
#include "clibind.h"
#include "cliguesstype.h"

#include <model/version.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Usage
    = u"usage: varnoke-cli <command> [options]\n"
      "\n"
      "commands:\n"
      "  list [--home PROGRAM_DIR]            list the registered boards: position, name, BBS type,\n"
      "                                       page encoding\n"
      "  bind [--home PROGRAM_DIR] (--all | NAME...)\n"
      "                                       bind the named boards, or all of them\n"
      "  guess-type PAGES_DIR [--title TITLE] [--encoding NAME] [--home PROGRAM_DIR]\n"
      "                                       which BBS type cuts the pages in PAGES_DIR, or a new\n"
      "                                       one; registered boards' output files are passed over\n"
      "  guess-type --board NAME [--home PROGRAM_DIR]\n"
      "                                       the same for a registered board's pages, read as its\n"
      "                                       bind reads them (its folder, title and encoding)\n"
      "  help, --help, COMMAND --help         show this text\n"
      "  --version                            show the program's version\n"
      "\n"
      "PAGES_DIR is a folder of saved pages.\n"
      "PROGRAM_DIR is the program directory holding varnoke.ini, bbs.lst and type.lst\n"
      "(default: the one the program itself uses).\n"_s;

int UsageError(QIODevice &err, const QString &message)
{
    WriteUtf8(err, u"varnoke-cli: %1\n\n"_s.arg(message) + Usage);
    return 2;
}

int RunList(const CliArgs &args, QIODevice &out, QIODevice &err)
{
    // The argument checks come before OpenCliHome, so a usage error is reported without touching
    // the program directory.
    if (!args.problem.isEmpty())
        return UsageError(err, u"list: "_s + args.problem);
    if (args.all)
        return UsageError(err, u"list: unknown option \"--all\""_s);
    if (!args.names.isEmpty())
        return UsageError(err, u"list: unexpected argument \"%1\""_s.arg(args.names.first()));

    QString dir;
    Stores stores;
    if (const int status = OpenCliHome(args, dir, stores, err); status != 0)
        return status;

    QString text;
    for (qsizetype position = 1; position <= stores.bbsList.count(); ++position) {
        const BbsRecord &b = stores.bbsList.at(position);
        // A value of bbs.lst that names no encoding the program knows is shown as it stands.
        const std::optional<TextEncoding> encoding = PageEncodingOf(b);
        // One line for each board, its fields separated by tabs. The position counts from 1, as
        // the board list does.
        text += QString::number(position) + u'\t' + b.RegisteredName + u'\t' + b.BbsType + u'\t'
            + (encoding ? EncodingName(*encoding) : b.PageEncoding) + u'\n';
    }
    WriteUtf8(out, text);
    return 0;
}

// "--help" or "-h" among a command's arguments (before a "--", behind which every argument
// is a board name): the usage, instead of running the command.
bool AsksForHelp(const QStringList &commandArgs)
{
    // Values of options are looked at too, so "list --home --help" prints the usage and does not
    // take "--help" as a directory.
    for (const QString &arg : commandArgs) {
        if (arg == u"--")
            return false;
        if (arg == u"--help" || arg == u"-h")
            return true;
    }
    return false;
}

// A command of this program, as the usage lists it.
bool IsCommand(const QString &word)
{
    // For "list" this looks for a line starting with "  list ". The closing space keeps "li" from
    // matching. "help" is followed by a comma in the usage and so is not found; RunCli answers it
    // in a branch of its own.
    return !word.startsWith(u'-') && Usage.contains(u"\n  "_s + word + u' ');
}

} // namespace

int RunCli(const QStringList &args, QIODevice &out, QIODevice &err, int lockWaitMs)
{
    if (args.isEmpty())
        return UsageError(err, u"no command given"_s);
    const QString &command = args.first();
    if (command == u"--version") {
        WriteUtf8(out, u"varnoke-cli "_s + QLatin1String(VarnokeVersion) + u'\n');
        return 0;
    }
    // This has to come before the commands' own parsing, since ParseCliArgs refuses "--help" as an
    // unknown option. With an unknown word, "foo --help" falls through to the error at the end.
    if (IsCommand(command) && AsksForHelp(args.mid(1))) {
        WriteUtf8(out, Usage);
        return 0;
    }
    if (command == u"list")
        return RunList(ParseCliArgs(args.mid(1)), out, err);
    if (command == u"bind")
        return RunCliBind(ParseCliArgs(args.mid(1)), out, err, lockWaitMs);
    // Gets its arguments unparsed, because ParseCliArgs would refuse --title and --encoding.
    if (command == u"guess-type")
        return RunCliGuessType(args.mid(1), out, err);
    if (command == u"help" || command == u"--help" || command == u"-h") {
        WriteUtf8(out, Usage);
        return 0;
    }
    return UsageError(err, u"unknown command \"%1\""_s.arg(command));
}
