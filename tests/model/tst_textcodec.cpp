#include "model/cp932.h"
#include "model/eucjp.h"
#include "model/textcodec.h"
#include "model/utf8.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Lets the enum be a column type in the test tables and be fetched by QFETCH.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// Builds the text expected for bytes that cannot be read, one character per byte. The cast to
// uchar is needed where char is signed: 0xA4 would otherwise count as negative and land below
// EscapeBase.
QString Escapes(QByteArrayView bytes)
{
    QString s;
    for (const char b : bytes)
        s += QChar(char16_t(Cp932::EscapeBase + uchar(b)));
    return s;
}

// Both ends belong to the range, which has one character for each of the 256 byte values.
bool HoldsEscape(QStringView s)
{
    return std::any_of(s.begin(), s.end(),
        [](QChar c) { return c.unicode() >= Cp932::EscapeBase && c.unicode() <= Cp932::EscapeBase + 0xFF; });
}

// Random bytes biased towards the ranges where each encoding's multi-byte codes live.
QByteArray RandomBytes(QRandomGenerator &rng, TextEncoding encoding, int length)
{
    QByteArray bytes;
    for (int k = 0; k < length; ++k) {
        // Kind 0 gives ASCII, 4 any byte, 1 a lead byte, and 2 or 3 a byte from the trail range.
        // Whole codes, cut codes and stray bytes thus all come up often.
        const quint32 kind = rng.bounded(5);
        if (kind == 0) {
            bytes += char(rng.bounded(0x80));
        } else if (kind == 4) {
            bytes += char(rng.bounded(0x100));
        } else if (encoding == TextEncoding::EucJp) {
            static const char leads[] = { '\x8e', '\x8f', '\xa1', '\xa4', '\xb0', '\xf4', '\xfe', '\xad' };
            // bounded() leaves out its limit, so this gives 0xA1 to 0xFE, the bytes of a row pair.
            // The list above must keep the 8 entries drawn from.
            bytes += kind == 1 ? leads[rng.bounded(8)] : char(0xA1 + rng.bounded(0x5E));
        } else if (encoding == TextEncoding::Utf8) {
            static const char leads[]
                = { '\xc2', '\xdf', '\xe0', '\xe3', '\xed', '\xef', '\xf0', '\xf4', '\xf5' };
            // Continuation bytes run from 0x80 to 0xBF. The leads include 0xF5, which can start no
            // valid code, and 0xE0, 0xED and 0xF0, after which some continuation bytes are
            // invalid.
            bytes += kind == 1 ? leads[rng.bounded(9)] : char(0x80 + rng.bounded(0x40));
        } else {
            // Kind 1 gives the leads 0x81 to 0x9F, the others 0x40 to 0xFC. That second range also
            // holds the upper leads, 0xE0 to 0xFC, so those turn up as well.
            bytes += char(kind == 1 ? 0x81 + rng.bounded(0x1F) : 0x40 + rng.bounded(0xBD));
        }
    }
    return bytes;
}

QByteArray EveryByte()
{
    QByteArray bytes;
    // The counter is an int because a byte-sized one would wrap round before reaching 0x100 and
    // the loop would not end.
    for (int b = 0; b < 0x100; ++b)
        bytes += char(b);
    return bytes;
}

// Every code of two bytes from..to, lead byte then trail byte, one after another.
QByteArray AllPairs(int from, int to)
{
    // For 0xA1 to 0xFE this is 94 * 94 = 8836 pairs in 17672 bytes. Callers step through it by 2
    // or shift it by one byte.
    QByteArray bytes;
    for (int lead = from; lead <= to; ++lead) {
        for (int trail = from; trail <= to; ++trail) {
            bytes += char(lead);
            bytes += char(trail);
        }
    }
    return bytes;
}

