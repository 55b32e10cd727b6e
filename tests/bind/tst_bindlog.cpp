/*
 * Checks how a finished bind's result log becomes an entry in bindlog.txt, newest first, and when
 * the viewer gets it. FinishBind puts a separator and a date line before the context's result log,
 * stores the entry and hands the bare body to the viewer if the settings ask for it. AppendBindLog
 * is also called directly, to check how the old text is cut to the history limit and rebuilt. Each
 * test starts with an empty directory, and expectations are compared as raw bytes wherever line
 * ends matter.
 */
#include "../support/testfiles.h"

#include <bind/bindlog.h>
#include <model/cp932.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Sep = u"------------------------------"_s;

// Keeps every log it is handed, so an empty list proves that nothing was shown and a one-element
// list that it was shown exactly once.
class FakeViewer : public ResultLogViewer
{
public:
    QStringList shown;
    void showResultLog(const QString &resultLog) override { shown.append(resultLog); }
};

// A stored entry as the program writes it: separator, date, empty line, one body line.
QString Entry(int i)
{
    // Both %1 take the same two-digit number, which ties the date line to the body. The padding
    // keeps a search for "entry 01" from matching entry 10. Entry(0) gives the day 00, which
    // serves as plain text here.
    return Sep + u"\r\n2024/01/%1 9:00:00\r\n\r\nentry %1\r\n"_s.arg(i, 2, 10, QLatin1Char('0'));
}

Settings LogSettings(qint16 showBindLog, qint16 logHistory)
{
    Settings settings;
    settings.ShowBindLog = showBindLog;
    settings.LogHistory = logHistory;
    return settings;
}

} // namespace

