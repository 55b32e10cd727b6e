#include "../support/testfiles.h"

#include <model/listfiles.h>
#include <ui/logic/typesettinglogic.h>

#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The entries of a type that passes every check.
TypeEntries GoodEntries(const QString &name = QStringLiteral("mybbs"))
{
    TypeEntries e;
    e.typeName = name;
    e.divisions = { QStringLiteral("<hr>"), QStringLiteral("<hr class=a>\n<br>"), QStringLiteral("<hr>") };
    e.keyWords = { QStringLiteral("<div class=\"art\">"), QStringLiteral("<p>\n<b>") };
    e.blockquote = false;
    e.timeKeyWord = QStringLiteral("投稿日：");
    e.timeAfterBody = true;
    e.comment = QStringLiteral("一行目\n二行目");
    return e;
}

BbsTypeList TwoTypes()
{
    BbsTypeList types;
    BbsTypeRecord a;
    a.TypeName = QStringLiteral("alpha");
    a.BqCheck = QStringLiteral("1");
    BbsTypeRecord b = a;
    b.TypeName = QStringLiteral("beta");
    types.append(a);
    types.append(b);
    return types;
}

BbsRecord Board(const QString &name, const QString &type, const QString &comment = QString())
{
    BbsRecord b = DefaultBoard(name);
    b.BbsTitle = name + QStringLiteral(" title");
    b.BbsType = type;
    b.Comment = comment;
    return b;
}

// A program directory whose stores and files agree, as after a start.
struct Program
{
    QTemporaryDir dir;
    Stores stores;
    StoreFiles files { dir.path(), stores };
    DialogState state;

    Program()
    {
        stores.bbsTypeList = TwoTypes();
        // A comment holding the old name's BbsType line shape, and a title equal to the old
        // name: neither is a BbsType line, so neither may change.
        stores.bbsList.append(
            Board(QStringLiteral("one"), QStringLiteral("alpha"), QStringLiteral("x\r\nBbsType=alpha\r\ny")));
        stores.bbsList.append(Board(QStringLiteral("two"), QStringLiteral("beta")));
        stores.bbsList.append(Board(QStringLiteral("alpha"), QStringLiteral("alpha")));
        stores.bbsList.append(Board(QStringLiteral("new"), QString()));
        stores.bbsList.append(Board(QStringLiteral("longer"), QStringLiteral("alphabet")));
        if (!files.writeBbsList() || !files.writeTypeList())
            qFatal("cannot write the program files");
    }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QString bbsListText() const { return ReadCp932(path(BbsListFileName)); }

    Stores reload() const
    {
        Stores loaded;
        if (!LoadStores(dir.path(), loaded))
            qFatal("cannot load");
        return loaded;
    }
};

} // namespace

class TestTypeSettingLogic : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void entriesShowRecordLinesWithLf();
    void keyWordButtons();
    void newTypeIsStoredNamedAndListed();
    void renameReachesEveryBoardAndOnlyTheirTypeLines();
    void sameNameChangesNoBoard();
    void fileFailuresAreReportedAndRecordsKept();
    void cancelRemovesOnlyAnUnappliedNewType();
};

