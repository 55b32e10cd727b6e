// Knowing a board's type in the windows: a new registration opening with the type that cuts
// the pages, "ページから判定" in the BBS settings dialog (choosing a type, or offering a worked-out
// one in the BBS type dialog), and "ページで確認" there.

#include "../support/bindfixtures.h"
#include "../support/boardmarkup.h"
#include "../support/modalsteps.h"
#include "../support/uiharness.h"

#include <model/listfiles.h>
#include <ui/forms/bbssettingdialog.h>
#include <ui/forms/mainwindow.h>
#include <ui/logic/newregistration.h>
#include <ui/logic/typedetectionlogic.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Title of the boards whose pages are meant to fit no listed type. The offer test also expects it
// as the name of the new type, so board and type share this one string.
const QString UnknownTitle = u"ふしぎ掲示板"_s;

// Enough pages that reading and cutting them takes a while.
constexpr int LargeFolderPages = 3000;

// The progress line of work on pages, when it is the window in front.
QWidget *PageWorkInFront()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == u"frmPageWork" && modal->isVisible() ? modal : nullptr;
}

// Saves the pages as log0.html, log1.html and so on in CP932, making the folder first. An empty
// list still leaves an existing but empty folder, which is the "no page of the board" case.
void WritePages(const QString &dir, const QStringList &pages)
{
    QDir().mkpath(dir);
    for (qsizetype i = 0; i < pages.size(); ++i)
        fixtures::WriteCp932(dir + u"/log%1.html"_s.arg(i), pages[i]);
}

// What the BBS type dialog showed when it opened with a worked-out type.
struct OfferSeen
{
    QString name;
    QString between;
    bool newTypeMode = false;
    QString report;
};

// In frmTypeSetting opened with the offer: reads how it is filled, checks it on the pages and
// closes it with the steps named: buttons by name, "Esc", or "close" for the close box.
void CheckTheOfferThenClose(QWidget *typeDialog, UiHarness &h, const QStringList &closeWith, OfferSeen &seen)
{
    seen.name = Child<QLineEdit>(typeDialog, "txtTypeName")->text();
    seen.between = Child<QPlainTextEdit>(typeDialog, "txtArticleDivision_1")->toPlainText();
    seen.newTypeMode = h.state.NewTypeMode;
    ClickAndWait(typeDialog, "cmdCheckWithPages");
    seen.report = h.prompts.lastText();
    for (const QString &step : closeWith)
        LeaveWith(typeDialog, step);
}

} // namespace

class TestTypeDetectionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newRegistrationTellsTheTypeThatCuts();
    void detectChoosesTheTypeThatCuts();
    void detectOffersAWorkedOutType_data();
    void detectOffersAWorkedOutType();
    void detectSaysWhenNothingCanBeWorkedOut_data();
    void detectSaysWhenNothingCanBeWorkedOut();
    void checkWithPagesCutsTheBoxesAsTheyStand();
    void checkWithPagesFoldsTypedLookAlikes();
    void largeFolderIsJudgedOffTheWindowsThread();
    void stoppedWorkLeavesNothing_data();
    void stoppedWorkLeavesNothing();
    void encodingChangeJudgesAgain();

private:
    // The settings dialog on a board of the given title whose pages are in dir, edit mode.
    std::unique_ptr<BbsSettingDialog> openOnBoard(
        const QString &title, const QString &dir, const QString &type);

    std::unique_ptr<UiHarness> m_h;
    // Declared after m_h so that it is destroyed first: the window is built from the harness's
    // context.
    std::unique_ptr<MainWindow> m_window;
};

void TestTypeDetectionDialogs::init()
{
    m_h = std::make_unique<UiHarness>();
    m_window = std::make_unique<MainWindow>(m_h->context());
    m_window->startUp();
    m_window->show();
}

void TestTypeDetectionDialogs::cleanup()
{
    // A test that fails early can leave a step armed for a dialog that never opened; dropping it
    // here keeps it out of the next test. The window then goes before the harness it works on.
    CancelModalSteps();
    m_window.reset();
    m_h.reset();
}

