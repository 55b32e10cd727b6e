#pragma once

#include "appcontext.h"
#include "mainlist.h"

#include <model/iostatus.h>
#include <ui/widgets/greyedcontrols.h>

#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QSize>

#include <optional>

enum class BoardFileKind;
class QAction;
class QLabel;
class QListView;
class BoardListModel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSessionManager;
class BindRunner;
struct BindCommandResult;
struct ListCommandEnabling;

// frmMain: the list of registered boards and every command. Closing it ends the program.
class MainWindow final : public QMainWindow, public MainList
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(AppContext context, QWidget *parent = nullptr);

    // Creates the missing program files, loads the stores, places the window and fills the
    // list. Call once, before show().
    void startUp();

    // The window's top-left corner in twips, as varnoke.ini stores it.
    QPointF positionTwips() const;

    // From the press of 結合 until the log window it opens is closed; meanwhile everything but
    // 中止 is grey.
    bool isBinding() const { return m_binding; }

    // MainList
    QWidget *mainWindow() override { return this; }
    int currentRow() const override;
    void renameRow(int row, const QString &name) override;
    void makeCurrent(int row) override;
    void appendRow(const QString &name) override;
    void removeLastRow() override;

signals:
    // A bind started from the window is over, and what it showed has been closed.
    void bindFinished();

public slots:
    void bind();
    void changeSettings();
    void deleteBoards();
    void moveUp();
    void moveDown();
    void newRegistration();
    void showStoredLog();
    void environmentSettings();
    void showManual();
    void showAbout();
    void openOutputFile();
    void openInputFolder();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Esc stops a running bind, as 中止 does.
    void keyPressEvent(QKeyEvent *event) override;
    // Alt+L, which the list's label and the list menu share, and Delete on the list.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Folders and saved pages dropped from the file manager start a new registration.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildControls();
    void makeControls(QWidget *central);
    void layOut(QWidget *central);
    void connectControls();
    void buildMenus();
    void place();
    void fillList();
    void selectOnly(int row);
    QList<int> selectedRows() const; // in list order
    // Exactly one board selected; else the user is told why nothing happens.
    bool oneBoardChosen();
    void moveCurrent(int (*move)(BbsList &, int));
    void setEnabling(const ListCommandEnabling &enabling);
    void enterEmptyListState();
    void selectionChanged();
    void currentChanged();
    // The log window, on the bind's result log or (fromMenu) the stored log, at its last size.
    void showResultLog(bool fromMenu, const QString &resultLog);
    void cancelBind();
    void reachListOrMenu();
    void bindEnded(const BindCommandResult &result);
    void reportBindOutcome(const BindCommandResult &result);
    // Writes varnoke.ini, bbs.lst and type.lst in this order, once; failures are told in
    // one message when the user can still be asked.
    void shutDown(bool interactive);
    void writeStoreFiles(bool interactive);
    void commitData(QSessionManager &manager);
    void openBoardFile(BoardFileKind kind);
    QStringList droppedFolders(const QDropEvent *event) const;
    void registerDroppedFolders(const QStringList &folders);
    void reportFailures(const QList<IoStatus> &statuses);

    AppContext m_context;
    QLabel *m_listLabel = nullptr;
    QListView *m_list = nullptr; // a view of m_boards
    BoardListModel *m_boards = nullptr;
    QPushButton *m_bind = nullptr;
    QPushButton *m_setting = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_exit = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancelBind = nullptr; // shown while a bind runs
    QMenu *m_listMenu = nullptr;
    QAction *m_bindAction = nullptr;
    QAction *m_settingAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_openOutputAction = nullptr;
    QAction *m_openInputAction = nullptr;
    BindRunner *m_bindRunner = nullptr;
    GreyedControls m_greyedForBind;
    QPointer<QWidget> m_focusBeforeBind;
    std::optional<QString> m_bindLog; // the result log to show once the bind is over
    // The log window opens again at the size the user gave it, for as long as the program runs:
    // varnoke.ini holds a fixed set of lines that every copy of the program writes back as it
    // knows them, so the size is kept out of it, and out of any second settings file.
    QSize m_logWindowSize;
    bool m_emptyListState = true;
    bool m_binding = false;
    bool m_quitting = false; // the program ends: nothing more is shown
    bool m_shutDownDone = false;
};