void TestTypeSettingLogic::refusals_data()
{
    QTest::addColumn<TypeEntries>("entries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");

    TypeEntries e = GoodEntries();
    e.typeName.clear();
    e.keyWords.clear();
    QTest::newRow("empty name is refused before missing keywords")
        << e << QStringLiteral("「BBS タイプ名」を入力してください。") << QStringLiteral("txtTypeName");
    e = GoodEntries();
    e.keyWords.clear();
    e.timeKeyWord.clear();
    QTest::newRow("no keyword") << e
                                << QStringLiteral(
                                       "「記事部分を識別するキーワード」が一件も登録されていません。")
                                << QStringLiteral("txtArticleKeyWord");
    e = GoodEntries();
    e.timeKeyWord.clear();
    e.divisions[0].clear();
    QTest::newRow("no date keyword is refused before an empty division")
        << e << QStringLiteral("「投稿日時を識別するキーワード」が指定されていません。")
        << QStringLiteral("txtTimeKeyWord");
    e = GoodEntries();
    e.divisions[1].clear();
    e.divisions[2].clear();
    QTest::newRow("first empty division box")
        << e << QStringLiteral("「記事の区切りタグ記述」の指定に空欄があります。全て埋めてください。")
        << QStringLiteral("txtArticleDivision_1");
    e = GoodEntries(QStringLiteral("beta"));
    QTest::newRow("name of another type")
        << e
        << QStringLiteral("その BBS タイプ名は既に使われています。\r\n別の BBS タイプ名を指定してください。")
        << QStringLiteral("txtTypeName");
    e = GoodEntries(QStringLiteral("a\nb"));
    QTest::newRow("line break in the name")
        << e << QStringLiteral("「BBS タイプ名」には改行を入れられません。") << QStringLiteral("txtTypeName");
    e = GoodEntries(QStringLiteral("名前\u2603"));
    QTest::newRow("name not in Shift-JIS") << e << QString() << QStringLiteral("txtTypeName");
    e = GoodEntries();
    e.divisions[2] = QStringLiteral("<hr>\b");
    QTest::newRow("backspace in a division")
        << e << QStringLiteral("「末尾記事の下の区切り」には、バックスペース文字を入れられません。")
        << QStringLiteral("txtArticleDivision_2");
    e = GoodEntries();
    e.keyWords << QStringLiteral("a\bb");
    QTest::newRow("backspace in a listed keyword")
        << e << QStringLiteral("「登録されているキーワード」には、バックスペース文字を入れられません。")
        << QStringLiteral("lstArticleKeyWord");
    e = GoodEntries();
    e.timeKeyWord = QStringLiteral("<i>\n投稿日");
    QTest::newRow("line break in the date keyword")
        << e << QStringLiteral("「投稿日時を識別するキーワード」には改行を入れられません。")
        << QStringLiteral("txtTimeKeyWord");
    e = GoodEntries();
    e.comment = QStringLiteral("\U0001F600");
    QTest::newRow("comment not in Shift-JIS") << e << QString() << QStringLiteral("txtComment");
}

void TestTypeSettingLogic::refusals()
{
    QFETCH(TypeEntries, entries);
    QFETCH(QString, message);
    QFETCH(QString, control);
    const std::optional<Refusal> refusal = CheckTypeEntries(entries, TwoTypes(), 1);
    QVERIFY(refusal);
    if (!message.isEmpty())
        QCOMPARE(refusal->message, message);
    else
        QVERIFY(refusal->message.contains(QStringLiteral("Shift-JIS")));
    QCOMPARE(refusal->control, control);
}

void TestTypeSettingLogic::entriesShowRecordLinesWithLf()
{
    const BbsTypeList types = TwoTypes();
    // The type's own name, a name differing only in case, and blank divisions all pass.
    TypeEntries e = GoodEntries(QStringLiteral("alpha"));
    QVERIFY(!CheckTypeEntries(e, types, 1));
    e.typeName = QStringLiteral("BETA");
    e.divisions = { QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("  ") };
    QVERIFY(!CheckTypeEntries(e, types, 1));

    // A hand-edited type with one division shows the missing boxes empty.
    BbsTypeRecord t;
    t.ArticleDivision = { QStringLiteral("<hr>\r\n<br>") };
    t.ArticleKeyWord = { QStringLiteral("k\r\n1") };
    t.BqCheck = QStringLiteral("1 ");
    t.TimePosition = -3;
    const TypeEntries shown = TypeEntriesFromRecord(t);
    QCOMPARE(shown.divisions, QStringList({ QStringLiteral("<hr>\n<br>"), QString(), QString() }));
    QCOMPARE(shown.keyWords, QStringList { QStringLiteral("k\n1") });
    QVERIFY(!shown.blockquote); // only an exact "1" ticks the box
    QVERIFY(shown.timeAfterBody);
    QCOMPARE(CheckTypeEntries(shown, types, 1)->control, QStringLiteral("txtTypeName"));
}

