// Look-alikes typed by a Linux input method in every box whose text a list file keeps: the box
// shows and the store keeps their CP932 forms; a date keyword typed so matches the pages.

#include "../support/bindfixtures.h"
#include "../support/modalsteps.h"
#include "../support/uiharness.h"

#include <bind/bindboard.h>
#include <model/listfiles.h>
#include <ui/forms/bbssettingdialog.h>
#include <ui/forms/environmentsettingdialog.h>
#include <ui/forms/mainwindow.h>
#include <ui/forms/newregistrationdialog.h>
#include <ui/forms/typesettingdialog.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

// The seven as an input method types them, and as CP932 holds them.
const QString Typed = u"板\u301C\u2212\u2016\u2014\u00A2\u00A3\u00AC"_s;
const QString Kept = u"板\uFF5E\uFF0D\u2225\u2015\uFFE0\uFFE1\uFFE2"_s;

const QString Aaa = u"AAA! BBS タイプ A"_s;

// A program directory with the built-in types and one board, and the main window over it.
struct Fixture
{
    UiHarness h;
    std::unique_ptr<MainWindow> window;
    QWidget opener;
    QComboBox *combo = new QComboBox(&opener);

    Fixture()
    {
        BbsList boards;
        boards.append(Board(u"one"_s, u"T"_s, u"tcup"_s, h.home.path(), h.path(u"one.htm"_s)));
        if (!WriteDefaultTypeListFile(h.home.path()) || !WriteBbsListFile(h.home.path(), boards))
            qFatal("cannot set up the program directory");
        window = std::make_unique<MainWindow>(h.context());
        window->startUp();
        window->show();
        for (const BbsTypeRecord &t : std::as_const(h.stores.bbsTypeList))
            combo->addItem(t.TypeName);
        combo->setCurrentIndex(0);
    }

    QString file(QLatin1StringView name) const { return ReadCp932(h.path(name)); }
};

// Puts text into the named box of a dialog, one-line or multi-line.
void Type(QWidget *dialog, const QString &box, const QString &text)
{
    if (auto *line = dialog->findChild<QLineEdit *>(box))
        line->setText(text);
    else if (auto *plain = dialog->findChild<QPlainTextEdit *>(box))
        plain->setPlainText(text);
    else
        qFatal("no box %s", qPrintable(box));
}

QString BoxText(QWidget *dialog, const QString &box)
{
    if (auto *line = dialog->findChild<QLineEdit *>(box))
        return line->text();
    return dialog->findChild<QPlainTextEdit *>(box)->toPlainText();
}

bool IsPathBox(const QString &dialog, const QString &box)
{
    return box == u"txtInputDirName" || box == u"txtDefaultDirectory"
        || (dialog == u"frmBbsSetting" && box == u"txtOutputFileName");
}

// What the box is given and what should be kept: a path in the program directory for path boxes
// (an input folder exists under its kept name, holding a page), the bare text otherwise.
std::pair<QString, QString> TextFor(Fixture &f, const QString &dialog, const QString &box)
{
    if (!IsPathBox(dialog, box))
        return { Typed, Kept };
    if (box == u"txtOutputFileName")
        return { f.h.path(Typed + u".htm"_s), f.h.path(Kept + u".htm"_s) };
    if (!QDir().mkdir(f.h.path(Kept)))
        qFatal("cannot make the folder");
    WriteCp932(f.h.path(Kept + u"/p.htm"_s), u"<title>T</title>"_s);
    return { f.h.path(Typed), f.h.path(Kept) };
}

// Opens the dialog, types text into the box and applies it (frmNew: scans and takes the title).
// Returns what the box shows afterwards; the dialog is gone by then.
QString TypeAndApply(Fixture &f, const QString &dialog, const QString &box, const QString &text)
{
    QString shown;
    if (dialog == u"frmBbsSetting") {
        f.window->makeCurrent(0);
        f.h.state.NewRegistrationMode = false;
        BbsSettingDialog d(f.h.context(f.window.get()), f.window.get());
        d.show();
        Type(&d, box, text);
        ClickButton(&d, "cmdApply");
        shown = BoxText(&d, box);
    } else if (dialog == u"frmTypeSetting") {
        f.h.state.NewTypeMode = false;
        TypeSettingDialog d(f.h.context(f.window.get()), &f.opener, f.combo);
        d.show();
        Type(&d, box, text);
        if (box == u"txtArticleKeyWord") {
            ClickButton(&d, "cmdArticleKeyWordAdd");
            auto *list = d.findChild<QListWidget *>(u"lstArticleKeyWord"_s);
            shown = list->item(list->count() - 1)->text();
        }
        ClickButton(&d, "cmdApply");
        if (box != u"txtArticleKeyWord")
            shown = BoxText(&d, box);
    } else if (dialog == u"frmEnvironmentSetting") {
        EnvironmentSettingDialog d(f.h.context(f.window.get()), f.window.get());
        d.show();
        Type(&d, box, text);
        ClickButton(&d, "cmdApply");
        shown = BoxText(&d, box);
    } else {
        NewRegistrationDialog d(f.h.context(f.window.get()), f.window.get());
        d.show();
        Type(&d, box, text);
        OnModal(u"frmTitleList"_s, [](QWidget *list) {
            Child<QListWidget>(list, "lstBbsTitle")->setCurrentRow(0);
            ClickButton(list, "cmdOK");
        });
        ClickAndWait(&d, "cmdOK");
        CancelModalSteps();
        shown = BoxText(&d, box);
    }
    return shown;
}

