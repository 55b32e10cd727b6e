#include "mainwindow.h"

#include "aboutbox.h"
#include "bbssettingdialog.h"
#include "environmentsettingdialog.h"
#include "newregistrationdialog.h"
#include "resultlogwindow.h"

#include <bind/bindboard.h>
#include <model/listfiles.h>
#include <model/programfiles.h>
#include <ui/logic/boardfiles.h>
#include <ui/logic/boardlistmodel.h>
#include <ui/logic/mainlistlogic.h>
#include <ui/logic/manuallookup.h>
#include <ui/logic/placement.h>
#include <ui/logic/resultlogtext.h>
#include <ui/widgets/bindrunner.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>
#include <ui/widgets/programicon.h>
#include <ui/widgets/prompts.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QShortcutEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window's size in twips.
constexpr double WindowWidthTwips = 6225;
// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and 6225 x 3225 twips come
// to 415 x 215 pixels.
constexpr double WindowHeightTwips = 3225;

// The menu owns the action. The object name is set apart from the caption, so the action can be
// found by a name that does not change with the text shown.
QAction *MakeAction(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

MainWindow::MainWindow(AppContext context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(u"frmMain"_s);
    setWindowTitle(QString::fromUtf8(ProgramTitle));
    setWindowIcon(ProgramIcon());
    setFont(FormFont());
    // Fixed size: no resizing, minimising or maximising.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    m_context.mainList = this;
    m_context.files.setWindowPositionSource([this] { return positionTwips(); });
    setAcceptDrops(true);

    buildControls();
    buildMenus();
    enterEmptyListState();
    NameByLabels(this);
    ShowHintWhileEmpty(m_list, QString::fromUtf8(EmptyListHint));

    m_bindRunner = new BindRunner(this);
    connect(m_bindRunner, &BindRunner::progressRange, m_progress, &QProgressBar::setRange);
    connect(m_bindRunner, &BindRunner::progressValue, m_progress, &QProgressBar::setValue);
    connect(m_bindRunner, &BindRunner::resultLogReady, this, [this](const QString &log) { m_bindLog = log; });
    connect(m_bindRunner, &BindRunner::finished, this, &MainWindow::bindEnded);

    connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::commitData, Qt::DirectConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // A bind still running goes on to its end, as the user started it, before the files are
        // written; its log is stored, not shown.
        m_quitting = true;
        m_bindRunner->waitForFinished();
        shutDown(false);
    });
}

void MainWindow::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(u"centralWidget"_s);
    setCentralWidget(central);
    // Controls come first, since the layout and the connections use the member pointers that
    // makeControls() sets.
    makeControls(central);
    layOut(central);
    connectControls();
}

void MainWindow::makeControls(QWidget *central)
{
    m_listLabel = new QLabel(u"登録されている BBS (&L)"_s, central);
    m_listLabel->setObjectName(u"lblRegisteredBBS"_s);
    m_list = new QListView(central);
    m_list->setObjectName(u"lstRegisteredBBS"_s);
    m_boards = new BoardListModel(m_context.stores.bbsList, this);
    m_list->setModel(m_boards);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listLabel->setBuddy(m_list);

    m_bind = MakeButton(central, "cmdBind", u"結  合 (&B)"_s);
    m_setting = MakeButton(central, "cmdBbsSetting", u"設定変更 (&S)"_s);
    m_up = MakeButton(central, "cmdUp", u"↑"_s);
    m_down = MakeButton(central, "cmdDown", u"↓"_s);
    m_delete = MakeButton(central, "cmdDelete", u"削  除 (&D)"_s);
    m_new = MakeButton(central, "cmdNew", u"新規登録 (&N)"_s);
    m_exit = MakeButton(central, "cmdExit", u"終 了 (&Q)"_s);
    m_up->setAccessibleName(u"上へ移動"_s);
    m_down->setAccessibleName(u"下へ移動"_s);

    m_progress = new QProgressBar(central);
    m_progress->setObjectName(u"ProgBar_1"_s);
    m_progress->setTextVisible(false);
    // The bar's row stays reserved, so that showing it does not squeeze the list.
    QSizePolicy policy = m_progress->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(policy);
    m_progress->hide();
    // Our own control: while a bind runs it (and Esc) stops the bind at its next safe point.
    m_cancelBind = MakeButton(central, "cmdCancelBind", u"中止"_s);
    QSizePolicy cancelPolicy = m_cancelBind->sizePolicy();
    cancelPolicy.setRetainSizeWhenHidden(true);
    m_cancelBind->setSizePolicy(cancelPolicy);
    m_cancelBind->hide();
}

