#include "clicommands.h"
#include "consolefile.h"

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

    const std::unique_ptr<QFile> out = OpenStandardStream(stdout);
    const std::unique_ptr<QFile> err = OpenStandardStream(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int status = RunCli(args, *out, *err);
    out->flush();
    err->flush();
    return status;
}