QByteArray RealPage()
{
    // VARNOKE_REAL_PAGES has to be a string literal, since it is joined to the path when compiled.
    // A page that cannot be read ends the whole run.
    QFile file(QString::fromUtf8(VARNOKE_REAL_PAGES "/board-a/after-post3.html"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The table for tests that hold for every encoding. They use it as their whole data function, so
// it adds the column as well as the rows.
void AddEncodingRows()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("CP932") << TextEncoding::Cp932;
    QTest::newRow("EUC-JP") << TextEncoding::EucJp;
    QTest::newRow("UTF-8") << TextEncoding::Utf8;
}

} // namespace

class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void roundTripRandom_data() { AddEncodingRows(); }
    void roundTripRandom();
    void roundTripAdversarial_data();
    void roundTripAdversarial();
    void knownCodes_data();
    void knownCodes();
    void invalidBytesBecomeEscapes_data();
    void invalidBytesBecomeEscapes();
    void everyEucCodeIsOneCharOrItsEscapes();
    void everyUnicodeCharRoundTripsInUtf8();
    void convertedRealPageKeepsEveryCharacter_data() { AddEncodingRows(); }
    void convertedRealPageKeepsEveryCharacter();
    void unrepresentable_data();
    void unrepresentable();
    void appendedPiecesMatchEncode_data() { AddEncodingRows(); }
    void appendedPiecesMatchEncode();
    void decodesInPiecesFromFreshStarts_data() { AddEncodingRows(); }
    void decodesInPiecesFromFreshStarts();
    void decodesOnFromCompleteLength_data() { AddEncodingRows(); }
    void decodesOnFromCompleteLength();
    void asciiRunsAroundOtherCodes_data() { AddEncodingRows(); }
    void asciiRunsAroundOtherCodes();
    void validity_data();
    void validity();
    void names();
    void charsetLabels_data();
    void charsetLabels();
};

void TestTextCodec::roundTripRandom()
{
    QFETCH(TextEncoding, encoding);
    const TextCodec &codec = CodecFor(encoding);
    QCOMPARE(codec.encoding(), encoding);
    QRandomGenerator rng(20);
    for (int i = 0; i < 4000; ++i) {
        const QByteArray bytes = RandomBytes(rng, encoding, int(rng.bounded(65)));
        const QString text = codec.decode(bytes);
        QCOMPARE(codec.encode(text).toHex(' '), bytes.toHex(' '));
        QCOMPARE(codec.byteLength(text), bytes.size());
    }
}

void TestTextCodec::roundTripAdversarial_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    // In ascending order each byte is followed by the next higher one, in the reversed copy by the
    // next lower one, so a lead byte meets two different neighbours.
    QByteArray reversed = EveryByte();
    std::reverse(reversed.begin(), reversed.end());
    for (const TextEncoding e : { TextEncoding::EucJp, TextEncoding::Utf8 }) {
        const QByteArray name = EncodingName(e).toLatin1();
        QTest::newRow(QByteArray(name + ": empty").constData()) << e << QByteArray();
        QTest::newRow(QByteArray(name + ": every single byte").constData()) << e << EveryByte();
        QTest::newRow(QByteArray(name + ": every single byte reversed").constData()) << e << reversed;
    }
    const TextEncoding euc = TextEncoding::EucJp;
    QTest::newRow("EUC-JP: every row pair") << euc << AllPairs(0xA1, 0xFE);
    // Without its first byte the sequence pairs each trail byte with the lead byte after it, and
    // the odd length leaves one byte alone at the end.
    QTest::newRow("EUC-JP: every pair, read from its trail byte") << euc << AllPairs(0xA1, 0xFE).mid(1);
    QByteArray kana;
    QByteArray jisX0212;
    // Only 0xA1 to 0xDF make a kana after 0x8E; the bytes around that range must come back as
    // escapes.
    for (int b = 0x80; b <= 0xFF; ++b) {
        kana += "\x8e" + QByteArray(1, char(b));
        // Every third value is enough: 32 last bytes for each of 128 middle bytes, 4096 three-byte
        // sequences in all.
        for (int c = 0xA1; c <= 0xFE; c += 3)
            jisX0212 += "\x8f" + QByteArray(1, char(b)) + char(c);
    }
    QTest::newRow("EUC-JP: 0x8E before every byte") << euc << kana;
    QTest::newRow("EUC-JP: 0x8F before every byte") << euc << jisX0212;
    QTest::newRow("EUC-JP: lone lead at end") << euc << QByteArray("abc\xa4");
    QTest::newRow("EUC-JP: 0x8F cut short") << euc << QByteArray("\x8f\xb0<\x8f");
    QTest::newRow("EUC-JP: user-defined rows") << euc << QByteArray("\xf5\xa1\xfe\xfe\x8f\xf5\xa1");
    const TextEncoding utf8 = TextEncoding::Utf8;
    // All three are long spellings of "/". Read as that character they would be written back as
    // the single byte 0x2F and the original bytes would be lost, so they have to be escaped.
    QTest::newRow("UTF-8: overlong forms") << utf8 << QByteArray("\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf");
    QTest::newRow("UTF-8: surrogates") << utf8 << QByteArray("\xed\xa0\x80\xed\xbf\xbf");
    // The first four bytes would be U+110000, one past the last code point; the other five are a
    // form that UTF-8 does not allow.
    QTest::newRow("UTF-8: beyond U+10FFFF") << utf8 << QByteArray("\xf4\x90\x80\x80\xf8\x88\x80\x80\x80");
    QTest::newRow("UTF-8: cut sequences") << utf8 << QByteArray("\xe3\x81<\xf0\x9f\x98\xe3");
    // These are well-formed codes for U+F700 and U+F7FF, the ends of the escape range. Decoded as
    // such they would be written back as the single bytes 0x00 and 0xFF, so each of their bytes is
    // escaped instead.
    QTest::newRow("UTF-8: the escape range itself") << utf8 << QByteArray("\xef\x9c\x80\xef\x9f\xbf");
    QTest::newRow("UTF-8: lone continuation bytes") << utf8 << QByteArray("\x80\xbf\x80");
    QTest::newRow("UTF-8: BOM") << utf8 << QByteArray("\xef\xbb\xbf<html>");
}

