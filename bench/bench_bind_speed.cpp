// A whole bind against the cost of touching its bytes once: for each workload, the time of the
// bind, the time of reading the same files and decoding and encoding them once with the
// project's codec, their ratio, and the bind's peak memory against those bytes.
//
//   bench_bind_speed [--runs N] [--threads N]
//
//   W1  re-bind of a 20 MB output file (30,000 articles, serial files on, every article read)
//       with 20 pages of 50 articles overlapping by 10
//   W2  1,000 pages of 50 articles overlapping by 10 (33 MB) into an empty output file
//   W3  20 pages and one 200 MB page of one line of double-byte text, without a division
//   W4  the same with a 200 MB line of ASCII, which takes twice its bytes as text
//
// Each workload is measured in a child process of its own, so that its peak memory is the
// bind's and not the generator's; runs of the bind and of the codec alternate, and medians are
// printed. --threads limits the thread pool (1: cutting on one worker thread); to measure on a
// single core, run the whole benchmark under taskset -c 0.

#include <support/bindfixtures.h>

#include <bind/bindboard.h>

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/readfile.h>
#include <model/savefile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <vector>

#if defined(Q_OS_UNIX) && !defined(Q_OS_LINUX)
#include <sys/resource.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
// psapi.h uses the types windows.h declares.
#include <psapi.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Title = u"速度測定板"_s;

// ----------------------------------------------------------------------------------------------
// The workloads: tcup pages of generated articles, newest first, each page overlapping the next.

QString Article(qint64 i, const QDateTime &when, QRandomGenerator &rng)
{
    static const QString weekdays[] = { u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s, u"日"_s };
    QStringList lines;
    for (int j = 0, n = 2 + int(rng.bounded(7)); j < n; ++j)
        lines << u"本文の行です。%1-%2 %3"_s.arg(i).arg(j).arg(
            u"あいうえおかきくけこ"_s.repeated(1 + int(rng.bounded(6))));
    const QString date = when.toString(u"yyyy/MM/dd"_s) + u'(' + weekdays[when.date().dayOfWeek() - 1] + u')'
        + when.toString(u" HH:mm:ss"_s);
    return u"<hr>\r\n<font size=\"4\" color=\"#ff0000\"><b>題名 %1</b></font>　投稿者：<b>名無し%2</b>\r\n"
           "<font size=\"2\">　投稿日：%3</font><p>\r\n<blockquote>\r\n%4\r\n</blockquote><p>\r\n"_s.arg(i)
               .arg(i % 97)
               .arg(date, lines.join(u"<br>\r\n"_s));
}

QByteArray Page(const QStringList &articles)
{
    return Cp932::Encode(
        QString(u"<html>\r\n<head><title>%1</title></head>\r\n<body>\r\n<form>投稿</form>\r\n"_s.arg(Title)
            + articles.join(QString()) + u"<hr>\r\n</body></html>\r\n"_s));
}

struct Workload
{
    const char *name;
    const char *what;
    int pages;
    int articles;
    int overlap;
    bool serial;
    int outputArticles;
    qint64 lineBytes; // one more page of one line of this many bytes, without any division
    bool lineAscii;
};

const Workload Workloads[] = {
    { "W1", "re-bind of a 20 MB output file", 20, 50, 10, true, 30000, 0, false },
    { "W2", "1,000 pages into an empty output file", 1000, 50, 10, false, 0, 0, false },
    { "W3", "a 200 MB page of one double-byte line", 20, 50, 10, false, 0, 200000000, false },
    { "W4", "a 200 MB page of one ASCII line", 20, 50, 10, false, 0, 200000000, true },
};

void MakeWorkload(const Workload &w, const QString &home)
{
    QDir(home).mkpath(u"in"_s);
    QRandomGenerator rng(7);
    const QDateTime t0(QDate(1999, 1, 1), QTime(0, 0));
    const qint64 total = qint64(w.pages) * (w.articles - w.overlap) + w.overlap;
    QStringList all;
    for (qint64 i = total - 1; i >= 0; --i)
        all << Article(i, t0.addSecs(60 * (7 * i + i % 3)), rng);
    const qint64 step = w.articles - w.overlap;
    for (int p = 0; p < w.pages; ++p) {
        if (const IoStatus status = WriteFileAtomically(
                home + u"/in/p%1.htm"_s.arg(p, 5, 10, QChar(u'0')), Page(all.mid(p * step, w.articles)));
            !status)
            qFatal("%s", qPrintable(status.message));
    }
    if (w.lineBytes > 0) {
        QFile line(home + u"/in/line.htm"_s);
        if (!line.open(QIODevice::WriteOnly))
            return;
        line.write(Cp932::Encode(QString(u"<html><head><title>"_s + Title + u"</title></head><body>"_s)));
        const QByteArray filler = Cp932::Encode(
            QString(w.lineAscii ? u"No division text on this long line. "_s : u"区切りのない長い文章です。"_s)
                .repeated(1000));
        for (qint64 written = line.size(); written < w.lineBytes; written += filler.size())
            line.write(filler);
    }
    if (w.outputArticles > 0) {
        QStringList older;
        for (qint64 i = 0; i < w.outputArticles; ++i)
            older << Article(total + i, t0.addSecs(-60 * 7 * (i + 1)), rng);
        if (const IoStatus status = WriteFileAtomically(home + u"/out.orig"_s, Page(older)); !status)
            qFatal("%s", qPrintable(status.message));
    }
}

