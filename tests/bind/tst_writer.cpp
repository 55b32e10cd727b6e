#include "../support/defaultboard.h"
#include "../support/extractarticles.h"
#include "../support/testfiles.h"

#include <bind/serialnames.h>
#include <bind/writer.h>
#include <model/cp932.h>
#include <model/pathcheck.h>
#include <model/savefile.h>
#include <model/textcodec.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using fixtures::DefaultBoard;
using fixtures::ReadCp932;
using fixtures::WriteBytes;

Q_DECLARE_METATYPE(TextEncoding)

namespace {

// Top opens a file and Between stands in front of each later article. Generated articles begin
// with Between, so a Top in a file shows that the writer swapped it in.
const QString Top = u"<!--top-->"_s;
const QString Between = u"<hr>"_s;

BbsTypeRecord TestType()
{
    BbsTypeRecord type;
    type.TypeName = u"test"_s;
    // The order matters: the division above the first article, the one between articles, and last
    // the one the page footer begins with.
    type.ArticleDivision = { Top, Between, u"<!--end-->"_s };
    return type;
}

// Article number i (1 newest) whose Text is padded to exactly bytes CP932 bytes; the padding
// is double-byte so that a count in characters would come out wrong.
ArticleRecord Article(int i, qint64 bytes = 0)
{
    QString text = Between + u"art%1."_s.arg(i);
    // The bare text of article 1 is 9 bytes. For 100 bytes the loop adds 45 double-byte
    // characters, giving 99, and the single x below makes up the odd byte. A size below the bare
    // text, such as the default 0, adds nothing.
    qint64 size = Cp932::ByteLength(text);
    while (size + 2 <= bytes) {
        text += u"あ"_s;
        size += 2;
    }
    if (size < bytes)
        text += u'x';
    // The number is taken from a large constant so that keys fall as i rises: article 1 gets
    // 20240999999999 and article 2 gets 20240999999998, both 14 digits long. The newest article
    // thus has the greatest key.
    return { u"2024%1"_s.arg(1000000000 - i, 10, 10, QLatin1Char('0')), SharedText(text) };
}

// The first entry is article 1, the newest, which is the order MergedArticles is given in
// throughout these tests.
QList<ArticleRecord> Articles(int n)
{
    QList<ArticleRecord> list;
    for (int i = 1; i <= n; ++i)
        list.append(Article(i));
    return list;
}

// The article numbers in a written file, in file order.
QList<int> ArticleNumbers(const QString &path)
{
    QList<int> numbers;
    // The full stop ends the number, so searching for article 1 does not also find article 10.
    static const QRegularExpression re(u"art(\\d+)\\."_s);
    for (auto it = re.globalMatch(ReadCp932(path)); it.hasNext();)
        numbers.append(it.next().captured(1).toInt());
    return numbers;
}

// Both ends are included; a last below first gives an empty list.
QList<int> Range(int first, int last)
{
    QList<int> list;
    for (int i = first; i <= last; ++i)
        list.append(i);
    return list;
}

// Directories are listed too, because some tests put one where a file should go, and the sorting
// lets callers compare with a fixed list.
QStringList FileNames(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Logged as it stands, without a reason, when no write was tried because the chosen serial name is
// already taken.
const QString WriteFailure = u"　★ファイルの書き出し中に予期せぬエラーが発生しました。\r\n\r\n"_s;

// The failure of a write that was tried: the line above with what the writer said between.
QString WriteFailureSaying(const QString &message)
{
    return u"　★ファイルの書き出し中に予期せぬエラーが発生しました。\r\n　　　　"_s + message + u"\r\n\r\n"_s;
}
// Goes with the fallback name, which has a tilde in place of a separator and number.
const QString NameFailure = u"　★連番ファイル名の取得に失敗しています。\r\n"_s;

} // namespace

class TestWriter : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run and is removed with the test object; init() clears what
    // the test before left in it.
    QTemporaryDir m_dir;
    BbsRecord m_board;
    BoardBindState m_state;
    BindContext m_ctx;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Every article of 1..n lands in exactly one file written, none twice.
    void verifyEachArticleOnce(int n)
    {
        QList<int> all;
        for (const QString &name : FileNames(m_dir.path()))
            all += ArticleNumbers(path(name));
        // Sorting makes the result independent of which file holds what. A lost article shortens
        // the list and one written twice lengthens it. A failed QCOMPARE in this helper leaves
        // only the helper, so the calling test goes on but is still marked as failed.
        std::sort(all.begin(), all.end());
        QCOMPARE(all, Range(1, n));
    }

private slots:
    // Qt Test calls this before each data row as well, so rows do not see each other's files or
    // log lines.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // This removes the directory itself too, so it has to be made again before a file can be
        // written in it.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        QVERIFY(
            WriteBytes(path(u"log.htm"_s), QByteArray())); // a bind creates the output file before writing
        m_board = DefaultBoard(QString());
        m_board.InputDirName = u"/in"_s;
        m_board.OutputFileName = path(u"log.htm"_s);
        // "1" turns serial files on. The limits in articles stay as DefaultBoard sets them, and
        // the rows of articlesMode depend on these: 50 to a serial file and 25 for the output
        // file.
        m_board.MakeSerial = u"1"_s;
        // These two limits are in KB of 1024 bytes and count only in the mode that measures by
        // size.
        m_board.SerialByteSize = 1;
        m_board.OutputByteSize = 1;
        m_state = BoardBindState();
        m_state.PageHeader = SharedText(u"<html><title>板</title>\r\n"_s);
        // The footer begins with the last division and already ends in a line break, as it does
        // when read from a written file.
        m_state.PageFooter = u"<!--end--></html>\r\n"_s;
        m_ctx = BindContext();
    }

    void articlesMode_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("serialNames");
        QTest::addColumn<QList<QList<int>>>("serialArticles");
        QTest::addColumn<QList<int>>("outputArticles");

        // A serial file is made once the articles reach both limits together, 50 + 25 = 75. With
        // 74 the output file keeps them all.
        QTest::newRow("74: none") << 74 << QStringList() << QList<QList<int>>() << Range(1, 74);
        QTest::newRow("75: one") << 75 << QStringList { u"log_001.htm"_s }
                                 << QList<QList<int>> { Range(26, 75) } << Range(1, 25);
        // The oldest 50 of 130, numbers 81 to 130, go first; 80 are left, still at least 75, so 31
        // to 80 follow. The remaining 30 are too few for another file.
        QTest::newRow("130: two, oldest first")
            << 130 << QStringList { u"log_001.htm"_s, u"log_002.htm"_s }
            << QList<QList<int>> { Range(81, 130), Range(31, 80) } << Range(1, 30);
    }

    void articlesMode()
    {
        QFETCH(int, n);
        QFETCH(QStringList, serialNames);
        QFETCH(QList<QList<int>>, serialArticles);
        QFETCH(QList<int>, outputArticles);

        m_state.MergedArticles = Articles(n);
        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));

        // The full stop sorts before the underscore, so the output file comes first and the serial
        // files follow by number.
        QCOMPARE(FileNames(m_dir.path()), QStringList { u"log.htm"_s } + serialNames);
        for (qsizetype i = 0; i < serialNames.size(); ++i) {
            QCOMPARE(ArticleNumbers(path(serialNames[i])), serialArticles[i]);
            // Each file opens with the top division; the rest keep theirs.
            const QString text = ReadCp932(path(serialNames[i]));
            // Looking for header, top division and article mark in one piece shows that nothing
            // stands between them.
            QVERIFY(
                text.contains(m_state.PageHeader.toString() + Top + u"art%1."_s.arg(serialArticles[i][0])));
            QCOMPARE(text.count(Top), 1);
        }
        QCOMPARE(ArticleNumbers(m_board.OutputFileName), outputArticles);
        QVERIFY(
            ReadCp932(m_board.OutputFileName).startsWith(m_state.PageHeader.toString() + Top + u"art1."_s));

        // The whole log is compared: one entry for each serial file in the order they were made,
        // then the entry for the output file, which is written last.
        QString expectedLog;
        for (const QString &name : serialNames)
            expectedLog += u"　★連番ファイルを新規に作成しました。\r\n　　　　連番ファイル名　：%1\r\n"_s.arg(
                path(name));
        expectedLog += u"　　出力ファイルを更新しました。\r\n　　　　入力ディレクトリ：/in\r\n"
                       "　　　　出力ファイル名　：%1\r\n\r\n"_s.arg(m_board.OutputFileName);
        QCOMPARE(m_ctx.ResultLog, expectedLog);
    }

    void withoutSerialsOnlyTheOutputFile()
    {
        m_board.MakeSerial = u"0"_s;
        // With limits of one article each, 300 articles would be split many times over if
        // MakeSerial did not switch the limits off.
        m_board.SerialArticleSize = 1;
        m_board.OutputArticleSize = 1;
        m_state.MergedArticles = Articles(300);
        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        QCOMPARE(FileNames(m_dir.path()), QStringList { u"log.htm"_s });
        QCOMPARE(ArticleNumbers(m_board.OutputFileName), Range(1, 300));
    }

    void kbMode_data()
    {
        QTest::addColumn<int>("serialKb");
        QTest::addColumn<int>("outputKb");
        QTest::addColumn<QList<qint64>>("sizes"); // newest first
        QTest::addColumn<QList<QList<int>>>("serialArticles");
        QTest::addColumn<QList<int>>("outputArticles");

        // The total of 3300 bytes passes the two limits together, 2048 + 1024 = 3072. Article 4 is
        // larger than a serial file should be but is not split; the 300 bytes left are then below
        // the limits.
        QTest::newRow("big article alone") << 2 << 1 << QList<qint64> { 100, 100, 100, 3000 }
                                           << QList<QList<int>> { { 4 } } << QList<int> { 1, 2, 3 };
        // Taking article 3 overshoots 1024 by 424, leaving it out falls short by 424: left out.
        QTest::newRow("tie leaves it out") << 1 << 1 << QList<qint64> { 500, 500, 848, 600 }
                                           << QList<QList<int>> { { 4 } } << QList<int> { 1, 2, 3 };
        // Article 4 with article 3 makes 1300 bytes, 276 too many, while article 4 alone would be
        // 424 short. The smaller difference wins.
        QTest::newRow("overshoot smaller takes it") << 1 << 1 << QList<qint64> { 500, 500, 700, 600 }
                                                    << QList<QList<int>> { { 3, 4 } } << QList<int> { 1, 2 };
        // The oldest article alone is exactly 1 KB, so the next is taken too, and that empties the list.
        QTest::newRow("oldest exactly the serial size: no serial")
            << 1 << 1 << QList<qint64> { 1100, 1024 } << QList<QList<int>>() << QList<int> { 1, 2 };
        // The older article alone, 1000 bytes, does not fill the 1024. Filling it up would take
        // the newest article as well and leave the output file nothing, so no serial file is made
        // although the total passes 2048.
        QTest::newRow("all needed: no serial")
            << 1 << 1 << QList<qint64> { 1100, 1000 } << QList<QList<int>>() << QList<int> { 1, 2 };
        // 1000 + 1047 = 2047 bytes, one below the two limits together.
        QTest::newRow("below the limit")
            << 1 << 1 << QList<qint64> { 1000, 1047 } << QList<QList<int>>() << QList<int> { 1, 2 };
        // Articles 7 and 6 make 1200 bytes, closer to 1024 than 600. The 3000 bytes left still
        // pass 2048, so 5 and 4 follow; the last 1800 bytes stay in the output file.
        QTest::newRow("several chunks") << 1 << 1 << QList<qint64> { 600, 600, 600, 600, 600, 600, 600 }
                                        << QList<QList<int>> { { 6, 7 }, { 4, 5 } } << QList<int> { 1, 2, 3 };
    }

    void kbMode()
    {
        QFETCH(int, serialKb);
        QFETCH(int, outputKb);
        QFETCH(QList<qint64>, sizes);
        QFETCH(QList<QList<int>>, serialArticles);
        QFETCH(QList<int>, outputArticles);

        // "10" measures by size, "00" by the number of articles.
        m_board.SerialMode = u"10"_s;
        m_board.SerialByteSize = serialKb;
        m_board.OutputByteSize = outputKb;
        for (qsizetype i = 0; i < sizes.size(); ++i)
            m_state.MergedArticles.append(Article(int(i + 1), sizes[i]));
        // Checks the padding itself: with a wrong article size the sums behind the rows would mean
        // nothing.
        QCOMPARE(Cp932::ByteLength(m_state.MergedArticles.last().Text.view()), sizes.last());

        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));

        // One more than the serial files, for the output file.
        QCOMPARE(FileNames(m_dir.path()).size(), serialArticles.size() + 1);
        for (qsizetype i = 0; i < serialArticles.size(); ++i)
            QCOMPARE(
                ArticleNumbers(path(u"log_%1.htm"_s.arg(i + 1, 3, 10, QLatin1Char('0')))), serialArticles[i]);
        QCOMPARE(ArticleNumbers(m_board.OutputFileName), outputArticles);
    }

    // Articles held as the bytes of their pages are copied as they stand: the files are those their
    // texts write, byte for byte, in every encoding and whichever limit cuts the serial files; one
    // article is longer than a write's piece, and is cut between pieces.
    void articlesHeldAsBytes_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("serialMode");
        for (const TextEncoding e : { TextEncoding::Cp932, TextEncoding::EucJp, TextEncoding::Utf8 }) {
            for (const QString &mode : { u"00"_s, u"10"_s })
                QTest::addRow("%s, %s", qPrintable(EncodingName(e)), mode == u"00"_s ? "counts" : "KB")
                    << e << mode;
        }
    }

    void articlesHeldAsBytes()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, serialMode);
        const TextCodec &codec = CodecFor(encoding);
        const auto setUp = [&] {
            m_board.PageEncoding = StoredPageEncoding(encoding);
            m_board.SerialMode = serialMode;
            m_board.SerialArticleSize = 40;
            m_board.OutputArticleSize = 30;
            m_board.SerialByteSize = 8;
            m_board.OutputByteSize = 6;
        };
        setUp();
        QList<ArticleRecord> texts;
        for (int i = 1; i <= 150; ++i) {
            QString text = Between + u"art%1.本文"_s.arg(i) + u"あｱ"_s.repeated(i % 7);
            if (i == 70)
                text += QString(300 * 1024, u'字');
            texts.append({ u"2024%1"_s.arg(1000000000 - i, 10, 10, QLatin1Char('0')), SharedText(text) });
        }
        const auto written = [&] {
            QMap<QString, QByteArray> files;
            for (const QString &name : FileNames(m_dir.path())) {
                QFile file(path(name));
                if (file.open(QIODevice::ReadOnly))
                    files.insert(name, file.readAll());
            }
            return files;
        };

        m_state.MergedArticles = texts;
        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        const QMap<QString, QByteArray> fromTexts = written();
        QVERIFY(fromTexts.size() >= 3); // serial files among them
        const QString log = m_ctx.ResultLog;

        init();
        setUp();
        m_state.MergedArticles = HeldAsBytes(texts, codec);
        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        QCOMPARE(written(), fromTexts);
        QCOMPARE(m_ctx.ResultLog, log);
    }

    // Limits a hand-edited list file may hold: the roll-over ends and loses nothing. They read as
    // the least the settings dialog allows (one article, 1 KB), and an output size of 0 KB keeps
    // only what the loop keeps: the articles that would not fill another serial file.
    void limitsBelowOne_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("serial");
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("bytes"); // of each of the six articles
        QTest::addColumn<QList<QList<int>>>("serialFiles"); // log_001.htm first
        QTest::addColumn<QList<int>>("outputArticles");
        const QList<QList<int>> oneEach { { 6 }, { 5 }, { 4 }, { 3 }, { 2 } };
        QTest::newRow("articles 0/0") << "00" << 0 << 0 << 700 << oneEach << QList<int> { 1 };
        QTest::newRow("articles -3/-1") << "00" << -3 << -1 << 700 << oneEach << QList<int> { 1 };
        QTest::newRow("KB 0/0") << "10" << 0 << 0 << 700 << oneEach.first(4) << QList<int> { 1, 2 };
        QTest::newRow("KB -2/-5") << "10" << -2 << -5 << 700 << oneEach.first(4) << QList<int> { 1, 2 };
        QTest::newRow("KB 1/0, small articles")
            << "10" << 1 << 0 << 300 << QList<QList<int>> { { 4, 5, 6 } } << QList<int> { 1, 2, 3 };
    }

    void limitsBelowOne()
    {
        QFETCH(QString, mode);
        QFETCH(int, serial);
        QFETCH(int, output);
        QFETCH(int, bytes);
        QFETCH(QList<QList<int>>, serialFiles);
        QFETCH(QList<int>, outputArticles);
        m_board.SerialMode = mode;
        m_board.SerialArticleSize = qint16(serial);
        m_board.OutputArticleSize = qint16(output);
        m_board.SerialByteSize = serial;
        m_board.OutputByteSize = output;
        for (int i = 1; i <= 6; ++i)
            m_state.MergedArticles.append(Article(i, bytes));

        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        verifyEachArticleOnce(6);
        QCOMPARE(ArticleNumbers(m_board.OutputFileName), outputArticles);
        for (qsizetype k = 0; k < serialFiles.size(); ++k)
            QCOMPARE(
                ArticleNumbers(path(u"log_%1.htm"_s.arg(k + 1, 3, 10, QLatin1Char('0')))), serialFiles[k]);
    }

    // The names the writer gives serial files, as the bind and the journal's recovery tell them:
    // the rule's separator and digits, numbers from 1, or the fallback name.
    void serialFileNamesTold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("serial");
        QTest::newRow("first, rule 20") << "log_001.htm"
                                        << "20" << true;
        QTest::newRow("beyond the digits") << "log_1000.htm"
                                           << "20" << true;
        QTest::newRow("number 0") << "log_000.htm"
                                  << "20" << false;
        QTest::newRow("fewer digits than the rule") << "log_1.htm"
                                                    << "20" << false;
        QTest::newRow("more zeros than the rule") << "log_0001.htm"
                                                  << "20" << false;
        QTest::newRow("another separator") << "log-001.htm"
                                           << "20" << false;
        QTest::newRow("no separator, rule 03") << "log10.htm"
                                               << "03" << true;
        QTest::newRow("the fallback name") << "log~.htm"
                                           << "20" << true;
        QTest::newRow("the output file") << "log.htm"
                                         << "20" << false;
        QTest::newRow("another extension") << "log_001.html"
                                           << "20" << false;
        QTest::newRow("not digits") << "log_00a.htm"
                                    << "20" << false;
    }

    void serialFileNamesTold()
    {
        QFETCH(QString, name);
        QFETCH(QString, rule);
        QFETCH(bool, serial);
        QCOMPARE(IsSerialFileName(path(name), m_board.OutputFileName, rule), serial);
        QVERIFY(!IsSerialFileName(u"/elsewhere/"_s + name, m_board.OutputFileName, rule));
    }

    void serialNames_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("nameFailure");

        const QStringList none;
        // The first digit of the rule sets the least width and the second the separator: 20 gives
        // three digits after an underscore, 11 two digits after a hyphen.
        QTest::newRow("first") << "log.htm" << none << "20"
                               << "log_001.htm" << false;
        // The new number is one above the highest found, not the lowest free one, so the gap from
        // 1 to 8 stays open.
        QTest::newRow("after 009") << "log.htm" << QStringList { u"log_009.htm"_s } << "20"
                                   << "log_010.htm" << false;
        QTest::newRow("after 099") << "log.htm" << QStringList { u"log_099.htm"_s } << "20"
                                   << "log_100.htm" << false;
        // No separator, and no padding: the first digit 0 asks for a single digit at least, so 10
        // is written as it is.
        QTest::newRow("rule 03") << "log.htm" << QStringList { u"log_009.htm"_s } << "03"
                                 << "log10.htm" << false;
        QTest::newRow("rule 00") << "log.htm" << none << "00"
                                 << "log_1.htm" << false;
        QTest::newRow("rule 11") << "log.htm" << QStringList { u"log_4.htm"_s } << "11"
                                 << "log-05.htm" << false;
        // Names made under other rules count as well, whatever their separator and with any of
        // these three extensions. The highest of 5, 7 and 3 is 7, so 8 comes next, written by the
        // present rule.
        QTest::newRow("rule 12, mixed old rules")
            << "log.htm" << QStringList { u"log-005.htm"_s, u"log 7.html"_s, u"log3.cgi"_s } << "12"
            << "log 08.htm" << false;
        // Digits beyond those in use fall back to no padding and no separator, unlike a rule that
        // is empty or not made of digits, which acts like 00.
        QTest::newRow("rule digits outside the tables") << "log.htm" << none << "94"
                                                        << "log1.htm" << false;
        QTest::newRow("rule not digits") << "log.htm" << none << "x?"
                                         << "log_1.htm" << false;
        QTest::newRow("rule empty") << "log.htm" << none << ""
                                    << "log_1.htm" << false;
        // Only plain ASCII digits after a single separator make a number. Wide digits, a sign, a
        // second separator, a decimal point or letters rule the name out.
        QTest::newRow("not numbers") << "log.htm"
                                     << QStringList { u"logbook.htm"_s, u"log_old.htm"_s, u"log_12a.htm"_s,
                                            u"log_１２.htm"_s, u"log_+5.htm"_s, u"log_1.5.htm"_s,
                                            u"log__6.htm"_s, u"log_ 7.htm"_s, u"log_-8.htm"_s }
                                     << "20"
                                     << "log_001.htm" << false;
        QTest::newRow("stem is exact") << "log.htm" << QStringList { u"LOG_005.htm"_s } << "20"
                                       << "log_001.htm" << false;
        QTest::newRow("unlisted extension") << "log.htm" << QStringList { u"log_050.txt"_s } << "20"
                                            << "log_001.htm" << false;
        // Numbers are counted as decimal texts, however long.
        QTest::newRow("beyond 64 bits") << "log.htm"
                                        << QStringList { u"log_99999999999999999999.htm"_s,
                                               u"log_9223372036854775807.htm"_s, u"log_004.htm"_s }
                                        << "20"
                                        << "log_100000000000000000000.htm" << false;
        // Leading zeros of the existing name are not carried over; the sum is already longer than
        // the three digits the rule asks for.
        QTest::newRow("beyond 64 bits, leading zeros")
            << "log.htm" << QStringList { u"log_0018446744073709551616.htm"_s } << "20"
            << "log_18446744073709551617.htm" << false;
        QTest::newRow("one more digit from all nines")
            << "log.htm" << QStringList { u"log_999.htm"_s } << "20"
            << "log_1000.htm" << false;
        // The new name takes the output file's extension even though the number comes from a file
        // with another one.
        QTest::newRow("output outside the pattern, serials inside")
            << "log.dat" << QStringList { u"log_003.htm"_s } << "20"
            << "log_004.dat" << false;
        // Nothing in the directory matches, not even the output file, so no number can be worked
        // out; the fallback name is returned and the failure logged.
        QTest::newRow("output outside the pattern alone") << "log.dat" << none << "20"
                                                          << "log~.dat" << true;
        QTest::newRow("no extension") << "log" << QStringList { u"log_002.htm"_s } << "20"
                                      << "log_003" << false;
    }

    void serialNames()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, existing);
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        QFETCH(bool, nameFailure);

        QFile::remove(path(u"log.htm"_s));
        QVERIFY(WriteBytes(path(output), "x"));
        for (const QString &name : existing)
            QVERIFY(WriteBytes(path(name), "x"));
        bool fallback = false;
        QCOMPARE(SerialNamer(path(output), rule).next(fallback), path(expected));
        QCOMPARE(fallback, nameFailure);
    }

    // A path as Windows users write it, with "\\": its directory is listed all the same (it was
    // looked for after a "/" only, and the names fell back to "log~.htm").
    void serialNamesInTheSystemsSeparators()
    {
        QVERIFY(WriteBytes(path(u"log_009.htm"_s), "x"));
        const QString output = QDir::toNativeSeparators(path(u"log.htm"_s));
        bool fallback = true;
        QCOMPARE(
            SerialNamer(output, u"20"_s).next(fallback), QDir::toNativeSeparators(path(u"log_010.htm"_s)));
        QVERIFY(!fallback);
    }

    void serialNameWithoutListing_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("expected");
        // A name without a directory part gives nothing to list, and the result has none either.
        QTest::newRow("bare file name") << "log.htm"
                                        << "log~.htm";
        QTest::newRow("missing directory") << "/nonexistent-varnoke-dir/log.htm"
                                           << "/nonexistent-varnoke-dir/log~.htm";
    }

    void serialNameWithoutListing()
    {
        QFETCH(QString, output);
        QFETCH(QString, expected);
        bool fallback = false;
        QCOMPARE(SerialNamer(output, u"20"_s).next(fallback), expected);
        QVERIFY(fallback);
    }

    // The footer read back from a written file ends with the CR LF the writer added; writing it
    // again must give the same bytes, not one more line break.
    void footerLineBreakDoesNotBuildUp()
    {
        m_board.MakeSerial = u"0"_s; // the output file alone
        m_state.MergedArticles = Articles(3);
        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        QFile file(m_board.OutputFileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        QVERIFY(written.endsWith("<!--end--></html>\r\n"));
        QVERIFY(!written.endsWith("\r\n\r\n"));
        QCOMPARE(m_state.PageFooter, u"<!--end--></html>"_s);

        // As the next bind reads it: the footer is the text after the last article.
        const QString text = Cp932::Decode(written);
        m_state.PageFooter = text.mid(text.indexOf(u"<!--end-->"_s));
        QVERIFY(m_state.PageFooter.endsWith(u"\r\n"_s));
        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
    }

    // The first article's division is swapped in the file only (letter case disregarded); an
    // article that does not begin with it is written as it is.
    void firstArticleDivision_data()
    {
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("written");
        QTest::newRow("between division") << "<hr>art1."
                                          << "<!--top-->art1.";
        QTest::newRow("other letter case") << "<HR>art1."
                                           << "<!--top-->art1.";
        QTest::newRow("no division") << "<p>art1."
                                     << "<p>art1.";
    }

    void firstArticleDivision()
    {
        QFETCH(QString, firstText);
        QFETCH(QString, written);
        m_board.MakeSerial = u"0"_s; // the output file alone
        m_state.MergedArticles = { { u"20240102030405"_s, SharedText(firstText) }, Article(2) };
        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        QCOMPARE(ReadCp932(m_board.OutputFileName),
            m_state.PageHeader.toString() + written + Article(2).Text.toString() + m_state.PageFooter
                + u"\r\n"_s);
        QCOMPARE(m_state.MergedArticles.first().Text.toString(), firstText);
    }

    // A serial name that is taken must not be written over; its articles stay in the output
    // file and the board reports a failed write.
    void serialNameTakenKeepsArticles()
    {
        // Since a directory is not listed, the numbering arrives at 001 and meets the taken name.
        // The file inside shows later that the directory was left alone.
        QVERIFY(QDir(m_dir.path()).mkdir(u"log_001.htm"_s)); // not listed: not a plain file
        QVERIFY(WriteBytes(path(u"log_001.htm/keep.txt"_s), "x"));
        m_state.MergedArticles = Articles(130);

        QVERIFY(!WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        // 130 articles would fill two serial files. After the first fails the roll-over stops, and
        // the output file takes the lot.
        QCOMPARE(ArticleNumbers(m_board.OutputFileName), Range(1, 130));
        QCOMPARE(FileNames(m_dir.path()), (QStringList { u"log.htm"_s, u"log_001.htm"_s }));
        QCOMPARE(FileNames(path(u"log_001.htm"_s)), QStringList { u"keep.txt"_s });
        // The output file is still written and logged as updated, although the function returns
        // false because of the serial file.
        QVERIFY(m_ctx.ResultLog.startsWith(WriteFailure + u"　　出力ファイルを更新しました。"_s));
    }

    void fallbackNameUsedTwice()
    {
        QFile::remove(path(u"log.htm"_s));
        // No name in the directory matches the pattern now, so both serial files are offered the
        // same fallback name. The first one gets it with articles 81 to 130.
        m_board.OutputFileName = path(u"log.dat"_s);
        QVERIFY(WriteBytes(m_board.OutputFileName, QByteArray()));
        m_state.MergedArticles = Articles(130);

        QVERIFY(!WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        QCOMPARE(ArticleNumbers(path(u"log~.dat"_s)), Range(81, 130));
        QCOMPARE(ArticleNumbers(m_board.OutputFileName), Range(1, 80));
        // The name fails twice, but only the second use is a failed write, since the file already
        // exists by then. Its 50 articles stay in the output file with the newest 30.
        QCOMPARE(m_ctx.ResultLog.count(NameFailure), 2);
        QCOMPARE(m_ctx.ResultLog.count(WriteFailure), 1);
        verifyEachArticleOnce(130);
    }

    // The directory is listed once per bind: each serial file takes the number after the one
    // before it, also when its own name is one the listing would not show (an output file
    // whose extension is outside the pattern, numbered from the serial files beside it).
    void numberingGoesOnFromTheNamesGiven()
    {
        QFile::remove(path(u"log.htm"_s));
        m_board.OutputFileName = path(u"log.dat"_s);
        QVERIFY(WriteBytes(m_board.OutputFileName, QByteArray()));
        QVERIFY(WriteBytes(path(u"log_003.htm"_s), "x"));
        m_state.MergedArticles = Articles(130);

        QVERIFY2(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()), qPrintable(m_ctx.ResultLog));
        QCOMPARE(ArticleNumbers(path(u"log_004.dat"_s)), Range(81, 130));
        QCOMPARE(ArticleNumbers(path(u"log_005.dat"_s)), Range(31, 80));
        QCOMPARE(ArticleNumbers(m_board.OutputFileName), Range(1, 30));
    }

    void kbSerialFailureKeepsArticles()
    {
        m_board.SerialMode = u"10"_s;
        QVERIFY(QDir(m_dir.path()).mkdir(u"log_001.htm"_s));
        // 7 times 600 bytes is 4200, above the 2048 of the two limits, so a serial file is due and
        // its taken name is met in this mode too.
        for (int i = 1; i <= 7; ++i)
            m_state.MergedArticles.append(Article(i, 600));

        QVERIFY(!WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        QCOMPARE(ArticleNumbers(m_board.OutputFileName), Range(1, 7));
    }

    void outputWriteFailure_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("directory at the path") << "taken.htm";
        QTest::newRow("missing directory") << "missing/log.htm";
    }

    void outputWriteFailure()
    {
        QFETCH(QString, output);
        QVERIFY(QDir(m_dir.path()).mkdir(u"taken.htm"_s));
        m_board.OutputFileName = path(output);
        m_board.MakeSerial = u"0"_s;
        // Kept for comparison: a successful write trims the footer's line break, while a failed
        // one must leave the footer as it was.
        const QString footer = m_state.PageFooter;
        m_state.MergedArticles = Articles(3);

        QVERIFY(!WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        // Why it failed is told, in the words of the file writer.
        const IoStatus why = WriteFileAtomically(m_board.OutputFileName, "x");
        QVERIFY(!why);
        QCOMPARE(m_ctx.ResultLog, WriteFailureSaying(why.message));
        QCOMPARE(m_state.PageFooter, footer);
        // Neither a half-written file nor the missing directory may appear.
        QCOMPARE(FileNames(m_dir.path()), (QStringList { u"log.htm"_s, u"taken.htm"_s }));
    }

    // The empty output file a bind made before its first write goes again when that write
    // fails (here its name leaves the writer no room for its temporary file); one that holds
    // something stays as it was.
    void emptyOutputGoesWhenItsWriteFails_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("made empty by the bind") << QByteArray();
        QTest::newRow("holding bytes") << QByteArray("old");
    }

    void emptyOutputGoesWhenItsWriteFails()
    {
        QFETCH(QByteArray, before);
        m_board.OutputFileName = path(QString(PathLimitsFor(m_dir.path()).nameMax - 2, u'a'));
        QVERIFY(WriteBytes(m_board.OutputFileName, before));
        m_board.MakeSerial = u"0"_s;
        m_state.MergedArticles = Articles(3);

        QVERIFY(!WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        QVERIFY(m_ctx.ResultLog.startsWith(u"　★ファイルの書き出し中に予期せぬエラーが発生しました。"_s));
        QCOMPARE(QFileInfo::exists(m_board.OutputFileName), !before.isEmpty());
        QCOMPARE(fixtures::ReadBytes(m_board.OutputFileName), before);
    }

    // A board whose serial files are written while its output file cannot be: the serial files
    // go again (their articles are still in the old output file) and the lines name them.
    void outputFailsAfterSerials()
    {
        // 75 articles make exactly one serial file, with numbers 26 to 75.
        m_state.MergedArticles = Articles(75);
        const QString output = m_board.OutputFileName;
        QFile::remove(output);
        // A directory at the output path makes the last write fail, after the serial file has been
        // written.
        QVERIFY(QDir(m_dir.path()).mkdir(u"log.htm"_s));
        QVERIFY(WriteBytes(path(u"log.html"_s), "x")); // listed, so the serial is numbered from the stem
        QVERIFY(!WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));
        // Left in place, the serial file would hold articles that the old output file still has,
        // and the next bind would meet them twice.
        QVERIFY(!QFileInfo::exists(path(u"log_001.htm"_s)));
        // Only the end of the log is compared: the reason for the failed output file, then the
        // lines naming the serial file that was taken back.
        QVERIFY(m_ctx.ResultLog.endsWith(
            WriteFailureSaying(
                output + u" を書き込めませんでした（通常のファイルではありません：ディレクトリ）。"_s)
            + u"　★出力ファイルを書き出せなかったため、この結合で作成した連番ファイルを削除しました。\r\n"
              u"　　　　連番ファイル名　："_s
            + path(u"log_001.htm"_s) + u"\r\n\r\n"_s));
        QVERIFY(QFileInfo(output).isDir());
    }

    // A long file is encoded in pieces: its bytes must be those of the whole text encoded at
    // once, with a header, articles and a footer that each span several pieces, and a character
    // beyond CP932 (one "?" for its two UTF-16 units) wherever a cut could fall.
    void longFileWrittenInPieces()
    {
        m_board.MakeSerial = u"0"_s;
        // After one character, every even position is the second half of a pair.
        const QString header = u"<"_s + u"😀"_s.repeated(300000);
        m_state.PageHeader = SharedText(header);
        QList<ArticleRecord> articles;
        for (int i = 1; i <= 40; ++i) {
            // About 98,000 characters each. The size grows by one byte from article to article, so
            // their ends do not keep falling at the same place within a piece.
            ArticleRecord a = Article(i, 3 * 65536 + i);
            QString text = a.Text.toString();
            // The text up to here has no surrogate pairs, so inserting at the middle cannot split
            // one.
            text.insert(text.size() / 2, u"😀"_s);
            a.Text = SharedText(text);
            articles.append(a);
        }
        m_state.MergedArticles = articles;
        m_state.PageFooter = u"<!--end-->"_s + header + u"\r\n"_s;
        // A copy from before the write, as the write trims the footer in the state.
        const BoardBindState before = m_state;
        QVERIFY(WriteOutputAndSerials(m_ctx, m_state, m_board, TestType()));

        // The expected text is put together in the simplest way: the first article loses its own
        // division and gets the top one, the others follow unchanged.
        QString whole = before.PageHeader.toString() + Top + articles[0].Text.view().sliced(Between.size());
        for (qsizetype i = 1; i < articles.size(); ++i)
            whole += articles[i].Text.view();
        // The footer's own line break is cut off and one is added, so exactly one ends the file.
        whole += before.PageFooter.chopped(2) + u"\r\n"_s;
        QFile file(m_board.OutputFileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The contents run to several megabytes; a plain comparison in QVERIFY reports a
        // difference without printing them.
        QVERIFY(file.readAll() == Cp932::Encode(whole));
    }
};

QTEST_GUILESS_MAIN(TestWriter)
#include "tst_writer.moc"
