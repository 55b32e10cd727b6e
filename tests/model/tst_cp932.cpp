#include "../support/testfiles.h"
#include "model/cp932.h"
#include "model/textcodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The gap from 0xA0 to 0xDF holds no lead bytes: 0xA1 to 0xDF are half-width katakana of one byte
// each.
bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// 0x7F lies between the two trail ranges and is no trail. Trails overlap both lead bytes and
// ASCII, so a byte's role depends on what stands before it.
bool IsTrail(int b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The cast to uchar keeps bytes from 0x80 up positive where char is signed: 0x82 must add 130, not
// -126.
QString Escapes(QByteArrayView bytes)
{
    QString s;
    for (const char b : bytes)
        s += QChar(char16_t(Cp932::EscapeBase + uchar(b)));
    return s;
}

bool HoldsEscape(QStringView s)
{
    for (const QChar c : s) {
        if (c.unicode() >= Cp932::EscapeBase && c.unicode() <= Cp932::EscapeBase + 0xFF)
            return true;
    }
    return false;
}

// Both ends are included and values that are no lead bytes are skipped, so 0x81 to 0xFC can be
// asked for at once: 60 leads with 188 trails each, 11280 pairs in 22560 bytes. Pairs start at
// even indexes, which the loops stepping by two rely on.
QByteArray AllPairs(int leadFrom, int leadTo)
{
    QByteArray bytes;
    for (int lead = leadFrom; lead <= leadTo; ++lead) {
        if (!IsLead(lead))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (IsTrail(trail)) {
                bytes += char(lead);
                bytes += char(trail);
            }
        }
    }
    return bytes;
}

} // namespace

// Qt Test runs a slot ending in _data to fill the table of the slot it is named after, which then
// runs once for each row.
class TestCp932 : public QObject
{
    Q_OBJECT

private slots:
    void roundTripRandom();
    void roundTripAdversarial_data();
    void roundTripAdversarial();
    void knownCodes_data();
    void knownCodes();
    void invalidBytesBecomeEscapes_data();
    void invalidBytesBecomeEscapes();
    void everyCodeIsOneCharOrItsEscapes();
    void validTextRoundTrips();
    void realPageHasNoEscapes();
    void unrepresentable_data();
    void unrepresentable();
    void appendedPiecesMatchEncode();
    void decodesInPiecesFromFreshStarts();
    void holds_data();
    void holds();
    void decodesOnFromCompleteLength();
};

void TestCp932::roundTripRandom()
{
    // The fixed seed gives the same 4000 strings on every run, so a failure can be repeated.
    QRandomGenerator rng(932);
    for (int i = 0; i < 4000; ++i) {
        const int length = int(rng.bounded(65));
        QByteArray bytes;
        for (int k = 0; k < length; ++k) {
            // Biased towards the lead and trail ranges, where the faults are.
            switch (rng.bounded(4)) {
            case 0:
                bytes += char(rng.bounded(0x80));
                break;
            case 1:
                // bounded(0x1F) gives 0 to 0x1E, hence 0x81 to 0x9F; the other arm gives 0xE0 to
                // 0xFC. Together these are exactly the bytes IsLead accepts.
                bytes += char(rng.bounded(2) ? 0x81 + rng.bounded(0x1F) : 0xE0 + rng.bounded(0x1D));
                break;
            case 2:
                bytes += char(0x40 + rng.bounded(0xBD));
                break;
            default:
                bytes += char(rng.bounded(0x100));
                break;
            }
        }
        const QString text = Cp932::Decode(bytes);
        QCOMPARE(Cp932::Encode(text).toHex(' '), bytes.toHex(' '));
        QCOMPARE(Cp932::ByteLength(text), bytes.size());
    }
}

void TestCp932::roundTripAdversarial_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Appended byte by byte, because a literal would end at the zero byte that comes first here.
    QByteArray everySingle;
    for (int b = 0; b < 0x100; ++b)
        everySingle += char(b);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("lone lead byte at end") << QByteArray("abc\x82");
    QTest::newRow("lead byte before <") << QByteArray("\x82<br>");
    // Reads as the pair 0x82 0x82 and a stray 0xA0, not as a lone lead and あ, since pairing goes
    // from left to right.
    QTest::newRow("lead byte before a lead pair") << QByteArray("\x82\x82\xa0");
    QTest::newRow("two lead bytes at end") << QByteArray("\x81\x81\x81");
    QTest::newRow("lead + 0x7F") << QByteArray("\x81\x7f");
    QTest::newRow("every single byte") << everySingle;
    QByteArray reversed = everySingle;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("every single byte reversed") << reversed;
    QTest::newRow("every lead+trail pair") << AllPairs(0x81, 0xFC);
    // Dropping the first byte shifts the pairing by one, so former trails now stand where leads
    // are expected.
    QTest::newRow("every pair, read from its trail byte") << AllPairs(0x81, 0xFC).mid(1);
    // Some codes in this row and the next two are second codes for a character; 0xED40 and 0xFA5C
    // both mean 纊. If both decoded to it, encoding could write only one of them and the other's
    // bytes would change.
    QTest::newRow("NEC row 13 duplicates") << QByteArray("\x87\x90\x87\x91\x87\x92\x87\x95\x87\x9a\x87\x9b");
    QTest::newRow("NEC-selected IBM rows") << AllPairs(0xED, 0xEE);
    QTest::newRow("IBM rows") << AllPairs(0xFA, 0xFC);
    QTest::newRow("user-defined area") << AllPairs(0xF0, 0xF9);
    QTest::newRow("undefined rows") << AllPairs(0x85, 0x86);
}