void TestTextCodec::roundTripAdversarial()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    const TextCodec &codec = CodecFor(encoding);
    const QString text = codec.decode(bytes);
    QCOMPARE(codec.encode(text).toHex(' '), bytes.toHex(' '));
    QCOMPARE(codec.byteLength(text), bytes.size());
}

void TestTextCodec::knownCodes_data()
{
    // A round trip alone would also pass with a table that is wrong the same way in both
    // directions, so these rows fix which character a code stands for.
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const TextEncoding euc = TextEncoding::EucJp;
    QTest::newRow("EUC-JP: hiragana a") << euc << QByteArray("\xa4\xa2") << u"あ"_s;
    QTest::newRow("EUC-JP: half-width kana") << euc << QByteArray("\x8e\xb1") << u"ｱ"_s;
    QTest::newRow("EUC-JP: JIS X 0212") << euc << QByteArray("\x8f\xb0\xa1") << u"丂"_s;
    // The pair must give the full-width tilde U+FF5E and not the wave dash U+301C. UTF-8 has codes
    // of its own for both, so its wave dash row keeps U+301C.
    QTest::newRow("EUC-JP: wave dash as CP932 reads it") << euc << QByteArray("\xa1\xc1") << u"～"_s;
    QTest::newRow("EUC-JP: ideographic space and star") << euc << QByteArray("\xa1\xa1\xa1\xfa") << u"　★"_s;
    QTest::newRow("EUC-JP: NEC special row") << euc << QByteArray("\xad\xa1") << u"①"_s;
    QTest::newRow("EUC-JP: backslash and tilde stay") << euc << QByteArray("\\~") << u"\\~"_s;
    QTest::newRow("EUC-JP: mixed") << euc << QByteArray("<b>\xc6\xfc\xcb\xdc</b>") << u"<b>日本</b>"_s;
    const TextEncoding utf8 = TextEncoding::Utf8;
    QTest::newRow("UTF-8: hiragana a") << utf8 << QByteArray("\xe3\x81\x82") << u"あ"_s;
    QTest::newRow("UTF-8: two bytes") << utf8 << QByteArray("\xc2\xa9") << u"©"_s;
    // Four bytes become two UTF-16 units, the one case here where a single character takes two
    // places in the string.
    QTest::newRow("UTF-8: emoji") << utf8 << QByteArray("\xf0\x9f\x98\x80") << u"😀"_s;
    QTest::newRow("UTF-8: the last code point") << utf8 << QByteArray("\xf4\x8f\xbf\xbf") << u"\U0010FFFF"_s;
    // The mark is kept as a character; dropping it would lose three bytes when the text is written
    // back.
    QTest::newRow("UTF-8: BOM") << utf8 << QByteArray("\xef\xbb\xbf") << u"\uFEFF"_s;
    QTest::newRow("UTF-8: wave dash") << utf8 << QByteArray("\xe3\x80\x9c") << u"〜"_s;
    QTest::newRow("UTF-8: mixed") << utf8 << QByteArray("<b>\xe6\x97\xa5\xe6\x9c\xac</b>")
                                  << u"<b>日本</b>"_s;
}

