// The real file and directory pickers: their start, their lists and what OK gives back, and
// the BBS settings dialog's boxes filled through them.

#include "../support/modalsteps.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <ui/forms/bbssettingdialog.h>
#include <ui/forms/dirnamedialog.h>
#include <ui/forms/filenamedialog.h>
#include <ui/forms/mainwindow.h>
#include <ui/forms/widgetpickers.h>
#include <ui/logic/pickerstart.h>

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QStorageInfo>
#include <QTest>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;

using fixtures::WriteCp932;

namespace {

// The names the file list shows, once the model has read the directory.
QStringList ShownFiles(QWidget *dialog)
{
    // The model holds more of the file system than this one directory, so rows are counted and
    // read under the view's root index. Before the directory has been read the result is empty or
    // partial, which is why callers poll it with QTRY_COMPARE.
    auto *view = Child<QListView>(dialog, "filList");
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    // The sort compares character codes, so capitals come before small letters: C.HTM, a.htm,
    // b.html. Expected lists must be written in that order, whatever order the view shows.
    names.sort();
    return names;
}

// The directory the picker stands on is the path of the tree's current item. The cast holds only
// while dirList works directly on a QFileSystemModel; a proxy model in between would break it.
QString OpenDirectory(QWidget *dialog)
{
    auto *tree = Child<QTreeView>(dialog, "dirList");
    return static_cast<QFileSystemModel *>(tree->model())->filePath(tree->currentIndex());
}

// The volume root the pickers show for path: "/" where the system lists no volume for it (in a
// chroot whose root is no mount point, say), as the pickers themselves fall back to.
QString RootOf(const QString &path)
{
    const QStorageInfo storage(path);
    // The path is cleaned so that it can be compared as text with the paths the pickers keep for
    // their drives.
    return storage.isValid() ? QDir::cleanPath(storage.rootPath()) : QDir::rootPath();
}

} // namespace

// QTest calls init and cleanup around each test function and again around each data row, so every
// run starts with a newly built directory tree. Only m_prompts lives on between runs.
class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // QTest pairs a test with its rows by the _data suffix, so the two names must be changed
    // together.
    void fileStartsFromTheOutputBox_data();
    void fileStartsFromTheOutputBox();
    void fileListAndChosenPath();
    void emptyFileNameIsRefused();
    void directoryStartAndResult();
    void unreadableDriveLeavesTheLists();
    void readableDriveOpensItsRoot();
    void widgetPickersAnswerOkAndCancel_data();
    void widgetPickersAnswerOkAndCancel();
    void settingsDialogThroughRealPickers();
    void fileListKeysChooseAFile_data();
    void fileListKeysChooseAFile();
    void secondClickTakesTheNameAgain();
    void sameDriveAgainKeepsTheDirectory();

private:
    // Only joins the name to the temporary directory without looking for it on disk, so it also
    // serves for paths that must not exist, such as gone/out.html.
    QString at(const QString &name) const { return m_dir->filePath(name); }
    // Held by pointer so that init can replace it for each run; resetting it deletes the directory
    // with all its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by all tests of the class, so init clears it; otherwise a prompt from one test would
    // show up in the next one's checks.
    FakePrompts m_prompts;
};

void TestPickers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    for (const char *sub : { "default", "logs", "logs/old" })
        QVERIFY(QDir(m_dir->path()).mkpath(QLatin1String(sub)));
    // The logs directory gets three pages and two files the list must leave out, notes.txt and
    // page.cgi. C.HTM is there to show that the suffix is matched without regard to case. The
    // other two directories get one page each, with names of their own, so a list shows which
    // directory it was read from.
    for (const char *name : { "logs/a.htm", "logs/b.html", "logs/C.HTM", "logs/notes.txt", "logs/page.cgi",
             "default/d.htm", "logs/old/o.htm" })
        WriteCp932(at(QLatin1String(name)), u"<title>T</title>"_s);
    m_prompts.clear();
}

void TestPickers::cleanup()
{
    CancelModalSteps();
    m_dir.reset();
}

