/*
 * Checks the logic behind the dialog that edits BBS types, from the texts in its boxes to the
 * stores and the list files. Entries are made from a record, checked, and applied to the type at a
 * 1-based position; applying also carries a changed name to the boards that use the type and
 * rewrites the files. The Program fixture holds stores and files that agree in a temporary
 * directory, and its reload() reads the files afresh, so a test can compare what is in memory with
 * what reached the disk. NewTypeMode marks a type that was appended but not yet applied, which
 * decides what cancelling removes.
 */
#include "../support/defaultboard.h"
#include "../support/testfiles.h"

#include <model/listfiles.h>
#include <ui/logic/typesettinglogic.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString CrLf = u"\r\n"_s;

// The entries of a type that passes every check.
TypeEntries GoodEntries(const QString &name = u"mybbs"_s)
{
    TypeEntries e;
    e.typeName = name;
    // The LF inside the second division, like those in a keyword and the comment, gives the apply
    // test something to turn into CR LF.
    e.divisions = { u"<hr>"_s, u"<hr class=a>\n<br>"_s, u"<hr>"_s };
    e.keyWords = { u"<div class=\"art\">"_s, u"<p>\n<b>"_s };
    e.blockquote = false;
    e.timeKeyWord = u"投稿日："_s;
    e.timeAfterBody = true;
    e.comment = u"一行目\n二行目"_s;
    return e;
}

// "alpha" is at position 1 and "beta" at position 2; the tests pass these positions as numbers.
BbsTypeList TwoTypes()
{
    BbsTypeList types;
    BbsTypeRecord a;
    a.TypeName = u"alpha"_s;
    a.BqCheck = u"1"_s;
    BbsTypeRecord b = a;
    b.TypeName = u"beta"_s;
    types.append(a);
    types.append(b);
    return types;
}

// The title is always the name plus " title", so the rename test can look for a title line that
// must survive.
BbsRecord Board(const QString &name, const QString &type, const QString &comment = QString())
{
    BbsRecord b = DefaultBoard(name);
    b.BbsTitle = name + u" title"_s;
    b.BbsType = type;
    b.Comment = comment;
    return b;
}

// A program directory whose stores and files agree, as after a start.
struct Program
{
    // The order of these members matters: files is initialised from dir.path() and stores, so both
    // have to be declared, and thus constructed, before it.
    QTemporaryDir dir;
    Stores stores;
    StoreFiles files { dir.path(), stores };
    DialogState state;

    Program()
    {
        // The five boards cover the cases of a rename: two of type "alpha", one of another type,
        // one without a type, and one whose type only begins with the old name.
        stores.bbsTypeList = TwoTypes();
        // A comment holding the old name's BbsType line shape, and a title equal to the old
        // name: neither is a BbsType line, so neither may change.
        stores.bbsList.append(Board(u"one"_s, u"alpha"_s, u"x\r\nBbsType=alpha\r\ny"_s));
        stores.bbsList.append(Board(u"two"_s, u"beta"_s));
        stores.bbsList.append(Board(u"alpha"_s, u"alpha"_s));
        // The board without a type matches the empty name of a newly appended type, which
        // newTypeIsStoredNamedAndListed relies on.
        stores.bbsList.append(Board(u"new"_s, QString()));
        stores.bbsList.append(Board(u"longer"_s, u"alphabet"_s));
        // Without both files on disk no later comparison would mean anything, so the whole run is
        // aborted instead of one test failing.
        if (!files.writeBbsList() || !files.writeTypeList())
            qFatal("cannot write the program files");
    }

    QString path(QLatin1StringView name) const { return dir.filePath(name); }
    QString bbsListText() const { return ReadCp932(path(BbsListFileName)); }

