/*
 * Runs the command line: opens stdout and stderr as QFiles, hands them with the arguments to
 * RunCli and returns its status.
 */
#include "clicommands.h"

#include <model/filesizesignal.h>

#include <QCoreApplication>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    // Both executables share one application name, so both find the same program directory.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(u"varnoke"_s);

    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    QStringList args = QCoreApplication::arguments();
    // The first argument is the program's own name, which RunCli does not get.
    args.removeFirst();
    const int status = RunCli(args, out, err);
    out.flush();
    err.flush();
    return status;
}