void MainWindow::layOut(QWidget *central)
{
    auto *arrows = new QHBoxLayout;
    arrows->setSpacing(4);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_bind);
    buttons->addWidget(m_setting);
    buttons->addLayout(arrows);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_new);
    buttons->addWidget(m_exit);
    buttons->addStretch();

    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(Twips(this, 120), Twips(this, 90), Twips(this, 120), Twips(this, 90));
    grid->setHorizontalSpacing(Twips(this, 120));
    grid->setVerticalSpacing(4);
    grid->addWidget(m_listLabel, 0, 0);
    // The list spans rows 1 and 2 while the buttons sit in row 1. Row 2 alone stretches, so spare
    // height goes to the list without pulling the buttons apart.
    grid->addWidget(m_list, 1, 0, 2, 1);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_progress, 3, 0);
    grid->addWidget(m_cancelBind, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
}

void MainWindow::connectControls()
{
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &MainWindow::selectionChanged);
    connect(
        m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::currentChanged);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &MainWindow::changeSettings);
    connect(m_bind, &QPushButton::clicked, this, &MainWindow::bind);
    connect(m_setting, &QPushButton::clicked, this, &MainWindow::changeSettings);
    connect(m_up, &QPushButton::clicked, this, &MainWindow::moveUp);
    connect(m_down, &QPushButton::clicked, this, &MainWindow::moveDown);
    connect(m_delete, &QPushButton::clicked, this, &MainWindow::deleteBoards);
    connect(m_new, &QPushButton::clicked, this, &MainWindow::newRegistration);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cancelBind, &QPushButton::clicked, this, &MainWindow::cancelBind);
    m_list->installEventFilter(this);
    m_listLabel->installEventFilter(this);
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"menuBar"_s);
    bar->installEventFilter(this);

    QMenu *file = bar->addMenu(u"ファイル(&F)"_s);
    file->setObjectName(u"mnuFile"_s);
    connect(MakeAction(file, "mnuExit", u"終了(&Q)"_s), &QAction::triggered, this, &QWidget::close);

    m_listMenu = bar->addMenu(u"リスト項目(&L)"_s);
    m_listMenu->setObjectName(u"mnuListItem"_s);
    m_bindAction = MakeAction(m_listMenu, "mnuBind", u"結合(&B)"_s);
    m_listMenu->addSeparator();
    m_settingAction = MakeAction(m_listMenu, "mnuBbsSetting", u"設定変更(&S)"_s);
    m_deleteAction = MakeAction(m_listMenu, "mnuDelete", u"削除(&D)"_s);
    QAction *newAction = MakeAction(m_listMenu, "mnuNew", u"新規登録(&N)"_s);
    connect(m_bindAction, &QAction::triggered, this, &MainWindow::bind);
    connect(m_settingAction, &QAction::triggered, this, &MainWindow::changeSettings);
    connect(m_deleteAction, &QAction::triggered, this, &MainWindow::deleteBoards);
    connect(newAction, &QAction::triggered, this, &MainWindow::newRegistration);
    // Our own items: what a bind made and read, for the current board.
    m_listMenu->addSeparator();
    m_openOutputAction = MakeAction(m_listMenu, "mnuOpenOutputFile", u"出力ファイルを開く(&O)"_s);
    m_openInputAction = MakeAction(m_listMenu, "mnuOpenInputFolder", u"入力フォルダを開く(&I)"_s);
    connect(m_openOutputAction, &QAction::triggered, this, &MainWindow::openOutputFile);
    connect(m_openInputAction, &QAction::triggered, this, &MainWindow::openInputFolder);
    // Settings change and the two above work on one board: on only while exactly one is selected.
    connect(m_listMenu, &QMenu::aboutToShow, this, [this] {
        if (m_binding) // everything stays grey
            return;
        const bool one = selectedRows().size() == 1;
        for (QAction *action : { m_settingAction, m_openOutputAction, m_openInputAction })
            action->setEnabled(one);
    });
    // The list's context menu is this menu.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { m_listMenu->exec(m_list->viewport()->mapToGlobal(at)); });

    QMenu *options = bar->addMenu(u"オプション(&O)"_s);
    options->setObjectName(u"mnuOption"_s);
    connect(MakeAction(options, "mnuBindLog", u"最近の結合操作ログ(&L)"_s), &QAction::triggered, this,
        &MainWindow::showStoredLog);
    connect(MakeAction(options, "mnuEnvironment", u"環境設定(&E)"_s), &QAction::triggered, this,
        &MainWindow::environmentSettings);

    QMenu *help = bar->addMenu(u"ヘルプ(&H)"_s);
    help->setObjectName(u"mnuHelp"_s);
    connect(MakeAction(help, "mnuManual", u"取扱説明書(&M)"_s), &QAction::triggered, this,
        &MainWindow::showManual);
    connect(MakeAction(help, "mnuAbout", u"About(&A)"_s), &QAction::triggered, this, &MainWindow::showAbout);
}