// The stored value of the box's field, and the text of the list file that keeps it.
std::pair<QString, QString> Stored(Fixture &f, const QString &dialog, const QString &box)
{
    const Stores &s = f.h.stores;
    if (dialog == u"frmEnvironmentSetting")
        return { s.settings.DefaultDirectory, f.file(SettingsFileName) };
    if (dialog == u"frmNew") // kept in memory until the BBS settings dialog stores the board
        return { s.bbsList.at(s.bbsList.count()).InputDirName, Cp932::Decode(BbsListFileBytes(s.bbsList)) };
    if (dialog == u"frmBbsSetting") {
        const BbsRecord &b = s.bbsList.at(1);
        const QString value = box == u"txtRegisteredName" ? b.RegisteredName
            : box == u"txtInputDirName"                   ? b.InputDirName
            : box == u"txtOutputFileName"                 ? b.OutputFileName
                                                          : b.Comment;
        return { value, f.file(BbsListFileName) };
    }
    const BbsTypeRecord &t = s.bbsTypeList.at(1);
    const QString value = box == u"txtTypeName" ? t.TypeName
        : box == u"txtArticleDivision_0"        ? t.ArticleDivision.value(0)
        : box == u"txtArticleDivision_1"        ? t.ArticleDivision.value(1)
        : box == u"txtArticleDivision_2"        ? t.ArticleDivision.value(2)
        : box == u"txtArticleKeyWord"           ? t.ArticleKeyWord.value(t.ArticleKeyWord.size() - 1)
        : box == u"txtTimeKeyWord"              ? t.TimeKeyWord
                                                : t.Comment;
    return { value, f.file(TypeListFileName) };
}

void AddRows()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("box");
    const std::pair<const char *, QStringList> boxes[] = {
        { "frmBbsSetting",
            { u"txtRegisteredName"_s, u"txtInputDirName"_s, u"txtOutputFileName"_s, u"txtComment"_s } },
        { "frmTypeSetting",
            { u"txtTypeName"_s, u"txtArticleDivision_0"_s, u"txtArticleDivision_1"_s,
                u"txtArticleDivision_2"_s, u"txtArticleKeyWord"_s, u"txtTimeKeyWord"_s, u"txtComment"_s } },
        { "frmNew", { u"txtInputDirName"_s } },
        { "frmEnvironmentSetting", { u"txtDefaultDirectory"_s } },
    };
    for (const auto &[dialog, names] : boxes) {
        for (const QString &box : names)
            QTest::newRow(qPrintable(QString::fromLatin1(dialog) + u' ' + box))
                << QString::fromLatin1(dialog) << box;
    }
}

} // namespace

class TestTypedText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { CancelModalSteps(); }
    void lookAlikesKeptAsCp932_data();
    void lookAlikesKeptAsCp932();
    void pathThatExistsAsTypedIsRefused_data();
    void pathThatExistsAsTypedIsRefused();
    void dateKeyWordTypedWithWaveDashMatches();
};

void TestTypedText::lookAlikesKeptAsCp932_data() { AddRows(); }

void TestTypedText::lookAlikesKeptAsCp932()
{
    QFETCH(QString, dialog);
    QFETCH(QString, box);
    Fixture f;
    const auto [typed, kept] = TextFor(f, dialog, box);
    const QString shown = TypeAndApply(f, dialog, box, typed);
    QVERIFY2(f.h.prompts.shown.isEmpty(), qPrintable(f.h.prompts.lastText()));
    QCOMPARE(shown, kept);
    const auto [value, file] = Stored(f, dialog, box);
    QCOMPARE(value, kept);
    // Written as CP932 and read back as kept, not as "?".
    QVERIFY2(file.contains(kept), qPrintable(file));
    QVERIFY(!Cp932::Encode(kept).contains('?'));
}