std::unique_ptr<BbsSettingDialog> TestTypeDetectionDialogs::openOnBoard(
    const QString &title, const QString &dir, const QString &type)
{
    // The title fills both leading text fields of the record, so it has to equal the title in the
    // pages for them to count as the board's own.
    BbsRecord b = fixtures::Board(title, title, type, dir, dir + u"/out.html"_s);
    m_h->stores.bbsList.append(b);
    m_window->appendRow(title);
    m_h->state.NewRegistrationMode = false;
    // The dialog is given the main window but owned by the caller. A local in the test ends before
    // cleanup() resets the window, and that order must hold.
    auto dialog = std::make_unique<BbsSettingDialog>(m_h->context(m_window.get()), m_window.get());
    dialog->show();
    return dialog;
}

void TestTypeDetectionDialogs::newRegistrationTellsTheTypeThatCuts()
{
    const QString pages = m_h->path(u"pages"_s);
    QVERIFY(QDir().mkpath(pages));
    const QDir real(QString::fromUtf8(VARNOKE_REAL_PAGES "/board-a"));
    for (const QString &name : real.entryList(QDir::Files))
        QVERIFY(QFile::copy(real.filePath(name), pages + u'/' + name));

    QString opened;
    QString chosen;
    QString line;
    OnModal(u"frmNew"_s, [&](QWidget *dialog) {
        OnModal(u"frmTitleList"_s, [&](QWidget *list) {
            OnModal(u"frmBbsSetting"_s, [&](QWidget *settings) {
                // The new board opens with no type chosen; the line says which one cuts its
                // pages, and ページから判定 chooses it.
                opened = Child<QComboBox>(settings, "cboType")->currentText();
                line = Child<QLabel>(settings, "lblTypeDetection")->text();
                ClickAndWait(settings, "cmdDetectType");
                chosen = Child<QComboBox>(settings, "cboType")->currentText();
                ClickButton(settings, "cmdOK");
            });
            auto *titles = Child<QListWidget>(list, "lstBbsTitle");
            titles->setCurrentRow(0);
            ClickButton(list, "cmdOK");
        });
        Child<QLineEdit>(dialog, "txtInputDirName")->setText(pages);
        ClickButton(dialog, "cmdOK");
    });
    ClickAndWait(m_window.get(), "cmdNew");

    QCOMPARE(opened, QString());
    QCOMPARE(chosen, u"AAA! BBS タイプ A"_s);
    QCOMPARE(line,
        u"この BBS のページは「AAA! BBS タイプ A」で 4 ページ、重複を除いて 3 件の記事に切り出せます。"_s);
    QCOMPARE(m_h->stores.bbsList.count(), 1);
    QCOMPARE(m_h->stores.bbsList[1].BbsType, u"AAA! BBS タイプ A"_s);
    QCOMPARE(m_h->prompts.texts(), QStringList { QString::fromUtf8(ContinueWithSettingsMessage) });
}

void TestTypeDetectionDialogs::detectChoosesTheTypeThatCuts()
{
    const QString pages = m_h->path(u"tcup"_s);
    WritePages(pages, boards::Pages(boards::Markup::Tcup, u"板"_s, 2, 5));
    const auto dialog = openOnBoard(u"板"_s, pages, u"わいどねっと"_s);
    auto *type = Child<QComboBox>(dialog.get(), "cboType");
    auto *line = Child<QLabel>(dialog.get(), "lblTypeDetection");
    // An existing board keeps its stored type until asked.
    QCOMPARE(type->currentText(), u"わいどねっと"_s);
    QVERIFY(line->text().isEmpty());
    ClickAndWait(dialog.get(), "cmdDetectType");
    QCOMPARE(type->currentText(), u"tcup"_s);
    QCOMPARE(
        line->text(), u"この BBS のページは「tcup」で 2 ページ、重複を除いて 8 件の記事に切り出せます。"_s);
    QVERIFY(m_h->prompts.shown.isEmpty());
    // Only chosen: the board keeps its stored type until O K or Apply.
    QCOMPARE(m_h->stores.bbsList.last().BbsType, u"わいどねっと"_s);
}