void TestTypeSettingLogic::keyWordButtons()
{
    QStringList items = { QStringLiteral("<b>") };
    QString box;
    QCOMPARE(AddKeyWord(items, box), QStringLiteral("追加するキーワードを入力してください。"));
    box = QStringLiteral("<b>");
    QCOMPARE(AddKeyWord(items, box), QStringLiteral("そのキーワードは既に登録されています。"));
    box = QStringLiteral("a\bb");
    QVERIFY(AddKeyWord(items, box)->contains(QStringLiteral("「追加するキーワード」")));
    box = QStringLiteral("\u2603");
    QVERIFY(AddKeyWord(items, box)->contains(QStringLiteral("Shift-JIS")));
    QCOMPARE(items.size(), 1);

    box = QStringLiteral("<B>"); // another letter case is another keyword
    QVERIFY(!AddKeyWord(items, box));
    QCOMPARE(items, QStringList({ QStringLiteral("<b>"), QStringLiteral("<B>") }));
    QVERIFY(box.isEmpty());

    box = QStringLiteral("typed");
    QCOMPARE(EditKeyWord(items, -1, box), QStringLiteral("編集する項目を選択してください。"));
    QVERIFY(!EditKeyWord(items, 0, box));
    QCOMPARE(box, QStringLiteral("<b>"));
    QCOMPARE(items, QStringList { QStringLiteral("<B>") });
    QCOMPARE(CheckKeyWordSelectedForDelete(-1), QStringLiteral("削除する項目を選択してください。"));
    QVERIFY(!CheckKeyWordSelectedForDelete(0));
}

void TestTypeSettingLogic::newTypeIsStoredNamedAndListed()
{
    Program p;
    BbsTypeRecord appended;
    appended.ArticleDivision = { QString(), QString(), QString() };
    appended.BqCheck = QStringLiteral("1");
    p.stores.bbsTypeList.append(appended);
    p.state.NewTypeMode = true;
    const qsizetype position = EditedTypePosition(true, 0, p.stores.bbsTypeList.count());
    QCOMPARE(position, 3);

    const TypeApplyResult result = ApplyTypeEntries(GoodEntries(), position, p.stores, p.files, p.state);
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(u'\n')));
    QVERIFY(result.addToCombo);
    QVERIFY(!result.renameInCombo);
    QCOMPARE(result.newName, QStringLiteral("mybbs"));
    QVERIFY(!p.state.NewTypeMode);

    const BbsTypeRecord &t = p.stores.bbsTypeList.at(3);
    QCOMPARE(t.TypeName, QStringLiteral("mybbs"));
    QCOMPARE(t.ArticleDivision,
        QStringList(
            { QStringLiteral("<hr>"), QStringLiteral("<hr class=a>\r\n<br>"), QStringLiteral("<hr>") }));
    QCOMPARE(t.ArticleKeyWord,
        QStringList({ QStringLiteral("<div class=\"art\">"), QStringLiteral("<p>\r\n<b>") }));
    QCOMPARE(t.BqCheck, QStringLiteral("0"));
    QCOMPARE(t.TimePosition, qint16(1));
    QCOMPARE(t.Comment, QStringLiteral("一行目\r\n二行目"));

    // The old name was empty: the untyped board takes the new one, in memory and in the file.
    QCOMPARE(p.stores.bbsList.at(4).BbsType, QStringLiteral("mybbs"));
    QCOMPARE(p.stores.bbsList.at(1).BbsType, QStringLiteral("alpha"));
    const Stores loaded = p.reload();
    QCOMPARE(loaded.bbsList, p.stores.bbsList);
    QCOMPARE(loaded.bbsTypeList, p.stores.bbsTypeList);
}

void TestTypeSettingLogic::renameReachesEveryBoardAndOnlyTheirTypeLines()
{
    Program p;
    const QString before = p.bbsListText();
    const TypeApplyResult result
        = ApplyTypeEntries(GoodEntries(QStringLiteral("gamma")), 1, p.stores, p.files, p.state);
    QVERIFY(result.failures.isEmpty());
    QVERIFY(result.renameInCombo);
    QVERIFY(!result.addToCombo);

    QCOMPARE(p.stores.bbsTypeList.at(1).TypeName, QStringLiteral("gamma"));
    QCOMPARE(p.stores.bbsList.at(1).BbsType, QStringLiteral("gamma"));
    QCOMPARE(p.stores.bbsList.at(2).BbsType, QStringLiteral("beta"));
    QCOMPARE(p.stores.bbsList.at(3).BbsType, QStringLiteral("gamma"));
    QCOMPARE(p.stores.bbsList.at(3).RegisteredName, QStringLiteral("alpha"));
    QCOMPARE(p.stores.bbsList.at(5).BbsType, QStringLiteral("alphabet"));

    // Only the two BbsType lines changed, and one CR LF follows the rest.
    QString expected = before;
    expected.replace(QStringLiteral("\r\nBbsType=alpha\r\n"), QStringLiteral("\r\nBbsType=gamma\r\n"));
    QCOMPARE(p.bbsListText(), expected + CrLf);
    QCOMPARE(expected.count(QStringLiteral("BbsType=gamma")), 2);
    QVERIFY(expected.contains(QStringLiteral("Comment=x\nBbsType=alpha\ny")));
    QVERIFY(expected.contains(QStringLiteral("[alpha]\r\nBbsTitle=alpha title")));
    QVERIFY(expected.contains(QStringLiteral("\r\nBbsType=alphabet\r\n")));
    const Stores loaded = p.reload();
    QCOMPARE(loaded.bbsList, p.stores.bbsList);
    QCOMPARE(loaded.bbsTypeList.at(1).TypeName, QStringLiteral("gamma"));
}