void TestTextCodec::knownCodes()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const TextCodec &codec = CodecFor(encoding);
    QCOMPARE(codec.decode(bytes), text);
    QCOMPARE(codec.encode(text).toHex(' '), bytes.toHex(' '));
}

void TestTextCodec::invalidBytesBecomeEscapes_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const TextEncoding euc = TextEncoding::EucJp;
    QTest::newRow("EUC-JP: lone lead at end") << euc << QByteArray("a\xa4") << u"a"_s + Escapes("\xa4");
    QTest::newRow("EUC-JP: lead before <") << euc << QByteArray("\xa4<") << Escapes("\xa4") + u"<"_s;
    QTest::newRow("EUC-JP: CP932 bytes") << euc << QByteArray("\x82\xa0") << Escapes("\x82\xa0");
    QTest::newRow("EUC-JP: unknown row pair") << euc << QByteArray("\xf5\xa1") << Escapes("\xf5\xa1");
    QTest::newRow("EUC-JP: 0x8E before a non-kana")
        << euc << QByteArray("\x8e\xe0<") << Escapes("\x8e\xe0") + u"<"_s;
    QTest::newRow("EUC-JP: 0x8E before a row pair")
        << euc << QByteArray("\x8e\xa4\xa2") << u"､"_s + Escapes("\xa2");
    QTest::newRow("EUC-JP: 0x8F cut short") << euc << QByteArray("\x8f\xb0<") << Escapes("\x8f\xb0") + u"<"_s;
    QTest::newRow("EUC-JP: stray single bytes")
        << euc << QByteArray("\x80\xa0\xff") << Escapes("\x80\xa0\xff");
    // Codes the converter reads as its replacement character, not always with an error.
    QTest::newRow("EUC-JP: a pair read as U+FFFD") << euc << QByteArray("\xf4\xfe") << Escapes("\xf4\xfe");
    QTest::newRow("CP932: a pair read as U+FFFD")
        << TextEncoding::Cp932 << QByteArray("\xfc\xfc") << Escapes("\xfc\xfc");
    const TextEncoding utf8 = TextEncoding::Utf8;
    QTest::newRow("UTF-8: lone lead at end")
        << utf8 << QByteArray("a\xe3\x81") << u"a"_s + Escapes("\xe3\x81");
    QTest::newRow("UTF-8: lead before <") << utf8 << QByteArray("\xe3<") << Escapes("\xe3") + u"<"_s;
    QTest::newRow("UTF-8: CP932 bytes") << utf8 << QByteArray("\x82\xa0") << Escapes("\x82\xa0");
    QTest::newRow("UTF-8: overlong slash") << utf8 << QByteArray("\xc0\xaf") << Escapes("\xc0\xaf");
    QTest::newRow("UTF-8: surrogate") << utf8 << QByteArray("\xed\xa0\x80") << Escapes("\xed\xa0\x80");
    QTest::newRow("UTF-8: a valid code after a cut one")
        << utf8 << QByteArray("\xe3\xe3\x81\x82") << Escapes("\xe3") + u"あ"_s;
    QTest::newRow("UTF-8: the escape range itself")
        << utf8 << QByteArray("\xef\x9c\x80") << Escapes("\xef\x9c\x80");
}

void TestTextCodec::invalidBytesBecomeEscapes()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(CodecFor(encoding).decode(bytes), text);
}

