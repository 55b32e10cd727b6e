#pragma once

#include "dialogstate.h"
#include "refusal.h"
#include "storefiles.h"

#include <model/records.h>

#include <QString>
#include <QStringList>

#include <optional>

// The BBS type dialog's checks and stores, free of widgets. Texts travel in the boxes' form
// (LF between lines); the records keep CR LF.

// What the dialog's controls hold.
struct TypeEntries
{
    QString typeName;
    QStringList divisions; // txtArticleDivision_0.._2
    QStringList keyWords; // the items of lstArticleKeyWord, in order
    bool blockquote = true;
    QString timeKeyWord;
    bool timeAfterBody = false; // optTimePosition_1
    QString comment;

    bool operator==(const TypeEntries &) const = default;
};

// The record as the controls show it; missing division entries show as empty boxes.
TypeEntries TypeEntriesFromRecord(const BbsTypeRecord &type);
// The other way: the type as the boxes hold it (line breaks as CR LF), nothing stored.
BbsTypeRecord TypeFromEntries(const TypeEntries &entries);

// 新規登録: a blank type at the end of the list, for the dialog to fill in (NewTypeMode).
void AppendNewType(BbsTypeList &types);

// The record the dialog edits: the last one for a new type, else the selected combo entry's.
qsizetype EditedTypePosition(bool newTypeMode, int comboIndex, qsizetype typeCount);

// The first refusal of OK and Apply, or nullopt when the entries may be stored.
std::optional<Refusal> CheckTypeEntries(
    const TypeEntries &entries, const BbsTypeList &types, qsizetype editedPosition);

// The keyword buttons. Each returns the message to show, or nullopt when it did its work.
std::optional<QString> AddKeyWord(QStringList &items, QString &entryBox);
std::optional<QString> EditKeyWord(QStringList &items, int selectedRow, QString &entryBox);
inline constexpr auto DeleteKeyWordQuestion = "選択されている項目を削除してよろしいですか？";
// Whether a row is selected for 削 除: the message when none is, else nullopt.
std::optional<QString> CheckKeyWordSelectedForDelete(int selectedRow);

// What Apply did that the opener's cboType must follow, and what could not be written.
struct TypeApplyResult
{
    bool addToCombo = false; // a new type: its name becomes the last entry, selected
    bool renameInCombo = false; // an existing type renamed: the selected entry takes the name
    QString newName;
    QStringList failures; // messages of files that could not be read or written
};

// Stores the checked entries in the record at editedPosition, carries a new name to every
// board that used the old one (in memory and in bbs.lst), ends NewTypeMode and writes
// type.lst. A file that fails is reported in failures; what was stored stays stored.
TypeApplyResult ApplyTypeEntries(const TypeEntries &entries, qsizetype editedPosition, Stores &stores,
    StoreFiles &files, DialogState &state);

// The BbsType lines of bbs.lst that name oldName take newName; nothing else in the file
// changes. The result is written back followed by one CR LF, a blank line that the list
// reader skips.
IoStatus RenameTypeInBbsListFile(const StoreFiles &files, const QString &oldName, const QString &newName);

// Cancel: a new type that was never applied leaves the list again.
void CancelTypeDialog(BbsTypeList &types, const DialogState &state);
