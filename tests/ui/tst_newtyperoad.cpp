// The road of a new user whose board none of the built-in types can cut: register the board,
// define a BBS type for it from the BBS settings dialog, set its serial files, bind, and find
// the articles in the output file.

#include "../support/bindsteps.h"
#include "../support/modalsteps.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <model/listfiles.h>
#include <ui/forms/mainwindow.h>
#include <ui/logic/newregistration.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Title = u"ふくろう掲示板"_s;
const QString TypeName = u"ふくろう"_s;

struct Article
{
    const char16_t *subject;
    const char16_t *date;
};

// A page of the board's own markup: comments between the articles, no <hr> anywhere.
QString Page(std::initializer_list<Article> articles)
{
    QStringList parts;
    for (const Article &a : articles)
        parts << u"<div class=\"art\"><b>%1</b><br>日時：%2\r\n<div class=\"msg\">本文</div></div>"_s.arg(
            QString::fromUtf16(a.subject), QString::fromUtf16(a.date));
    return u"<html><head><title>"_s + Title + u"</title></head><body>\r\n<!--top-->\r\n"_s
        + parts.join(u"\r\n<!--sep-->\r\n"_s) + u"\r\n<!--end-->\r\n</body></html>\r\n"_s;
}

// What the road showed in the BBS settings dialog and the serial files' dialog.
struct RoadSeen
{
    QString typeShown;
    int typeIndex = -1;
    int typeCount = 0;
    QString serialShown;
    QStringList messages;
};

// In frmTypeSetting: a type cut by the board's comments, its keyword added, no quotation scan.
void DefineTheType(QWidget *type)
{
    Child<QLineEdit>(type, "txtTypeName")->setText(TypeName);
    Child<QPlainTextEdit>(type, "txtArticleDivision_0")->setPlainText(u"<!--top-->"_s);
    Child<QPlainTextEdit>(type, "txtArticleDivision_1")->setPlainText(u"<!--sep-->"_s);
    Child<QPlainTextEdit>(type, "txtArticleDivision_2")->setPlainText(u"<!--end-->"_s);
    Child<QPlainTextEdit>(type, "txtArticleKeyWord")->setPlainText(u"<div class=\"msg\">"_s);
    ClickButton(type, "cmdArticleKeyWordAdd");
    Child<QCheckBox>(type, "chkArticleBlockquote")->setChecked(false);
    Child<QPlainTextEdit>(type, "txtTimeKeyWord")->setPlainText(u"日時："_s);
    ClickButton(type, "cmdOK");
}

// In frmSerialSetting: reads the proposed size, then sets serial files of 20 articles, 10 kept
// in the output file, named as optSerialNameRule_2_1 gives.
void SetTheSerials(QWidget *serial, RoadSeen &seen)
{
    seen.serialShown = Child<QLineEdit>(serial, "txtSerialArticleSize")->text();
    Child<QLineEdit>(serial, "txtSerialArticleSize")->setText(u"20"_s);
    Child<QLineEdit>(serial, "txtOutputArticleSize")->setText(u"10"_s);
    Child<QRadioButton>(serial, "optSerialNameRule_2_1")->click();
    ClickButton(serial, "cmdOK");
}

// In the BBS settings dialog of the new board: defines its type, reads what the type box then
// shows, sets the output file and serial files, and stores the board with O K.
void DefineTheTypeAndSerials(QWidget *settings, const QString &output, UiHarness &h, RoadSeen &seen)
{
    OnModal(u"frmTypeSetting"_s, DefineTheType);
    ClickButton(settings, "cmdTypeNew");
    auto *combo = Child<QComboBox>(settings, "cboType");
    seen.typeShown = combo->currentText();
    seen.typeIndex = combo->currentIndex();
    seen.typeCount = combo->count();

    Child<QLineEdit>(settings, "txtOutputFileName")->setText(output);
    Child<QCheckBox>(settings, "chkSerial")->setChecked(true);
    OnModal(u"frmSerialSetting"_s, [&seen](QWidget *serial) { SetTheSerials(serial, seen); });
    ClickButton(settings, "cmdSerial");
    ClickButton(settings, "cmdOK");
    seen.messages = h.prompts.texts();
}

} // namespace

class TestNewTypeRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newTypeForANewBoardThenBind();

