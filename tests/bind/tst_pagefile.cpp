// Reading a page file in batches decoded in pieces gives exactly the text of the whole file
// decoded at once, wherever the batch and piece ends fall.

#include "../support/testfiles.h"

#include <bind/pagefile.h>
#include <model/readfile.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

using namespace Qt::Literals::StringLiterals;

class TestPageFile : public QObject
{
    Q_OBJECT

private slots:
    void matchesWholeDecode_data();
    void matchesWholeDecode();
    void failures();
};

void TestPageFile::matchesWholeDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QRandomGenerator rng(5);
    const auto randomBytes = [&](qsizetype size, bool markup) {
        QByteArray b(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i) {
            const quint32 r = rng.bounded(8);
            b[i] = char(markup && r == 0 ? rng.bounded(0x40)
                    : r < 4              ? 0x81 + rng.bounded(0x7C)
                                         : 0x40 + rng.bounded(0xC0));
        }
        return b;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a short page") << QByteArray("<title>\x8c\x66\x8e\xa6</title>\r\n\x85\x40 cut\x82");
    QTest::newRow("long, markup here and there") << randomBytes(9 * 1024 * 1024 + 17, true);
    // No byte below 0x40 at all: nowhere to begin afresh, so the batches wait for each other.
    QTest::newRow("long, double-byte text only") << randomBytes(9 * 1024 * 1024 + 3, false);
    QByteArray lead(9 * 1024 * 1024, '\x82');
    // After one byte, pairs begin at odd positions: one straddles the end of every batch.
    QTest::newRow("long run of lead bytes, then a line break") << "x" + lead + "\r\n" + lead;
    // The bytes held back from the first batch (4 MiB) meet the second's in front of its first
    // fresh start, 2,000 bytes in, with a pair straddling the batches' border.
    QTest::newRow("double-byte run across a batch border") << QByteArray(4 * 1024 * 1024 - 1001, 'a')
            + QByteArray(3001, '\x82') + "\r\n" + randomBytes(1024 * 1024, true);
}

void TestPageFile::matchesWholeDecode()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"page.htm"_s);
    QVERIFY(fixtures::WriteBytes(path, bytes));
    const QString whole = ReadFileText(path).valueOr(QString());
    // Decoded one piece after another on one thread, counted and placed on several.
    for (const int threads : { 1, 8 }) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        const Result<PageFile> page = ReadPageFile(path);
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
        QVERIFY(page);
        QCOMPARE(page->bytes, bytes.size());
        QVERIFY(page->text == whole);
    }
}

void TestPageFile::failures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Result<PageFile> missing = ReadPageFile(dir.filePath(u"missing.htm"_s));
    QVERIFY(!missing);
    QCOMPARE(missing.status().code, IoStatus::Code::CannotOpen);
    QCOMPARE(missing.status().message, ReadFileText(dir.filePath(u"missing.htm"_s)).status().message);
}

QTEST_GUILESS_MAIN(TestPageFile)
#include "tst_pagefile.moc"
