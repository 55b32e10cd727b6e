#include "../support/testfiles.h"

#include <model/readfile.h>
#include <model/savefile.h>
#include <model/systemerror.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void writeFileAtomically();
    void commitFailureIsReported();
    void writesPiecesInOrder();
    void removeFile_data();
    void removeFile();
    void systemReasonsAreInJapanese_data();
    void systemReasonsAreInJapanese();
    void reasonOfEachCode_data();
    void reasonOfEachCode();
};

void TestSaveFile::writeFileAtomically()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"out.htm"_s);
    QVERIFY(WriteFileAtomically(path, "first"));
    // The second write goes over an existing file and has to replace its content, not add to it.
    QVERIFY(WriteFileAtomically(path, "second\r\n"));
    QCOMPARE(ReadFileBytes(path).valueOr(QByteArray()), QByteArray("second\r\n"));

    // The parent directory is not created on the way: a path below a missing one fails.
    const QString missing = dir.filePath(u"missing/out.htm"_s);
    const IoStatus noDir = WriteFileAtomically(missing, "x");
    QCOMPARE(noDir.code, IoStatus::Code::CannotWrite);
    QVERIFY(noDir.message.startsWith(missing + u" を書き込めませんでした（"_s));

    // A directory in the way is refused and left as it was.
    QVERIFY(QDir(dir.path()).mkdir(u"taken.htm"_s));
    QVERIFY(!WriteFileAtomically(dir.filePath(u"taken.htm"_s), "x"));
    QVERIFY(QFileInfo(dir.filePath(u"taken.htm"_s)).isDir());
    // The directory taken.htm is not in a list of files, so a temporary file left by a refused
    // write would be the only other entry.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { u"out.htm"_s });
}

// The file only takes its final name in commit(): a commit that fails has written nothing.
void TestSaveFile::commitFailureIsReported()
{
#ifdef Q_OS_WIN
    QSKIP("the uncommittable path is a chain of symbolic links; QFile::link makes shortcuts on Windows");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = fixtures::UncommittablePath(dir.path(), u"out.htm"_s);
    {
        // The situation still fails where it is meant to: the open succeeds, the commit does not.
        QSaveFile probe(path);
        QVERIFY(probe.open(QIODevice::WriteOnly));
        QVERIFY(!probe.commit());
    }

    const IoStatus status = WriteFileAtomically(path, "x");
    QCOMPARE(status.code, IoStatus::Code::CannotWrite);
    QVERIFY(status.message.startsWith(path + u" を書き込めませんでした（"_s));
    QCOMPARE(QDir(dir.filePath(u"out.htm.target"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { u"keep"_s });
}

void TestSaveFile::writesPiecesInOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"out.htm"_s);
    const QList<QByteArray> pieces { "<html>", "\x82\xa0", "</html>\r\n" };
    // The write-back asked for between pieces changes nothing of what is written.
    const auto writeAll = [&](QIODevice &file) {
        return std::all_of(pieces.begin(), pieces.end(), [&](const QByteArray &p) {
            StartWriteBack(file);
            return file.write(p) == p.size();
        });
    };
    QVERIFY(WriteFileAtomically(path, writeAll));
    QCOMPARE(ReadFileBytes(path).valueOr(QByteArray()), QByteArray("<html>\x82\xa0</html>\r\n"));

    // Giving up half-way leaves the file as it was, even with what was written sent to disk.
    const IoStatus given = WriteFileAtomically(path, [](QIODevice &file) {
        file.write("partial");
        StartWriteBack(file);
        return false;
    });
    QCOMPARE(given.code, IoStatus::Code::CannotWrite);
    QCOMPARE(ReadFileBytes(path).valueOr(QByteArray()), QByteArray("<html>\x82\xa0</html>\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { u"out.htm"_s });
}

void TestSaveFile::removeFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason"); // empty: removed
    QTest::newRow("a file") << u"file"_s << QString();
    QTest::newRow("nothing there any more") << u"absent"_s << QString();
    QTest::newRow("a link: the link goes, what it leads to stays") << u"link"_s << QString();
    QTest::newRow("a link that leads nowhere") << u"dangling"_s << QString();
    QTest::newRow("a directory") << u"directory"_s << u"通常のファイルではありません：ディレクトリ"_s;
}

// A removal that fails says so, naming the file; one that finds nothing there has nothing to do.
void TestSaveFile::removeFile()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"page.htm"_s);
    const QString target = dir.filePath(u"target.htm"_s);
    // Made for every row, also where no link leads to it, so the last check of the test holds for
    // all of them.
    QVERIFY(fixtures::WriteBytes(target, "x"));
    // "absent" matches no branch, so nothing stands at the path when RemoveFile is called.
    if (what == u"file")
        QVERIFY(fixtures::WriteBytes(path, "x"));
    else if (what == u"link")
        QVERIFY(QFile::link(target, path));
    else if (what == u"dangling")
        QVERIFY(QFile::link(dir.filePath(u"gone.htm"_s), path));
    else if (what == u"directory")
        QVERIFY(QDir(dir.path()).mkdir(u"page.htm"_s));

    const IoStatus status = RemoveFile(path);
    if (reason.isEmpty()) {
        QVERIFY2(status, qPrintable(status.message));
        // exists() follows links and says no for one that leads nowhere, so a dangling link left
        // in place would pass without the isSymLink test.
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    } else {
        QCOMPARE(status.code, IoStatus::Code::CannotRemove);
        QCOMPARE(status.message, path + u" を削除できませんでした（"_s + reason + u"）。"_s);
        QVERIFY(QFileInfo(path).isDir());
    }
    // In the "link" row this shows that the link was removed and not the file behind it.
    QVERIFY(QFileInfo::exists(target));
}