private:
    void registerBoard(std::function<void(QWidget *)> onSettings);

    std::unique_ptr<UiHarness> m_h;
    std::unique_ptr<MainWindow> m_window;
    QString m_pages;
    QString m_output;
};

void TestNewTypeRoad::init()
{
    m_h = std::make_unique<UiHarness>();
    m_pages = m_h->path(u"pages"_s);
    m_output = m_h->path(u"out/fukurou.html"_s);
    QVERIFY(QDir().mkpath(m_pages));
    QVERIFY(QDir().mkpath(m_h->path(u"out"_s)));
    WriteCp932(m_pages + u"/log1.html"_s,
        Page({ { u"二件目", u"2024/05/02 21:05:00" }, { u"一件目", u"2024/05/01 10:20:30" } }));
    WriteCp932(m_pages + u"/log2.html"_s,
        Page({ { u"三件目", u"2024/05/03 08:00:15" }, { u"二件目", u"2024/05/02 21:05:00" } }));
    m_window = std::make_unique<MainWindow>(m_h->context());
    m_window->startUp();
    m_window->show();
}

void TestNewTypeRoad::cleanup()
{
    CancelModalSteps();
    m_window.reset();
    m_h.reset();
}

void TestNewTypeRoad::registerBoard(std::function<void(QWidget *)> onSettings)
{
    const QString pages = m_pages;
    OnModal(u"frmNew"_s, [pages, onSettings](QWidget *dialog) {
        OnModal(u"frmTitleList"_s, [onSettings](QWidget *list) {
            OnModal(u"frmBbsSetting"_s, onSettings);
            auto *titles = Child<QListWidget>(list, "lstBbsTitle");
            titles->setCurrentRow(0);
            ClickButton(list, "cmdOK");
        });
        Child<QLineEdit>(dialog, "txtInputDirName")->setText(pages);
        ClickButton(dialog, "cmdOK");
    });
    ClickAndWait(m_window.get(), "cmdNew");
}

void TestNewTypeRoad::newTypeForANewBoardThenBind()
{
    RoadSeen seen;
    UiHarness &h = *m_h;
    const QString output = m_output;
    registerBoard([&](QWidget *settings) { DefineTheTypeAndSerials(settings, output, h, seen); });

    // Only the registration's own hint: no refusal anywhere on the road.
    QCOMPARE(seen.messages, QStringList { QString::fromUtf8(ContinueWithSettingsMessage) });
    QCOMPARE(seen.typeShown, TypeName);
    QCOMPARE(seen.typeIndex, 4);
    QCOMPARE(seen.typeCount, 5);
    QCOMPARE(seen.serialShown, u"50"_s);

    // The type and the board are in their files.
    Stores loaded;
    QVERIFY(LoadStores(h.home.path(), loaded));
    QCOMPARE(loaded.bbsTypeList.count(), 5);
    QCOMPARE(loaded.bbsTypeList.at(5).TypeName, TypeName);
    QCOMPARE(loaded.bbsList.count(), 1);
    const BbsRecord &board = loaded.bbsList.at(1);
    QCOMPARE(board.BbsType, TypeName);
    QCOMPARE(board.MakeSerial, u"1"_s);
    QCOMPARE(board.SerialMode, u"01"_s);
    QCOMPARE(board.SerialArticleSize, qint16(20));
    QCOMPARE(board.SerialNameRule, u"21"_s);
    QCOMPARE(h.stores.settings.SerialArticleSize, qint16(20));

    // The bind cuts the pages with the new type: three articles, newest first.
    h.stores.settings.ShowBindLog = 0;
    m_window->makeCurrent(0);
    QVERIFY(PressBindAndWait(*m_window));
    const QString text = ReadCp932(m_output);
    const qsizetype third = text.indexOf(u"三件目"_s);
    const qsizetype second = text.indexOf(u"二件目"_s);
    const qsizetype first = text.indexOf(u"一件目"_s);
    QVERIFY2(third > 0 && third < second && second < first, qPrintable(text));
    QCOMPARE(text.count(u"二件目"_s), 1);
    QCOMPARE(text.count(u"<!--sep-->"_s), 2);
}

QTEST_MAIN(TestNewTypeRoad)
#include "tst_newtyperoad.moc"
