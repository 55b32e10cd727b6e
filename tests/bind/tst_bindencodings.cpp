#include "../support/bindfixtures.h"

#include <bind/bindboard.h>

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/textcodec.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

Q_DECLARE_METATYPE(TextEncoding)

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;
const QString NotUpdated = u"　★出力ファイルは更新されませんでした。"_s;

// Bytes that no encoding here can read, put into an article of the saved pages.
const QByteArray Invalid = "\x80\xff\xa0";

// A program directory with an input directory "in" and an output file "out/log.htm".
struct Home
{
    QTemporaryDir tmp;
    Stores stores;

    Home()
    {
        stores.bbsTypeList = BuiltInTypes();
        QDir(tmp.path()).mkdir(u"in"_s);
        QDir(tmp.path()).mkdir(u"out"_s);
    }
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
    BbsRecord &addBoard(const QString &type, const QString &title, TextEncoding encoding)
    {
        stores.bbsList.append(Board(u"板"_s, title, type, path(u"in"_s), path(u"out/log.htm"_s)));
        stores.bbsList.last().PageEncoding = StoredPageEncoding(encoding);
        return stores.bbsList.last();
    }
    void save(const QString &name, const QByteArray &bytes) const
    {
        QVERIFY(WriteBytes(path(u"in/"_s + name), bytes));
    }
    QString bind(bool *ok = nullptr)
    {
        BindContext ctx;
        const bool written = BindBoard(ctx, stores, 1, 1);
        if (ok)
            *ok = written;
        return ctx.ResultLog;
    }
    QByteArray output() const { return ReadBytes(path(u"out/log.htm"_s)); }
};

// The real saved pages of a board, the bytes that no encoding reads put into the body of the
// newest article of the last page.
QMap<QString, QByteArray> RealPages(const QString &board)
{
    QMap<QString, QByteArray> pages;
    const QDir dir(QString::fromUtf8(VARNOKE_REAL_PAGES "/") + board);
    for (const QString &name : dir.entryList(QDir::Files))
        pages.insert(name, ReadBytes(dir.filePath(name)));
    QByteArray &last = pages[u"after-post3.html"_s];
    const qsizetype body = last.indexOf("<blockquote><pre>");
    if (body < 0)
        qFatal("no article body in %s", qPrintable(board));
    last.insert(body + 17, Invalid);
    return pages;
}

QByteArray Converted(const QByteArray &cp932, TextEncoding encoding)
{
    return CodecFor(encoding).encode(Cp932::Decode(cp932));
}

QString SuccessLines(const Home &home, bool created)
{
    return u"板 :\r\n"_s + (created ? u"　★出力ファイルを新規に作成しました。\r\n"_s : QString())
        + u"　　出力ファイルを更新しました。\r\n　　　　入力ディレクトリ："_s + home.path(u"in"_s)
        + u"\r\n　　　　出力ファイル名　："_s + home.path(u"out/log.htm"_s) + u"\r\n\r\n"_s;
}

} // namespace

class TestBindEncodings : public QObject
{
    Q_OBJECT

private slots:
    void realPagesInEachEncoding_data();
    void realPagesInEachEncoding();
    void invalidBytesPassThrough_data();
    void invalidBytesPassThrough();
    void titleIsReadInTheBoardsEncoding();
    void kilobyteLimitsCountTheBoardsBytes();
    void unknownEncodingTouchesNothing();
    void titleCp932CannotHoldSurvivesTheListFile();
};

// The real pages converted into another encoding bind, character for character, into what the
// CP932 board's pages bind into; the bytes no encoding reads come through unchanged, and a
// second bind reads the output file back in the board's encoding and changes nothing.
void TestBindEncodings::realPagesInEachEncoding_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("title");
    QTest::addColumn<TextEncoding>("encoding");
    for (const auto &[board, title] : { std::pair { "board-a", u"あやしいわーるど＠はるな" },
             std::pair { "board-b", u"あやしいわーるど＠はいほー" } }) {
        for (const TextEncoding e : { TextEncoding::EucJp, TextEncoding::Utf8 }) {
            QTest::addRow("%s, %s", board, qPrintable(EncodingName(e)))
                << QString::fromLatin1(board) << QString::fromUtf16(title) << e;
        }
    }
}