    // Loads into a new Stores and leaves the fixture's own one alone, so the two can be compared.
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

// Each row starts from entries that pass and spoils them. Some rows spoil two things at once to
// pin down which refusal comes first. An empty message means that only the mention of Shift-JIS is
// checked.
void TestTypeSettingLogic::refusals_data()
{
    QTest::addColumn<TypeEntries>("entries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");

    TypeEntries e = GoodEntries();
    e.typeName.clear();
    e.keyWords.clear();
    QTest::newRow("empty name is refused before missing keywords")
        << e << u"「BBS タイプ名」を入力してください。"_s << u"txtTypeName"_s;
    e = GoodEntries();
    e.keyWords.clear();
    e.timeKeyWord.clear();
    QTest::newRow("no keyword") << e << u"「記事部分を識別するキーワード」が一件も登録されていません。"_s
                                << u"txtArticleKeyWord"_s;
    e = GoodEntries();
    e.timeKeyWord.clear();
    e.divisions[0].clear();
    QTest::newRow("no date keyword is refused before an empty division")
        << e << u"「投稿日時を識別するキーワード」が指定されていません。"_s << u"txtTimeKeyWord"_s;
    e = GoodEntries();
    // Divisions 1 and 2 are both empty; the control must be the one with the lower index, where
    // the user would start filling in.
    e.divisions[1].clear();
    e.divisions[2].clear();
    QTest::newRow("first empty division box")
        << e << u"「記事の区切りタグ記述」の指定に空欄があります。全て埋めてください。"_s
        << u"txtArticleDivision_1"_s;
    // The check runs for position 1, so "beta" at position 2 belongs to another type. The same
    // name would pass if position 2 were edited.
    e = GoodEntries(u"beta"_s);
    QTest::newRow("name of another type")
        << e << u"その BBS タイプ名は既に使われています。\r\n別の BBS タイプ名を指定してください。"_s
        << u"txtTypeName"_s;
    e = GoodEntries(u"a\nb"_s);
    QTest::newRow("line break in the name")
        << e << u"「BBS タイプ名」には改行を入れられません。"_s << u"txtTypeName"_s;
    e = GoodEntries(u"名前\u2603"_s);
    QTest::newRow("name not in Shift-JIS") << e << QString() << u"txtTypeName"_s;
    e = GoodEntries();
    e.divisions[2] = u"<hr>\b"_s;
    QTest::newRow("backspace in a division")
        << e << u"「末尾記事の下の区切り」には、バックスペース文字を入れられません。"_s
        << u"txtArticleDivision_2"_s;
    e = GoodEntries();
    // The good keywords stay in front, so the bad one is found only if the whole list is searched.
    e.keyWords << u"a\bb"_s;
    QTest::newRow("backspace in a listed keyword")
        << e << u"「登録されているキーワード」には、バックスペース文字を入れられません。"_s
        << u"lstArticleKeyWord"_s;
    e = GoodEntries();
    e.timeKeyWord = u"<i>\n投稿日"_s;
    QTest::newRow("line break in the date keyword")
        << e << u"「投稿日時を識別するキーワード」には改行を入れられません。"_s << u"txtTimeKeyWord"_s;
    e = GoodEntries();
    e.comment = u"\U0001F600"_s;
    QTest::newRow("comment not in Shift-JIS") << e << QString() << u"txtComment"_s;
}

void TestTypeSettingLogic::refusals()
{
    QFETCH(TypeEntries, entries);
    QFETCH(QString, message);
    QFETCH(QString, control);
    // Position 1 is the type being edited; its own name is left out of the search for duplicates.
    const std::optional<Refusal> refusal = CheckTypeEntries(entries, TwoTypes(), 1);
    // Guards the dereferences below: QVERIFY leaves the test if nothing was refused.
    QVERIFY(refusal);
    if (!message.isEmpty())
        QCOMPARE(refusal->message, message);
    else
        QVERIFY(refusal->message.contains(u"Shift-JIS"_s));
    QCOMPARE(refusal->control, control);
}

void TestTypeSettingLogic::entriesShowRecordLinesWithLf()
{
    const BbsTypeList types = TwoTypes();
    // The type's own name, a name differing only in case, and blank divisions all pass.
    TypeEntries e = GoodEntries(u"alpha"_s);
    QVERIFY(!CheckTypeEntries(e, types, 1));
    // Names are compared with regard to case, so "BETA" does not collide with "beta" at position
    // 2.
    e.typeName = u"BETA"_s;
    // Only a division with no characters at all counts as empty; blanks are accepted as they are.
    e.divisions = { u" "_s, u" "_s, u"  "_s };
    QVERIFY(!CheckTypeEntries(e, types, 1));

    // A hand-edited type with one division shows the missing boxes empty.
    BbsTypeRecord t;
    t.ArticleDivision = { u"<hr>\r\n<br>"_s };
    t.ArticleKeyWord = { u"k\r\n1"_s };
    t.BqCheck = u"1 "_s;
    // Not a value the boxes could produce, where after the body is 1; it still shows as after the
    // body.
    t.TimePosition = -3;
    const TypeEntries shown = TypeEntriesFromRecord(t);
    QCOMPARE(shown.divisions, QStringList({ u"<hr>\n<br>"_s, QString(), QString() }));
    QCOMPARE(shown.keyWords, QStringList { u"k\n1"_s });
    QVERIFY(!shown.blockquote); // only an exact "1" ticks the box
    QVERIFY(shown.timeAfterBody);
    // The record never got a name, so the check stops at the name although the date keyword and
    // two divisions are empty as well.
    QCOMPARE(CheckTypeEntries(shown, types, 1)->control, u"txtTypeName"_s);
}

void TestTypeSettingLogic::keyWordButtons()
{
    QStringList items = { u"<b>"_s };
    QString box;
    // A returned text is the refusal to show, and an empty optional means success. The four
    // refusals that follow are an empty box, a duplicate, a backspace and a character outside
    // Shift-JIS.
    QCOMPARE(AddKeyWord(items, box), u"追加するキーワードを入力してください。"_s);
    box = u"<b>"_s;
    QCOMPARE(AddKeyWord(items, box), u"そのキーワードは既に登録されています。"_s);
    box = u"a\bb"_s;
    QVERIFY(AddKeyWord(items, box)->contains(u"「追加するキーワード」"_s));
    box = u"\u2603"_s;
    QVERIFY(AddKeyWord(items, box)->contains(u"Shift-JIS"_s));
    // None of the refused keywords was added.
    QCOMPARE(items.size(), 1);

    box = u"<B>"_s; // another letter case is another keyword
    QVERIFY(!AddKeyWord(items, box));
    QCOMPARE(items, QStringList({ u"<b>"_s, u"<B>"_s }));
    // A successful add clears the box for the next keyword; the new item goes to the end of the
    // list.
    QVERIFY(box.isEmpty());

    box = u"typed"_s;
    // -1 is the list without a selection.
    QCOMPARE(EditKeyWord(items, -1, box), u"編集する項目を選択してください。"_s);
    // Editing moves the item: it leaves the list and replaces whatever was in the box, here
    // "typed". It returns to the list only by being added again.
    QVERIFY(!EditKeyWord(items, 0, box));
    QCOMPARE(box, u"<b>"_s);
    QCOMPARE(items, QStringList { u"<B>"_s });
    QCOMPARE(CheckKeyWordSelectedForDelete(-1), u"削除する項目を選択してください。"_s);
    QVERIFY(!CheckKeyWordSelectedForDelete(0));
}

void TestTypeSettingLogic::newTypeIsStoredNamedAndListed()
{
    Program p;
    BbsTypeRecord appended;
    // A nameless record with three empty divisions at the end of the list is the state of a new
    // type before its first apply.
    appended.ArticleDivision = { QString(), QString(), QString() };
    appended.BqCheck = u"1"_s;
    p.stores.bbsTypeList.append(appended);
    p.state.NewTypeMode = true;
    // In new-type mode the last record is edited whatever is selected, so a selection of 0 with 3
    // types gives position 3.
    const qsizetype position = EditedTypePosition(true, 0, p.stores.bbsTypeList.count());
    QCOMPARE(position, 3);

    const TypeApplyResult result = ApplyTypeEntries(GoodEntries(), position, p.stores, p.files, p.state);
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(u'\n')));
    // A first apply adds an entry to the combo box, while a later change of name only renames one;
    // the two flags are never both set here.
    QVERIFY(result.addToCombo);
    QVERIFY(!result.renameInCombo);
    QCOMPARE(result.newName, u"mybbs"_s);
    // Has to be cleared by the apply, or a later cancel would remove the type that was just
    // stored.
    QVERIFY(!p.state.NewTypeMode);

    const BbsTypeRecord &t = p.stores.bbsTypeList.at(3);
    QCOMPARE(t.TypeName, u"mybbs"_s);
    QCOMPARE(t.ArticleDivision, QStringList({ u"<hr>"_s, u"<hr class=a>\r\n<br>"_s, u"<hr>"_s }));
    QCOMPARE(t.ArticleKeyWord, QStringList({ u"<div class=\"art\">"_s, u"<p>\r\n<b>"_s }));
    QCOMPARE(t.BqCheck, u"0"_s);
    QCOMPARE(t.TimePosition, qint16(1));
    QCOMPARE(t.Comment, u"一行目\r\n二行目"_s);

    // The old name was empty: the untyped board takes the new one, in memory and in the file.
    QCOMPARE(p.stores.bbsList.at(4).BbsType, u"mybbs"_s);
    QCOMPARE(p.stores.bbsList.at(1).BbsType, u"alpha"_s);
    // Reading the files back shows that both lists were written, and that the line breaks and
    // quotes survive the round trip.
    const Stores loaded = p.reload();
    QCOMPARE(loaded.bbsList, p.stores.bbsList);
    QCOMPARE(loaded.bbsTypeList, p.stores.bbsTypeList);
}

