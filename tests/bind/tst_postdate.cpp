#include "bind/postdate.h"

#include "../support/wholetextdate.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pieces that the normalisation and the date forms care about, each possibly cut by a tag, a
// line break or a run of blanks.
const QStringList Noise = { u"0"_s, u"1"_s, u"2"_s, u"9"_s, u"12"_s, u"1999"_s, u"/"_s, u"年"_s, u"月"_s,
    u"日"_s, u"時"_s, u"分"_s, u"秒"_s, u":"_s, u"("_s, u")"_s, u"（"_s, u"）"_s, u" "_s, u"  "_s, u"\r"_s,
    u"\n"_s, u"\r\n"_s, u"\b"_s, u"<"_s, u">"_s, u"<br>"_s, u"<b>"_s, u"</b>"_s, u"&nbsp;"_s, u"&amp;"_s,
    u"　"_s, u"１"_s, u"x"_s, u"本文"_s, u"Mon"_s, u"土"_s, u"投稿日："_s, u"投稿"_s, u"<i>"_s };

// The list must not be empty, because the index is drawn from 0 to size - 1.
QString Pick(QRandomGenerator &rng, const QStringList &from) { return from[rng.bounded(int(from.size()))]; }

QString Digits(QRandomGenerator &rng, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + rng.bounded(10));
    return s;
}

// What may stand between two pieces of a date: nothing as a rule, else blanks, tags, a line break.
QString Glue(QRandomGenerator &rng)
{
    static const QStringList glue = { u" "_s, u"  "_s, u"\r\n"_s, u"\r"_s, u"\n"_s, u"<b>"_s,
        u"</font>\r\n"_s, u" <br> "_s, u"\b"_s, u"&nbsp;"_s, u"x"_s };
    // One call in three returns glue, so many dates stay whole enough to be read while others are
    // cut in several places.
    return rng.bounded(3) == 0 ? Pick(rng, glue) : QString();
}

QString NoiseText(QRandomGenerator &rng, int pieces)
{
    QString s;
    for (int i = 0; i < pieces; ++i)
        s += Pick(rng, Noise);
    return s;
}

// A date and time in one of the forms the scripts write, pieces glued at random, with a gap of
// random width between date and time so that the limits of the reading are crossed both ways.
QString DateText(QRandomGenerator &rng)
{
    const bool kanji = rng.bounded(2) == 0;
    QString s;
    // Zero to five digits: 0 leaves the year out, so that only the weekday can supply it, and 5 is
    // one more than a year may have, as in 12345年6月7日, which normalises to 6月7日.
    const int yearDigits = int(rng.bounded(6));
    if (yearDigits > 0)
        s += Digits(rng, yearDigits) + Glue(rng) + (kanji ? u"年"_s : u"/"_s) + Glue(rng);
    // Three digits are wanted here too: a run of three next to the mark keeps it from starting a
    // date, as 123/4 and 12/345 show in the tables below.
    s += Digits(rng, 1 + int(rng.bounded(3))) + Glue(rng) + (kanji ? u"月"_s : u"/"_s) + Glue(rng);
    s += Digits(rng, 1 + int(rng.bounded(3))) + Glue(rng) + (kanji ? u"日"_s : QString()) + Glue(rng);
    static const QStringList weekdays = { u"(土)"_s, u"（月）"_s, u" Mon "_s, u"(Thu)"_s, u""_s, u"(祝)"_s };
    // Adds 0 to 13 letters between date and time. The table rows accept a time that begins 11
    // characters behind the date and refuse one at 12, so this range covers both sides.
    s += Pick(rng, weekdays) + QString(int(rng.bounded(14)), u'a') + Glue(rng);
    // Drawn apart from the date's own form, so that a slash date also meets a kanji time and the
    // other way round.
    const bool kanjiTime = rng.bounded(2) == 0;
    s += Digits(rng, 1 + int(rng.bounded(2))) + Glue(rng) + (kanjiTime ? u"時"_s : u":"_s) + Glue(rng);
    s += Digits(rng, 1 + int(rng.bounded(2))) + Glue(rng) + (kanjiTime ? u"分"_s : QString()) + Glue(rng);
    if (rng.bounded(2) == 0)
        s += (kanjiTime ? QString() : u":"_s) + Digits(rng, 1 + int(rng.bounded(2)))
            + (kanjiTime ? u"秒"_s : QString());
    return s;
}

