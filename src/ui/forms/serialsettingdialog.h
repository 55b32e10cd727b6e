#pragma once

#include "appcontext.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
struct SerialEntries;

// frmSerialSetting: the serial file rules of the main list's current board. What it applies
// also becomes the common serial settings and reaches every board that follows them. It
// changes records in memory only; the files follow at their next write.
class SerialSettingDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SerialSettingDialog)

public:
    SerialSettingDialog(AppContext context, QWidget *opener);

    // Checks and stores; true when nothing was refused.
    bool apply();

private:
    QWidget *buildSizeFrame();
    QWidget *buildNameRuleFrame(int frame, const QStringList &captions, const QStringList &examples);
    QLayout *buildButtons();
    void fill(const SerialEntries &entries);
    SerialEntries entries() const;
    void showRule(int rule);
    void ok();

    AppContext m_context;
    qsizetype m_position = 0;
    QButtonGroup *m_makeRule = nullptr;
    QButtonGroup *m_nameRule[2] = {};
    QLineEdit *m_serialArticleSize = nullptr;
    QLineEdit *m_outputArticleSize = nullptr;
    QLineEdit *m_serialByteSize = nullptr;
    QLineEdit *m_outputByteSize = nullptr;
};