void TestTypeDetectionDialogs::detectOffersAWorkedOutType_data()
{
    QTest::addColumn<bool>("accept"); // the offer
    QTest::addColumn<QStringList>("closeWith"); // how the type dialog is left
    QTest::addColumn<bool>("kept"); // whether the type then stays
    QTest::newRow("offer taken, type stored with O K") << true << QStringList { u"cmdOK"_s } << true;
    QTest::newRow("offer taken, type dialog cancelled") << true << QStringList { u"cmdCancel"_s } << false;
    QTest::newRow("offer taken, Esc") << true << QStringList { u"Esc"_s } << false;
    // Stored by Apply, the type stays whichever way the dialog is left; the line follows it.
    QTest::newRow("offer taken, Apply then Esc") << true << QStringList { u"cmdApply"_s, u"Esc"_s } << true;
    QTest::newRow("offer taken, Apply then close box")
        << true << QStringList { u"cmdApply"_s, u"close"_s } << true;
    QTest::newRow("offer declined") << false << QStringList() << false;
}

void TestTypeDetectionDialogs::detectOffersAWorkedOutType()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, closeWith);
    QFETCH(bool, kept);
    const QString pages = m_h->path(u"unknown"_s);
    const QStringList texts = boards::Pages(boards::Markup::DefinitionList, UnknownTitle, 3, 6);
    WritePages(pages, texts);
    const BbsTypeList typesBefore = m_h->stores.bbsTypeList;
    const QByteArray typeListBefore = fixtures::ReadBytes(m_h->path(TypeListFileName));
    const auto dialog = openOnBoard(UnknownTitle, pages, u"tcup"_s);
    auto *type = Child<QComboBox>(dialog.get(), "cboType");

    OfferSeen seen;
    m_h->prompts.answers = { accept };
    OnModal(u"frmTypeSetting"_s,
        [&](QWidget *typeDialog) { CheckTheOfferThenClose(typeDialog, *m_h, closeWith, seen); });
    ClickAndWait(dialog.get(), "cmdDetectType");
    CancelModalSteps();

    const BbsTypeGuess guess = GuessBbsType(texts);
    QCOMPARE(m_h->prompts.shown.first().text, GuessOfferQuestion(guess, texts));
    QVERIFY(m_h->prompts.shown.first().question);
    if (!accept) {
        QCOMPARE(m_h->prompts.shown.size(), 1);
        QCOMPARE(m_h->stores.bbsTypeList, typesBefore);
        return;
    }
    // The type dialog in new-type mode, filled with the guess and named after the board.
    QCOMPARE(seen.name, UnknownTitle);
    QCOMPARE(seen.between, guess.type->ArticleDivision.at(1));
    QVERIFY(seen.newTypeMode);
    QVERIFY2(
        seen.report.startsWith(
            u"3 ページから、重複を除いて 14 件の記事を切り出しました。\r\n"
            "ページにある投稿日時は 18 件、切り出した記事は 18 件です。\r\n\r\n最も新しい記事　投稿日時："_s),
        qPrintable(seen.report));
    if (!kept) {
        QCOMPARE(m_h->stores.bbsTypeList, typesBefore);
        QCOMPARE(type->count(), int(typesBefore.count()));
        QCOMPARE(fixtures::ReadBytes(m_h->path(TypeListFileName)), typeListBefore);
        return;
    }
    QCOMPARE(m_h->stores.bbsTypeList.count(), typesBefore.count() + 1);
    BbsTypeRecord stored = *guess.type;
    stored.TypeName = UnknownTitle;
    QCOMPARE(m_h->stores.bbsTypeList.last(), stored);
    QCOMPARE(type->currentText(), UnknownTitle);
    QCOMPARE(Child<QLabel>(dialog.get(), "lblTypeDetection")->text(),
        u"この BBS のページは「%1」で 3 ページ、重複を除いて 14 件の記事に切り出せます。"_s.arg(
            UnknownTitle));
    BbsTypeList written;
    ReadTypeListText(fixtures::ReadCp932(m_h->path(TypeListFileName)), written);
    QCOMPARE(written.last(), stored);
    // The settings dialog's O K then gives the board the new type.
    ClickButton(dialog.get(), "cmdOK");
    QCOMPARE(m_h->stores.bbsList.last().BbsType, UnknownTitle);
}