Stores BoardStores(const Workload &w, const QString &home)
{
    Stores stores;
    ReadTypeListText(Cp932::Decode(DefaultTypeListFileBytes()), stores.bbsTypeList);
    stores.settings.LogHistory = 10;
    BbsRecord b = fixtures::Board(u"速度"_s, Title, u"tcup"_s, home + u"/in"_s, home + u"/out.htm"_s);
    b.MakeSerial = w.serial ? u"1"_s : u"0"_s;
    b.SerialMode = u"10"_s;
    b.SerialByteSize = 2000000;
    b.OutputByteSize = 2000000;
    stores.bbsList.append(b);
    return stores;
}

// ----------------------------------------------------------------------------------------------
// The measurement, in the child.

// The process's own peak. On Linux the high-water mark of this process's memory, since the
// peak that getrusage() reports survives exec and so would include the generator's parent.
double PeakMiB()
{
#if defined(Q_OS_LINUX)
    QFile status(u"/proc/self/status"_s);
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // kB
        }
    }
    return 0;
#elif defined(Q_OS_UNIX)
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
#elif defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS counters {};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize / 1048576.0;
#else
    return 0;
#endif
}

QStringList BoundFiles(const QString &home)
{
    QStringList files;
    for (const QString &name : QDir(home + u"/in"_s).entryList(QDir::Files, QDir::Name))
        files << home + u"/in/"_s + name;
    if (QFile::exists(home + u"/out.orig"_s))
        files << home + u"/out.orig"_s;
    return files;
}

// Restores the output file as it was before the first bind (none at all for W2).
void ResetOutput(const QString &home)
{
    QFile::remove(home + u"/out.htm"_s);
    if (QFile::exists(home + u"/out.orig"_s))
        QFile::copy(home + u"/out.orig"_s, home + u"/out.htm"_s);
}

double TimeBind(const Stores &stores, const QString &home, bool *ok)
{
    ResetOutput(home);
    BindContext ctx;
    QElapsedTimer t;
    t.start();
    const BindCommandResult result = RunBindCommand(ctx, stores, home, { 1 }, nullptr);
    const double seconds = t.nsecsElapsed() / 1e9;
    *ok = result.failedBoards == 0 && !result.commandError;
    return seconds;
}

double TimeCodec(const QStringList &files, qint64 *bytes)
{
    QElapsedTimer t;
    t.start();
    qint64 total = 0;
    for (const QString &path : files) {
        total += Cp932::Encode(Cp932::Decode(ReadFileBytes(path).valueOr(QByteArray()))).size();
    }
    *bytes = total;
    return t.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int RunChild(int index, const QString &home, int runs)
{
    const Workload &w = Workloads[index];
    const Stores stores = BoardStores(w, home);
    const QStringList files = BoundFiles(home);
    std::vector<double> bindTimes;
    std::vector<double> codecTimes;
    double peak = 0;
    qint64 bytes = 0;
    bool allOk = true;
    for (int r = 0; r < runs; ++r) {
        bool ok = false;
        bindTimes.push_back(TimeBind(stores, home, &ok));
        allOk = allOk && ok;
        if (r == 0)
            peak = PeakMiB(); // before the codec's own buffers can raise it
        codecTimes.push_back(TimeCodec(files, &bytes));
    }
    const double bind = Median(bindTimes);
    const double codec = Median(codecTimes);
    const double bytesMiB = bytes / 1048576.0;
    std::printf(
        "%s %-40s bind %7.3f s   decode+encode %7.3f s   ratio %5.2f   peak %6.1f MiB = %4.2f x %.1f MiB%s\n",
        w.name, w.what, bind, codec, bind / codec, peak, peak / bytesMiB, bytesMiB,
        allOk ? "" : "   (bind FAILED)");
    std::fflush(stdout);
    return allOk ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    int runs = 5;
    int threads = 0;
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--threads")
            threads = std::max(1, args[i + 1].toInt());
    }
    if (threads > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(threads);

    if (args.size() >= 4 && args[1] == u"--child")
        return RunChild(args[2].toInt(), args[3], runs);

    QTemporaryDir tmp;
    std::printf("%d runs each, thread pool of %d\n", runs, QThreadPool::globalInstance()->maxThreadCount());
    std::fflush(stdout);
    int status = 0;
    for (int i = 0; i < int(std::size(Workloads)); ++i) {
        const QString home = tmp.path() + u'/' + QLatin1String(Workloads[i].name);
        MakeWorkload(Workloads[i], home);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(),
            { u"--child"_s, QString::number(i), home, u"--runs"_s, QString::number(runs), u"--threads"_s,
                QString::number(QThreadPool::globalInstance()->maxThreadCount()) });
        child.waitForFinished(-1);
        status |= child.exitCode();
        QDir(home).removeRecursively();
    }
    return status;
}
