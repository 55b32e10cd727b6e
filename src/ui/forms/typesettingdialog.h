#pragma once

#include "appcontext.h"

#include <ui/logic/typedetectionlogic.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct Refusal;
struct TypeEntries;

// frmTypeSetting: edits one BBS type, opened from the BBS settings dialog on the type selected
// in its cboType, or on a new type it has just appended (NewTypeMode). OK and Apply keep
// that combo in step with a new or renamed type.
class TypeSettingDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypeSettingDialog)

public:
    // pages: where the board's pages are, for "ページで確認".
    TypeSettingDialog(AppContext context, QWidget *opener, QComboBox *cboType, BoardPagesSource pages = {});

    // Cancel, Esc and the close box: a new type that was never applied is removed.
    void reject() override;

    // Checks and stores; true when nothing was refused.
    bool apply();
    // Whether O K or an Apply stored the entries. A new type then stays in the list and in the
    // combo, whichever way the dialog was closed afterwards.
    bool stored() const { return m_stored; }
    void foldTypedBoxes();

    // A name for a new type, in the name box only: the record keeps its empty name until O K
    // or Apply, which then lists the type as for any new one.
    void proposeName(const QString &name);

private:
    void buildControls();
    void buildDivisionFrame();
    void buildKeyWordFrame();
    void buildTimeControls();
    void fitWindow();
    void fill(const TypeEntries &entries);
    TypeEntries entries() const;
    QStringList keyWordItems() const;
    void setKeyWordItems(const QStringList &items);
    void refuse(const Refusal &refusal);
    void addKeyWord();
    void editKeyWord();
    void deleteKeyWord();
    // Removes the keyword at row and leaves none selected.
    void takeKeyWord(int row);
    void ok();
    void checkWithPages();

    AppContext m_context;
    QComboBox *m_cboType;
    BoardPagesSource m_pages;
    qsizetype m_position = 0;
    bool m_closed = false;
    bool m_stored = false;

    QLineEdit *m_typeName = nullptr;
    QGroupBox *m_divisionFrame = nullptr;
    QPlainTextEdit *m_divisions[3] = {};
    QGroupBox *m_keyWordFrame = nullptr;
    QPlainTextEdit *m_keyWord = nullptr;
    QListWidget *m_keyWords = nullptr;
    QCheckBox *m_blockquote = nullptr;
    QPlainTextEdit *m_timeKeyWord = nullptr;
    QGroupBox *m_timeFrame = nullptr;
    QRadioButton *m_timeBefore = nullptr;
    QRadioButton *m_timeAfter = nullptr;
    QPlainTextEdit *m_comment = nullptr;
};