void TestTypeDetectionDialogs::detectSaysWhenNothingCanBeWorkedOut_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("message");
    QTest::newRow("no page of the board") << QStringList() << QString::fromUtf8(NoBoardPagesLine);
    // The page has the board's title and two dividers but no date, so it is found as a page of the
    // board and still gives nothing to build a type from.
    const QStringList noDates { u"<title>%1</title><hr>本文<hr>本文"_s.arg(UnknownTitle) };
    QTest::newRow("pages no type cuts") << noDates << GuessFailureMessage(GuessBbsType(noDates));
}

void TestTypeDetectionDialogs::detectSaysWhenNothingCanBeWorkedOut()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, message);
    const QString dir = m_h->path(u"pages"_s);
    WritePages(dir, pages);
    const auto dialog = openOnBoard(UnknownTitle, dir, u"tcup"_s);
    ClickAndWait(dialog.get(), "cmdDetectType");
    QCOMPARE(m_h->prompts.texts(), QStringList { message });
    QCOMPARE(Child<QComboBox>(dialog.get(), "cboType")->currentText(), u"tcup"_s);
    QCOMPARE(Child<QLabel>(dialog.get(), "lblTypeDetection")->text(),
        pages.isEmpty() ? message : QString::fromUtf8(NoTypeFitsLine));
}

void TestTypeDetectionDialogs::checkWithPagesCutsTheBoxesAsTheyStand()
{
    const QString pages = m_h->path(u"wide"_s);
    WritePages(pages, boards::Pages(boards::Markup::WideNet, u"板"_s, 2, 5));
    const auto dialog = openOnBoard(u"板"_s, pages, u"わいどねっと"_s);
    const QByteArray typeListBefore = fixtures::ReadBytes(m_h->path(TypeListFileName));
    const BbsTypeList typesBefore = m_h->stores.bbsTypeList;
    QStringList reports;
    OnModal(u"frmTypeSetting"_s, [&](QWidget *typeDialog) {
        ClickAndWait(typeDialog, "cmdCheckWithPages");
        reports << m_h->prompts.lastText();
        // The date keyword changed in its box only: the check follows the box.
        Child<QPlainTextEdit>(typeDialog, "txtTimeKeyWord")->setPlainText(u"<u>"_s);
        ClickAndWait(typeDialog, "cmdCheckWithPages");
        reports << m_h->prompts.lastText();
        ClickButton(typeDialog, "cmdCancel");
    });
    ClickButton(dialog.get(), "cmdTypeSetting");
    QCOMPARE(reports.size(), 2);
    QVERIFY2(reports[0].startsWith(u"2 ページから、重複を除いて 8 件の記事を切り出しました。\r\n"
                                   "ページにある投稿日時は 10 件、切り出した記事は 10 件です。\r\n\r\n"_s),
        qPrintable(reports[0]));
    QVERIFY2(reports[1].startsWith(u"2 ページから、重複を除いて 8 件の記事を切り出しました。\r\n"
                                   "ページにある投稿日時は 10 件、切り出した記事は 10 件です。\r\n"
                                   "投稿日時を読み取れなかった記事が 10 件あります。"_s),
        qPrintable(reports[1]));
    QCOMPARE(m_h->stores.bbsTypeList, typesBefore);
    QCOMPARE(fixtures::ReadBytes(m_h->path(TypeListFileName)), typeListBefore);
}