void TestCp932::roundTripAdversarial()
{
    QFETCH(QByteArray, bytes);
    const QString text = Cp932::Decode(bytes);
    QCOMPARE(Cp932::Encode(text), bytes);
    QCOMPARE(Cp932::ByteLength(text), bytes.size());
}

void TestCp932::knownCodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("hiragana a") << QByteArray("\x82\xa0") << u"あ"_s;
    QTest::newRow("half-width kana") << QByteArray("\xb1") << u"ｱ"_s;
    // JIS X 0201 has a yen sign at 0x5C and an overline at 0x7E; here both bytes stay ASCII.
    QTest::newRow("backslash stays") << QByteArray("\x5c") << u"\\"_s;
    QTest::newRow("tilde stays") << QByteArray("\x7e") << u"~"_s;
    QTest::newRow("control bytes stay") << QByteArray("\x1a\x1c\x7f") << u"\x1a\x1c\x7f"_s;
    QTest::newRow("full-width backslash") << QByteArray("\x81\x5f") << u"＼"_s;
    // This is U+FF5E, the full-width tilde, not U+301C, the wave dash. The table for holds() has
    // both.
    QTest::newRow("wave dash as Windows reads it") << QByteArray("\x81\x60") << u"～"_s;
    QTest::newRow("ideographic space and star") << QByteArray("\x81\x40\x81\x9a") << u"　★"_s;
    QTest::newRow("NEC special row") << QByteArray("\x87\x40") << u"①"_s;
    // The trail 0x5C is a backslash when it stands alone, so the pair must be taken whole.
    QTest::newRow("IBM extension") << QByteArray("\xfa\x5c") << u"纊"_s;
    QTest::newRow("user-defined area") << QByteArray("\xf0\x40") << u"\ue000"_s;
    QTest::newRow("mixed") << QByteArray("<b>\x93\xfa\x96\x7b</b>") << u"<b>日本</b>"_s;
}

void TestCp932::knownCodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::Decode(bytes), text);
    QCOMPARE(Cp932::Encode(text), bytes);
}

void TestCp932::invalidBytesBecomeEscapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("lone lead at end") << QByteArray("a\x82") << u"a"_s + Escapes("\x82");
    // Only the lead is escaped, for 0x3C is no trail. Taking the < along with it would lose the
    // start of a tag.
    QTest::newRow("lead before <") << QByteArray("\x82<") << Escapes("\x82") + u"<"_s;
    QTest::newRow("lead before a valid pair") << QByteArray("\x82\x20\x82\xa0") << Escapes("\x82") + u" あ"_s;
    // Here 0x40 is in the trail range, so it goes with its lead and is escaped as well instead of
    // becoming @.
    QTest::newRow("undefined pair") << QByteArray("\x85\x40") << Escapes("\x85\x40");
    QTest::newRow("NEC duplicate of a JIS code") << QByteArray("\x87\x90") << Escapes("\x87\x90");
    QTest::newRow("NEC-selected IBM code") << QByteArray("\xed\x40") << Escapes("\xed\x40");
    QTest::newRow("IBM duplicate of a JIS code") << QByteArray("\xfa\x54") << Escapes("\xfa\x54");
    QTest::newRow("stray single bytes")
        << QByteArray("\x80\xa0\xfd\xfe\xff") << Escapes("\x80\xa0\xfd\xfe\xff");
}

void TestCp932::invalidBytesBecomeEscapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::Decode(bytes), text);
}