void TestTypedText::pathThatExistsAsTypedIsRefused_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("box");
    QTest::newRow("input folder") << u"frmBbsSetting"_s << u"txtInputDirName"_s;
    QTest::newRow("output file in such a folder") << u"frmBbsSetting"_s << u"txtOutputFileName"_s;
    QTest::newRow("new registration") << u"frmNew"_s << u"txtInputDirName"_s;
    QTest::newRow("default directory") << u"frmEnvironmentSetting"_s << u"txtDefaultDirectory"_s;
}

// A folder made on this system holds the look-alikes as typed: folding its path would name
// another folder (and an output file would be made there), so it is refused as CP932 cannot
// hold it, and the box keeps what was typed.
void TestTypedText::pathThatExistsAsTypedIsRefused()
{
    QFETCH(QString, dialog);
    QFETCH(QString, box);
    Fixture f;
    QVERIFY(QDir().mkdir(f.h.path(Typed)));
    WriteCp932(f.h.path(Typed + u"/p.htm"_s), u"<title>T</title>"_s);
    const QString typed = box == u"txtOutputFileName" ? f.h.path(Typed + u"/out.htm"_s) : f.h.path(Typed);
    const BbsList boardsBefore = f.h.stores.bbsList;
    const QString shown = TypeAndApply(f, dialog, box, typed);
    QCOMPARE(shown, typed);
    QCOMPARE(f.h.prompts.shown.size(), 1);
    QVERIFY2(f.h.prompts.lastText().contains(u"保存できない文字（Shift-JIS にない文字）"_s),
        qPrintable(f.h.prompts.lastText()));
    QCOMPARE(f.h.stores.bbsList.count(), boardsBefore.count());
    QCOMPARE(f.h.stores.bbsList.at(1).InputDirName, boardsBefore.at(1).InputDirName);
    QCOMPARE(f.h.stores.bbsList.at(1).OutputFileName, boardsBefore.at(1).OutputFileName);
    QVERIFY(f.h.stores.settings.DefaultDirectory != typed);
    QVERIFY(!QFileInfo::exists(f.h.path(Kept)));
}

// The pages write "～" (0x8160); a date keyword typed with U+301C finds the dates all the same.
void TestTypedText::dateKeyWordTypedWithWaveDashMatches()
{
    Fixture f;
    const qsizetype aaa = *FindBbsType(f.h.stores.bbsTypeList, Aaa);
    f.combo->setCurrentIndex(int(aaa - 1));
    {
        f.h.state.NewTypeMode = false;
        TypeSettingDialog d(f.h.context(f.window.get()), &f.opener, f.combo);
        Type(&d, u"txtTimeKeyWord"_s, u"<font size=-1>\u301C投稿日："_s);
        ClickButton(&d, "cmdOK");
    }
    QVERIFY2(f.h.prompts.shown.isEmpty(), qPrintable(f.h.prompts.lastText()));
    const BbsTypeRecord &type = f.h.stores.bbsTypeList.at(aaa);
    QCOMPARE(type.TimeKeyWord, u"<font size=-1>\uFF5E投稿日："_s);

    QVERIFY(QDir().mkdir(f.h.path(u"in"_s)));
    QStringList articles;
    for (int minute = 3; minute >= 1; --minute)
        articles
            << Article(Aaa, 2, minute, u"body%1"_s.arg(minute)).replace(u"　投稿日"_s, u"\uFF5E投稿日"_s);
    WriteCp932(f.h.path(u"in/p.htm"_s), Page(type, u"T"_s, articles));
    QVERIFY(ReadBytes(f.h.path(u"in/p.htm"_s)).contains("\x81\x60"));
    f.h.stores.bbsList.at(1) = Board(u"one"_s, u"T"_s, Aaa, f.h.path(u"in"_s), f.h.path(u"out.htm"_s));

    BindContext ctx;
    const BindCommandResult result = RunBindCommand(ctx, f.h.stores, f.h.home.path(), { 1 }, nullptr);
    QVERIFY2(result.failedBoards == 0, qPrintable(result.body));
    const QString output = ReadCp932(f.h.path(u"out.htm"_s));
    QVERIFY(output.indexOf(u"body3"_s) < output.indexOf(u"body1"_s));
    QVERIFY(output.contains(u"body2"_s));
}

QTEST_MAIN(TestTypedText)
#include "tst_typedtext.moc"