// A date keyword typed with U+301C is checked as O K would store it, in its CP932 form U+FF5E.
void TestTypeDetectionDialogs::checkWithPagesFoldsTypedLookAlikes()
{
    const BbsTypeList builtIn = fixtures::BuiltInTypes();
    const QString keyWord = builtIn.at(*FindBbsType(builtIn, u"わいどねっと"_s)).TimeKeyWord;
    QStringList written = boards::Pages(boards::Markup::WideNet, u"板"_s, 2, 5);
    for (QString &page : written)
        page.replace(keyWord, keyWord + u"～"_s);
    const QString pages = m_h->path(u"wide"_s);
    WritePages(pages, written);
    const auto dialog = openOnBoard(u"板"_s, pages, u"わいどねっと"_s);
    QString report;
    OnModal(u"frmTypeSetting"_s, [&](QWidget *typeDialog) {
        auto *box = Child<QPlainTextEdit>(typeDialog, "txtTimeKeyWord");
        box->setPlainText(keyWord + u"〜"_s);
        ClickAndWait(typeDialog, "cmdCheckWithPages");
        report = m_h->prompts.lastText();
        QCOMPARE(box->toPlainText(), keyWord + u"～"_s);
        ClickButton(typeDialog, "cmdCancel");
    });
    ClickButton(dialog.get(), "cmdTypeSetting");
    QVERIFY2(report.startsWith(u"2 ページから、重複を除いて 8 件の記事を切り出しました。\r\n"
                               "ページにある投稿日時は 10 件、切り出した記事は 10 件です。\r\n\r\n"_s),
        qPrintable(report));
}

// ページから判定 on thousands of pages returns at once: the progress line is in front, taking the
// keys, while the pages are read elsewhere; the outcome follows.
void TestTypeDetectionDialogs::largeFolderIsJudgedOffTheWindowsThread()
{
    const QString pages = m_h->path(u"large"_s);
    WritePages(pages, boards::Pages(boards::Markup::Tcup, u"板"_s, LargeFolderPages, 2, 0));
    const auto dialog = openOnBoard(u"板"_s, pages, u"わいどねっと"_s);
    auto *type = Child<QComboBox>(dialog.get(), "cboType");
    auto *line = Child<QLabel>(dialog.get(), "lblTypeDetection");
    ClickButton(dialog.get(), "cmdDetectType");
    QVERIFY(PageWorkInFront());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(type->currentText(), u"わいどねっと"_s);
    QVERIFY(line->text().isEmpty());
    QVERIFY(WaitForPageWork());
    QCOMPARE(type->currentText(), u"tcup"_s);
    QCOMPARE(line->text(),
        u"この BBS のページは「tcup」で 3,000 ページ、重複を除いて 6,000 件の記事に切り出せます。"_s);
    QVERIFY(!QApplication::overrideCursor());
}

void TestTypeDetectionDialogs::stoppedWorkLeavesNothing_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("stopWith");
    QTest::newRow("ページから判定, Esc") << u"detect"_s << u"esc"_s;
    QTest::newRow("ページから判定, キャンセル") << u"detect"_s << u"button"_s;
    QTest::newRow("ページで確認, Esc") << u"check"_s << u"esc"_s;
    QTest::newRow("new registration's judging, Esc") << u"register"_s << u"esc"_s;
}