// A valid code decodes to one character outside the escape range; any other code decodes
// to the escapes of exactly its own bytes.
void TestCp932::everyCodeIsOneCharOrItsEscapes()
{
    // The codes are 68 single bytes (0x80, 0xA0 to 0xDF, 0xFD to 0xFF) and the 11280 pairs.
    QList<QByteArray> codes;
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (!IsLead(b))
            codes.append(QByteArray(1, char(b)));
    }
    const QByteArray pairs = AllPairs(0x81, 0xFC);
    for (qsizetype i = 0; i < pairs.size(); i += 2)
        codes.append(pairs.mid(i, 2));

    int validPairs = 0;
    for (const QByteArray &code : std::as_const(codes)) {
        const QString text = Cp932::Decode(code);
        // Size alone does not decide: a stray byte such as 0xA0 also gives one character, but that
        // one is an escape.
        if (text.size() == 1 && !HoldsEscape(text)) {
            validPairs += code.size() == 2;
            QCOMPARE(Cp932::Encode(text), code);
        } else {
            QCOMPARE(text, Escapes(code));
        }
    }
    // JIS X 0208 with the NEC row 13, the IBM rows and the user-defined area: far more than
    // an empty table, fewer than every pair.
    QVERIFY2(validPairs > 9000 && validPairs < pairs.size() / 2, qPrintable(QString::number(validPairs)));
}

void TestCp932::validTextRoundTrips()
{
    // Works from text instead of bytes: the characters that have a code, strung together. Escapes
    // are kept out because one of them could pair up with the byte after it and read back
    // differently.
    QString text;
    for (int b = 0; b < 0x100; ++b) {
        const QString c = Cp932::Decode(QByteArray(1, char(b)));
        if (!HoldsEscape(c))
            text += c;
    }
    const QByteArray pairs = AllPairs(0x81, 0xFC);
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const QString c = Cp932::Decode(pairs.mid(i, 2));
        if (!HoldsEscape(c))
            text += c;
    }
    const QByteArray bytes = Cp932::Encode(text);
    QCOMPARE(Cp932::ByteLength(text), bytes.size());
    const QString back = Cp932::Decode(bytes);
    QVERIFY(!HoldsEscape(back));
    QCOMPARE(back, text);
}

void TestCp932::realPageHasNoEscapes()
{
    QFile file(fixtures::RealPage(u"board-a/after-post3.html"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString text = Cp932::Decode(bytes);
    QVERIFY(!HoldsEscape(text));
    QVERIFY(text.contains(u"<title>あやしいわーるど＠はるな</title>"));
    QVERIFY(text.contains(u"　投稿日："));
    // Having no escapes does not prove the page unchanged; two codes read as one character would
    // show only here.
    QCOMPARE(Cp932::Encode(text), bytes);
}

void TestCp932::unrepresentable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The emoji takes two UTF-16 units but gives one question mark, so ByteLength cannot simply
    // count units.
    QTest::newRow("emoji is one code point") << u"a😀b"_s << QByteArray("a?b");
    QTest::newRow("hangul") << u"한"_s << QByteArray("?");
    QTest::newRow("surrogate pair, then a lone low surrogate")
        << QString(QChar(0xD800)) + QChar(0xDC00) + QChar(0xDC00) << QByteArray("??");
    // This text does not survive the way back: the escape's 0x82 takes the next 0x82 as its trail
    // and leaves 0xA0 alone. The round trip is promised for bytes, not for escapes placed by hand.
    QTest::newRow("escape written as its byte") << Escapes("\x82") + u"あ"_s << QByteArray("\x82\x82\xa0");
}

void TestCp932::unrepresentable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::Encode(text), bytes);
    QCOMPARE(Cp932::ByteLength(text), bytes.size());
}

// Pieces appended one after another give the bytes of each piece, whatever room was reserved;
// with exactly their total reserved they all go into that one buffer.
void TestCp932::appendedPiecesMatchEncode()
{
    QRandomGenerator rng(31);
    // The index drawn below runs from 0 to 5 and must match the number of entries here.
    const QString extra[]
        = { u"😀"_s, u"한"_s, QString(QChar(0xDC00)), Escapes("\x82"), u"あいう"_s, u"<hr>\r\n"_s };
    for (int round = 0; round < 500; ++round) {
        QStringList pieces;
        QByteArray expected;
        for (int p = int(rng.bounded(8)); p > 0; --p) {
            QByteArray bytes;
            for (int k = int(rng.bounded(40)); k > 0; --k)
                bytes += char(rng.bounded(0x100));
            QString piece = Cp932::Decode(bytes) + extra[rng.bounded(6)];
            // The cut can fall inside the emoji and leave a lone high surrogate. If the next piece
            // starts with a low one, they still give two question marks, so expected must grow
            // piece by piece and not come from the joined text.
            piece = piece.left(int(rng.bounded(int(piece.size()) + 1)));
            pieces << piece;
            expected += Cp932::Encode(piece);
        }
        const int reserve = int(rng.bounded(3)); // none, too little, exactly the total
        QByteArray bytes;
        if (reserve == 1)
            bytes.reserve(expected.size() / 2);
        else if (reserve == 2)
            bytes.reserve(expected.size());
        // Taken before anything is appended, to see afterwards whether the data has moved. The
        // casts to void pointers below make QCOMPARE compare addresses; as const char * the two
        // would be compared as strings.
        const char *buffer = bytes.constData();
        for (const QString &piece : std::as_const(pieces))
            Cp932::AppendEncoded(bytes, piece);
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
        if (reserve == 2 && !expected.isEmpty())
            QCOMPARE(static_cast<const void *>(bytes.constData()), static_cast<const void *>(buffer));
    }
}

