#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <model/listfiles.h>
#include <ui/forms/environmentsettingdialog.h>
#include <ui/forms/mainwindow.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

// Tests declare this before the dialog, so the dialog goes first and its parent widget is still
// alive then.
struct Fixture
{
    UiHarness h;
    QWidget opener;
    QString directory;

    Fixture()
    {
        directory = h.path(u"pages"_s);
        // The directory has to exist, because O K and Apply refuse a missing one.
        QDir().mkpath(directory);
        Settings &s = h.stores.settings;
        // Ones and zeros are mixed so that a check box wired to the wrong setting shows up.
        s.SaveWindowPosition = 1;
        s.ShowBindLog = 0;
        s.LogHistory = 10;
        s.DefaultDirectory = directory;
        s.AutoDelete = 0;
        s.ExtensionPreference = 1;
        s.SerialMode = u"1"_s;
        // The tests change no control for this value; it is here to show that a write from the
        // dialog carries it over.
        s.PassWord = u"kept"_s;
    }

    // Reads the disk at each call, so a test can look again after a second write.
    QString settingsFile() const { return ReadCp932(h.path(SettingsFileName)); }
};

template <typename T> T *Child(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QLatin1String(name));
    // QVERIFY returns without a value, so it cannot be used in a function that returns a pointer.
    // qFatal ends the run and names the missing widget.
    if (!child)
        qFatal("no %s", name);
    return child;
}

} // namespace

class TestEnvironmentSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheSettings();
    void refusalsKeepWhatWasStoredAfterCancel();
    void okAndApplyWriteTheSettingsFile();
    void okStaysOpenWhenTheFileFails();
    void browseWritesTheChosenDirectory();
    void mainWindowMenuOpensIt();
};

void TestEnvironmentSettingDialog::opensWithTheSettings()
{
    Fixture f;
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    QCOMPARE(d.objectName(), u"frmEnvironmentSetting"_s);
    QCOMPARE(d.windowTitle(), u"環境設定"_s);
    QVERIFY(Child<QCheckBox>(d, "chkSaveWindowPosition")->isChecked());
    QVERIFY(!Child<QCheckBox>(d, "chkShowBindLog")->isChecked());
    QVERIFY(!Child<QCheckBox>(d, "chkAutoDelete")->isChecked());
    QCOMPARE(Child<QLineEdit>(d, "txtLogHistory")->text(), u"10"_s);
    QVERIFY(Child<QLineEdit>(d, "txtLogHistory")->alignment() & Qt::AlignRight);
    QCOMPARE(Child<QLineEdit>(d, "txtDefaultDirectory")->text(), f.directory);
    QVERIFY(Child<QPushButton>(d, "cmdOK")->isDefault());
}

// Values are stored one by one up to the first refused one, and Cancel does not take them back.
void TestEnvironmentSettingDialog::refusalsKeepWhatWasStoredAfterCancel()
{
    Fixture f;
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    d.open();
    Child<QCheckBox>(d, "chkSaveWindowPosition")->setChecked(false);
    Child<QCheckBox>(d, "chkShowBindLog")->setChecked(true);
    Child<QCheckBox>(d, "chkAutoDelete")->setChecked(true);
    Child<QLineEdit>(d, "txtLogHistory")->setText(u"0"_s);
    ClickButton(&d, "cmdOK");
    QCOMPARE(f.h.prompts.lastText(), u"ログ記録件数は１件以上に設定してください。"_s);
    // The dialog's own focusWidget() is asked, which answers even when the window is not active.
    QCOMPARE(d.focusWidget(), Child<QLineEdit>(d, "txtLogHistory"));
    QVERIFY(d.isVisible());

    // A fraction passes the check of at least 1, so this time the refusal comes from the
    // directory.
    Child<QLineEdit>(d, "txtLogHistory")->setText(u"3.5"_s);
    Child<QLineEdit>(d, "txtDefaultDirectory")->setText(f.h.path(u"missing"_s));
    ClickButton(&d, "cmdApply");
    QCOMPARE(f.h.prompts.lastText(), u"標準ディレクトリには、既に存在するディレクトリを指定してください。"_s);
    QCOMPARE(d.focusWidget(), Child<QLineEdit>(d, "txtDefaultDirectory"));

    ClickButton(&d, "cmdCancel");
    QVERIFY(!d.isVisible());
    const Settings &s = f.h.stores.settings;
    QCOMPARE(s.SaveWindowPosition, qint16(0));
    QCOMPARE(s.ShowBindLog, qint16(1));
    // 3.5 was rounded to 4 and stored before the directory was refused.
    QCOMPARE(s.LogHistory, qint16(4));
    QCOMPARE(s.DefaultDirectory, f.directory);
    // Ticked in the dialog but still 0: this setting is stored after the directory, which was
    // never passed.
    QCOMPARE(s.AutoDelete, qint16(0));
    QVERIFY(!QFile::exists(f.h.path(SettingsFileName)));
}

