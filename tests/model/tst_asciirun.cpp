// The plain form of the ASCII runs, which builds where SSE2 is missing; the codecs' own tests
// cover the form this machine uses.
#define VARNOKE_ASCII_PLAIN
#include "model/asciirun.h"

#include <QTest>

#include <algorithm>

#include <vector>

class TestAsciiRun : public QObject
{
    Q_OBJECT

private slots:
    void plainFormStopsAtFirstOtherUnit();
};

// Every run length around the word size, with a unit above ASCII (or none) at every place.
void TestAsciiRun::plainFormStopsAtFirstOtherUnit()
{
    for (int length = 0; length <= 40; ++length) {
        for (int at = 0; at <= length; ++at) {
            std::vector<uchar> bytes(std::size_t(length), 'a');
            std::vector<char16_t> units(std::size_t(length), u'a');
            if (at < length) {
                bytes[std::size_t(at)] = 0x80 + uchar(at);
                units[std::size_t(at)] = char16_t(at % 2 ? 0x80 : 0x3042);
            }
            const uchar *const b0 = bytes.data();
            const char16_t *const u0 = units.data();
            QCOMPARE(AsciiRun::Bytes(b0, b0 + length), qsizetype(at));
            QCOMPARE(AsciiRun::Units(u0, u0 + length), qsizetype(at));

            std::vector<char16_t> wide(std::size_t(length) + 1, u'#');
            const uchar *p = b0;
            char16_t *out = wide.data();
            AsciiRun::Widen(p, b0 + length, out);
            QCOMPARE(p - b0, qsizetype(at));
            QCOMPARE(out - wide.data(), qsizetype(at));
            QVERIFY(std::equal(wide.begin(), wide.begin() + at, units.begin()));
            QCOMPARE(wide[std::size_t(at)], u'#');

            std::vector<char> narrow(std::size_t(length) + 1, '#');
            const char16_t *in = u0;
            char *to = narrow.data();
            AsciiRun::Narrow(in, u0 + length, to);
            QCOMPARE(in - u0, qsizetype(at));
            QCOMPARE(to - narrow.data(), qsizetype(at));
            QVERIFY(std::all_of(narrow.begin(), narrow.begin() + at, [](char c) { return c == 'a'; }));
            QCOMPARE(narrow[std::size_t(at)], '#');
        }
    }
}

QTEST_APPLESS_MAIN(TestAsciiRun)
#include "tst_asciirun.moc"