// A two- or three-byte EUC-JP code decodes to one character outside the escape range that
// encodes back to it, or to the escapes of exactly its own bytes.
void TestTextCodec::everyEucCodeIsOneCharOrItsEscapes()
{
    // 63 kana codes, 8836 pairs and the same pairs after 0x8F make 17735 codes, so the upper bound
    // below lets fewer than 14188 of them be valid.
    QList<QByteArray> codes;
    for (int b = 0xA1; b <= 0xDF; ++b)
        codes.append("\x8e" + QByteArray(1, char(b)));
    const QByteArray pairs = AllPairs(0xA1, 0xFE);
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        codes.append(pairs.mid(i, 2));
        codes.append("\x8f" + pairs.mid(i, 2));
    }
    int valid = 0;
    QString all;
    for (const QByteArray &code : std::as_const(codes)) {
        const QString text = EucJp::Decode(code);
        if (text.size() == 1 && !HoldsEscape(text)) {
            ++valid;
            // The valid characters are gathered so that they can also be tried as one long text,
            // where each code stands directly between others.
            all += text;
            QCOMPARE(EucJp::Encode(text).toHex(' '), code.toHex(' '));
        } else {
            QCOMPARE(text, Escapes(code));
        }
    }
    // JIS X 0208 and 0212 with the vendor rows: far more than an empty table, fewer than every code.
    QVERIFY2(valid > 12000 && valid < codes.size() * 4 / 5, qPrintable(QString::number(valid)));
    QCOMPARE(EucJp::Decode(EucJp::Encode(all)), all);
    QCOMPARE(EucJp::ByteLength(all), EucJp::Encode(all).size());
}

void TestTextCodec::everyUnicodeCharRoundTripsInUtf8()
{
    QString all;
    for (char32_t c = 0x80; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
        if (QChar::isSurrogate(c) || (c >= Utf8::EscapeBase && c <= Utf8::EscapeBase + 0xFF))
            continue;
        all += QString::fromUcs4(&c, 1);
    }
    const QByteArray bytes = Utf8::Encode(all);
    QCOMPARE(bytes, all.toUtf8());
    QCOMPARE(Utf8::Decode(bytes), all);
}

// The real saved page, converted: every character comes through, and nothing is escaped.
void TestTextCodec::convertedRealPageKeepsEveryCharacter()
{
    QFETCH(TextEncoding, encoding);
    const TextCodec &codec = CodecFor(encoding);
    // The saved page is CP932 whatever encoding the row names, so it is always decoded with that
    // first.
    const QString page = Cp932::Decode(RealPage());
    // An escape would travel through as its byte and could hide a character that was not
    // understood.
    QVERIFY(!HoldsEscape(page));
    const QByteArray converted = codec.encode(page);
    // Encoding writes "?" for a character it cannot represent, so equal counts mean that none was
    // replaced. Bytes can be counted this way because 0x3F is not part of a longer code in any of
    // the three encodings.
    QCOMPARE(converted.count('?'), page.count(u'?'));
    const QString back = codec.decode(converted);
    QCOMPARE(back, page);
    QVERIFY(back.contains(u"<title>あやしいわーるど＠はるな</title>"));
    QVERIFY(codec.isValid(converted));
}

void TestTextCodec::unrepresentable_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("EUC-JP: emoji is one code point") << TextEncoding::EucJp << u"a😀b"_s << QByteArray("a?b");
    QTest::newRow("EUC-JP: hangul") << TextEncoding::EucJp << u"한"_s << QByteArray("?");
    QTest::newRow("EUC-JP: the replacement character")
        << TextEncoding::EucJp << u"\uFFFD"_s << QByteArray("?");
    QTest::newRow("CP932: the replacement character")
        << TextEncoding::Cp932 << u"\uFFFD"_s << QByteArray("?");
    QTest::newRow("EUC-JP: escape written as its byte")
        << TextEncoding::EucJp << Escapes("\xa4") + u"あ"_s << QByteArray("\xa4\xa4\xa2");
    QTest::newRow("UTF-8: lone surrogates")
        << TextEncoding::Utf8 << QString(QChar(0xDC00)) + u"a"_s + QChar(0xD800) << QByteArray("?a?");
    QTest::newRow("UTF-8: escape written as its byte")
        << TextEncoding::Utf8 << Escapes("\xe3") + u"あ"_s << QByteArray("\xe3\xe3\x81\x82");
}