// Stopped at once: nothing chosen, stored, written or told; the line says it was stopped.
void TestTypeDetectionDialogs::stoppedWorkLeavesNothing()
{
    QFETCH(QString, work);
    QFETCH(QString, stopWith);
    const QString pages = m_h->path(u"large"_s);
    WritePages(pages, boards::Pages(boards::Markup::Tcup, u"板"_s, LargeFolderPages, 2, 0));
    const auto stop = [stopWith] {
        QWidget *progress = PageWorkInFront();
        QVERIFY(progress);
        if (stopWith == u"esc")
            QTest::keyClick(progress, Qt::Key_Escape);
        else
            progress->findChild<QPushButton *>()->click(); // its only button, キャンセル
    };
    const BbsTypeList typesBefore = m_h->stores.bbsTypeList;
    const QByteArray typeListBefore = fixtures::ReadBytes(m_h->path(TypeListFileName));
    const QByteArray boardListBefore = fixtures::ReadBytes(m_h->path(BbsListFileName));

    if (work == u"register") {
        QString opened;
        QString line;
        OnModal(u"frmNew"_s, [&](QWidget *dialog) {
            OnModal(u"frmTitleList"_s, [&](QWidget *list) {
                OnModal(u"frmPageWork"_s, [&](QWidget *) {
                    OnModal(u"frmBbsSetting"_s, [&](QWidget *settings) {
                        opened = Child<QComboBox>(settings, "cboType")->currentText();
                        line = Child<QLabel>(settings, "lblTypeDetection")->text();
                        ClickButton(settings, "cmdCancel");
                    });
                    stop();
                });
                ClickButton(list, "cmdOK");
            });
            Child<QLineEdit>(dialog, "txtInputDirName")->setText(pages);
            ClickButton(dialog, "cmdOK");
        });
        QVERIFY(ClickAndWait(m_window.get(), "cmdNew"));
        QVERIFY(QTest::qWaitFor([&] { return !line.isEmpty(); }));
        QCOMPARE(opened, QString());
        QCOMPARE(line, QString::fromUtf8(DetectionStoppedLine));
        QVERIFY(m_h->stores.bbsList.isEmpty());
    } else {
        const auto dialog = openOnBoard(u"板"_s, pages, u"わいどねっと"_s);
        if (work == u"detect") {
            ClickButton(dialog.get(), "cmdDetectType");
            stop();
            QVERIFY(WaitForPageWork());
            QCOMPARE(Child<QComboBox>(dialog.get(), "cboType")->currentText(), u"わいどねっと"_s);
            QTRY_COMPARE(Child<QLabel>(dialog.get(), "lblTypeDetection")->text(),
                QString::fromUtf8(DetectionStoppedLine));
        } else {
            OnModal(u"frmTypeSetting"_s, [&](QWidget *typeDialog) {
                ClickButton(typeDialog, "cmdCheckWithPages");
                stop();
                QVERIFY(WaitForPageWork());
                ClickButton(typeDialog, "cmdCancel");
            });
            ClickButton(dialog.get(), "cmdTypeSetting");
        }
        QCOMPARE(m_h->stores.bbsList.last().BbsType, u"わいどねっと"_s);
    }
    QVERIFY2(m_h->prompts.shown.size() == (work == u"register" ? 1 : 0), qPrintable(m_h->prompts.lastText()));
    QCOMPARE(m_h->stores.bbsTypeList, typesBefore);
    QCOMPARE(fixtures::ReadBytes(m_h->path(TypeListFileName)), typeListBefore);
    QCOMPARE(fixtures::ReadBytes(m_h->path(BbsListFileName)), boardListBefore);
    QVERIFY(!QApplication::overrideCursor());
}

// The line under the type box follows the encoding chosen, and names the one that finds pages.
void TestTypeDetectionDialogs::encodingChangeJudgesAgain()
{
    const QString pages = m_h->path(u"utf8"_s);
    QDir().mkpath(pages);
    const QStringList texts = boards::Pages(boards::Markup::Tcup, u"板"_s, 2, 5);
    for (qsizetype i = 0; i < texts.size(); ++i)
        QVERIFY(fixtures::WriteBytes(pages + u"/log%1.html"_s.arg(i), texts[i].toUtf8()));
    const auto dialog = openOnBoard(u"板"_s, pages, u"tcup"_s);
    auto *encoding = Child<QComboBox>(dialog.get(), "cboPageEncoding");
    auto *line = Child<QLabel>(dialog.get(), "lblTypeDetection");
    const auto choose = [&](const QString &name) {
        encoding->setCurrentIndex(encoding->findText(name));
        emit encoding->activated(encoding->currentIndex());
        return WaitForPageWork();
    };
    QVERIFY(choose(u"UTF-8"_s));
    QCOMPARE(
        line->text(), u"この BBS のページは「tcup」で 2 ページ、重複を除いて 8 件の記事に切り出せます。"_s);
    QVERIFY(choose(u"EUC-JP"_s));
    QCOMPARE(line->text(),
        QString::fromUtf8(NoBoardPagesLine) + u"「文字コード」を「UTF-8」にすると見つかります。"_s);
    // Only told: the type stays as chosen.
    QCOMPARE(Child<QComboBox>(dialog.get(), "cboType")->currentText(), u"tcup"_s);
}

QTEST_MAIN(TestTypeDetectionDialogs)
#include "tst_typedetectiondialogs.moc"
