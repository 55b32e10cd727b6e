#include "../support/testfiles.h"

#include <model/cp932.h>
#include <model/readfile.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;

class TestReadFile : public QObject
{
    Q_OBJECT

private slots:
    void readFileText();
    void readFailures_data();
    void readFailures();
    void readsInBatches_data();
    void readsInBatches();
};

void TestReadFile::readFileText()
{
    // The real page: read whole.
    const Result<QString> page = ReadFileText(fixtures::RealPage(u"board-b/after-post2.html"_s));
    QVERIFY(page);
    QVERIFY(page.status());
    QVERIFY(page->contains(u"<title>あやしいわーるど＠はいほー</title>"_s));

    // Line ends untouched and stray bytes kept, so the text writes back as it was read.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The CP932 codes in the title read 掲示. At the end stand a pair with no character assigned and
    // a lead byte with no trail byte.
    const QByteArray bytes("<title>\x8c\x66\x8e\xa6</title>\r\n\rbody\n\x85\x40 cut\x82");
    QVERIFY(fixtures::WriteBytes(dir.filePath(u"page.htm"_s), bytes));
    const Result<QString> text = ReadFileText(dir.filePath(u"page.htm"_s));
    QVERIFY(text);
    // The comparison stops before the stray bytes. How they look as text is left open; encoding
    // them back is what proves that they were kept.
    QVERIFY(text->startsWith(u"<title>掲示</title>\r\n\rbody\n"));
    QCOMPARE(Cp932::Encode(*text), bytes);
    QCOMPARE(ReadFileBytes(dir.filePath(u"page.htm"_s)).value(), bytes);

    QVERIFY(fixtures::WriteBytes(dir.filePath(u"empty.htm"_s), QByteArray()));
    const Result<QString> empty = ReadFileText(dir.filePath(u"empty.htm"_s));
    // An empty file is a success with empty text, so callers must test the result and not the
    // length.
    QVERIFY(empty);
    QVERIFY(empty->isEmpty());
}

// Both reads say the same: the code for the bind, a message naming the file for the windows.
void TestReadFile::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << u"missing.htm"_s << u"ファイルを開けませんでした"_s;
    // Named, and never opened: opening a FIFO for reading would wait for ever.
    QTest::newRow("directory") << u"sub.htm"_s << u"通常のファイルではありません：ディレクトリ"_s;
#ifdef Q_OS_UNIX // Windows has no named pipes in the file system
    QTest::newRow("FIFO") << u"pipe.htm"_s << u"通常のファイルではありません：名前付きパイプ（FIFO）"_s;
#endif
}

void TestReadFile::readFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"sub.htm"_s));
#ifdef Q_OS_UNIX
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"pipe.htm"_s)).constData(), 0644), 0);
#endif
    const QString path = dir.filePath(name);
    const QString message = path + u" を読み込めませんでした（"_s + reason + u"）。"_s;

    const Result<QString> text = ReadFileText(path);
    QVERIFY(!text);
    QCOMPARE(text.status().code, IoStatus::Code::CannotOpen);
    QCOMPARE(text.status().message, message);

    const Result<QByteArray> bytes = ReadFileBytes(path);
    QVERIFY(!bytes);
    QCOMPARE(bytes.status().code, IoStatus::Code::CannotOpen);
    QCOMPARE(bytes.status().message, message);
}

void TestReadFile::readsInBatches_data()
{
    // -1: ReadFileInBatches; otherwise ReadFileInBatchesAhead, its readNext run so many times by
    // take, on a thread of its own, before it looks.
    QTest::addColumn<int>("readNextRuns");
    QTest::newRow("one batch after another") << -1;
    QTest::newRow("ahead, left to the reader") << 0;
    QTest::newRow("ahead, run by take") << 1;
    QTest::newRow("ahead, run twice, the second time idle") << 2;
}

// The file's length first, then its bytes in batches of the size asked for. Read ahead, the next
// batch goes into a buffer of its own: the batch take holds stays as it was read, whenever the
// next one is read.
void TestReadFile::readsInBatches()
{
    QFETCH(int, readNextRuns);
    const auto read = [&](const QString &path, const std::function<void(qint64)> &begin,
                          const std::function<void(QByteArrayView)> &take) {
        if (readNextRuns < 0)
            return ReadFileInBatches(path, 7, begin, take);
        return ReadFileInBatchesAhead(
            path, 7, begin, [&](QByteArrayView batch, const std::function<void()> &readNext) {
                for (int i = 0; i < readNextRuns; ++i)
                    std::thread(readNext).join();
                take(batch);
            });
    };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes("<title>\x8c\x66\x8e\xa6</title>\r\n\rbody\n\x85\x40 cut\x82 and more");
    QVERIFY(fixtures::WriteBytes(dir.filePath(u"page.htm"_s), bytes));
    qint64 length = -1;
    QList<QByteArray> batches;
    const IoStatus status = read(
        dir.filePath(u"page.htm"_s), [&](qint64 l) { length = l; },
        [&](QByteArrayView batch) { batches.append(batch.toByteArray()); });
    QVERIFY(status);
    QCOMPARE(length, bytes.size());
    QCOMPARE(batches.size(), (bytes.size() + 6) / 7);
    QCOMPARE(batches.join(), bytes);

    const QString missing = dir.filePath(u"missing.htm"_s);
    const IoStatus failed = read(
        missing, [](qint64) { QFAIL("begun"); }, [](QByteArrayView) {});
    QCOMPARE(failed.code, IoStatus::Code::CannotOpen);
    QCOMPARE(failed.message, ReadFileBytes(missing).status().message);
}

QTEST_GUILESS_MAIN(TestReadFile)
#include "tst_readfile.moc"