void TestTextCodec::unrepresentable()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const TextCodec &codec = CodecFor(encoding);
    QCOMPARE(codec.encode(text).toHex(' '), bytes.toHex(' '));
    QCOMPARE(codec.byteLength(text), bytes.size());
}

// Pieces appended one after another give the bytes of each piece, whatever room was reserved;
// with room for the most a unit can take they all go into that one buffer.
void TestTextCodec::appendedPiecesMatchEncode()
{
    QFETCH(TextEncoding, encoding);
    const TextCodec &codec = CodecFor(encoding);
    QRandomGenerator rng(31);
    // Adds what random bytes rarely decode to: a surrogate pair, a lone low surrogate, an escape,
    // and characters that some of the encodings lack.
    const QString extra[]
        = { u"😀"_s, u"한"_s, QString(QChar(0xDC00)), Escapes("\x82"), u"あいう丂"_s, u"<hr>\r\n"_s };
    for (int round = 0; round < 500; ++round) {
        QStringList pieces;
        QByteArray expected;
        qsizetype units = 0;
        for (int p = int(rng.bounded(8)); p > 0; --p) {
            QString piece
                = codec.decode(RandomBytes(rng, encoding, int(rng.bounded(40)))) + extra[rng.bounded(6)];
            // The + 1 lets the whole piece remain. The cut may fall inside the emoji and leave
            // half of a surrogate pair at the end.
            piece = piece.left(int(rng.bounded(int(piece.size()) + 1)));
            pieces << piece;
            units += piece.size();
            // Each piece is encoded by itself, not the joined text: a high surrogate ending one
            // piece and a low one opening the next must give two "?" and not one character.
            expected += codec.encode(piece);
        }
        const int reserve = int(rng.bounded(3)); // none, too little, the most it can take
        QByteArray bytes;
        if (reserve == 1)
            bytes.reserve(expected.size() / 2);
        else if (reserve == 2)
            bytes.reserve(codec.maxBytesPerUnit() * units);
        // Remembered to see whether appending moved the data. That is forbidden only when the
        // reserve was the full maxBytesPerUnit() times the number of units.
        const char *buffer = bytes.constData();
        for (const QString &piece : std::as_const(pieces))
            codec.appendEncoded(bytes, piece);
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
        if (reserve == 2 && !expected.isEmpty())
            QCOMPARE(static_cast<const void *>(bytes.constData()), static_cast<const void *>(buffer));
    }
}

// Pages are decoded in pieces that begin where nextFreshStart says; the pieces joined must be the
// whole page's text, whatever bytes stand around the cut.
void TestTextCodec::decodesInPiecesFromFreshStarts()
{
    QFETCH(TextEncoding, encoding);
    const TextCodec &codec = CodecFor(encoding);
    QRandomGenerator rng(40);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = RandomBytes(rng, encoding, int(rng.bounded(60)));
        // Up to three bytes below 0x40 go in at any place, the ends and the middle of a code
        // included.
        for (int k = int(rng.bounded(4)); k > 0; --k)
            bytes.insert(rng.bounded(int(bytes.size()) + 1), char(rng.bounded(0x40))); // markup, line breaks
        // May equal the length, in which case the cut is the end as well and the second piece is
        // empty.
        const qsizetype from = rng.bounded(int(bytes.size()) + 1);
        const qsizetype cut = TextCodec::nextFreshStart(bytes, from);
        QVERIFY(cut >= from && cut <= bytes.size());
        // All bytes passed over must be at or above StandsAloneBelow, or the search has missed an
        // earlier place to stop.
        for (qsizetype i = from; i < cut; ++i)
            QVERIFY(uchar(bytes[i]) >= TextCodec::StandsAloneBelow); // nothing nearer was passed over
        // One unit per byte is always enough: an escape takes one for one byte, and a surrogate
        // pair two for four bytes. The string is cut to the units really written afterwards.
        QString pieces(bytes.size(), Qt::Uninitialized);
        auto *out = reinterpret_cast<char16_t *>(pieces.data());
        const qsizetype front = codec.decodeInto(QByteArrayView(bytes).first(cut), out);
        // decodeInto returns the number of units written, which is where the second piece has to
        // go on.
        const qsizetype back = codec.decodeInto(QByteArrayView(bytes).sliced(cut), out + front);
        pieces.truncate(front + back);
        QCOMPARE(pieces, codec.decode(bytes));
    }
}