class TestBindLog : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run, so a log left by one test or data row would be the old
    // text of the next if init() did not clear it.
    QTemporaryDir m_dir;

    QString logPath() const { return m_dir.filePath(u"bindlog.txt"_s); }

    QByteArray readLog() const { return fixtures::ReadBytes(logPath()); }
    void writeLog(const QByteArray &bytes) const { QVERIFY(fixtures::WriteBytes(logPath(), bytes)); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The validity check has to come first: an invalid QTemporaryDir has an empty path, which
        // QDir takes as the current directory. The removal takes the directory itself too, so it
        // is created again.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Month, day, minutes and seconds are padded to two digits but the hour is not: 7:08:09, and
    // 0:00:00 at midnight.
    void dateLine_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one-digit hour")
            << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)) << "2024/03/05 7:08:09";
        QTest::newRow("midnight") << QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0)) << "2001/01/01 0:00:00";
        QTest::newRow("evening") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0)) << "2024/12/31 23:59:00";
    }

    void dateLine()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(BindLogDateLine(when), expected);
    }

    // Two binds into a fresh directory, byte for byte: each entry is followed by the old text and
    // one CR LF, so line breaks gather at the file's end as existing logs hold them.
    void twoEntriesExactBytes()
    {
        BindContext ctx;
        ctx.appendLine(u"板A :"_s);
        ctx.appendLine(u"　★出力ファイルを新規に作成しました。"_s);
        QVERIFY(FinishBind(
            ctx, LogSettings(0, 10), m_dir.path(), nullptr, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
        // The literal is split after \xc2 because a hex escape takes every hex digit that follows,
        // and the A of the board name would be one.
        const QByteArray first = "------------------------------\r\n2024/05/06 7:08:09\r\n\r\n"
                                 "\x94\xc2"
                                 "A :\r\n\x81\x40\x81\x9a"
            + Cp932::Encode(u"出力ファイルを新規に作成しました。") + "\r\n";
        QCOMPARE(readLog(), first + "\r\n");

        // Nothing is appended to this context, so its entry is the separator, the date line and
        // the empty line alone.
        BindContext second;
        QVERIFY(FinishBind(second, LogSettings(0, 10), m_dir.path(), nullptr,
            QDateTime(QDate(2024, 5, 6), QTime(18, 0, 1))));
        QCOMPARE(
            readLog(), "------------------------------\r\n2024/05/06 18:00:01\r\n\r\n" + first + "\r\n\r\n");
    }

    void finishBindShowsBareLog_data()
    {
        QTest::addColumn<qint16>("showBindLog");
        QTest::newRow("shown") << qint16(1);
        QTest::newRow("not shown") << qint16(0);
    }

    void finishBindShowsBareLog()
    {
        QFETCH(qint16, showBindLog);
        FakeViewer viewer;
        BindContext ctx;
        ctx.appendLine(u"板 :"_s);
        // Copied before the call, because FinishBind leaves the whole entry, header included, in
        // ctx.ResultLog while the viewer gets only this body.
        const QString body = ctx.ResultLog;

        QVERIFY(FinishBind(ctx, LogSettings(showBindLog, 10), m_dir.path(), &viewer,
            QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))));
        QCOMPARE(viewer.shown, showBindLog == 1 ? QStringList { body } : QStringList());
        const QString entry = Sep + u"\r\n2024/01/02 3:04:05\r\n\r\n"_s + body;
        QCOMPARE(ctx.ResultLog, entry);
        QCOMPARE(Cp932::Decode(readLog()), entry + u"\r\n"_s);

        // No window plugged in: the entry is stored all the same.
        BindContext again;
        QVERIFY(FinishBind(again, LogSettings(1, 10), m_dir.path(), nullptr));
        // Only the end is compared, as this entry carries a date the test did not set. The old
        // file ended in one CR LF, and storing it again adds a second.
        QVERIFY(Cp932::Decode(readLog()).endsWith(entry + u"\r\n\r\n"_s));
    }

    // The limit counts the new entry, so at most limit - 1 old ones stay: with 10 and 12 stored, 9
    // are kept. A limit below 1 counts as 1 and keeps none.
    void history_data()
    {
        QTest::addColumn<qint16>("logHistory");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("kept");
        QTest::newRow("1 keeps only the new one") << qint16(1) << 3 << 0;
        QTest::newRow("10 with 12 stored") << qint16(10) << 12 << 9;
        QTest::newRow("10 with 9 stored") << qint16(10) << 9 << 9;
        QTest::newRow("10 with 4 stored") << qint16(10) << 4 << 4;
        QTest::newRow("2 with 5 stored") << qint16(2) << 5 << 1;
        QTest::newRow("0 read as 1") << qint16(0) << 3 << 0;
        QTest::newRow("negative read as 1") << qint16(-4) << 3 << 0;
    }

    void history()
    {
        QFETCH(qint16, logHistory);
        QFETCH(int, stored);
        QFETCH(int, kept);
        QString old;
        // Entry 1 is stored first and so is the newest; the cut drops the highest numbers, which
        // is why the final loop expects i <= kept.
        for (int i = 1; i <= stored; ++i)
            old += Entry(i) + u"\r\n"_s;
        writeLog(Cp932::Encode(old));

        QVERIFY(AppendBindLog(m_dir.path(), Entry(0), logHistory));
        const QString text = Cp932::Decode(readLog());
        QCOMPARE(text.count(Sep), 1 + kept);
        QVERIFY(text.startsWith(Entry(0)));
        for (int i = 1; i <= stored; ++i)
            QCOMPARE(text.contains(u"entry %1"_s.arg(i, 2, 10, QLatin1Char('0'))), i <= kept);
    }

    // The separator counts wherever it stands, also inside a result log line.
    void separatorInsideResultLog()
    {
        const QString first = Sep + u"\r\n2024/01/01 9:00:00\r\n\r\n名前"_s + Sep + u"板 :\r\n"_s;
        writeLog(Cp932::Encode(QString(first + u"\r\n"_s + Entry(2) + u"\r\n"_s + Entry(3))));
        // The new entry has one separator and the first old one has two, which uses up the limit
        // of 3. Entries 2 and 3 are therefore dropped although only two entries remain.
        QVERIFY(AppendBindLog(m_dir.path(), Entry(0), 3));
        QCOMPARE(Cp932::Decode(readLog()), Entry(0) + first + u"\r\n"_s + u"\r\n"_s);
    }

    // The old text is rebuilt from its lines: CR LF and a lone CR end a line, a lone LF stays in
    // it, the last line gets a CR LF, and the file's final line end adds no empty line.
    void oldTextRebuiltFromLines_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("empty file") << QByteArray() << QByteArray();
        QTest::newRow("lone LF stays") << QByteArray("a\nb\r\n") << QByteArray("a\nb\r\n");
        QTest::newRow("lone CR ends a line") << QByteArray("a\rb\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\r\n") << QByteArray("a\r\n\r\n\r\n");
        QTest::newRow("final lone CR") << QByteArray("a\r") << QByteArray("a\r\n");
        QTest::newRow("bytes kept as they were")
            << QByteArray("\x82\xa0\xfd\x80\r\n") << QByteArray("\x82\xa0\xfd\x80\r\n");
    }

    void oldTextRebuiltFromLines()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, old);
        writeLog(stored);
        // None of the stored texts holds a separator, so the limit of 10 cuts nothing and only the
        // rebuilding of lines shows.
        QVERIFY(AppendBindLog(m_dir.path(), u"new\r\n"_s, 10));
        QCOMPARE(readLog(), "new\r\n" + old + "\r\n");
    }

    // A stored log that cannot be read is reported, not replaced by a log without it.
    void unreadableLogIsKept()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(u"bindlog.txt"_s));
        // A directory under the log's name cannot be read as a file, even by root. The file inside
        // keeps it from being removed as an empty directory and shows afterwards that the old
        // content survived.
        QFile keep(logPath() + u"/old.txt"_s);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();

        BindContext ctx;
        const IoStatus status = FinishBind(ctx, LogSettings(0, 10), m_dir.path(), nullptr);
        QVERIFY(!status);
        QVERIFY(!status.message.isEmpty());
        QVERIFY(QFile::exists(logPath() + u"/old.txt"_s));
    }
};

// No window is needed, since the viewer is a fake or null, so the test runs without a display.
QTEST_GUILESS_MAIN(TestBindLog)
#include "tst_bindlog.moc"