// The steps build on each other: the size is fixed before the centred position is worked out from
// it, and the stores are loaded before place() reads the settings and fillList() reads the boards.
void MainWindow::startUp()
{
    // The size in twips, grown where the installed font needs more so that nothing is cut off.
    setFixedSize(TwipsSize(this, WindowWidthTwips, WindowHeightTwips).expandedTo(minimumSizeHint()));

    ProgramFilesOptions options;
    options.createSettingsFile = true;
    // The centred position is handed over in twips, the unit in which the settings keep it.
    // Without a screen the two options stay at their defaults.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const int tpp = TwipsPerPixel(screen->logicalDotsPerInchY());
        const QPoint centred = CentreOnScreen(screen->availableGeometry(), frameGeometry().size());
        options.windowLeftTwips = PixelsToTwips(centred.x(), tpp);
        options.windowTopTwips = PixelsToTwips(centred.y(), tpp);
    }
    Stores &stores = m_context.stores;
    const QString &dir = m_context.files.programDirectory();
    QStringList unreadable;
    // A failure does not end the start: the message is shown and the window opens with whatever
    // the stores hold.
    if (const IoStatus status = PrepareProgramFiles(dir, stores, options, &unreadable); !status) {
        // A file that could not be read stays on disk as it is: its store is never written back.
        for (const QString &name : std::as_const(unreadable))
            m_context.files.protect(name);
        m_context.prompts.showMessage(this, status.message);
    }
    place();
    fillList();
}

void MainWindow::place()
{
    const Settings &settings = m_context.stores.settings;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QSize frame = frameGeometry().size();
    if (OpensAtSavedPosition(settings)) {
        const int tpp = TwipsPerPixel(primary->logicalDotsPerInchY());
        const QPoint stored(TwipsToPixels(settings.WindowLeft, tpp), TwipsToPixels(settings.WindowTop, tpp));
        QList<QRect> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        move(PlaceAtStoredPosition(QRect(stored, frame), screens, primary->availableGeometry()));
        KeepFrameOnScreen(this);
        return;
    }
    move(CentreOnScreen(primary->availableGeometry(), frame));
}

QPointF MainWindow::positionTwips() const
{
    // pos() includes the window frame, as move() does, so a position stored from here can be
    // passed back to move() without drifting by the height of the title bar.
    const int tpp = TwipsPerPixelOf(this);
    const QPoint topLeft = pos();
    return { PixelsToTwips(topLeft.x(), tpp), PixelsToTwips(topLeft.y(), tpp) };
}

void MainWindow::fillList()
{
    // A reset drops the selection and the current row without a signal, as refilling did.
    m_boards->reload();
}