// A long stretch of double-byte text with no fresh start is decoded as far as its codes are
// whole: at most a last code waits, and the two parts one after the other give the whole.
void TestTextCodec::decodesOnFromCompleteLength()
{
    QFETCH(TextEncoding, encoding);
    const TextCodec &codec = CodecFor(encoding);
    QRandomGenerator rng(41);
    for (int round = 0; round < 3000; ++round) {
        const QByteArray bytes = RandomBytes(rng, encoding, int(rng.bounded(60)));
        const qsizetype cut = codec.completeLength(bytes);
        // At most one unfinished code may be held back. The + 1 leaves room for a four-byte UTF-8
        // code, whose bytes are spread over two units. For very short input the lower bound is
        // negative and says nothing.
        QVERIFY(cut <= bytes.size() && cut >= bytes.size() - (codec.maxBytesPerUnit() + 1));
        QString pieces(bytes.size(), Qt::Uninitialized);
        auto *out = reinterpret_cast<char16_t *>(pieces.data());
        const qsizetype front = codec.decodeInto(QByteArrayView(bytes).first(cut), out);
        const qsizetype back = codec.decodeInto(QByteArrayView(bytes).sliced(cut), out + front);
        pieces.truncate(front + back);
        QCOMPARE(pieces, codec.decode(bytes));
        // What the start decodes to stays as it is whatever follows.
        const QByteArray longer = bytes + RandomBytes(rng, encoding, 4);
        QVERIFY(codec.decode(longer).startsWith(codec.decode(QByteArrayView(bytes).first(cut))));
    }
}

// Markup is converted many ASCII units at a time: a code of any length (a valid one, an escaped
// byte, a character the encoding lacks) at every place in runs of ASCII around the width of such
// a step must read, count and write back as it does alone.
void TestTextCodec::asciiRunsAroundOtherCodes()
{
    QFETCH(TextEncoding, encoding);
    const TextCodec &codec = CodecFor(encoding);
    const QString others[] = { u"あ"_s, u"ｱ"_s, u"é"_s, u"\U0001F600"_s, u"丂"_s, QString(QChar(0x7F)) };
    QList<QByteArray> codes;
    for (const QString &other : others)
        codes << codec.encode(other);
    codes << QByteArray("\x80") << QByteArray("\xff") << QByteArray("\xa4");
    for (const QByteArray &code : std::as_const(codes)) {
        for (int length = 0; length <= 70; length += length < 40 ? 1 : 15) {
            for (int at = 0; at <= length; ++at) {
                QByteArray ascii;
                for (int k = 0; k < length; ++k)
                    ascii += char(0x20 + (k * 7) % 0x5F);
                const QByteArray bytes = ascii.first(at) + code + ascii.sliced(at);
                const QString expected = QString::fromLatin1(ascii.first(at)) + codec.decode(code)
                    + QString::fromLatin1(ascii.sliced(at));
                const QString text = codec.decode(bytes);
                QCOMPARE(text, expected);
                QCOMPARE(codec.encode(text), bytes);
                QCOMPARE(codec.byteLength(text), bytes.size());
            }
        }
    }
    // A character the encoding cannot write, between ASCII runs, is one "?".
    const QString lacking = encoding == TextEncoding::Utf8 ? QString(QChar(0xD800)) : u"\U0001F600"_s;
    const QString around = u"x"_s.repeated(33) + lacking + u"y"_s.repeated(17);
    QCOMPARE(codec.encode(around), QByteArray(33, 'x') + '?' + QByteArray(17, 'y'));
    QCOMPARE(codec.byteLength(around), 51);
}

