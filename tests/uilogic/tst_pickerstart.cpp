// Where the pickers start.

#include <ui/logic/pickerstart.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Two directories and one empty file in a temporary directory stand in for what the user has on
// disk. Rows that need a missing path name "gone" or "removed", which initTestCase never creates,
// so the fallback to the default directory or the home folder can be told apart from a hit.
class TestPickerStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filePicker_data();
    void filePicker();
    void dirPicker_data();
    void dirPicker();

private:
    // An empty name has to stay empty: joined to the temporary directory it would name that
    // existing directory, and the rows for an empty box or an empty default would test something
    // else.
    QString at(const QString &name) const { return name.isEmpty() ? QString() : m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestPickerStart::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath(u"default"_s));
    QVERIFY(QDir(m_dir.path()).mkpath(u"out"_s));
    // Opening for writing is enough to create the file; dirPicker needs it to exist, not to hold
    // anything.
    QFile file(m_dir.filePath(u"out/page.htm"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestPickerStart::filePicker_data()
{
    QTest::addColumn<QString>("output"); // relative to the fixture directory unless it starts with "!"
    QTest::addColumn<QString>("defaultDir");
    QTest::addColumn<QString>("directory"); // "~": the home folder
    QTest::addColumn<QString>("fileName");
    // clang-format off
    QTest::newRow("empty: the title and .htm in the default directory") << "" << "default" << "default" << "Board.htm";
    QTest::newRow("existing directory part") << "out/x.html" << "default" << "out" << "x.html";
    QTest::newRow("missing directory keeps the name") << "gone/x.html" << "default" << "default" << "x.html";
    QTest::newRow("no separator: the whole name") << "!x.html" << "default" << "default" << "x.html";
    // "!/" resolves to "/", so the root survives as the directory instead of being cut down to an
    // empty text.
    QTest::newRow("a file in the root") << "!/x.html" << "default" << "!/" << "x.html";
    QTest::newRow("missing default directory: home") << "" << "removed" << "~" << "Board.htm";
    // clang-format on
}

void TestPickerStart::filePicker()
{
    QFETCH(QString, output);
    QFETCH(QString, defaultDir);
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    const auto resolve = [this](const QString &s) {
        if (s == u"~")
            return QDir::homePath();
        return s.startsWith(u'!') ? s.mid(1) : at(s);
    };
    const FilePickerStart start = FilePickerStartOf(resolve(output), u"Board"_s, at(defaultDir));
    QString expected = resolve(directory);
#ifdef Q_OS_WIN
    if (expected == u"/")
        expected = QFileInfo(expected).absoluteFilePath(); // the root of the drive in use, "Z:/"
#endif
    QCOMPARE(start.directory, expected);
    QCOMPARE(start.fileName, fileName);
}

void TestPickerStart::dirPicker_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("defaultDir");
    QTest::addColumn<QString>("directory");
    QTest::newRow("existing directory") << "out"
                                        << "default"
                                        << "out";
    QTest::newRow("a file: its directory") << "out/page.htm"
                                           << "default"
                                           << "out";
    QTest::newRow("empty: the default") << ""
                                        << "default"
                                        << "default";
    QTest::newRow("missing: the default") << "gone"
                                          << "default"
                                          << "default";
    QTest::newRow("missing default: home") << "gone"
                                           << "removed"
                                           << "~";
    QTest::newRow("empty default: home") << ""
                                         << ""
                                         << "~";
}

void TestPickerStart::dirPicker()
{
    QFETCH(QString, box);
    QFETCH(QString, defaultDir);
    QFETCH(QString, directory);
    // Only the expected column knows "~" here; box and defaultDir are fixture names or empty.
    QCOMPARE(DirPickerStartOf(at(box), at(defaultDir)), directory == u"~" ? QDir::homePath() : at(directory));
}

QTEST_GUILESS_MAIN(TestPickerStart)
#include "tst_pickerstart.moc"