// Pages are decoded in pieces that begin where nextFreshStart says; the pieces joined must be the
// whole page's text, whatever bytes stand around the cut.
void TestCp932::decodesInPiecesFromFreshStarts()
{
    QRandomGenerator rng(40);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        for (int k = int(rng.bounded(60)); k > 0; --k) {
            switch (rng.bounded(4)) {
            case 0:
                bytes += char(rng.bounded(0x40)); // markup, line breaks
                break;
            case 1:
                bytes += char(rng.bounded(2) ? 0x81 + rng.bounded(0x1F) : 0xE0 + rng.bounded(0x1D));
                break;
            default:
                bytes += char(0x40 + rng.bounded(0xC0));
                break;
            }
        }
        const qsizetype from = rng.bounded(int(bytes.size()) + 1);
        const qsizetype cut = TextCodec::nextFreshStart(bytes, from);
        QVERIFY(cut >= from && cut <= bytes.size());
        for (qsizetype i = from; i < cut; ++i)
            QVERIFY(uchar(bytes[i]) >= 0x40); // nothing nearer was passed over
        QString pieces(bytes.size(), Qt::Uninitialized);
        auto *out = reinterpret_cast<char16_t *>(pieces.data());
        const qsizetype front = Cp932::DecodeInto(QByteArrayView(bytes).first(cut), out);
        const qsizetype back = Cp932::DecodeInto(QByteArrayView(bytes).sliced(cut), out + front);
        pieces.truncate(front + back);
        QCOMPARE(pieces, Cp932::Decode(bytes));
    }
}

void TestCp932::holds_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("held");
    QTest::newRow("ASCII") << QChar(u'a') << true;
    QTest::newRow("hiragana") << QChar(u'あ') << true;
    QTest::newRow("wave dash as Windows reads it") << QChar(u'～') << true;
    QTest::newRow("an escape") << QChar(char16_t(Cp932::EscapeBase + 0x82)) << true;
    QTest::newRow("wave dash as UTF-8 pages have it") << QChar(u'〜') << false;
    QTest::newRow("hangul") << QChar(u'한') << false;
    QTest::newRow("a surrogate") << QChar(char16_t(0xD83D)) << false;
}

void TestCp932::holds()
{
    QFETCH(QChar, c);
    QFETCH(bool, held);
    QCOMPARE(Cp932::Holds(c.unicode()), held);
    // This is what held means: the character, on its own, survives encoding and decoding. One
    // without a code becomes a question mark and fails, as 〜 does.
    QCOMPARE(Cp932::Decode(Cp932::Encode(QStringView(&c, 1))) == QStringView(&c, 1), held);
}

// A long stretch with no fresh start is decoded as far as its characters are whole: at most a
// last lead byte waits, and the two parts decoded one after the other give the whole.
void TestCp932::decodesOnFromCompleteLength()
{
    QRandomGenerator rng(41);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // No byte here is below 0x40, so a search for a fresh start would find none before the
        // end.
        for (int k = int(rng.bounded(60)); k > 0; --k)
            bytes += char(rng.bounded(3) ? 0x81 + rng.bounded(0x7C) : 0x40 + rng.bounded(0xC0));
        const qsizetype cut = Cp932::CompleteLength(bytes);
        QVERIFY(cut == bytes.size() || cut == bytes.size() - 1);
        QString pieces(bytes.size(), Qt::Uninitialized);
        auto *out = reinterpret_cast<char16_t *>(pieces.data());
        const qsizetype front = Cp932::DecodeInto(QByteArrayView(bytes).first(cut), out);
        // At most one byte is left for this call. A lone lead becomes the same escape here as at
        // the end of the whole string.
        const qsizetype back = Cp932::DecodeInto(QByteArrayView(bytes).sliced(cut), out + front);
        pieces.truncate(front + back);
        QCOMPARE(pieces, Cp932::Decode(bytes));
    }
    QCOMPARE(Cp932::CompleteLength("\x82\xa0\x82"), 2); // a lead byte last waits for its pair
    QCOMPARE(Cp932::CompleteLength("\x82\x82\x82"), 2); // the second is the first one's trail
    // 0x30 is no trail, so the first 0x82 is settled as an escape and does not wait; the last pair
    // is whole, so nothing is held back.
    QCOMPARE(Cp932::CompleteLength("\x82\x30\x82\xa0"), 4);
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