void TestTextCodec::validity_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    // Tells isValid that the bytes may be just the start of a file, so that an unfinished code at
    // the very end is forgiven.
    QTest::addColumn<bool>("mayBeCut");
    QTest::addColumn<bool>("valid");
    const QString text = u"<p>日本語のページ</p>\r\n"_s;
    QTest::newRow("ASCII is valid everywhere")
        << TextEncoding::Utf8 << QByteArray("<p>abc</p>") << false << true;
    QTest::newRow("UTF-8 text in UTF-8") << TextEncoding::Utf8 << Utf8::Encode(text) << false << true;
    QTest::newRow("CP932 text in UTF-8") << TextEncoding::Utf8 << Cp932::Encode(text) << false << false;
    QTest::newRow("EUC-JP text in EUC-JP") << TextEncoding::EucJp << EucJp::Encode(text) << false << true;
    QTest::newRow("CP932 text in EUC-JP") << TextEncoding::EucJp << Cp932::Encode(text) << false << false;
    // 日 is the three bytes 0xE6 0x97 0xA5; without the last one the code is unfinished. This row
    // and the next differ only in mayBeCut, and so in the answer.
    QTest::newRow("UTF-8 cut in a code, whole file")
        << TextEncoding::Utf8 << Utf8::Encode(u"<p>日"_s).chopped(1) << false << false;
    QTest::newRow("UTF-8 cut in a code, start of a file")
        << TextEncoding::Utf8 << Utf8::Encode(u"<p>日"_s).chopped(1) << true << true;
    // 0xFF can start no code, so the flag does not excuse it; only the unfinished 0xE6 0x97 at the
    // end would be.
    QTest::newRow("an invalid byte before the cut still counts")
        << TextEncoding::Utf8 << QByteArray("<p>\xff<p>\xe6\x97") << true << false;
}

void TestTextCodec::validity()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mayBeCut);
    QFETCH(bool, valid);
    QCOMPARE(CodecFor(encoding).isValid(bytes, mayBeCut), valid);
}

void TestTextCodec::names()
{
    // The two functions must undo each other for each encoding, so that a stored name leads back
    // to the same one.
    for (const TextEncoding e : { TextEncoding::Cp932, TextEncoding::EucJp, TextEncoding::Utf8 })
        QCOMPARE(EncodingOfName(EncodingName(e)), e);
    QCOMPARE(EncodingName(TextEncoding::Cp932), u"Shift_JIS"_s);
    // Unlike the charset labels tested below, where "utf-8" is accepted, a name in the wrong case
    // is not found.
    QCOMPARE(EncodingOfName(u"utf-8"), std::nullopt); // the list file's names are exact
    QCOMPARE(EncodingOfName(u""), std::nullopt);
}

void TestTextCodec::charsetLabels_data()
{
    QTest::addColumn<QByteArray>("label");
    // Optional because an unknown or empty label has no encoding, which is different from falling
    // back to one of the three.
    QTest::addColumn<std::optional<TextEncoding>>("encoding");
    QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << std::optional(TextEncoding::Cp932);
    QTest::newRow("x-sjis") << QByteArray("x-sjis") << std::optional(TextEncoding::Cp932);
    QTest::newRow("EUC-JP") << QByteArray("EUC-JP") << std::optional(TextEncoding::EucJp);
    // The label is in capitals although the row name is not, which shows that case does not matter
    // here.
    QTest::newRow("x-euc-jp") << QByteArray("X-EUC-JP") << std::optional(TextEncoding::EucJp);
    QTest::newRow("utf-8") << QByteArray("utf-8") << std::optional(TextEncoding::Utf8);
    QTest::newRow("ISO-2022-JP is none of ours")
        << QByteArray("iso-2022-jp") << std::optional<TextEncoding>();
    QTest::newRow("empty") << QByteArray() << std::optional<TextEncoding>();
}

void TestTextCodec::charsetLabels()
{
    QFETCH(QByteArray, label);
    QFETCH(std::optional<TextEncoding>, encoding);
    QCOMPARE(EncodingOfCharsetLabel(label), encoding);
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