void TestTypeSettingLogic::sameNameChangesNoBoard()
{
    Program p;
    const QByteArray before = ReadBytes(p.path(BbsListFileName));
    const TypeApplyResult result
        = ApplyTypeEntries(GoodEntries(QStringLiteral("beta")), 2, p.stores, p.files, p.state);
    QVERIFY(!result.addToCombo && !result.renameInCombo);
    QCOMPARE(ReadBytes(p.path(BbsListFileName)), before);
    QCOMPARE(p.reload().bbsTypeList.at(2).TimeKeyWord, QStringLiteral("投稿日："));
}

void TestTypeSettingLogic::fileFailuresAreReportedAndRecordsKept()
{
    {
        Program p;
        QVERIFY(QFile::remove(p.path(BbsListFileName)));
        const TypeApplyResult result
            = ApplyTypeEntries(GoodEntries(QStringLiteral("gamma")), 1, p.stores, p.files, p.state);
        QCOMPARE(result.failures.size(), 1);
        QVERIFY(result.failures[0].contains(QLatin1String(BbsListFileName)));
        QVERIFY(!QFile::exists(p.path(BbsListFileName)));
        QCOMPARE(p.stores.bbsList.at(1).BbsType, QStringLiteral("gamma"));
        QCOMPARE(p.stores.bbsTypeList.at(1).TypeName, QStringLiteral("gamma"));
        QCOMPARE(
            p.reload().bbsTypeList.at(1).TypeName, QStringLiteral("gamma")); // type.lst was still written
    }
    {
        // Files that could not be read at start are never written over.
        Program p;
        WriteCp932(p.path(BbsListFileName), QStringLiteral("unreadable at start"));
        WriteCp932(p.path(TypeListFileName), QStringLiteral("unreadable at start"));
        p.files.protect(QLatin1String(BbsListFileName));
        p.files.protect(QLatin1String(TypeListFileName));
        const TypeApplyResult result
            = ApplyTypeEntries(GoodEntries(QStringLiteral("gamma")), 1, p.stores, p.files, p.state);
        QCOMPARE(result.failures.size(), 2);
        QVERIFY(result.failures[0].contains(QLatin1String(BbsListFileName)));
        QVERIFY(result.failures[1].contains(QLatin1String(TypeListFileName)));
        QCOMPARE(ReadCp932(p.path(BbsListFileName)), QStringLiteral("unreadable at start"));
        QCOMPARE(ReadCp932(p.path(TypeListFileName)), QStringLiteral("unreadable at start"));
        QCOMPARE(p.stores.bbsList.at(3).BbsType, QStringLiteral("gamma"));
        QVERIFY(!p.state.NewTypeMode);
    }
}

void TestTypeSettingLogic::cancelRemovesOnlyAnUnappliedNewType()
{
    BbsTypeList types = TwoTypes();
    DialogState state;
    CancelTypeDialog(types, state);
    QCOMPARE(types.count(), 2);
    state.NewTypeMode = true;
    CancelTypeDialog(types, state);
    QCOMPARE(types.count(), 1);
    QCOMPARE(types.at(1).TypeName, QStringLiteral("alpha"));
}

QTEST_GUILESS_MAIN(TestTypeSettingLogic)
#include "tst_typesettinglogic.moc"