// Sets a button and its menu action together so that they cannot disagree. The two open actions
// share the flag of the settings change, and the arrows have no menu item. New registration and
// exit are left alone, as they need no board.
void MainWindow::setEnabling(const ListCommandEnabling &e)
{
    m_bind->setEnabled(e.bind);
    m_bindAction->setEnabled(e.bind);
    m_setting->setEnabled(e.setting);
    m_settingAction->setEnabled(e.setting);
    m_openOutputAction->setEnabled(e.setting);
    m_openInputAction->setEnabled(e.setting);
    m_delete->setEnabled(e.remove);
    m_deleteAction->setEnabled(e.remove);
    m_up->setEnabled(e.up);
    m_down->setEnabled(e.down);
}

void MainWindow::enterEmptyListState()
{
    // The flag is also still set after startUp() has filled the list, because fillList() emits
    // nothing. Until a first selection, currentChanged() therefore leaves the commands off even if
    // a row becomes current.
    m_emptyListState = true;
    setEnabling({});
}

void MainWindow::selectionChanged()
{
    m_emptyListState = m_boards->rowCount() == 0;
    setEnabling(EnablingForSelection(currentRow(), m_boards->rowCount()));
}

void MainWindow::currentChanged()
{
    // Moving the focus item alone (Ctrl+arrows) changes what ↑ and ↓ can do.
    if (!m_emptyListState)
        setEnabling(EnablingForSelection(currentRow(), m_boards->rowCount()));
}

void MainWindow::selectOnly(int row)
{
    m_list->selectionModel()->setCurrentIndex(m_boards->index(row), QItemSelectionModel::ClearAndSelect);
    selectionChanged();
}

int MainWindow::currentRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QList<int> MainWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MainWindow::renameRow(int row, const QString &) { m_boards->renamed(row); }

void MainWindow::makeCurrent(int row) { selectOnly(row); }

void MainWindow::appendRow(const QString &) // the board is in the store by now
{
    m_boards->appended();
    selectOnly(m_boards->rowCount() - 1);
}

void MainWindow::removeLastRow()
{
    {
        const QSignalBlocker blocker(m_list->selectionModel());
        m_boards->removedLast();
    }
    if (m_boards->rowCount() == 0)
        enterEmptyListState();
    else
        selectionChanged();
}

bool MainWindow::oneBoardChosen()
{
    switch (ChooseSettingsChange(int(selectedRows().size()))) {
    case SettingsChangeChoice::NoneSelected:
        m_context.prompts.showMessage(this, QString::fromUtf8(NoBoardSelectedMessage));
        return false;
    case SettingsChangeChoice::SeveralSelected:
        m_context.prompts.showMessage(this, QString::fromUtf8(SelectOneBoardMessage));
        return false;
    case SettingsChangeChoice::Open:
        break;
    }
    return true;
}

void MainWindow::changeSettings()
{
    if (!oneBoardChosen())
        return;
    // Set before each opening, because RunNewRegistration() sets the same flag to true for a board
    // just added.
    m_context.state.NewRegistrationMode = false;
    BbsSettingDialog dialog(m_context, this);
    dialog.exec();
}

void MainWindow::deleteBoards()
{
    if (!m_context.prompts.askOkCancel(
            this, QString::fromUtf8(DeleteQuestion), QString::fromUtf8(DeleteCaption)))
        return;
    const int remembered = currentRow();
    RemoveBoards(m_context.stores.bbsList, selectedRows());
    fillList();
    const int row = RowAfterDelete(remembered, m_boards->rowCount());
    if (row < 0)
        enterEmptyListState();
    else
        selectOnly(row);
    if (const IoStatus status = m_context.files.writeBbsList(); !status)
        m_context.prompts.showMessage(this, status.message);
}

void MainWindow::moveUp() { moveCurrent(MoveBoardUp); }

void MainWindow::moveDown() { moveCurrent(MoveBoardDown); }

void MainWindow::moveCurrent(int (*moveBoard)(BbsList &, int))
{
    // Nothing is written: bbs.lst follows at its next write.
    const int row = moveBoard(m_context.stores.bbsList, currentRow());
    if (row < 0)
        return;
    fillList();
    selectOnly(row);
}

void MainWindow::newRegistration() { RunNewRegistration(m_context, this); }

void MainWindow::environmentSettings()
{
    EnvironmentSettingDialog dialog(m_context, this);
    dialog.exec();
}