// A date and time as later boards print them, or one of its near misses (a field a digit short
// or long, marks mixed, no time, a date that does not exist), pieces glued at random, perhaps
// beside a date of the older forms.
QString DashedDateText(QRandomGenerator &rng)
{
    const auto digits = [&](int usual) {
        return Digits(rng, rng.bounded(8) == 0 ? usual + 1 - 2 * int(rng.bounded(2)) : usual);
    };
    const QString mark = Pick(rng, { u"-"_s, u"-"_s, u"."_s, u"/"_s });
    QString s = digits(4) + Glue(rng) + mark + Glue(rng) + digits(2) + Glue(rng)
        + (rng.bounded(8) == 0 ? Pick(rng, { u"-"_s, u"."_s }) : mark) + Glue(rng) + digits(2);
    if (rng.bounded(8) != 0) {
        s += Pick(rng, { u" "_s, u"T"_s, u"  "_s, u"\r\n"_s, u""_s, u", "_s }) + digits(2) + Glue(rng)
            + u":"_s + Glue(rng) + digits(2);
        if (rng.bounded(2) == 0)
            s += u":"_s + digits(2) + Pick(rng, { u""_s, u"+09:00"_s, u"Z"_s, u":1"_s });
    }
    if (rng.bounded(4) == 0)
        s = rng.bounded(2) == 0 ? DateText(rng) + u" "_s + s : s + u" "_s + DateText(rng);
    return s;
}

// A date whose marks stand at the far ends of what the reading accepts: the day's end as late as
// the first 11 characters allow, the time as far behind it as it may begin, and the text ending
// right where the time is refused or accepted.
QString EdgeDateText(QRandomGenerator &rng)
{
    const bool kanji = rng.bounded(3) == 0;
    QString d = Digits(rng, QList<int> { 1, 2, 4 }[rng.bounded(3)]) + (kanji ? u"年"_s : u"/"_s)
        + Digits(rng, 1 + int(rng.bounded(2))) + (kanji ? u"月"_s : QString());
    // Counted from 1 and drawn from 3 to 13. With d = "99/1" and markAt = 8, the loop below pads
    // to "99/1xxx" and the mark becomes the eighth character. If d is already longer than that,
    // nothing is padded and the mark follows at once.
    const int markAt = 3 + int(rng.bounded(11)); // where "/" or "日" stands, one past the 11 too
    while (d.size() < markAt - 1)
        d += u'x';
    d += kanji ? u"日"_s : u"/"_s;
    // In the slash form these 0 to 4 digits are the day. In the kanji form they stand behind the
    // day's mark and run into the gap or the time.
    d += Digits(rng, int(rng.bounded(5)));
    d += QString(int(rng.bounded(14)), QList<QChar> { u'a', u'(', u'土', u')' }[rng.bounded(4)]);
    static const QStringList times = { u"12:34:56"_s, u"1:2:3"_s, u"12:34"_s, u"1時2分3秒"_s,
        u"12時34分56秒"_s, u"12時34分"_s, u"123:45:67"_s };
    // The 0 to 6 trailing letters matter because a time needs text behind it: a bare 12:34 at the
    // end is refused, while 12:34x is read.
    d += Pick(rng, times) + QString(int(rng.bounded(7)), u'z');
    // Cut into the normalised text by glue that vanishes, or not at all.
    QString glued;
    for (const QChar c : std::as_const(d))
        glued += (rng.bounded(4) == 0 ? Pick(rng, { u"<b>"_s, u"\r\n"_s, u"\b"_s }) : QString()) + c;
    return glued;
}

} // namespace

// Qt Test ties each test slot to the slot of the same name with _data appended and runs it once
// per row, so the two must be renamed together.
class TestPostDate : public QObject
{
    Q_OBJECT

private slots:
    void readPostDateKey_data();
    void readPostDateKey();
    void normalizeDateText_data();
    void normalizeDateText();
    void weekdayOfText_data();
    void weekdayOfText();
    void yearFromWeekday_data();
    void yearFromWeekday();
    void readerMatchesWholeText_data();
    void readerMatchesWholeText();
};

