#pragma once

#include "appcontext.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct BbsSettingEntries;
struct BoardPagesSource;
struct BoardTypeCheck;
struct TypeJudgement;

// frmBbsSetting: the settings of the board that stands for the main list's current item.
// OK and Apply check and store the entries and write bbs.lst; Cancel, Esc and the close box
// give up a new registration that no Apply has stored.
class BbsSettingDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BbsSettingDialog)

public:
    BbsSettingDialog(AppContext context, QWidget *opener);

    // The type choice, which the BBS type dialog extends or renames (objectName "cboType").
    QComboBox *typeCombo() const { return m_type; }

    void reject() override;

    // The line under the type box, from a check made before the dialog opened (a new
    // registration's), or that the check was stopped (null).
    void showDetection(const BoardTypeCheck *check);

private:
    // The buttons only the building holds.
    struct Buttons
    {
        QPushButton *typeSetting = nullptr;
        QPushButton *typeDelete = nullptr;
        QPushButton *typeNew = nullptr;
        QPushButton *detectType = nullptr;
        QPushButton *browseDirectory = nullptr;
        QPushButton *browseFile = nullptr;
        QPushButton *ok = nullptr;
        QPushButton *cancel = nullptr;
        QPushButton *apply = nullptr;
    };
    void buildControls();
    Buttons makeControls();
    void layOut(const Buttons &b);
    void connectControls(const Buttons &b);
    void fill();
    BbsSettingEntries entries() const;
    // Checks and stores; false when a check refused or bbs.lst could not be written.
    bool store();
    void ok();
    void apply();
    void typeSetting();
    void typeNew();
    void typeDelete();
    void browseDirectory();
    void browseFile();
    // The title check again, in the encoding just chosen.
    void pageEncodingChosen();

    // The hand-over to the BBS type dialog, on the selected type or (newType) on a new one.
    void openTypeDialog(bool newType);
    // "ページから判定": the type that cuts the board's pages, or one worked out from them. The
    // pages are read and cut off the window's thread; judged takes the outcome.
    void detectType();
    void judged(const BoardPagesSource &source, const TypeJudgement &judgement);
    // The type check again on the pages as the boxes now name them; Choose selects the type that
    // cuts them.
    enum class DetectionUse { TellOnly, Choose };
    void judgeAgain(DetectionUse use);
    void showCheck(const BoardTypeCheck &check, DetectionUse use);
    BoardPagesSource pagesSource() const;
    // The hand-over to the serial file settings dialog for this board.
    void openSerialDialog();

    AppContext m_context;
    qsizetype m_position = 0; // the board's BbsList position, taken at opening
    QLineEdit *m_name = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_encoding = nullptr; // each entry's data: the value PageEncoding takes
    QLabel *m_typeDetection = nullptr; // our line under the type box
    QLineEdit *m_inputDir = nullptr;
    QLineEdit *m_outputFile = nullptr;
    QCheckBox *m_serial = nullptr;
    QPushButton *m_serialButton = nullptr;
    QPlainTextEdit *m_comment = nullptr;
};
