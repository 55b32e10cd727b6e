// Output file names too long for the file system: the length check against what the system
// really creates, and the bind's failure line.

#include "../support/bindfixtures.h"

#include <bind/bindboard.h>
#include <model/pathcheck.h>
#include <model/savefile.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

Q_DECLARE_METATYPE(std::optional<PathLengthProblem::Part>)

namespace {

// The file system's name limit where the tests make their files.
qsizetype NameMax() { return PathLimitsFor(QDir::tempPath()).nameMax; }

QString Repeat(const QString &unit, qsizetype count) { return unit.repeated(count); }

// "あ" takes three bytes in UTF-8.
constexpr qsizetype WideBytes = 3;

} // namespace

class TestLongNames : public QObject
{
    Q_OBJECT

private slots:
    void checkAgreesWithTheFileSystem_data();
    void checkAgreesWithTheFileSystem();
    void bindSaysTheNameIsTooLong();
};

void TestLongNames::checkAgreesWithTheFileSystem_data()
{
    // path: below a fresh temporary directory; part: what is too long, nullopt when it fits;
    // create: whether writing the file there is tried as well.
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<PathLengthProblem::Part>>("part");
    QTest::addColumn<bool>("create");
    const qsizetype max = NameMax();
    using Part = PathLengthProblem::Part;
    const std::optional<Part> fits;
    QTest::newRow("ASCII at the limit") << Repeat(u"a"_s, max) << fits << true;
    QTest::newRow("ASCII one over") << Repeat(u"a"_s, max + 1) << std::optional(Part::FileName) << true;
    QTest::newRow("Japanese at the limit") << Repeat(u"あ"_s, max / WideBytes) << fits << true;
    QTest::newRow("Japanese one character over")
        << Repeat(u"あ"_s, max / WideBytes + 1) << std::optional(Part::FileName) << true;
    QTest::newRow("a directory name over")
        << Repeat(u"d"_s, max + 1) + u"/x.htm"_s << std::optional(Part::DirectoryName) << false;
    QTest::newRow("under a directory not made yet")
        << u"new/"_s + Repeat(u"あ"_s, max / WideBytes + 1) << std::optional(Part::FileName) << false;
    QTest::newRow("the whole path over")
        << Repeat(Repeat(u"d"_s, 200) + u'/', 25) + u"x.htm"_s << std::optional(Part::WholePath) << false;
}

void TestLongNames::checkAgreesWithTheFileSystem()
{
    QFETCH(QString, path);
    QFETCH(std::optional<PathLengthProblem::Part>, part);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString full = dir.filePath(path);
    const std::optional<PathLengthProblem> problem = CheckPathLength(full);
    QCOMPARE(problem.has_value(), part.has_value());
    if (problem) {
        QCOMPARE(problem->part, *part);
        QVERIFY(problem->length > problem->limit);
        if (*part != PathLengthProblem::Part::WholePath)
            QVERIFY(path.contains(problem->name));
    }
    if (create)
        QCOMPARE(bool(WriteFileAtomically(full, "x")), !part.has_value());
}

// A bbs.lst edited by hand names an output file the system cannot create: the bind says so,
// with the path, instead of reporting an unexpected error.
void TestLongNames::bindSaysTheNameIsTooLong()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"in"_s));
    Stores stores;
    stores.bbsTypeList = BuiltInTypes();
    const QString aaa = u"AAA! BBS タイプ A"_s;
    const QString output = dir.filePath(Repeat(u"あ"_s, 90) + u".htm"_s);
    stores.bbsList.append(Board(u"板"_s, u"T"_s, aaa, dir.filePath(u"in"_s), output));
    const BbsTypeRecord &type = stores.bbsTypeList.at(*FindBbsType(stores.bbsTypeList, aaa));
    WriteCp932(dir.filePath(u"in/p.htm"_s), Page(type, u"T"_s, { Article(aaa, 1, 2, u"本文"_s) }));

    BindContext ctx;
    QVERIFY(!BindBoard(ctx, stores, 1, 1));
    QCOMPARE(ctx.ResultLog,
        u"板 :\r\n"
        u"　★出力ファイル名が長すぎるため、出力ファイルを作成できません（%1 バイトまで）。\r\n"
        u"　　　　出力ファイル名　："_s.arg(NameMax())
            + output
            + u"\r\n"
              u"　★[ BBS の設定 ] 画面で、短い出力ファイル名を指定してください。\r\n"
              u"　★出力ファイルは更新されませんでした。\r\n"
              u"\r\n"_s);
    QVERIFY(QFileInfo::exists(dir.filePath(u"in/p.htm"_s)));
}

QTEST_MAIN(TestLongNames)
#include "tst_longnames.moc"
