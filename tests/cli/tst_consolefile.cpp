#include <cli/consolefile.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestConsoleFile : public QObject
{
    Q_OBJECT

private slots:
    void charactersSplitBetweenWritesArriveWhole_data();
    void charactersSplitBetweenWritesArriveWhole();
    void aFailingConsoleFailsTheWrite();
};

void TestConsoleFile::charactersSplitBetweenWritesArriveWhole_data()
{
    QTest::addColumn<int>("cut");
    // "結合" is three bytes a character in UTF-8; "★" three; "𠀋" four (a surrogate pair).
    for (int cut = 1; cut < 14; ++cut)
        QTest::addRow("cut after byte %d", cut) << cut;
}

// What the console shows is what the program wrote, however its writes cut the bytes.
void TestConsoleFile::charactersSplitBetweenWritesArriveWhole()
{
    QFETCH(int, cut);
    QStringList pieces;
    ConsoleFile file([&](QStringView text) {
        pieces.append(text.toString());
        return true;
    });
    QVERIFY(file.open(stdout, QIODevice::WriteOnly)); // the handle only; writes go to the sink
    const QString text = u"結合★𠀋\n"_s;
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(file.write(bytes.left(cut)), qint64(cut));
    QCOMPARE(file.write(bytes.mid(cut)), qint64(bytes.size() - cut));
    QCOMPARE(pieces.join(QString()), text);
    for (const QString &piece : std::as_const(pieces))
        QVERIFY2(!piece.contains(QChar::ReplacementCharacter), qPrintable(piece));
}

void TestConsoleFile::aFailingConsoleFailsTheWrite()
{
    ConsoleFile file([](QStringView) { return false; });
    QVERIFY(file.open(stdout, QIODevice::WriteOnly)); // the handle only; writes go to the sink
    QCOMPARE(file.write("varnoke"), qint64(-1));
}

QTEST_GUILESS_MAIN(TestConsoleFile)
#include "tst_consolefile.moc"