void TestSaveFile::systemReasonsAreInJapanese_data()
{
    QTest::addColumn<QString>("where"); // below the temporary folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing") << u"missing/out.htm"_s
                                    << u"ファイルまたはディレクトリが見つかりません"_s;
#ifdef Q_OS_WIN
    // Windows says a path through a file is not found.
    QTest::newRow("a file in the path")
        << u"file/out.htm"_s << u"ファイルまたはディレクトリが見つかりません"_s;
#else
    QTest::newRow("a file in the path")
        << u"file/out.htm"_s << u"パスの途中にディレクトリでないものがあります"_s;
    // Windows tells an over-long name by another code, and wine by the host's.
    QTest::newRow("name too long") << QString(300, u'a') << u"名前が長すぎます"_s;
#endif
    QTest::newRow("folder not writable") << u"locked/out.htm"_s << u"アクセスが許可されていません"_s;
}

// The system's reason for a failed write, in the words of the line that carries it.
void TestSaveFile::systemReasonsAreInJapanese()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(fixtures::WriteBytes(dir.filePath(u"file"_s), "x"));
    if (where.startsWith(u"locked/"_s)) {
#ifdef Q_OS_WIN
        QSKIP("folder permissions do not deny the owner on Windows");
#else
        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
#endif
        QVERIFY(QDir(dir.path()).mkdir(u"locked"_s));
        QVERIFY(QFile::setPermissions(dir.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner));
    }
    const QString path = dir.filePath(where);
    const IoStatus status = WriteFileAtomically(path, "x");
    QCOMPARE(status.code, IoStatus::Code::CannotWrite);
    QCOMPARE(status.message, path + u" を書き込めませんでした（"_s + reason + u"）。"_s);
}

void TestSaveFile::reasonOfEachCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not found") << ENOENT << u"ファイルまたはディレクトリが見つかりません"_s;
    QTest::newRow("permission denied") << EACCES << u"アクセスが許可されていません"_s;
    QTest::newRow("not a directory") << ENOTDIR << u"パスの途中にディレクトリでないものがあります"_s;
    QTest::newRow("no space left") << ENOSPC << u"ディスクの空きが足りません"_s;
    QTest::newRow("name too long") << ENAMETOOLONG << u"名前が長すぎます"_s;
    QTest::newRow("read-only file system") << EROFS << u"読み取り専用のファイルシステムです"_s;
    QTest::newRow("none recorded") << 0 << u"理由は不明です"_s;
#ifdef Q_OS_WIN
    // Windows' C library has no names for its codes.
    QTest::newRow("any other, by its number") << EIO << u"システムのエラー番号 %1"_s.arg(EIO);
#else
    QTest::newRow("any other, by its number") << EIO << u"システムのエラー番号 %1、EIO"_s.arg(EIO);
#endif
}

void TestSaveFile::reasonOfEachCode()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    QCOMPARE(SystemErrorReason(code), reason);
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