void TestTypeSettingLogic::renameReachesEveryBoardAndOnlyTheirTypeLines()
{
    Program p;
    // Taken before the apply, so the expected text can be built from it by replacing just the type
    // lines.
    const QString before = p.bbsListText();
    const TypeApplyResult result = ApplyTypeEntries(GoodEntries(u"gamma"_s), 1, p.stores, p.files, p.state);
    QVERIFY(result.failures.isEmpty());
    QVERIFY(result.renameInCombo);
    QVERIFY(!result.addToCombo);

    QCOMPARE(p.stores.bbsTypeList.at(1).TypeName, u"gamma"_s);
    QCOMPARE(p.stores.bbsList.at(1).BbsType, u"gamma"_s);
    QCOMPARE(p.stores.bbsList.at(2).BbsType, u"beta"_s);
    // The third board is named like the old type: its type changes, while its registered name must
    // stay.
    QCOMPARE(p.stores.bbsList.at(3).BbsType, u"gamma"_s);
    QCOMPARE(p.stores.bbsList.at(3).RegisteredName, u"alpha"_s);
    QCOMPARE(p.stores.bbsList.at(5).BbsType, u"alphabet"_s);

    // Only the two BbsType lines changed, and one CR LF follows the rest.
    QString expected = before;
    // The CR LF on both sides limits the replacement to whole lines. "BbsType=alphabet" does not
    // match, and neither does the line inside the comment, because the file keeps the comment's
    // breaks as bare LF.
    expected.replace(u"\r\nBbsType=alpha\r\n"_s, u"\r\nBbsType=gamma\r\n"_s);
    QCOMPARE(p.bbsListText(), expected + CrLf);
    // Boards one and alpha, the two of the renamed type; this and the next three checks make sure
    // that the expected text itself is right.
    QCOMPARE(expected.count(u"BbsType=gamma"_s), 2);
    QVERIFY(expected.contains(u"Comment=x\nBbsType=alpha\ny"_s));
    QVERIFY(expected.contains(u"[alpha]\r\nBbsTitle=alpha title"_s));
    QVERIFY(expected.contains(u"\r\nBbsType=alphabet\r\n"_s));
    const Stores loaded = p.reload();
    QCOMPARE(loaded.bbsList, p.stores.bbsList);
    QCOMPARE(loaded.bbsTypeList.at(1).TypeName, u"gamma"_s);
}