// The output and directory columns are relative to the temporary directory, which differs from run
// to run; the test completes them with at().
void TestPickers::fileStartsFromTheOutputBox_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty: title and .htm in the default directory") << ""
                                                                    << "default"
                                                                    << "Board.htm";
    QTest::newRow("existing directory") << "logs/out.html"
                                        << "logs"
                                        << "out.html";
    QTest::newRow("directory gone: the default, the old name") << "gone/out.html"
                                                               << "default"
                                                               << "out.html";
}

void TestPickers::fileStartsFromTheOutputBox()
{
    QFETCH(QString, output);
    QFETCH(QString, directory);
    QFETCH(QString, name);
    // An empty output has to reach the dialog as an empty string. Passed through at() it would
    // become a path and the case of an empty box would not be tested.
    FileNameDialog dialog(
        nullptr, m_prompts, output.isEmpty() ? QString() : at(output), u"Board"_s, at(u"default"_s));
    dialog.show();
    QCOMPARE(dialog.objectName(), u"frmFileName"_s);
    QCOMPARE(Child<QLineEdit>(&dialog, "txtFileName")->text(), name);
    QCOMPARE(OpenDirectory(&dialog), at(directory));
    // The drive list keeps the root path as the item's data, apart from the text it shows, so the
    // check does not depend on how a drive is labelled.
    QCOMPARE(Child<QComboBox>(&dialog, "drvList")->currentData().toString(), RootOf(at(directory)));
    QCOMPARE(dialog.chosenPath(), at(directory) + u'/' + name);
}

void TestPickers::fileListAndChosenPath()
{
    FileNameDialog dialog(nullptr, m_prompts, at(u"logs/x.htm"_s), u"T"_s, QString());
    dialog.show();
    const QStringList pages { u"C.HTM"_s, u"a.htm"_s, u"b.html"_s };
    // The directory is read in the background, so the list is polled until the three pages are
    // there. A plain compare could run while it is still empty.
    QTRY_COMPARE(ShownFiles(&dialog), pages);

    // A click on a file takes its name.
    auto *files = Child<QListView>(&dialog, "filList");
    // The row is looked up by its text because the order in which the view lists the files is not
    // taken for granted here.
    QModelIndex b;
    for (int row = 0; row < files->model()->rowCount(files->rootIndex()); ++row) {
        const QModelIndex index = files->model()->index(row, 0, files->rootIndex());
        if (index.data().toString() == u"b.html")
            b = index;
    }
    // Items are drawn on the viewport and visualRect gives viewport coordinates, so the click must
    // go to the viewport and not to the view itself.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(b).center());
    QCOMPARE(Child<QLineEdit>(&dialog, "txtFileName")->text(), u"b.html"_s);

    // Another directory shows its own files; the name stays.
    auto *tree = Child<QTreeView>(&dialog, "dirList");
    auto *model = static_cast<QFileSystemModel *>(tree->model());
    // Only the tree is touched; the file list has to follow it by itself.
    tree->setCurrentIndex(model->index(at(u"logs/old"_s)));
    QTRY_COMPARE(ShownFiles(&dialog), QStringList { u"o.htm"_s });
    // The chosen path joins the tree's directory with the name box. Here that gives
    // logs/old/b.html, a file that does not exist, and the OK below still accepts it without a
    // prompt: an output file may be a new one.
    QCOMPARE(dialog.chosenPath(), at(u"logs/old/b.html"_s));
    ClickButton(&dialog, "cmdOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(m_prompts.shown.isEmpty());
}

void TestPickers::emptyFileNameIsRefused()
{
    FileNameDialog dialog(nullptr, m_prompts, at(u"logs/x.htm"_s), u"T"_s, QString());
    dialog.show();
    // The dialog starts with x.htm proposed, so the box must be emptied first. OK then shows one
    // message and leaves the dialog open for another try.
    Child<QLineEdit>(&dialog, "txtFileName")->clear();
    ClickButton(&dialog, "cmdOK");
    QCOMPARE(m_prompts.texts(), QStringList { QString::fromUtf8(EmptyFileNameMessage) });
    QVERIFY(dialog.isVisible());
}

void TestPickers::directoryStartAndResult()
{
    // A page's path opens its directory.
    DirNameDialog fromFile(nullptr, at(u"logs/a.htm"_s), at(u"default"_s));
    fromFile.show();
    QCOMPARE(fromFile.objectName(), u"frmDirName"_s);
    QCOMPARE(fromFile.chosenDirectory(), at(u"logs"_s));
    auto *tree = Child<QTreeView>(&fromFile, "dirList");
    auto *model = static_cast<QFileSystemModel *>(tree->model());
    tree->setCurrentIndex(model->index(at(u"logs/old"_s)));
    QCOMPARE(fromFile.chosenDirectory(), at(u"logs/old"_s));
    // Up to the volume's root, which is an item of its own.
    const QString root = RootOf(m_dir->path());
    tree->setCurrentIndex(model->index(root));
    QCOMPARE(fromFile.chosenDirectory(), root);

    // Neither the start path nor the fallback exists, so the home directory is the last resort.
    // The dialog is not shown: the start directory is already settled by the constructor.
    DirNameDialog missing(nullptr, at(u"gone"_s), at(u"removed too"_s));
    QCOMPARE(missing.chosenDirectory(), QDir::homePath());
}

void TestPickers::unreadableDriveLeavesTheLists()
{
    const QString root = RootOf(m_dir->path());
    // The volumes are passed in so that the test does not depend on the machine's own drives. The
    // second one names a directory that does not exist and so can never be opened.
    DirNameDialog dialog(nullptr, at(u"logs"_s), QString(),
        { Volume { root, QString() }, Volume { u"/no/such/volume"_s, QString() } });
    dialog.show();
    auto *drives = Child<QComboBox>(&dialog, "drvList");
    QCOMPARE(drives->currentIndex(), 0);
    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_Down); // chooses the next drive, as a user would
    // The refused choice must be undone in the box as well, or the drive shown would not match the
    // directory still open.
    QCOMPARE(drives->currentIndex(), 0);
    QCOMPARE(dialog.chosenDirectory(), at(u"logs"_s));
}