void TestBindEncodings::realPagesInEachEncoding()
{
    QFETCH(QString, board);
    QFETCH(QString, title);
    QFETCH(TextEncoding, encoding);
    const TextCodec &codec = CodecFor(encoding);
    const QMap<QString, QByteArray> pages = RealPages(board);

    Home cp932;
    cp932.addBoard(Aaa, title, TextEncoding::Cp932);
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        cp932.save(it.key(), it.value());
    bool ok = false;
    QCOMPARE(cp932.bind(&ok), SuccessLines(cp932, true));
    QVERIFY(ok);
    const QString expected = Cp932::Decode(cp932.output());
    QCOMPARE(expected.count(u"<blockquote>"_s), 3);

    Home other;
    other.addBoard(Aaa, title, encoding);
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        const QByteArray page = Converted(it.value(), encoding);
        QVERIFY(page != it.value());
        other.save(it.key(), page);
    }
    QCOMPARE(other.bind(&ok), SuccessLines(other, true));
    QVERIFY(ok);
    const QByteArray written = other.output();
    QCOMPARE(codec.decode(written), expected);
    QVERIFY(written.contains(Invalid));
    QVERIFY(written.contains(codec.encode(u"三件目の投稿です。")));
    QVERIFY(codec.isValid(QByteArray(written).replace(Invalid, QByteArray())));

    QCOMPARE(other.bind(&ok), SuccessLines(other, false));
    QVERIFY(ok);
    QCOMPARE(other.output(), written);
}

// Bytes that are not valid in the board's encoding reach the output file as they stood, and
// read back from it the same way.
void TestBindEncodings::invalidBytesPassThrough_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8: a sequence cut short") << TextEncoding::Utf8 << QByteArray("\xe3\x81");
    QTest::newRow("UTF-8: an overlong slash") << TextEncoding::Utf8 << QByteArray("\xc0\xaf");
    QTest::newRow("UTF-8: a surrogate") << TextEncoding::Utf8 << QByteArray("\xed\xa0\x80");
    QTest::newRow("UTF-8: CP932 bytes") << TextEncoding::Utf8 << Cp932::Encode(u"日本");
    QTest::newRow("EUC-JP: a JIS X 0212 code cut short") << TextEncoding::EucJp << QByteArray("\x8f\xb0");
    QTest::newRow("EUC-JP: a lone lead byte") << TextEncoding::EucJp << QByteArray("\xa4");
    QTest::newRow("EUC-JP: CP932 bytes") << TextEncoding::EucJp << Cp932::Encode(u"日本");
}

void TestBindEncodings::invalidBytesPassThrough()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    const TextCodec &codec = CodecFor(encoding);
    Home home;
    home.addBoard(u"tcup"_s, u"掲示板"_s, encoding);
    const BbsTypeRecord &tcup = home.stores.bbsTypeList.at(1);
    QByteArray page = codec.encode(Page(tcup, u"掲示板"_s,
        { Article(u"tcup"_s, 3, 1, u"三日目"_s), Article(u"tcup"_s, 2, 1, u"二日目の本文"_s) }));
    const qsizetype at = page.indexOf(codec.encode(u"二日目の本文</blockquote>"));
    QVERIFY(at > 0);
    page.insert(at, bytes + "<br>");
    home.save(u"p.htm"_s, page);

    bool ok = false;
    QCOMPARE(home.bind(&ok), SuccessLines(home, true));
    QVERIFY(ok);
    const QByteArray written = home.output();
    QVERIFY(written.contains(QByteArray(bytes + "<br>" + codec.encode(u"二日目の本文</blockquote>"))));
    QCOMPARE(home.bind(&ok), SuccessLines(home, false));
    QCOMPARE(home.output(), written);
}

// Pages are found by their title as read in the board's encoding: pages of the same board in
// another encoding are not the board's.
void TestBindEncodings::titleIsReadInTheBoardsEncoding()
{
    Home home;
    home.addBoard(u"tcup"_s, u"掲示板"_s, TextEncoding::Utf8);
    const QString page
        = Page(home.stores.bbsTypeList.at(1), u"掲示板"_s, { Article(u"tcup"_s, 3, 1, u"本文"_s) });
    home.save(u"euc.htm"_s, Converted(Cp932::Encode(page), TextEncoding::EucJp));
    home.save(u"sjis.htm"_s, Cp932::Encode(page));
    QCOMPARE(home.bind(),
        u"板 "
        u":\r\n　★出力ファイルを新規に作成しました。\r\n　★入力元ディレクトリ内に、指定されたタイトルの\r\n"
        "　★HTML ログファイルが見つかりませんでした。\r\n"_s
            + NotUpdated + u"\r\n\r\n"_s);

    home.save(u"utf8.htm"_s, CodecFor(TextEncoding::Utf8).encode(page));
    bool ok = false;
    home.bind(&ok);
    QVERIFY(ok);
    QCOMPARE(home.output(), CodecFor(TextEncoding::Utf8).encode(QString(page + u"\r\n"_s)));
}

