#include "bind/foldedsearch.h"

#include <QRandomGenerator>
#include <QStringMatcher>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestFoldedSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatQtFinds_data();
    void findsWhatQtFinds();
};

namespace {

// Units a text is made of: each needle's letters in other cases, look-alikes that fold into
// ASCII (U+017F, U+212A), the Turkish I's, surrogates in pairs and alone, kanji and kana.
const QString Pool = u"aAbBkKsSiI<>hHrR/ ＡａＢｂΣσςΑαПпРрИи投稿日：　の"
                     u"\u0130\u0131\u017F\u212A\u00DF\u1E9E"
                     u"\U00010400\U00010428\U0001F600"_s
    + QChar(0xD801) + QChar(0xDC00) + QChar(0xDC28);

QString RandomText(QRandomGenerator &rng, const QString &needle, int length)
{
    QString text;
    while (text.size() < length) {
        if (rng.bounded(6) == 0) {
            // The needle itself, each unit in a random case, or only its front or back.
            QStringView part(needle);
            if (rng.bounded(3) == 0)
                part = rng.bounded(2) ? part.first(rng.bounded(int(needle.size()) + 1))
                                      : part.last(rng.bounded(int(needle.size()) + 1));
            for (const QChar c : part)
                text += rng.bounded(2) ? c.toUpper() : c.toLower();
        } else {
            text += Pool.at(rng.bounded(int(Pool.size())));
        }
    }
    return text;
}

} // namespace

void TestFoldedSearch::findsWhatQtFinds_data()
{
    QTest::addColumn<QString>("needle");
    QTest::newRow("markup") << u"<HR>"_s;
    QTest::newRow("one ASCII letter") << u"k"_s;
    QTest::newRow("s, which the long s folds to") << u"sS"_s;
    QTest::newRow("K, which the Kelvin sign folds to") << u"Kb"_s;
    QTest::newRow("ASCII past the vector width") << u"abkisrhabkisrhab"_s;
    QTest::newRow("full-width letters") << u"ＡｂＢ"_s;
    QTest::newRow("Greek sigmas") << u"ΣαΣ"_s;
    QTest::newRow("Greek final sigma") << u"ς"_s;
    QTest::newRow("Cyrillic") << u"ПрИ"_s;
    QTest::newRow("Turkish dotted capital I") << u"\u0130"_s;
    QTest::newRow("Turkish dotless i") << u"\u0131i"_s;
    QTest::newRow("sharp s") << u"\u00DF"_s;
    QTest::newRow("outside the BMP") << u"\U00010400a"_s;
    QTest::newRow("outside the BMP, folded") << u"\U00010428"_s;
    QTest::newRow("an emoji") << u"\U0001F600"_s;
    QTest::newRow("a Japanese keyword") << u"<font size=\"2\">　投稿日："_s;
    QTest::newRow("kanji behind Greek") << u"Σα投σ"_s;
    QTest::newRow("kanji in front of letters") << u"日ab"_s;
    QTest::newRow("caseless ASCII among Greek") << u"ΣΑ<α"_s;
    QTest::newRow("a lone low surrogate") << QString(QChar(0xDC00));
    QTest::newRow("a lone high surrogate") << QString(QChar(0xD801));
    QTest::newRow("the Kelvin sign itself") << u"\u212A"_s;
    QTest::newRow("empty") << QString();
}

// Every start Qt's case-insensitive matcher finds, from every place, and no other.
void TestFoldedSearch::findsWhatQtFinds()
{
    QFETCH(QString, needle);
    const QStringMatcher qt(needle, Qt::CaseInsensitive);
    const FoldedMatcher folded(needle);
    QRandomGenerator rng(27);
    for (int round = 0; round < 400; ++round) {
        const QString text = RandomText(rng, needle, int(rng.bounded(80)));
        for (qsizetype from = -1; from <= text.size() + 1; ++from)
            QCOMPARE(folded.indexIn(text, from), qt.indexIn(text, from));
    }
}

QTEST_APPLESS_MAIN(TestFoldedSearch)
#include "tst_foldedsearch.moc"