void TestPickers::readableDriveOpensItsRoot()
{
    // Another "volume" that can be read: its root becomes the open directory.
    const QString other = at(u"default"_s);
    FileNameDialog dialog(nullptr, m_prompts, at(u"logs/x.htm"_s), u"T"_s, QString(),
        { Volume { RootOf(m_dir->path()), QString() }, Volume { other, u"other"_s } });
    dialog.show();
    auto *drives = Child<QComboBox>(&dialog, "drvList");
    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_Down);
    // Where the system lists no volume for the folder (a chroot whose root is no mount point), the
    // pickers cannot see that it is ready and leave the lists where they were, as for a drive
    // without its medium.
    if (!QStorageInfo(other).isReady()) {
        QCOMPARE(drives->currentIndex(), 0);
        QCOMPARE(OpenDirectory(&dialog), at(u"logs"_s));
        return;
    }
    // The tree moves at once and can be compared directly, while the files of the new directory
    // arrive later and have to be polled. The name box keeps x.htm through the change of drive.
    QCOMPARE(OpenDirectory(&dialog), other);
    QTRY_COMPARE(ShownFiles(&dialog), QStringList { u"d.htm"_s });
    QCOMPARE(Child<QLineEdit>(&dialog, "txtFileName")->text(), u"x.htm"_s);
}

void TestPickers::widgetPickersAnswerOkAndCancel_data()
{
    // The column holds either a button's object name or one of the words Esc and close, which the
    // test turns into a key press or a call of close().
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answered");
    QTest::newRow("O K") << "cmdOK" << true;
    QTest::newRow("Cancel") << "cmdCancel" << false;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("close box") << "close" << false;
}