// The limits of a board that counts in kilobytes count the bytes of its own encoding: three
// articles of about 1,300 CP932 bytes stay under 1 KB + 4 KB, while in UTF-8 each takes about
// 1,900 and the oldest goes into a serial file.
void TestBindEncodings::kilobyteLimitsCountTheBoardsBytes()
{
    for (const TextEncoding e : { TextEncoding::Cp932, TextEncoding::Utf8 }) {
        Home home;
        BbsRecord &b = home.addBoard(u"tcup"_s, u"T"_s, e);
        b.MakeSerial = u"1"_s;
        b.SerialMode = u"10"_s;
        b.SerialByteSize = 1;
        b.OutputByteSize = 4;
        QStringList articles;
        for (int day = 9; day >= 7; --day)
            articles << Article(u"tcup"_s, day, 1, u"漢字"_s.repeated(150));
        home.save(u"p.htm"_s, CodecFor(e).encode(Page(home.stores.bbsTypeList.at(1), u"T"_s, articles)));
        bool ok = false;
        const QString log = home.bind(&ok);
        QVERIFY2(ok, qPrintable(log));
        QCOMPARE(QFileInfo::exists(home.path(u"out/log_001.htm"_s)), e == TextEncoding::Utf8);
    }
}

// A board whose bbs.lst line names an encoding the program does not know reads and writes
// nothing; its line names the value.
void TestBindEncodings::unknownEncodingTouchesNothing()
{
    Home home;
    home.addBoard(u"tcup"_s, u"T"_s, TextEncoding::Cp932).PageEncoding = u"ISO-2022-JP"_s;
    home.save(u"p.htm"_s,
        Cp932::Encode(Page(home.stores.bbsTypeList.at(1), u"T"_s, { Article(u"tcup"_s, 3, 1, u"本文"_s) })));
    bool ok = true;
    QCOMPARE(home.bind(&ok),
        u"板 :\r\n　★BBS の文字コード「ISO-2022-JP」は扱えません。\r\n"
        "　★[ BBS の設定 ] 画面で、文字コードを選び直してください。\r\n"_s
            + NotUpdated + u"\r\n\r\n"_s);
    QVERIFY(!ok);
    QVERIFY(!QFileInfo::exists(home.path(u"out/log.htm"_s)));
}

// A UTF-8 board whose title holds a character CP932 cannot hold (a wave dash as a browser saves
// it) gets its title back whole from bbs.lst, and keeps binding.
void TestBindEncodings::titleCp932CannotHoldSurvivesTheListFile()
{
    const QString title = u"〜雑談〜"_s;
    Home home;
    home.addBoard(u"tcup"_s, title, TextEncoding::Utf8);
    const BbsTypeRecord &tcup = home.stores.bbsTypeList.at(1);
    home.save(u"p1.htm"_s,
        CodecFor(TextEncoding::Utf8).encode(Page(tcup, title, { Article(u"tcup"_s, 3, 1, u"一件目"_s) })));
    bool ok = false;
    home.bind(&ok);
    QVERIFY(ok);

    ReadBbsListText(Cp932::Decode(BbsListFileBytes(home.stores.bbsList)), home.stores.bbsList);
    QCOMPARE(home.stores.bbsList.at(1).BbsTitle, title);
    home.save(u"p2.htm"_s,
        CodecFor(TextEncoding::Utf8).encode(Page(tcup, title, { Article(u"tcup"_s, 4, 1, u"二件目"_s) })));
    QCOMPARE(
        home.bind(&ok), SuccessLines(home, false)); // the output file is the board's, and so are the pages
    QVERIFY(ok);
    const QString written = CodecFor(TextEncoding::Utf8).decode(home.output());
    QVERIFY(written.contains(u"<title>〜雑談〜</title>"_s));
    QVERIFY(written.indexOf(u"二件目"_s) < written.indexOf(u"一件目"_s));
}

QTEST_GUILESS_MAIN(TestBindEncodings)
#include "tst_bindencodings.moc"
