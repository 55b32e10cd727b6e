#pragma once

#include "appcontext.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
struct EnvironmentEntries;

// frmEnvironmentSetting: the environment settings, written to varnoke.ini on OK and Apply.
class EnvironmentSettingDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnvironmentSettingDialog)

public:
    EnvironmentSettingDialog(AppContext context, QWidget *opener);

    // Checks and stores, then writes varnoke.ini; true when nothing was refused.
    bool apply();

private:
    void fill(const EnvironmentEntries &entries);
    EnvironmentEntries entries() const;
    void browse();
    void ok();

    AppContext m_context;
    QCheckBox *m_saveWindowPosition = nullptr;
    QCheckBox *m_showBindLog = nullptr;
    QLineEdit *m_logHistory = nullptr;
    QCheckBox *m_autoDelete = nullptr;
    QLineEdit *m_defaultDirectory = nullptr;
};