void MainWindow::bind()
{
    if (m_binding)
        return;
    QList<qsizetype> positions;
    for (const int row : selectedRows())
        positions << row + 1;

    m_binding = true;
    m_bindLog.reset();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_focusBeforeBind = focusWidget();
    // Nothing but 中止 can be used while the bind reads the boards: the list and every command
    // that changes them or ends the program are grey, and so is every menu item.
    m_greyedForBind.grey({ m_list, m_bind, m_setting, m_up, m_down, m_delete, m_new, m_exit }, menuBar());
    m_progress->reset(); // empty until the bind sets its range
    m_progress->show();
    m_cancelBind->setEnabled(true);
    m_cancelBind->show();
    m_cancelBind->setFocus(); // so that Space and Enter reach it as well
    m_bindRunner->start(m_context.stores, m_context.files.programDirectory(), positions);
}

void MainWindow::cancelBind()
{
    if (!m_binding || !m_cancelBind->isVisible())
        return;
    m_bindRunner->cancel();
    m_cancelBind->setEnabled(false); // taken: the bind stops at its next safe point
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_binding && event->key() == Qt::Key_Escape) {
        cancelBind();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The label and the menu both take Alt+L, which would leave the key to neither: whichever
    // of them is given it, the list comes first, and the menu once the list has the focus.
    if (event->type() == QEvent::Shortcut && (watched == m_listLabel || watched == menuBar())
        && static_cast<QShortcutEvent *>(event)->key() == QKeySequence(Qt::ALT | Qt::Key_L)) {
        reachListOrMenu();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (m_delete->isEnabled()) // as the button: its question first
                deleteBoards();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::reachListOrMenu()
{
    if (m_binding)
        return;
    if (!m_list->hasFocus())
        m_list->setFocus(Qt::ShortcutFocusReason);
    else
        menuBar()->setActiveAction(m_listMenu->menuAction());
}

void MainWindow::bindEnded(const BindCommandResult &result)
{
    // The bar stands at its end while the log is shown, with the pointer back to normal.
    QApplication::restoreOverrideCursor();
    m_cancelBind->hide();
    if (m_bindLog && !m_quitting)
        showResultLog(false, *m_bindLog);
    m_bindLog.reset();
    m_progress->hide();
    m_greyedForBind.giveBack();
    if (m_focusBeforeBind)
        m_focusBeforeBind->setFocus();
    m_binding = false;
    if (!m_quitting)
        reportBindOutcome(result);
    emit bindFinished();
}

void MainWindow::reportBindOutcome(const BindCommandResult &result)
{
    // Without the lock its message is the whole outcome. With it, the command error and the
    // failure to save the log are checked separately, and both can be reported for one bind.
    if (result.lock != BindLockStatus::Held) {
        m_context.prompts.showMessage(this, result.lockMessage);
        return;
    }
    if (result.commandError)
        m_context.prompts.showMessage(this,
            u"結合操作中に予期せぬエラーが発生しました。\r\n"
            "処理を強制的に中断しました。"_s);
    if (!result.log)
        m_context.prompts.showMessage(
            this, u"結合操作ログを保存できませんでした。\r\n"_s + result.log.message);
}

void MainWindow::showResultLog(bool fromMenu, const QString &resultLog)
{
    ResultLogWindow window(
        ResultLogWindowText(fromMenu, resultLog, m_context.files.programDirectory()), this, m_logWindowSize);
    window.exec();
    m_logWindowSize = window.size();
}

void MainWindow::showStoredLog() { showResultLog(true, QString()); }

void MainWindow::showManual()
{
    const QString path
        = FindManual(m_context.files.programDirectory(), QCoreApplication::applicationDirPath());
    if (path.isEmpty()) {
        m_context.prompts.showMessage(
            this, QString::fromUtf8(ManualMissingMessage), MessageIcon::Exclamation);
        return;
    }
    m_context.prompts.openInViewer(this, path, [this, path] {
        m_context.prompts.showMessage(this, ManualNotOpenedMessage(path), MessageIcon::Exclamation);
    });
}

void MainWindow::openOutputFile() { openBoardFile(BoardFileKind::OutputFile); }

void MainWindow::openInputFolder() { openBoardFile(BoardFileKind::InputFolder); }

void MainWindow::openBoardFile(BoardFileKind kind)
{
    // One board, as for the settings change.
    if (!oneBoardChosen())
        return;
    const qsizetype position = currentRow() + 1;
    if (position < 1 || position > m_context.stores.bbsList.count())
        return;
    const BoardFileToOpen choice = ChooseBoardFileToOpen(m_context.stores.bbsList.at(position), kind);
    if (choice.refusal)
        m_context.prompts.showMessage(this, *choice.refusal);
    else
        m_context.prompts.openInViewer(this, choice.path,
            [this, path = choice.path] { m_context.prompts.showMessage(this, OpenFailedMessage(path)); });
}

// The one test behind all three drag handlers, so that the pointer's feedback and the drop itself
// agree. An empty result means that the drag is not accepted.
QStringList MainWindow::droppedFolders(const QDropEvent *event) const
{
    // Nothing is taken while a bind runs or a dialog is open.
    if (m_binding || QApplication::activeModalWidget() || !event->mimeData()->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        // Links to web addresses are passed over, and a mixed drop keeps its local paths.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return FoldersOfDroppedPaths(paths);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends the later move and drop events only to a widget that has accepted the enter event.
    if (!droppedFolders(event).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    // Tested again on each move, as a dialog may have opened since the drag entered.
    if (!droppedFolders(event).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    // Taken out of the event now and later copied into the timer's callback, because the event
    // does not outlive this handler.
    const QStringList folders = droppedFolders(event);
    if (folders.isEmpty())
        return;
    event->acceptProposedAction();
    // The file manager waits for the drop to end: the dialogs open after it.
    QTimer::singleShot(0, this, [this, folders] { registerDroppedFolders(folders); });
}

void MainWindow::registerDroppedFolders(const QStringList &folders)
{
    // Checked once more, since a bind or a dialog may have started between the drop and this
    // delayed call.
    if (m_binding || QApplication::activeModalWidget())
        return;
    // Just the first folder is registered, and the message says so beforehand. The list is not
    // empty here: dropEvent() returns early if it is, and first() relies on that.
    if (folders.size() > 1)
        m_context.prompts.showMessage(this, SeveralFoldersDroppedMessage(folders.first(), folders.size()));
    RunNewRegistration(m_context, this, folders.first());
}

void MainWindow::showAbout()
{
    AboutBox box(this);
    box.exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The bind reads the stores and writes the board's files: it ends before the program does.
    if (m_binding) {
        event->ignore();
        return;
    }
    // Written while the window still exists, so failures can be shown. The later aboutToQuit call
    // finds the work done.
    shutDown(true);
    event->accept();
}

void MainWindow::commitData(QSessionManager &manager)
{
    // A running bind cancels the end of the session, and nothing is written.
    if (m_binding) {
        manager.cancel();
        return;
    }
    // The session may yet be cancelled by another program, so this is not the last write.
    writeStoreFiles(manager.allowsInteraction());
    // allowsInteraction() obtains the right to talk to the user, which other programs may be
    // waiting for, so it is given back once the messages are closed.
    if (manager.allowsInteraction())
        manager.release();
}

void MainWindow::shutDown(bool interactive)
{
    // A call during a bind leaves m_shutDownDone unset, so a later call can still write the files.
    if (m_shutDownDone || m_binding)
        return;
    // Set before writing, because a failure message runs an event loop in which a second call
    // could arrive.
    m_shutDownDone = true;
    writeStoreFiles(interactive);
}

// All three writes are tried even if an earlier one fails. Without interaction the failures are
// dropped silently.
void MainWindow::writeStoreFiles(bool interactive)
{
    QList<IoStatus> statuses;
    statuses << m_context.files.writeSettings();
    statuses << m_context.files.writeBbsList();
    statuses << m_context.files.writeTypeList();
    if (interactive)
        reportFailures(statuses);
}

void MainWindow::reportFailures(const QList<IoStatus> &statuses)
{
    // Failures are gathered into one message, a line for each; if every write succeeded, no box
    // appears.
    QStringList messages;
    for (const IoStatus &status : statuses) {
        if (!status)
            messages << status.message;
    }
    if (!messages.isEmpty())
        m_context.prompts.showMessage(this, messages.join(u"\r\n"_s));
}