void TestPickers::widgetPickersAnswerOkAndCancel()
{
    QFETCH(QString, how);
    QFETCH(bool, answered);
    WidgetPickers pickers(m_prompts);
    const auto finish = [how](QWidget *dialog) { LeaveWith(dialog, how); };
    OnModal(u"frmDirName"_s, finish);
    const std::optional<QString> directory = pickers.pickDirectory(nullptr, at(u"logs"_s), QString());
    OnModal(u"frmFileName"_s, finish);
    const std::optional<QString> file = pickers.pickFile(nullptr, at(u"logs/x.htm"_s), u"T"_s, QString());
    // What the pickers give back is shown as the system's users write paths.
    QCOMPARE(directory, answered ? std::optional(QDir::toNativeSeparators(at(u"logs"_s))) : std::nullopt);
    QCOMPARE(file, answered ? std::optional(QDir::toNativeSeparators(at(u"logs/x.htm"_s))) : std::nullopt);
}

void TestPickers::settingsDialogThroughRealPickers()
{
    UiHarness h;
    WidgetPickers pickers(h.prompts);
    AppContext context { h.stores, h.files, h.state, h.prompts, pickers, nullptr };
    MainWindow window(context);
    window.startUp();
    BbsRecord board;
    board.RegisteredName = board.BbsTitle = u"Board"_s;
    board.InputDirName = at(u"logs"_s);
    h.stores.bbsList.append(board);
    window.appendRow(board.RegisteredName);
    context.mainList = &window;
    h.stores.settings.DefaultDirectory = at(u"default"_s);
    BbsSettingDialog dialog(context, &window);
    dialog.show();
    auto *input = Child<QLineEdit>(&dialog, "txtInputDirName");
    auto *output = Child<QLineEdit>(&dialog, "txtOutputFileName");

    // The file picker proposes the title in the default directory; its OK writes the box.
    QString proposed;
    OnModal(u"frmFileName"_s, [&](QWidget *picker) {
        proposed = Child<QLineEdit>(picker, "txtFileName")->text();
        ClickButton(picker, "cmdOK");
    });
    ClickButton(&dialog, "cmdBrowseFile");
    QCOMPARE(proposed, u"Board.htm"_s);
    QCOMPARE(output->text(), QDir::toNativeSeparators(at(u"default/Board.htm"_s)));
    QCOMPARE(input->text(), at(u"logs"_s));

    // The directory picker opens on the box's directory; its Cancel changes nothing.
    QString opened;
    OnModal(u"frmDirName"_s, [&](QWidget *picker) {
        opened = OpenDirectory(picker);
        ClickButton(picker, "cmdCancel");
    });
    ClickButton(&dialog, "cmdBrowseDirectory");
    QCOMPARE(opened, at(u"logs"_s));
    QCOMPARE(input->text(), at(u"logs"_s)); // as the board holds it: Cancel changes nothing
    QCOMPARE(output->text(), QDir::toNativeSeparators(at(u"default/Board.htm"_s)));

    OnModal(u"frmDirName"_s, [&](QWidget *picker) {
        auto *tree = Child<QTreeView>(picker, "dirList");
        tree->setCurrentIndex(static_cast<QFileSystemModel *>(tree->model())->index(at(u"logs/old"_s)));
        ClickButton(picker, "cmdOK");
    });
    ClickButton(&dialog, "cmdBrowseDirectory");
    QCOMPARE(input->text(), QDir::toNativeSeparators(at(u"logs/old"_s)));
    QVERIFY(h.prompts.shown.isEmpty());
}

void TestPickers::fileListKeysChooseAFile_data()
{
    // keys: pressed after Tab has brought the focus from the name box into the file list;
    // chosen: the name the box then holds: "#n" the list's row n, empty the proposed name.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("Tab alone chooses nothing") << ""
                                               << "";
    QTest::newRow("Down") << "Down"
                          << "#1";
    // The list starts with row 0 current, so Down goes to row 1 and Up back to row 0. The name
    // must then be that of row 0, not the proposed one.
    QTest::newRow("Down, Up") << "Down Up"
                              << "#0";
    // The first file is already current, so Home does not move anything, yet the key still has to
    // take that file's name.
    QTest::newRow("Home on the first file") << "Home"
                                            << "#0";
    QTest::newRow("End") << "End"
                         << "#2";
    QTest::newRow("a name's first letter") << "b"
                                           << "b.html";
    QTest::newRow("a letter no name begins with") << "z"
                                                  << "";
}

