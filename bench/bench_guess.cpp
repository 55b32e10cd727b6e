// Knowing a board's type from its pages, timed as a user meets it: the whole varnoke-cli
// guess-type process, with the peak memory of the largest process so far.
//
//   bench_guess [--runs N] [--large]
//
//   G1  a script no registered type knows (a table per post), 10 pages of 50 articles:
//       detection with the four built-in types, none fits, then the guess, checked by cutting the
//       pages with it
//   G2  tcup pages, 10 of 50 articles: detection alone, tcup fits
//   G3  one page of three posts with N distinct tags in each post (N = 50,000 and 100,000): the
//       time should grow with N, not with its square
//   G4  one page of three posts, one of them holding N distinct links
//   G5  two posts with 100,000 distinct tags between them
//   With --large (whole-process time and peak memory on a board as users keep them):
//   G6  2,000 pages of 50 posts (a table per post)
//   G7  200 pages of a thread board (a bordered table per thread, replies inside it)
//
// Each run starts the command afresh; the medians and the slowest run are printed.

#include <support/boardmarkup.h>
#include <support/threadboards.h>

#include <model/cp932.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Pages = 10;
constexpr int ArticlesPerPage = 50;

bool WritePages(const QString &dir, const QStringList &pages)
{
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QFile file(dir + u"/log%1.html"_s.arg(i, 4, 10, QLatin1Char('0')));
        const QByteArray bytes = Cp932::Encode(pages[i]);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Three posts (or two), each holding the same distinct tags, or the first holding distinct links.
QStringList ManyTags(int distinct, bool links, int posts = 3)
{
    QString page = u"<html><head><title>速度測定板</title></head><body>\n"_s;
    for (int p = 0; p < posts; ++p) {
        page += u"<hr><b>名前%1</b> 投稿日：2000/01/%2 12:00:00<br>\n"_s.arg(p).arg(20 - p);
        if (!links || p == 0) {
            QString tags;
            tags.reserve(distinct * 32);
            for (int k = 0; k < distinct; ++k)
                tags += links ? u"<a href=\"x.cgi?id=%1\">%1</a>"_s.arg(k)
                              : u"<span class=\"t%1\"></span>"_s.arg(k);
            page += tags;
        }
        page += u"本文%1<br>\n"_s.arg(p);
    }
    return { page + u"<hr></body></html>\n"_s };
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
        // A guess that works out nothing exits 1 and says so; that is timed too.
        if (!cli.waitForFinished(-1) || cli.exitCode() > 1) {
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
    bool large = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == u"--large")
            large = true;
    }

    QTemporaryDir home;
    struct Workload
    {
        const char *name;
        std::function<QStringList()> pages;
        QString expected;
    };
    std::vector<Workload> workloads {
        { "G1 unknown script, detection and guess",
            [] {
                return boards::Pages(
                    boards::Markup::TablePerPost, u"速度測定板"_s, Pages, ArticlesPerPage, 5);
            },
            u"worked out a type that cuts 10 pages whole into 500 articles"_s },
        { "G2 tcup, detection",
            [] { return boards::Pages(boards::Markup::Tcup, u"速度測定板"_s, Pages, ArticlesPerPage, 5); },
            u"best fit: tcup"_s },
        { "G3 3 posts of 50,000 distinct tags", [] { return ManyTags(50000, false); }, u" page(s) in "_s },
        { "G3 3 posts of 100,000 distinct tags", [] { return ManyTags(100000, false); }, u" page(s) in "_s },
        { "G4 a post of 50,000 distinct links", [] { return ManyTags(50000, true); }, u" page(s) in "_s },
        { "G4 a post of 100,000 distinct links", [] { return ManyTags(100000, true); }, u" page(s) in "_s },
        { "G5 100,000 distinct tags between 2 posts", [] { return ManyTags(100000, false, 2); },
            u" page(s) in "_s },
    };
    if (large) {
        workloads.push_back({ "G6 2,000 pages of 50 posts",
            [] { return boards::Pages(boards::Markup::TablePerPost, u"速度測定板"_s, 2000, 50, 5); },
            u"worked out a type that cuts 2000 pages whole"_s });
        workloads.push_back({ "G7 200 pages of a thread board",
            [] {
                QStringList pages = threads::Texts(threads::Pages(threads::Layout::NestedReplies, 200, 10));
                pages.replaceInStrings(u"<TITLE>板</TITLE>"_s, u"<TITLE>速度測定板</TITLE>"_s);
                return pages;
            },
            u"worked out a type that cuts 200 pages whole"_s });
    }
    std::printf(
        "%d runs each, whole process: time (ms), peak memory of the largest process so far (MB)\n", runs);
    int status = 0;
    for (const Workload &w : workloads) {
        QTemporaryDir pages;
        if (!home.isValid() || !pages.isValid() || !WritePages(pages.path(), w.pages())) {
            std::fprintf(stderr, "cannot write the pages\n");
            return 1;
        }
        std::vector<qint64> times = TimeRuns(pages.path(), home.path(), runs, w.expected);
        if (times.empty()) {
            status = 1;
            continue;
        }
        std::sort(times.begin(), times.end());
        long peakMiB = 0; // Windows keeps no peak of ended children: shown as 0 there
#ifdef Q_OS_UNIX
        rusage usage {};
        getrusage(RUSAGE_CHILDREN, &usage);
        peakMiB = usage.ru_maxrss / 1024;
#endif
        std::printf("%-42s median %6lld   slowest %6lld   peak %5ld\n", w.name,
            static_cast<long long>(times[times.size() / 2]), static_cast<long long>(times.back()), peakMiB);
    }
    return status;
}
