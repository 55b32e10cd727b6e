#pragma once

#include "appcontext.h"

#include <QDialog>

class QLineEdit;
struct TitleScan;

// frmNew: names the directory of a board's saved pages and scans it for their titles. The
// chosen title becomes a new board at the end of BbsList and of the main list.
class NewRegistrationDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewRegistrationDialog)

public:
    NewRegistrationDialog(AppContext context, QWidget *opener);

    // Puts the directory in the box and scans it once the dialog shows, as O K would.
    void scanOnOpening(const QString &directory);

private:
    void browse();
    void scan();
    void scanned(const TitleScan &result);

    AppContext m_context;
    QLineEdit *m_directory;
};

// The main window's new-registration command: frmNew, the title list, then the BBS settings
// dialog in new-registration mode on the new board. With a directory (one dropped on the main
// window) frmNew scans it at once.
void RunNewRegistration(AppContext context, QWidget *mainWindow, const QString &directory = QString());