void TestPostDate::readPostDateKey_data()
{
    QTest::addColumn<QString>("articleText");
    QTest::addColumn<QString>("timeKeyWord");
    QTest::addColumn<int>("timePosition");
    QTest::addColumn<QString>("key");

    const QString k = u"投稿日："_s;
    const QString i = u"<i>"_s;
    const QString empty = u"empty"_s;

    // The forms the board scripts write.
    QTest::newRow("kanji time with seconds")
        << u"<b>題</b>投稿日：99/01/23(土)12時34分56秒 本文"_s << k << 0 << u"19990123123456"_s;
    QTest::newRow("four-digit year, colons")
        << u"投稿日：1999/1/23（土）12:34:56 本文"_s << k << 0 << u"19990123123456"_s;
    QTest::newRow("spaces around separators")
        << u"投稿日： 99 / 01 / 23  12 : 34 本文"_s << k << 0 << u"19990123123400"_s;
    QTest::newRow("no year, Saturday")
        << u"投稿日：1月23日(土)12時34分 本文"_s << k << 0 << u"19990123123400"_s;
    QTest::newRow("no year fits the weekday")
        << u"投稿日：12/31 Mon 23:59 x"_s << k << 0 << u"20011231235900"_s;
    QTest::newRow("no year, no weekday") << u"投稿日：12/31 23:59 x"_s << k << 0 << u"1231235900"_s;
    QTest::newRow("year 00") << u"投稿日：00/02/29(火) 23:59 本文"_s << k << 0 << u"20000229235900"_s;
    QTest::newRow("29 February on Thursday")
        << u"投稿日：2/29(木) 1:02 本文"_s << k << 0 << u"19960229010200"_s;
    QTest::newRow("29 February on Friday") << u"投稿日：2/29(金) 1:02 本文"_s << k << 0 << u"0229010200"_s;
    QTest::newRow("afternoon read as written")
        << u"投稿日：1999年1月2日 午後3時4分 本文"_s << k << 0 << u"19990102030400"_s;
    QTest::newRow("time ends the text") << u"投稿日：99/1/2 12:34"_s << k << 0 << empty;
    QTest::newRow("six characters from the time")
        << u"投稿日：99/1/2 12:34x"_s << k << 0 << u"19990102123400"_s;
    QTest::newRow("time then text") << u"投稿日：99/1/2 12:34 x"_s << k << 0 << u"19990102123400"_s;
    QTest::newRow("three digits make no anchor")
        << u"投稿日：No.123/45 99/1/2 12:34 本文"_s << k << 0 << u"19990102123400"_s;
    QTest::newRow("tag joins day and time") << u"投稿日：99/01/23<br>12:34 本文"_s << k << 0 << empty;
    QTest::newRow("kanji hour without minute") << u"投稿日：1999/1/23 12時 本文です"_s << k << 0 << empty;
    QTest::newRow("third colon ignored")
        << u"投稿日：99/01/23 12:34:56:78 本文"_s << k << 0 << u"19990123123456"_s;
    QTest::newRow("after the body") << u"題名 本文 <i>99/01/23 (Sat) 12:34:05</i>\r\n"_s << i << 1
                                    << u"19990123123405"_s;
    QTest::newRow("after the body, time ends")
        << u"題名 本文 <i>99/01/23 (Sat) 12:34</i>\r\n"_s << i << 1 << empty;
    QTest::newRow("last occurrence first")
        << u"x投稿日：99/01/23 12:34 本文 投稿日：98/12/31 23:59 z"_s << k << 1 << u"19981231235900"_s;
    QTest::newRow("occurrence at the start") << u"<i>99/01/23 12:34:00</i> 本文"_s << i << 1 << empty;

    // Keyword search.
    QTest::newRow("empty article") << QString() << k << 0 << empty;
    QTest::newRow("no keyword") << u"99/01/23 12:34 本文"_s << k << 0 << empty;
    QTest::newRow("empty keyword") << u"x 99/01/23 12:34 本文"_s << QString() << 0 << empty;
    QTest::newRow("keyword letter case")
        << u"<font size=-1>99/01/23 12:34 本文"_s << u"<FONT SIZE=-1>"_s << 0 << u"19990123123400"_s;
    QTest::newRow("front: next occurrence tried")
        << u"投稿日：x<y 投稿日：99/1/2 12:34 本文"_s << k << 0 << u"19990102123400"_s;
    QTest::newRow("front: first readable candidate is final")
        << u"投稿日：99/1/2 x 投稿日：98/1/2 12:34 本文"_s << k << 0 << empty;
    QTest::newRow("front: adjacent occurrence skipped") << u"<<99/1/2 12:34 x>"_s << u"<"_s << 0 << empty;
    QTest::newRow("back: earlier occurrence tried")
        << u"題 投稿日：99/01/23 12:34 本文 投稿日：なし"_s << k << 1 << u"19990123123400"_s;
    QTest::newRow("back: earlier one cut at the later") << u"x <i>99/01/23 12:34<i>zz"_s << i << 1 << empty;
    QTest::newRow("back: any non-zero position")
        << u"x 投稿日：99/01/23 12:34 本文"_s << k << -1 << u"19990123123400"_s;

    // Year, date and time fields.
    QTest::newRow("year 96") << u"投稿日：96/1/2 12:34 x"_s << k << 0 << u"19960102123400"_s;
    QTest::newRow("year 95") << u"投稿日：95/1/2 12:34 x"_s << k << 0 << u"20950102123400"_s;
    QTest::newRow("year 0100 stays 100")
        << u"投稿日：0100年1月2日 3時4分 本文です"_s << k << 0 << u"1000102030400"_s;
    QTest::newRow("kanji date, Sunday")
        << u"投稿日：12月31日(日)23時59分 x"_s << k << 0 << u"20001231235900"_s;
    QTest::newRow("long day taken whole")
        << u"投稿日：99/01/2345 12:34 x"_s << k << 0 << u"1999012345123400"_s;
    QTest::newRow("time 11 after the date")
        << u"投稿日：99/01/23 abcdefghi 12:34 x"_s << k << 0 << u"19990123123400"_s;
    QTest::newRow("time 12 after the date") << u"投稿日：99/01/23 abcdefghij 12:34 x"_s << k << 0 << empty;
    QTest::newRow("three slashes") << u"投稿日：99/01/23/4 12:34 x"_s << k << 0 << empty;
    QTest::newRow("minute before hour") << u"投稿日：99/01/23 34分12時 x"_s << k << 0 << empty;
    QTest::newRow("kanji time without hour mark") << u"投稿日：99/01/23 12分34秒 本文"_s << k << 0 << empty;
    QTest::newRow("second mark before minute mark")
        << u"投稿日：99/01/23 12時34秒56分 x"_s << k << 0 << empty;
    QTest::newRow("full-width date digits") << u"投稿日：９９/１/２ 12:34 本文"_s << k << 0 << empty;
    QTest::newRow("full-width hour digits") << u"投稿日：99/1/2 １２:34 x"_s << k << 0 << empty;

    // Dates as later boards print them, the year as written.
    QTest::newRow("dashed, seconds") << u"投稿日：2004-11-01 19:30:00 本文"_s << k << 0
                                     << u"20041101193000"_s;
    QTest::newRow("dashed, no seconds")
        << u"投稿日：2004-11-01 19:30 本文"_s << k << 0 << u"20041101193000"_s;
    QTest::newRow("dashed, T and zone")
        << u"投稿日：2004-11-01T19:30:05+09:00 本文"_s << k << 0 << u"20041101193005"_s;
    QTest::newRow("dotted") << u"投稿日：2004.11.01 19:30 本文"_s << k << 0 << u"20041101193000"_s;
    QTest::newRow("dashed, one-digit fields")
        << u"投稿日：2004-1-2 3:04 本文"_s << k << 0 << u"20040102030400"_s;
    QTest::newRow("dashed, spaces and tags")
        << u"投稿日： <b>2004-11-01</b>\r\n  19 : 30 本文"_s << k << 0 << u"20041101193000"_s;
    QTest::newRow("dashed, behind a name")
        << u"投稿日：太郎 2004-12-31 23:59 本文"_s << k << 0 << u"20041231235900"_s;
    QTest::newRow("dashed, time ends the text") << u"<span class=\"date\">2004-11-01 19:30</span>"_s
                                                << u"<span class=\"date\">"_s << 0 << u"20041101193000"_s;
    QTest::newRow("dashed, after the body")
        << u"題名 本文 <i>2004-11-01 19:30:05</i>\r\n"_s << i << 1 << u"20041101193005"_s;
    QTest::newRow("dashed, in a tag for the first occurrence, not the next")
        << u"投稿日：<a title=\"投稿日：2004-11-01 19:30\">本文</a>"_s << k << 0 << u"20041101193000"_s;
    QTest::newRow("dashed, 29 February of a leap year")
        << u"投稿日：2004-02-29 00:00 x"_s << k << 0 << u"20040229000000"_s;

    // Near misses: what the reader read before stays as it was, whatever stands beside it.
    QTest::newRow("slash date before a dashed one")
        << u"投稿日：3/4 12:34 本文 2004-11-01 19:30 x"_s << k << 0 << u"0304123400"_s;
    QTest::newRow("slash date in the body behind a dashed one")
        << u"投稿日：2004-11-01 19:30 本文 3/4 12:34 x"_s << k << 0 << u"0304123400"_s;
    QTest::newRow("dashed, in front of a slash date without a time")
        << u"投稿日：2004-11-01 19:30 本文 3/4"_s << k << 0 << u"20041101193000"_s;
    QTest::newRow("slash date, time ends the text") << u"投稿日：2004/11/01 19:30"_s << k << 0 << empty;
    QTest::newRow("dashed, no time") << u"投稿日：2004-11-01 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, two-digit year") << u"投稿日：04-11-01 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, five-digit year") << u"投稿日：20041-11-01 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, marks mixed") << u"投稿日：2004-11.01 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, three-digit day") << u"投稿日：2004-11-011 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, month 13") << u"投稿日：2004-13-01 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, 29 February of 2003") << u"投稿日：2003-02-29 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, hour 24") << u"投稿日：2004-11-01 24:00 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, one-digit minute") << u"投稿日：2004-11-01 19:3 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, one-digit second") << u"投稿日：2004-11-01 19:30:5 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, third colon") << u"投稿日：2004-11-01 19:30:00:12 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, tag joins day and time")
        << u"投稿日：2004-11-01<br>19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, comma before the time") << u"投稿日：2004-11-01, 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, weekday before the time")
        << u"投稿日：2004-11-01 (月) 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, full-width year") << u"投稿日：２００４-11-01 19:30 本文"_s << k << 0 << empty;
    QTest::newRow("dashed, before the keyword") << u"2004-11-01 19:30 投稿日：なし"_s << k << 0 << empty;
}

