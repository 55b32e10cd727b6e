/*
 * Checks how the entries of the environment settings dialog are stored in Settings, and how
 * Settings fill the dialog when it opens. Storing goes through the entries in a fixed order and
 * stops at the first one refused: what came before stays stored, what comes after keeps its old
 * value. The tests therefore start from known settings and compare them field by field after each
 * attempt. They share one temporary directory, which initTestCase furnishes with a plain file and
 * an oddly named folder before any data table refers to them.
 */
#include <ui/logic/environmentsettinglogic.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestEnvironmentSettingLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void logCount_data();
    void logCount();
    void refusalKeepsWhatWasStoredBefore_data();
    void refusalKeepsWhatWasStoredBefore();
    void openingShowsTheSettings();

private:
    EnvironmentEntries entries(const QString &logHistory, const QString &directory) const;

    QTemporaryDir m_dir;
};

EnvironmentEntries TestEnvironmentSettingLogic::entries(
    const QString &logHistory, const QString &directory) const
{
    // All three boxes are ticked, so a box that was stored reads 1 afterwards and can be told from
    // the 0 of fresh settings.
    EnvironmentEntries e;
    e.saveWindowPosition = true;
    e.showBindLog = true;
    e.logHistory = logHistory;
    e.autoDelete = true;
    e.defaultDirectory = directory;
    return e;
}

void TestEnvironmentSettingLogic::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile file(m_dir.filePath(u"a file"_s));
    // Opening for writing is enough to create the file; it stays empty and is closed when the
    // function ends.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The snowman has no place in CP932, so this directory exists and can still be refused for its
    // name.
    QVERIFY(QDir(m_dir.path()).mkdir(u"snow\u2603"_s));
}

void TestEnvironmentSettingLogic::logCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored"); // 0: refused
    QTest::newRow("1 is accepted") << "1" << 1;
    QTest::newRow("0 is refused") << "0" << 0;
    QTest::newRow("an empty box is refused") << "" << 0;
    QTest::newRow("letters are refused") << "abc" << 0;
    // Rounding would make this 1, so the lower bound has to be tested on the number as typed,
    // before it is rounded.
    QTest::newRow("a fraction below 1 is refused") << "0.9" << 0;
    QTest::newRow("a half goes down to the even 2") << "2.5" << 2;
    QTest::newRow("a half goes up to the even 4") << "3.5" << 4;
    QTest::newRow("the leading number counts") << " 12 件" << 12;
    // The value is held at the top of a signed 16-bit field. Cut to 16 bits instead, 100000 would
    // become -31072.
    QTest::newRow("beyond 16 bits keeps the most the field holds") << "100000" << 32767;
}

void TestEnvironmentSettingLogic::logCount()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    Settings s;
    // No row stores 10, so finding it afterwards proves that the field was left alone.
    s.LogHistory = 10;
    // The directory is a valid one, so the count alone can cause a refusal.
    const std::optional<Refusal> refusal = StoreEnvironmentEntries(entries(text, m_dir.path()), s);
    if (stored == 0) {
        QVERIFY(refusal);
        QCOMPARE(refusal->message, u"ログ記録件数は１件以上に設定してください。"_s);
        QCOMPARE(refusal->control, u"txtLogHistory"_s);
        QCOMPARE(s.LogHistory, qint16(10));
    } else {
        QVERIFY(!refusal);
        QCOMPARE(s.LogHistory, qint16(stored));
    }
}

void TestEnvironmentSettingLogic::refusalKeepsWhatWasStoredBefore_data()
{
    QTest::addColumn<QString>("logHistory");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<bool>("logStored");
    const QString missing = u"標準ディレクトリには、既に存在するディレクトリを指定してください。"_s;
    // The directory given here is valid, yet it must not be stored: the refused count comes before
    // it.
    QTest::newRow("refused count: only the two boxes above it are stored")
        << "0" << m_dir.path() << u"ログ記録件数は１件以上に設定してください。"_s << false;
    QTest::newRow("missing directory: the count is stored too")
        << "5" << m_dir.filePath(u"missing"_s) << missing << true;
    QTest::newRow("a file is no directory") << "5" << m_dir.filePath(u"a file"_s) << missing << true;
    QTest::newRow("empty directory box") << "5" << QString() << missing << true;
    // The directory exists, so the refusal comes from its name alone, with a message of its own.
    QTest::newRow("a directory varnoke.ini cannot name")
        << "5" << m_dir.filePath(u"snow\u2603"_s)
        << u"「標準ディレクトリ」に、保存できない文字（Shift-JIS にない文字）が含まれています。\r\n"
           "その文字を取り除くか、別の文字に置き換えてください。"_s
        << true;
    QTest::newRow("everything stored") << "5" << m_dir.path() << QString() << true;
}

void TestEnvironmentSettingLogic::refusalKeepsWhatWasStoredBefore()
{
    QFETCH(QString, logHistory);
    QFETCH(QString, directory);
    QFETCH(QString, message);
    QFETCH(bool, logStored);
    Settings s;
    s.LogHistory = 10;
    s.DefaultDirectory = u"/before"_s;
    // The dialog has no entry for the extension preference or the password, so both must come
    // through every row unchanged.
    s.ExtensionPreference = 1;
    s.PassWord = u"secret"_s;
    const std::optional<Refusal> refusal = StoreEnvironmentEntries(entries(logHistory, directory), s);
    QCOMPARE(refusal ? refusal->message : QString(), message);
    // Expected in every row, refused or not: the first two boxes are stored before anything is
    // checked.
    QCOMPARE(s.SaveWindowPosition, qint16(1));
    QCOMPARE(s.ShowBindLog, qint16(1));
    QCOMPARE(s.LogHistory, qint16(logStored ? 5 : 10));
    QCOMPARE(s.DefaultDirectory, message.isEmpty() ? directory : u"/before"_s);
    // Stored after the directory, so any refusal leaves the 0 it had at the start.
    QCOMPARE(s.AutoDelete, qint16(message.isEmpty() ? 1 : 0));
    QCOMPARE(s.ExtensionPreference, qint16(1));
    QCOMPARE(s.PassWord, u"secret"_s);
}

void TestEnvironmentSettingLogic::openingShowsTheSettings()
{
    Settings s;
    s.SaveWindowPosition = 2; // only 1 ticks a box
    s.ShowBindLog = 1;
    // Storing would refuse this count, but opening shows what the settings hold without correcting
    // it.
    s.LogHistory = -4;
    s.AutoDelete = 1;
    s.DefaultDirectory = u"/tmp"_s;
    const EnvironmentEntries e = EnvironmentEntriesFromSettings(s);
    QVERIFY(!e.saveWindowPosition);
    QVERIFY(e.showBindLog);
    QCOMPARE(e.logHistory, u"-4"_s);
    QVERIFY(e.autoDelete);
    QCOMPARE(e.defaultDirectory, u"/tmp"_s);
}

QTEST_GUILESS_MAIN(TestEnvironmentSettingLogic)
#include "tst_environmentsettinglogic.moc"