void TestTypeSettingLogic::sameNameChangesNoBoard()
{
    Program p;
    // Compared as bytes, so even the CR LF that a rename adds at the end would be noticed: an
    // unchanged name must not touch the board list.
    const QByteArray before = ReadBytes(p.path(BbsListFileName));
    const TypeApplyResult result = ApplyTypeEntries(GoodEntries(u"beta"_s), 2, p.stores, p.files, p.state);
    QVERIFY(!result.addToCombo && !result.renameInCombo);
    QCOMPARE(ReadBytes(p.path(BbsListFileName)), before);
    // The type itself is still written, even though the name did not change.
    QCOMPARE(p.reload().bbsTypeList.at(2).TimeKeyWord, u"投稿日："_s);
}

void TestTypeSettingLogic::fileFailuresAreReportedAndRecordsKept()
{
    {
        Program p;
        // With the board list gone its rewrite fails. The failure is reported, the file is not
        // created again, and the change stays in memory.
        QVERIFY(QFile::remove(p.path(BbsListFileName)));
        const TypeApplyResult result
            = ApplyTypeEntries(GoodEntries(u"gamma"_s), 1, p.stores, p.files, p.state);
        QCOMPARE(result.failures.size(), 1);
        QVERIFY(result.failures[0].contains(BbsListFileName));
        QVERIFY(!QFile::exists(p.path(BbsListFileName)));
        QCOMPARE(p.stores.bbsList.at(1).BbsType, u"gamma"_s);
        QCOMPARE(p.stores.bbsTypeList.at(1).TypeName, u"gamma"_s);
        QCOMPARE(p.reload().bbsTypeList.at(1).TypeName, u"gamma"_s); // type.lst was still written
    }
    {
        // Files that could not be read at start are never written over.
        Program p;
        WriteCp932(p.path(BbsListFileName), u"unreadable at start"_s);
        WriteCp932(p.path(TypeListFileName), u"unreadable at start"_s);
        // A protected name is refused for writing, so the contents written just above must come
        // through the apply unchanged.
        p.files.protect(BbsListFileName);
        p.files.protect(TypeListFileName);
        const TypeApplyResult result
            = ApplyTypeEntries(GoodEntries(u"gamma"_s), 1, p.stores, p.files, p.state);
        // One failure per file, the board list before the type list. The first failure does not
        // keep the second file from being tried.
        QCOMPARE(result.failures.size(), 2);
        QVERIFY(result.failures[0].contains(BbsListFileName));
        QVERIFY(result.failures[1].contains(TypeListFileName));
        QCOMPARE(ReadCp932(p.path(BbsListFileName)), u"unreadable at start"_s);
        QCOMPARE(ReadCp932(p.path(TypeListFileName)), u"unreadable at start"_s);
        QCOMPARE(p.stores.bbsList.at(3).BbsType, u"gamma"_s);
        QVERIFY(!p.state.NewTypeMode);
    }
}

void TestTypeSettingLogic::cancelRemovesOnlyAnUnappliedNewType()
{
    BbsTypeList types = TwoTypes();
    DialogState state;
    // Outside new-type mode cancelling removes nothing, so both types remain.
    CancelTypeDialog(types, state);
    QCOMPARE(types.count(), 2);
    // With the flag set the last record is taken for the unapplied one and removed. Here that is
    // "beta", which leaves "alpha" at position 1.
    state.NewTypeMode = true;
    CancelTypeDialog(types, state);
    QCOMPARE(types.count(), 1);
    QCOMPARE(types.at(1).TypeName, u"alpha"_s);
}

QTEST_GUILESS_MAIN(TestTypeSettingLogic)
#include "tst_typesettinglogic.moc"