// The rows stream plain int literals and Qt Test wants the column type to match them exactly, so
// the position is narrowed to qint16 only at the call.
void TestPostDate::readPostDateKey()
{
    QFETCH(QString, articleText);
    QFETCH(QString, timeKeyWord);
    QFETCH(int, timePosition);
    QFETCH(QString, key);
    QCOMPARE(ReadPostDateKey(articleText, timeKeyWord, qint16(timePosition)), key);
}

void TestPostDate::normalizeDateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holdsDate");
    QTest::addColumn<QString>("normalized");

    QTest::newRow("tags, line breaks, spaces")
        << u"<b>\r\n 99 / 1 /\r2</b>\n  12 : 34 本文  "_s << true << u"99/1/2 12:34 本文"_s;
    QTest::newRow("space kept between words") << u"x 1/2 a  b"_s << true << u"1/2 a b"_s;
    // 123/4 fails for three digits in front of the mark and 5/678 for three behind it, so the text
    // begins at 12/3.
    QTest::newRow("run lengths 3, then 3 behind") << u"123/4 5/678 12/3"_s << true << u"12/3"_s;
    QTest::newRow("four digits in front") << u"1234年5月"_s << true << u"1234年5月"_s;
    QTest::newRow("five digits in front") << u"12345年6月7日"_s << true << u"6月7日"_s;
    QTest::newRow("anchor at the end") << u"x 1/2"_s << true << u"1/2"_s;
    QTest::newRow("full-width digits") << u"１２/３ 4/5"_s << true << u"4/5"_s;
    // The ideographic space is kept and parts 99 from its slash, so the date begins at 01/23.
    QTest::newRow("ideographic space is no space") << u"99　/ 01/23"_s << true << u"01/23"_s;
    QTest::newRow("ideographic space not shrunk") << u"1/2 　 　x"_s << true << u"1/2 　 　x"_s;
    QTest::newRow("unclosed tag") << u"99/1/2 <b 12:34"_s << true << u"99/1/2"_s;
    QTest::newRow("nothing behind the mark") << u"x 12/"_s << false << QString();
    QTest::newRow("three digits behind") << u"12/345"_s << false << QString();
    QTest::newRow("mark at the very start") << u"/12/3"_s << false << QString();
    QTest::newRow("empty") << QString() << false << QString();
}