void TestEnvironmentSettingDialog::okAndApplyWriteTheSettingsFile()
{
    Fixture f;
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    d.open();
    Child<QLineEdit>(d, "txtLogHistory")->setText(u"7"_s);
    Child<QCheckBox>(d, "chkAutoDelete")->setChecked(true);
    ClickButton(&d, "cmdApply");
    QVERIFY(f.h.prompts.shown.isEmpty());
    QVERIFY(d.isVisible());
    QString file = f.settingsFile();
    // The line breaks on both sides pin the whole line, so a value of 70 or a longer key name
    // would not match.
    QVERIFY(file.contains(u"\r\nLogHistory=7\r\n"_s));
    QVERIFY(file.contains(u"\r\nAutoDelete=1\r\n"_s));
    QVERIFY(file.contains(u"\r\nExtensionPreference=1\r\nSerialMode=1\r\n"_s));
    QVERIFY(file.contains(u"\r\nPassWord=kept\r\n"_s));

    Child<QCheckBox>(d, "chkSaveWindowPosition")->setChecked(false);
    ClickButton(&d, "cmdOK");
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(f.settingsFile().startsWith(u"[Settings]\r\nSaveWindowPosition=0\r\n"_s));

    // A varnoke.ini that could not be read at start is not written over; the user is told,
    // and the dialog stays open.
    Fixture g;
    g.h.files.protect(SettingsFileName);
    EnvironmentSettingDialog protectedDialog(g.h.context(), &g.opener);
    protectedDialog.open();
    ClickButton(&protectedDialog, "cmdOK");
    QVERIFY(g.h.prompts.lastText().contains(SettingsFileName));
    QVERIFY(protectedDialog.isVisible());
    QVERIFY(!QFile::exists(g.h.path(SettingsFileName)));
}

void TestEnvironmentSettingDialog::okStaysOpenWhenTheFileFails()
{
#ifdef Q_OS_WIN
    QSKIP("the uncommittable path is a chain of symbolic links; QFile::link makes shortcuts on Windows");
#endif
    Fixture f;
    const QString file = UncommittablePath(f.h.home.path(), SettingsFileName);
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    d.open();
    Child<QLineEdit>(d, "txtLogHistory")->setText(u"7"_s);
    ClickButton(&d, "cmdOK");
    QCOMPARE(f.h.prompts.texts().size(), 1);
    QVERIFY(f.h.prompts.lastText().contains(file));
    QVERIFY(d.isVisible());
    // Stored all the same: the file follows at its next write.
    QCOMPARE(f.h.stores.settings.LogHistory, qint16(7));
}

void TestEnvironmentSettingDialog::browseWritesTheChosenDirectory()
{
    Fixture f;
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    d.open();
    auto *box = Child<QLineEdit>(d, "txtDefaultDirectory");
    box->setText(u"/typed"_s);
    f.h.pickers.directoryAnswers = { std::nullopt, u"/chosen"_s };
    ClickButton(&d, "cmdBrowse");
    QCOMPARE(box->text(), u"/typed"_s);
    ClickButton(&d, "cmdBrowse");
    QCOMPARE(box->text(), u"/chosen"_s);
    QCOMPARE(f.h.pickers.directoryRequests.size(), 2);
    QCOMPARE(f.h.pickers.directoryRequests[0].startText, u"/typed"_s);
    QCOMPARE(f.h.pickers.directoryRequests[0].defaultDirectory, f.directory);
    QCOMPARE(f.h.stores.settings.DefaultDirectory, f.directory); // stored only by OK or Apply
}

void TestEnvironmentSettingDialog::mainWindowMenuOpensIt()
{
    UiHarness h;
    MainWindow window(h.context());
    window.startUp();
    window.show();
    QString opened;
    // Has to be set up before the trigger, which does not return until the dialog closes. If no
    // window came up, opened would stay empty and the comparison fail.
    OnNextModal([&](QWidget *modal) {
        opened = modal->objectName();
        ClickButton(modal, "cmdCancel");
    });
    window.findChild<QAction *>(u"mnuEnvironment"_s)->trigger();
    QCOMPARE(opened, u"frmEnvironmentSetting"_s);
}

QTEST_MAIN(TestEnvironmentSettingDialog)
#include "tst_environmentsettingdialog.moc"
