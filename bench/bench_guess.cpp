// Knowing a board's type from its pages, timed as a user meets it: the whole varnoke-cli
// guess-type process on 10 saved pages of 50 articles each.
//
//   bench_guess [--runs N]
//
//   G1  a script no registered type knows (a table per post): detection with the four built-in
//       types, none fits, then the guess, checked by cutting the pages with it
//   G2  tcup pages: detection alone, tcup fits
//
// Each run starts the command afresh; the medians and the slowest run are printed.

#include <support/boardmarkup.h>

#include <model/cp932.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Pages = 10;
constexpr int ArticlesPerPage = 50;

bool WritePages(const QString &dir, boards::Markup markup)
{
    const QStringList pages = boards::Pages(markup, u"速度測定板"_s, Pages, ArticlesPerPage, 5);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QFile file(dir + u"/log%1.html"_s.arg(i, 2, 10, QLatin1Char('0')));
        const QByteArray bytes = Cp932::Encode(pages[i]);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Milliseconds of each run of the command, or an empty list when it did not end as expected.
std::vector<qint64> TimeRuns(const QString &pages, const QString &home, int runs, const QString &expected)
{
    std::vector<qint64> times;
    for (int r = 0; r < runs; ++r) {
        QProcess cli;
        QElapsedTimer timer;
        timer.start();
        cli.start(QString::fromUtf8(VARNOKE_CLI), { u"guess-type"_s, pages, u"--home"_s, home });
        if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
            std::fprintf(stderr, "guess-type failed: %s\n", cli.readAllStandardError().constData());
            return {};
        }
        times.push_back(timer.elapsed());
        if (!QString::fromUtf8(cli.readAllStandardOutput()).contains(expected)) {
            std::fprintf(stderr, "guess-type did not say \"%s\"\n", qPrintable(expected));
            return {};
        }
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--runs")
        runs = std::max(1, args[2].toInt());

    QTemporaryDir home;
    struct Workload
    {
        const char *name;
        boards::Markup markup;
        QString expected;
    } workloads[] = {
        { "G1 unknown script, detection and guess", boards::Markup::TablePerPost,
            u"worked out a type that cuts 10 pages whole into 500 articles"_s },
        { "G2 tcup, detection", boards::Markup::Tcup, u"best fit: tcup"_s },
    };
    std::printf("%d pages of %d articles, %d runs each, whole process (ms)\n", Pages, ArticlesPerPage, runs);
    int status = 0;
    for (const Workload &w : workloads) {
        QTemporaryDir pages;
        if (!home.isValid() || !pages.isValid() || !WritePages(pages.path(), w.markup)) {
            std::fprintf(stderr, "cannot write the pages\n");
            return 1;
        }
        std::vector<qint64> times = TimeRuns(pages.path(), home.path(), runs, w.expected);
        if (times.empty()) {
            status = 1;
            continue;
        }
        std::sort(times.begin(), times.end());
        std::printf("%-42s median %5lld   slowest %5lld\n", w.name,
            static_cast<long long>(times[times.size() / 2]), static_cast<long long>(times.back()));
    }
    return status;
}