void TestPickers::fileListKeysChooseAFile()
{
    QFETCH(QString, keys);
    QFETCH(QString, chosen);
    // The proposed name belongs to no file in logs, so an unchanged box cannot be mistaken for one
    // that took a file's name.
    FileNameDialog dialog(nullptr, m_prompts, at(u"logs/あやしいわーるど.htm"_s), u"T"_s, QString());
    dialog.show();
    // Keyboard focus exists only in an active window; without this and the wait below,
    // focusWidget() could be null.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Waits for the three pages, since keys sent to an empty list would choose nothing.
    QTRY_COMPARE(ShownFiles(&dialog).size(), 3);
    auto *files = Child<QListView>(&dialog, "filList");
    auto *name = Child<QLineEdit>(&dialog, "txtFileName");
    QCOMPARE(QApplication::focusWidget(), name);
    // The limit of ten turns a broken tab order into a failed compare instead of an endless loop.
    for (int i = 0; i < 10 && QApplication::focusWidget() != files; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), files);
    QVERIFY(files->currentIndex().isValid()); // the list made its first file current
    // Reaching the list by Tab makes a file current but must not overwrite the name the user was
    // offered.
    QCOMPARE(name->text(), u"あやしいわーるど.htm"_s);

    const QMap<QString, Qt::Key> named { { u"Down"_s, Qt::Key_Down }, { u"Up"_s, Qt::Key_Up },
        { u"Home"_s, Qt::Key_Home }, { u"End"_s, Qt::Key_End } };
    // Empty parts are skipped so that a row without keys presses nothing. Words not in the map,
    // such as b, are typed as text and reach the list's search by first letters.
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
        if (named.contains(key))
            QTest::keyClick(files, named.value(key));
        else
            QTest::keyClicks(files, key);
    }
    QString expected = chosen.isEmpty() ? u"あやしいわーるど.htm"_s : chosen;
    // For "#2" the part after the sign gives row 2, whose name is read from the model, so the rows
    // of the table need not know the sort order.
    if (chosen.startsWith(u'#'))
        expected = files->model()->index(chosen.mid(1).toInt(), 0, files->rootIndex()).data().toString();
    QCOMPARE(name->text(), expected);
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenPath(), at(u"logs/"_s + expected));
}

void TestPickers::secondClickTakesTheNameAgain()
{
    FileNameDialog dialog(nullptr, m_prompts, at(u"logs/x.htm"_s), u"T"_s, QString());
    dialog.show();
    QTRY_COMPARE(ShownFiles(&dialog).size(), 3);
    auto *files = Child<QListView>(&dialog, "filList");
    auto *name = Child<QLineEdit>(&dialog, "txtFileName");
    const QModelIndex first = files->model()->index(0, 0, files->rootIndex());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(first).center());
    QCOMPARE(name->text(), first.data().toString());
    // Stands for a name typed by the user after the first click. The second click lands on the
    // file that is already current, so the name must be taken from the click and not from a change
    // of the current item.
    name->setText(u"mine.htm"_s);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(first).center());
    QCOMPARE(name->text(), first.data().toString());
}

void TestPickers::sameDriveAgainKeepsTheDirectory()
{
    // A single-volume machine: the drive list holds one entry, and the user picks it again.
    DirNameDialog dialog(
        nullptr, at(u"logs/old"_s), QString(), { Volume { RootOf(m_dir->path()), QString() } });
    dialog.show();
    auto *drives = Child<QComboBox>(&dialog, "drvList");
    drives->showPopup();
    QTRY_VERIFY(drives->view()->isVisible());
    // Return in the open popup picks the entry that is already current. The index does not change,
    // and the directory must stay at logs/old instead of jumping to the volume's root.
    QTest::keyClick(drives->view(), Qt::Key_Return);
    QVERIFY(!drives->view()->isVisible());
    QCOMPARE(dialog.chosenDirectory(), at(u"logs/old"_s));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included at the end, after the class.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