// The call rewrites text in place, so it has to come before the comparison with normalized. For a
// text without a date only the returned false is checked, and what is left in text stays open.
void TestPostDate::normalizeDateText()
{
    QFETCH(QString, text);
    QFETCH(bool, holdsDate);
    QFETCH(QString, normalized);
    QCOMPARE(NormalizeDateText(text), holdsDate);
    if (holdsDate)
        QCOMPARE(text, normalized);
}

void TestPostDate::weekdayOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("weekday");

    QTest::newRow("Mon") << u"(Mon)"_s << u"月"_s;
    QTest::newRow("letter case") << u"TUESDAY"_s << u"火"_s;
    QTest::newRow("Wed") << u"wed"_s << u"水"_s;
    QTest::newRow("Thursday") << u"Thursday"_s << u"木"_s;
    QTest::newRow("Fri") << u"Fri."_s << u"金"_s;
    QTest::newRow("Saturday") << u"Saturday"_s << u"土"_s;
    QTest::newRow("Sun") << u"sun"_s << u"日"_s;
    QTest::newRow("kanji") << u"（日）"_s << u"日"_s;
    QTest::newRow("long s, which folds to s") << u"(\u017Fat)"_s << u"土"_s;
    QTest::newRow("full-width letters") << u"(ＭＯＮ)"_s << QString();
    QTest::newRow("name cut by a tag") << u"(Mo<b>n)"_s << QString();
    QTest::newRow("Monday tested first") << u"火 Mon"_s << u"月"_s;
    QTest::newRow("kanji Monday first") << u"日月"_s << u"月"_s;
    QTest::newRow("Thursday before Saturday") << u"Sat Thu"_s << u"木"_s;
    QTest::newRow("none") << u"(祝)12"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestPostDate::weekdayOfText()
{
    QFETCH(QString, text);
    QFETCH(QString, weekday);
    QCOMPARE(WeekdayOfText(text), weekday);
}

