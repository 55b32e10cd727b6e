#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <model/listfiles.h>
#include <ui/environmentsettingdialog.h>
#include <ui/mainwindow.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace fixtures;

namespace {

struct Fixture
{
    UiHarness h;
    QWidget opener;
    QString directory;

    Fixture()
    {
        directory = h.path(QStringLiteral("pages"));
        QDir().mkpath(directory);
        Settings &s = h.stores.settings;
        s.SaveWindowPosition = 1;
        s.ShowBindLog = 0;
        s.LogHistory = 10;
        s.DefaultDirectory = directory;
        s.AutoDelete = 0;
        s.ExtensionPreference = 1;
        s.SerialMode = QStringLiteral("1");
        s.PassWord = QStringLiteral("kept");
    }

    QString settingsFile() const { return ReadCp932(h.path(QLatin1String(SettingsFileName))); }
};

template <typename T> T *Child(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QLatin1String(name));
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
    void browseWritesTheChosenDirectory();
    void mainWindowMenuOpensIt();
};

void TestEnvironmentSettingDialog::opensWithTheSettings()
{
    Fixture f;
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    QCOMPARE(d.objectName(), QStringLiteral("frmEnvironmentSetting"));
    QCOMPARE(d.windowTitle(), QStringLiteral("環境設定"));
    QVERIFY(Child<QCheckBox>(d, "chkSaveWindowPosition")->isChecked());
    QVERIFY(!Child<QCheckBox>(d, "chkShowBindLog")->isChecked());
    QVERIFY(!Child<QCheckBox>(d, "chkAutoDelete")->isChecked());
    QCOMPARE(Child<QLineEdit>(d, "txtLogHistory")->text(), QStringLiteral("10"));
    QVERIFY(Child<QLineEdit>(d, "txtLogHistory")->alignment() & Qt::AlignRight);
    QCOMPARE(Child<QLineEdit>(d, "txtDefaultDirectory")->text(), f.directory);
    QVERIFY(Child<QPushButton>(d, "cmdOK")->isDefault());
}

void TestEnvironmentSettingDialog::refusalsKeepWhatWasStoredAfterCancel()
{
    Fixture f;
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    d.open();
    Child<QCheckBox>(d, "chkSaveWindowPosition")->setChecked(false);
    Child<QCheckBox>(d, "chkShowBindLog")->setChecked(true);
    Child<QCheckBox>(d, "chkAutoDelete")->setChecked(true);
    Child<QLineEdit>(d, "txtLogHistory")->setText(QStringLiteral("0"));
    ClickButton(&d, "cmdOK");
    QCOMPARE(f.h.prompts.lastText(), QStringLiteral("ログ記録件数は１件以上に設定してください。"));
    QCOMPARE(d.focusWidget(), Child<QLineEdit>(d, "txtLogHistory"));
    QVERIFY(d.isVisible());

    Child<QLineEdit>(d, "txtLogHistory")->setText(QStringLiteral("3.5"));
    Child<QLineEdit>(d, "txtDefaultDirectory")->setText(f.h.path(QStringLiteral("missing")));
    ClickButton(&d, "cmdApply");
    QCOMPARE(f.h.prompts.lastText(),
        QStringLiteral("標準ディレクトリには、既に存在するディレクトリを指定してください。"));
    QCOMPARE(d.focusWidget(), Child<QLineEdit>(d, "txtDefaultDirectory"));

    ClickButton(&d, "cmdCancel");
    QVERIFY(!d.isVisible());
    const Settings &s = f.h.stores.settings;
    QCOMPARE(s.SaveWindowPosition, qint16(0));
    QCOMPARE(s.ShowBindLog, qint16(1));
    QCOMPARE(s.LogHistory, qint16(4));
    QCOMPARE(s.DefaultDirectory, f.directory);
    QCOMPARE(s.AutoDelete, qint16(0));
    QVERIFY(!QFile::exists(f.h.path(QLatin1String(SettingsFileName))));
}

void TestEnvironmentSettingDialog::okAndApplyWriteTheSettingsFile()
{
    Fixture f;
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    d.open();
    Child<QLineEdit>(d, "txtLogHistory")->setText(QStringLiteral("7"));
    Child<QCheckBox>(d, "chkAutoDelete")->setChecked(true);
    ClickButton(&d, "cmdApply");
    QVERIFY(f.h.prompts.shown.isEmpty());
    QVERIFY(d.isVisible());
    QString file = f.settingsFile();
    QVERIFY(file.contains(QStringLiteral("\r\nLogHistory=7\r\n")));
    QVERIFY(file.contains(QStringLiteral("\r\nAutoDelete=1\r\n")));
    QVERIFY(file.contains(QStringLiteral("\r\nExtensionPreference=1\r\nSerialMode=1\r\n")));
    QVERIFY(file.contains(QStringLiteral("\r\nPassWord=kept\r\n")));

    Child<QCheckBox>(d, "chkSaveWindowPosition")->setChecked(false);
    ClickButton(&d, "cmdOK");
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(f.settingsFile().startsWith(QStringLiteral("[Settings]\r\nSaveWindowPosition=0\r\n")));

    // A varnoke.ini that could not be read at start is not written over; the user is told.
    Fixture g;
    g.h.files.protect(QLatin1String(SettingsFileName));
    EnvironmentSettingDialog protectedDialog(g.h.context(), &g.opener);
    protectedDialog.open();
    ClickButton(&protectedDialog, "cmdOK");
    QVERIFY(g.h.prompts.lastText().contains(QLatin1String(SettingsFileName)));
    QCOMPARE(protectedDialog.result(), int(QDialog::Accepted));
    QVERIFY(!QFile::exists(g.h.path(QLatin1String(SettingsFileName))));
}

void TestEnvironmentSettingDialog::browseWritesTheChosenDirectory()
{
    Fixture f;
    f.h.state.DirPickerCaller = 0;
    EnvironmentSettingDialog d(f.h.context(), &f.opener);
    d.open();
    auto *box = Child<QLineEdit>(d, "txtDefaultDirectory");
    box->setText(QStringLiteral("/typed"));
    f.h.pickers.directoryAnswers = { std::nullopt, QStringLiteral("/chosen") };
    ClickButton(&d, "cmdBrowse");
    QCOMPARE(f.h.state.DirPickerCaller, 2);
    QCOMPARE(box->text(), QStringLiteral("/typed"));
    ClickButton(&d, "cmdBrowse");
    QCOMPARE(box->text(), QStringLiteral("/chosen"));
    QCOMPARE(f.h.pickers.directoryRequests.size(), 2);
    QCOMPARE(f.h.pickers.directoryRequests[0].startText, QStringLiteral("/typed"));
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
    OnNextModal([&](QWidget *modal) {
        opened = modal->objectName();
        ClickButton(modal, "cmdCancel");
    });
    window.findChild<QAction *>(QStringLiteral("mnuEnvironment"))->trigger();
    QCOMPARE(opened, QStringLiteral("frmEnvironmentSetting"));
}

QTEST_MAIN(TestEnvironmentSettingDialog)
#include "tst_environmentsettingdialog.moc"
