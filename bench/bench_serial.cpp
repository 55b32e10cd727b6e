// Binds with serial files on, at growing numbers of serial files and of pages: each case is one
// whole bind command in a process of its own, timed from its start to its end, with the bytes
// it wrote and its peak memory. A bind that grows linearly costs about the same per serial file
// and per page at every size.
//
//   bench_serial [--only serial|pages]
//
//   serial  20,010 articles in 500 pages of 50 (overlapping by 10), 50, 10 and 5 articles per
//           serial file: about 400, 2,000 and 4,000 serial files
//   pages   1,000, 5,000 and 20,000 pages of 3 articles (overlapping by 1), 50 articles per
//           serial file, the pages deleted after the bind
//
// The pages are generated into a temporary directory; nothing outside it is touched. Timings on
// a disk depend on its file system: run it on a quiet machine, and compare the cases of one run.

#include <support/bindfixtures.h>

#include <bind/bindboard.h>

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/savefile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Title = u"連番測定板"_s;

struct Case
{
    const char *group;
    int pages;
    int articles;
    int overlap;
    int serialArticles;
    bool autoDelete;
};

const Case Cases[] = {
    { "serial", 500, 50, 10, 50, false },
    { "serial", 500, 50, 10, 10, false },
    { "serial", 500, 50, 10, 5, false },
    { "pages", 1000, 3, 1, 50, true },
    { "pages", 5000, 3, 1, 50, true },
    { "pages", 20000, 3, 1, 50, true },
};

// A tcup article; i is its number, the larger the newer.
QString Article(qint64 i)
{
    static const QString weekdays[] = { u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s, u"日"_s };
    const QDateTime when = QDateTime(QDate(1999, 1, 1), QTime(0, 0)).addSecs(60 * (7 * i + i % 3));
    const QString date = when.toString(u"yyyy/MM/dd"_s) + u'(' + weekdays[when.date().dayOfWeek() - 1] + u')'
        + when.toString(u" HH:mm:ss"_s);
    return u"<hr>\r\n<font size=\"4\" color=\"#ff0000\"><b>題名 %1</b></font>　投稿者：<b>名無し%2</b>\r\n"
           "<font size=\"2\">　投稿日：%3</font><p>\r\n<blockquote>\r\n本文の行です。%1 %4\r\n"
           "</blockquote><p>\r\n"_s.arg(i)
               .arg(i % 97)
               .arg(date, u"あいうえおかきくけこ"_s.repeated(1 + int(i % 6)));
}

void MakeCase(const Case &c, const QString &home)
{
    QDir(home).mkpath(u"in"_s);
    const qint64 step = c.articles - c.overlap;
    const qint64 total = qint64(c.pages) * step + c.overlap;
    for (int p = 0; p < c.pages; ++p) {
        QString page
            = u"<html>\r\n<head><title>%1</title></head>\r\n<body>\r\n<form>投稿</form>\r\n"_s.arg(Title);
        for (qint64 k = 0; k < c.articles; ++k)
            page += Article(total - 1 - (p * step + k)); // newest first
        page += u"<hr>\r\n</body></html>\r\n"_s;
        if (const IoStatus status
            = WriteFileAtomically(home + u"/in/p%1.htm"_s.arg(p, 5, 10, QChar(u'0')), Cp932::Encode(page));
            !status)
            qFatal("%s", qPrintable(status.message));
    }
}

Stores CaseStores(const Case &c, const QString &home)
{
    Stores stores;
    ReadTypeListText(Cp932::Decode(DefaultTypeListFileBytes()), stores.bbsTypeList);
    stores.settings.LogHistory = 10;
    stores.settings.AutoDelete = c.autoDelete ? 1 : 0;
    BbsRecord b = fixtures::Board(u"連番"_s, Title, u"tcup"_s, home + u"/in"_s, home + u"/out/log.htm"_s);
    b.MakeSerial = u"1"_s;
    b.SerialArticleSize = qint16(c.serialArticles);
    stores.bbsList.append(b);
    return stores;
}

// A field of one of this process's /proc files (kB in status, bytes in io), 0 elsewhere.
qint64 ProcField(const char *file, const QByteArray &key)
{
    QFile f(u"/proc/self/"_s + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The bind command, alone in this process.
int RunChild(int index, const QString &home)
{
    const Case &c = Cases[index];
    QDir(home).mkpath(u"out"_s);
    BindContext ctx;
    const BindCommandResult result = RunBindCommand(ctx, CaseStores(c, home), home, { 1 }, nullptr);
    const qsizetype serials = ctx.ResultLog.count(u"連番ファイルを新規に作成しました"_s);
    std::printf("%lld %lld %lld %d\n", qlonglong(serials), ProcField("io", "wchar:"),
        ProcField("status", "VmHWM:"), result.failedBoards == 0 && !result.commandError ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == u"--child")
        return RunChild(args[2].toInt(), args[3]);
    const QString only = args.size() >= 3 && args[1] == u"--only" ? args[2] : QString();

    QTemporaryDir tmp;
    std::printf("%-7s %7s %8s %8s %10s %10s %11s %9s\n", "case", "pages", "articles", "serials", "process s",
        "ms/serial", "us/page", "MB written");
    std::fflush(stdout);
    int status = 0;
    for (int i = 0; i < int(std::size(Cases)); ++i) {
        const Case &c = Cases[i];
        if (!only.isEmpty() && only != QLatin1String(c.group))
            continue;
        const QString home = tmp.path() + u"/case%1"_s.arg(i);
        MakeCase(c, home);
#ifdef Q_OS_UNIX
        ::sync(); // the generated pages are on disk before the clock starts
#endif
        QProcess child;
        QElapsedTimer t;
        t.start();
        child.start(app.applicationFilePath(), { u"--child"_s, QString::number(i), home });
        child.waitForFinished(-1);
        const double seconds = t.nsecsElapsed() / 1e9;
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        const qint64 serials = out.value(0).toLongLong();
        const qint64 written = out.value(1).toLongLong();
        const qint64 peakKb = out.value(2).toLongLong();
        const bool ok = out.value(3) == "1" && child.exitCode() == 0;
        const qint64 articles = qint64(c.pages) * (c.articles - c.overlap) + c.overlap;
        std::printf("%-7s %7d %8lld %8lld %10.2f %10.3f %11.1f %9.1f   peak %.0f MiB%s\n", c.group, c.pages,
            qlonglong(articles), qlonglong(serials), seconds, serials > 0 ? 1000 * seconds / serials : 0.0,
            1e6 * seconds / c.pages, written / 1e6, peakKb / 1024.0, ok ? "" : "   (bind FAILED)");
        std::fflush(stdout);
        status |= ok ? 0 : 1;
        // Kept until the end: a file system busy removing thousands of files would slow the
        // cases that follow.
    }
    return status;
}