void TestPostDate::yearFromWeekday_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("year");

    QTest::newRow("23 January, Saturday") << u"01"_s << u"23"_s << u"土"_s << u"1999"_s;
    // 2 January fell on Tuesday in 1996, then on Thursday, Friday and Saturday, and on Sunday in
    // 2000. The earliest year that fits is taken, counting from 1996.
    QTest::newRow("2 January, Sunday") << u"01"_s << u"02"_s << u"日"_s << u"2000"_s;
    QTest::newRow("1 January, Monday") << u"1"_s << u"1"_s << u"月"_s << u"1996"_s;
    // 31 December fell on Tuesday in 1996, then on Wednesday, Thursday and Friday, on Sunday in
    // 2000 and on Monday in 2001.
    QTest::newRow("none fits") << u"12"_s << u"31"_s << u"月"_s << u"2001"_s;
    QTest::newRow("29 February, Thursday") << u"02"_s << u"29"_s << u"木"_s << u"1996"_s;
    // 1997 has no 29 February: the search ends there, before 2000 (a Tuesday) is reached.
    QTest::newRow("29 February, Tuesday") << u"02"_s << u"29"_s << u"火"_s << QString();
    QTest::newRow("month 13") << u"13"_s << u"01"_s << u"月"_s << QString();
    QTest::newRow("month 0") << u"00"_s << u"01"_s << u"月"_s << QString();
    QTest::newRow("30 February") << u"02"_s << u"30"_s << u"月"_s << QString();
    QTest::newRow("empty month") << QString() << u"01"_s << u"月"_s << QString();
    QTest::newRow("full-width month") << u"１"_s << u"01"_s << u"月"_s << QString();
    // A weekday that is none of the seven gives an empty year, even though the date itself exists.
    QTest::newRow("no weekday") << u"01"_s << u"01"_s << u"x"_s << QString();
}

