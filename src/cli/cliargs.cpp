#include "cliargs.h"

#include <model/programfiles.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

CliArgs ParseCliArgs(const QStringList &args)
{
    CliArgs parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Behind "--" every argument is a name, as one that is no option is: kept apart for clarity.
        // NOLINTNEXTLINE(bugprone-branch-clone)
        if (optionsEnded) {
            parsed.names << arg;
        } else if (arg == u"--") {
            optionsEnded = true;
        } else if (arg == u"--home") {
            if (i + 1 >= args.size()) {
                parsed.problem = u"--home needs a directory"_s;
                return parsed;
            }
            // The value is taken whatever it looks like, even with a leading "-", and ++i keeps
            // the loop from reading it again.
            parsed.home = args[++i];
        } else if (arg.startsWith(u"--home=")) {
            parsed.home = arg.sliced(7);
        } else if (arg == u"--all") {
            parsed.all = true;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            // A lone "-" fails the size test and becomes a name. A name such as "-news" has to
            // follow "--".
            parsed.problem = u"unknown option \"%1\""_s.arg(arg);
            return parsed;
        } else {
            parsed.names << arg;
        }
    }
    return parsed;
}

int OpenCliHome(const CliArgs &args, QString &dir, Stores &stores, QIODevice &err)
{
    const QString chosen = args.home ? *args.home : DecideProgramDirectory();
    // "--home=" sets home to an empty string, which is refused here; the default directory is used
    // only when home was not given.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) {
        WriteUtf8(err, u"varnoke-cli: not a directory: \"%1\"\n"_s.arg(chosen));
        return 2;
    }
    dir = QDir(chosen).absolutePath();

    ProgramFilesOptions options;
    options.createSettingsFile = false;
    if (const IoStatus status = PrepareProgramFiles(dir, stores, options); !status) {
        WriteUtf8(err, u"varnoke-cli: %1\n"_s.arg(status.message));
        return 1;
    }
    return 0;
}

void WriteUtf8(QIODevice &device, const QString &text) { device.write(text.toUtf8()); }
