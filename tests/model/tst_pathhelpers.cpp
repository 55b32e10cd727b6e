#include <model/pathhelpers.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestPathHelpers : public QObject
{
    Q_OBJECT

private slots:
    void pathParts_data();
    void pathParts();
    void separatedPaths_data();
    void separatedPaths();
    void joinPath_data();
    void joinPath();
};

void TestPathHelpers::pathParts_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("parent");
    // clang-format off
    QTest::newRow("file name") << "log_001.htm" << "log_001" << ".htm" << "";
    QTest::newRow("only a leading dot") << ".htm" << "" << ".htm" << "";
    QTest::newRow("two dots") << "log.001.html" << "log.001" << ".html" << "";
    QTest::newRow("no dot") << "README" << "README" << "" << "";
    // The last dot of the whole string counts, even before a slash, so the extension here holds a
    // directory separator.
    QTest::newRow("dot in a directory part") << "/logs.old/page" << "/logs" << ".old/page" << "/logs.old";
    QTest::newRow("full path") << "/home/u/bbs/log.htm" << "/home/u/bbs/log" << ".htm" << "/home/u/bbs";
    QTest::newRow("trailing separator") << "/home/u/bbs/" << "/home/u/bbs/" << "" << "/home/u/bbs";
    // The parent of a file in the root is the empty string, not "/".
    QTest::newRow("file in the root") << "/log.htm" << "/log" << ".htm" << "";
    QTest::newRow("file in a drive's root") << "C:/log.htm" << "C:/log" << ".htm" << "C:";
    QTest::newRow("empty") << "" << "" << "" << "";
    // clang-format on
}

void TestPathHelpers::pathParts()
{
    QFETCH(QString, s);
    QFETCH(QString, stem);
    QFETCH(QString, extension);
    QFETCH(QString, parent);
    QCOMPARE(RemoveExtension(s), stem);
    QCOMPARE(ExtensionOf(s), extension);
    QCOMPARE(ParentDirectory(s), parent);
}

Q_DECLARE_METATYPE(PathStyle)

// A path's root, its last part and the directory that holds it, in either system's rules.
void TestPathHelpers::separatedPaths_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    const auto onUnix = PathStyle::Unix;
    const auto onWindows = PathStyle::Windows;
    // clang-format off
    QTest::newRow("unix: full path") << onUnix << "/home/u/bbs/log.htm" << 1 << "log.htm" << "/home/u/bbs";
    QTest::newRow("unix: in the root") << onUnix << "/log.htm" << 1 << "log.htm" << "/";
    QTest::newRow("unix: bare name") << onUnix << "log.htm" << 0 << "log.htm" << "";
    QTest::newRow("unix: a backslash is part of a name") << onUnix << "/a\\b/c\\d.htm" << 1 << "c\\d.htm" << "/a\\b";
    QTest::newRow("unix: drive-like name") << onUnix << "C:/log.htm" << 0 << "log.htm" << "C:";
    QTest::newRow("win: backslashes") << onWindows << "C:\\bbs\\garden.html" << 3 << "garden.html" << "C:\\bbs";
    QTest::newRow("win: slashes") << onWindows << "C:/bbs/garden.html" << 3 << "garden.html" << "C:/bbs";
    QTest::newRow("win: mixed") << onWindows << "Z:\\tmp/bbs\\garden.html" << 3 << "garden.html" << "Z:\\tmp/bbs";
    QTest::newRow("win: in a drive's root") << onWindows << "C:\\garden.html" << 3 << "garden.html" << "C:\\";
    QTest::newRow("win: drive-relative") << onWindows << "C:garden.html" << 2 << "garden.html" << "C:";
    QTest::newRow("win: root of the drive in use") << onWindows << "\\garden.html" << 1 << "garden.html" << "\\";
    QTest::newRow("win: UNC") << onWindows << "\\\\server\\share\\bbs\\g.html" << 15 << "g.html" << "\\\\server\\share\\bbs";
    QTest::newRow("win: in a share's root") << onWindows << "\\\\server\\share\\g.html" << 15 << "g.html" << "\\\\server\\share\\";
    QTest::newRow("win: UNC with slashes") << onWindows << "//server/share/g.html" << 15 << "g.html" << "//server/share/";
    QTest::newRow("win: share alone") << onWindows << "\\\\server\\share" << 14 << "" << "\\\\server\\share";
    QTest::newRow("win: long path") << onWindows << "\\\\?\\C:\\bbs\\g.html" << 7 << "g.html" << "\\\\?\\C:\\bbs";
    QTest::newRow("win: long path in the root") << onWindows << "\\\\?\\C:\\g.html" << 7 << "g.html" << "\\\\?\\C:\\";
    QTest::newRow("win: long UNC path") << onWindows << "\\\\?\\UNC\\srv\\sh\\g.html" << 15 << "g.html" << "\\\\?\\UNC\\srv\\sh\\";
    QTest::newRow("win: relative") << onWindows << "bbs\\g.html" << 0 << "g.html" << "bbs";
    QTest::newRow("win: not a drive") << onWindows << "1:\\g.html" << 0 << "g.html" << "1:";
    // clang-format on
}

void TestPathHelpers::separatedPaths()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, path);
    QFETCH(int, root);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QCOMPARE(RootLength(path, style), root);
    QCOMPARE(FileNameOf(path, style), name);
    QCOMPARE(ParentDirectoryOrRoot(path, style), parent);
}

void TestPathHelpers::joinPath_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("joined");
    const auto onUnix = PathStyle::Unix;
    const auto onWindows = PathStyle::Windows;
    // clang-format off
    QTest::newRow("unix") << onUnix << "/home/u" << "/home/u/g.html";
    QTest::newRow("unix: root") << onUnix << "/" << "/g.html";
    QTest::newRow("unix: a backslash is no separator") << onUnix << "/home/u\\" << "/home/u\\/g.html";
    QTest::newRow("win: backslashes") << onWindows << "C:\\bbs" << "C:\\bbs\\g.html";
    QTest::newRow("win: slashes") << onWindows << "C:/bbs" << "C:/bbs/g.html";
    QTest::newRow("win: drive root") << onWindows << "C:\\" << "C:\\g.html";
    QTest::newRow("win: share root") << onWindows << "\\\\srv\\sh\\" << "\\\\srv\\sh\\g.html";
    QTest::newRow("win: no separator yet") << onWindows << "bbs" << "bbs\\g.html";
    // clang-format on
}

void TestPathHelpers::joinPath()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, directory);
    QFETCH(QString, joined);
    QCOMPARE(JoinPath(directory, u"g.html"_s, style), joined);
}

QTEST_GUILESS_MAIN(TestPathHelpers)
#include "tst_pathhelpers.moc"