void TestPostDate::yearFromWeekday()
{
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, weekday);
    QFETCH(QString, year);
    QCOMPARE(YearFromWeekday(month, day, weekday), year);
}

void TestPostDate::readerMatchesWholeText_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("count");
    QTest::newRow("noise") << u"noise"_s << 20000;
    QTest::newRow("dates cut by tags and blanks") << u"date"_s << 20000;
    QTest::newRow("dates after long blank and tag runs") << u"padded"_s << 3000;
    QTest::newRow("dates at the limits of the reading") << u"edges"_s << 20000;
    QTest::newRow("dashed dates and their near misses") << u"dashed"_s << 20000;
    QTest::newRow("very long articles") << u"long"_s << 40;
}

// Random and adversarial articles: tags, entities, blanks and marks anywhere, also across the
// point where the reader stops normalising; keywords that are tags or marks themselves.
void TestPostDate::readerMatchesWholeText()
{
    QFETCH(QString, shape);
    QFETCH(int, count);
    static const QStringList keywords
        = { u"投稿日："_s, u"<i>"_s, u"<"_s, u"日"_s, u" "_s, u"1"_s, u"投稿"_s };
    QRandomGenerator rng(11);
    int readable = 0;
    for (int n = 0; n < count; ++n) {
        const QString keyword = Pick(rng, keywords);
        const qint16 position = qint16(rng.bounded(2));
        QString text;
        if (shape == u"noise") {
            text = NoiseText(rng, int(rng.bounded(60)));
        } else if (shape == u"date") {
            text = NoiseText(rng, int(rng.bounded(4))) + keyword + Glue(rng) + DateText(rng)
                + NoiseText(rng, int(rng.bounded(6)));
        } else if (shape == u"edges") {
            text = keyword + EdgeDateText(rng);
        } else if (shape == u"dashed") {
            text = NoiseText(rng, int(rng.bounded(3))) + keyword + Glue(rng) + DashedDateText(rng)
                + NoiseText(rng, int(rng.bounded(6)));
        } else if (shape == u"padded") {
            QString pad;
            for (int i = int(rng.bounded(200)); i > 0; --i)
                pad += Pick(rng, { u" "_s, u"\r\n"_s, u"<b>"_s, u"</b >"_s, u"\b"_s });
            text = keyword + pad + DateText(rng) + pad + NoiseText(rng, int(rng.bounded(4)));
        } else {
            const QString body = NoiseText(rng, 20000 + int(rng.bounded(20000)));
            switch (rng.bounded(3)) {
            case 0:
                text = u"x"_s + keyword + DateText(rng) + body;
                break;
            case 1:
                text = body + keyword + DateText(rng) + u" 本文です"_s;
                break;
            default:
                text = body;
                break;
            }
        }
        const QString expected = WholeTextPostDateKey(text, keyword, position);
        const QString actual = ReadPostDateKey(text, keyword, position);
        if (actual != expected) {
            QString shown = text.left(400);
            shown.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s).replace(u'\b', u"\\b"_s);
            QFAIL(qPrintable(u"keyword \"%1\", position %2, text \"%3\": %4, whole text %5"_s.arg(
                keyword, QString::number(position), shown, actual, expected)));
        }
        readable += expected != QLatin1String(EmptyDateKey);
    }
    // The generators must reach the reading of keys, not only its refusals.
    if (shape != u"noise")
        QVERIFY2(readable > count / 20, qPrintable(QString::number(readable)));
}

// Runs the slots without a GUI application. The .moc include below is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestPostDate)
#include "tst_postdate.moc"
