// The road of a new user whose board none of the built-in types can cut: register the board,
// define a BBS type for it from the BBS settings dialog, set its serial files, bind, and find
// the articles in the output file.

#include "../support/modalsteps.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <model/listfiles.h>
#include <ui/logic/newregistration.h>
#include <ui/mainwindow.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace fixtures;

namespace {

const QString Title = QStringLiteral("ふくろう掲示板");
const QString TypeName = QStringLiteral("ふくろう");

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
        parts << QStringLiteral(
            "<div class=\"art\"><b>%1</b><br>日時：%2\r\n<div class=\"msg\">本文</div></div>")
                     .arg(QString::fromUtf16(a.subject), QString::fromUtf16(a.date));
    return QStringLiteral("<html><head><title>") + Title
        + QStringLiteral("</title></head><body>\r\n<!--top-->\r\n")
        + parts.join(QStringLiteral("\r\n<!--sep-->\r\n"))
        + QStringLiteral("\r\n<!--end-->\r\n</body></html>\r\n");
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
    m_pages = m_h->path(QStringLiteral("pages"));
    m_output = m_h->path(QStringLiteral("out/fukurou.html"));
    QVERIFY(QDir().mkpath(m_pages));
    QVERIFY(QDir().mkpath(m_h->path(QStringLiteral("out"))));
    WriteCp932(m_pages + QStringLiteral("/log1.html"),
        Page({ { u"二件目", u"2024/05/02 21:05:00" }, { u"一件目", u"2024/05/01 10:20:30" } }));
    WriteCp932(m_pages + QStringLiteral("/log2.html"),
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
    OnModal(QStringLiteral("frmNew"), [pages, onSettings](QWidget *dialog) {
        OnModal(QStringLiteral("frmTitleList"), [onSettings](QWidget *list) {
            OnModal(QStringLiteral("frmBbsSetting"), onSettings);
            auto *titles = Child<QListWidget>(list, "lstBbsTitle");
            titles->setCurrentRow(0);
            ClickButton(list, "cmdOK");
        });
        Child<QLineEdit>(dialog, "txtInputDirName")->setText(pages);
        ClickButton(dialog, "cmdOK");
    });
    ClickButton(m_window.get(), "cmdNew");
}

void TestNewTypeRoad::newTypeForANewBoardThenBind()
{
    struct Seen
    {
        QString typeShown;
        int typeIndex = -1;
        int typeCount = 0;
        QString serialShown;
        QStringList messages;
    } seen;
    UiHarness &h = *m_h;
    const QString output = m_output;

    registerBoard([&](QWidget *settings) {
        OnModal(QStringLiteral("frmTypeSetting"), [&](QWidget *type) {
            Child<QLineEdit>(type, "txtTypeName")->setText(TypeName);
            Child<QPlainTextEdit>(type, "txtArticleDivision_0")->setPlainText(QStringLiteral("<!--top-->"));
            Child<QPlainTextEdit>(type, "txtArticleDivision_1")->setPlainText(QStringLiteral("<!--sep-->"));
            Child<QPlainTextEdit>(type, "txtArticleDivision_2")->setPlainText(QStringLiteral("<!--end-->"));
            Child<QPlainTextEdit>(type, "txtArticleKeyWord")
                ->setPlainText(QStringLiteral("<div class=\"msg\">"));
            ClickButton(type, "cmdArticleKeyWordAdd");
            Child<QCheckBox>(type, "chkArticleBlockquote")->setChecked(false);
            Child<QPlainTextEdit>(type, "txtTimeKeyWord")->setPlainText(QStringLiteral("日時："));
            ClickButton(type, "cmdOK");
        });
        ClickButton(settings, "cmdTypeNew");
        auto *combo = Child<QComboBox>(settings, "cboType");
        seen.typeShown = combo->currentText();
        seen.typeIndex = combo->currentIndex();
        seen.typeCount = combo->count();

        Child<QLineEdit>(settings, "txtOutputFileName")->setText(output);
        Child<QCheckBox>(settings, "chkSerial")->setChecked(true);
        OnModal(QStringLiteral("frmSerialSetting"), [&](QWidget *serial) {
            seen.serialShown = Child<QLineEdit>(serial, "txtSerialArticleSize")->text();
            Child<QLineEdit>(serial, "txtSerialArticleSize")->setText(QStringLiteral("20"));
            Child<QLineEdit>(serial, "txtOutputArticleSize")->setText(QStringLiteral("10"));
            Child<QRadioButton>(serial, "optSerialNameRule_2_1")->click();
            ClickButton(serial, "cmdOK");
        });
        ClickButton(settings, "cmdSerial");
        ClickButton(settings, "cmdOK");
        seen.messages = h.prompts.texts();
    });

    // Only the registration's own hint: no refusal anywhere on the road.
    QCOMPARE(seen.messages, QStringList { QString::fromUtf8(ContinueWithSettingsMessage) });
    QCOMPARE(seen.typeShown, TypeName);
    QCOMPARE(seen.typeIndex, 4);
    QCOMPARE(seen.typeCount, 5);
    QCOMPARE(seen.serialShown, QStringLiteral("50"));

    // The type and the board are in their files.
    Stores loaded;
    QVERIFY(LoadStores(h.home.path(), loaded));
    QCOMPARE(loaded.bbsTypeList.count(), 5);
    QCOMPARE(loaded.bbsTypeList.at(5).TypeName, TypeName);
    QCOMPARE(loaded.bbsList.count(), 1);
    const BbsRecord &board = loaded.bbsList.at(1);
    QCOMPARE(board.BbsType, TypeName);
    QCOMPARE(board.MakeSerial, QStringLiteral("1"));
    QCOMPARE(board.SerialMode, QStringLiteral("01"));
    QCOMPARE(board.SerialArticleSize, qint16(20));
    QCOMPARE(board.SerialNameRule, QStringLiteral("21"));
    QCOMPARE(h.stores.settings.SerialArticleSize, qint16(20));

    // The bind cuts the pages with the new type: three articles, newest first.
    h.stores.settings.ShowBindLog = 0;
    m_window->makeCurrent(0);
    ClickButton(m_window.get(), "cmdBind");
    const QString text = ReadCp932(m_output);
    const qsizetype third = text.indexOf(QStringLiteral("三件目"));
    const qsizetype second = text.indexOf(QStringLiteral("二件目"));
    const qsizetype first = text.indexOf(QStringLiteral("一件目"));
    QVERIFY2(third > 0 && third < second && second < first, qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("二件目")), 1);
    QCOMPARE(text.count(QStringLiteral("<!--sep-->")), 2);
}

QTEST_MAIN(TestNewTypeRoad)
#include "tst_newtyperoad.moc"
