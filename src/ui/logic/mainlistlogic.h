#pragma once

#include <model/records.h>

#include <QList>
#include <QString>

// The main window's list commands as plain operations on BbsList. Rows count from 0 (list
// item i is board i + 1); -1 means none.

inline constexpr auto NoBoardSelectedMessage = "「登録されている BBS」で項目を選択してください";
inline constexpr auto SelectOneBoardMessage = "項目は一つだけ選択してください。";
inline constexpr auto DeleteQuestion = "選択した項目をリストから削除してよろしいですか？";
inline constexpr auto DeleteCaption = "リストからの削除";
inline constexpr QLatin1StringView ManualFileName { "varnoke.txt" };
inline constexpr auto EmptyListHint = "まだ BBS が登録されていません。\n"
                                      "［新規登録］で、保存したページのあるディレクトリを指定してください"
                                      "（ディレクトリをこのウィンドウにドロップしても登録できます）。";
inline constexpr auto ManualMissingMessage = "取扱説明書ファイル ( varnoke.txt ) が見つかりません。";

// Which list commands are on. The empty-list state has all of them off.
struct ListCommandEnabling
{
    bool bind = false; // cmdBind and its menu item
    bool setting = false; // cmdBbsSetting and its menu item
    bool remove = false; // cmdDelete and its menu item
    bool up = false;
    bool down = false;
    bool operator==(const ListCommandEnabling &) const = default;
};

// After any change of the selection: the selection count plays no part, only where the
// current item stands.
ListCommandEnabling EnablingForSelection(int currentRow, int rowCount);

enum class SettingsChangeChoice { Open, NoneSelected, SeveralSelected };
SettingsChangeChoice ChooseSettingsChange(int selectedCount);

// Removes exactly the boards at the selected rows; the others keep their order. (Marking by
// an emptied name would also drop a board whose name was already empty.)
void RemoveBoards(BbsList &list, QList<int> selectedRows);

// The row selected after a delete: the remembered row if it still exists, else the new last
// row, or -1 when the list is empty.
int RowAfterDelete(int rememberedRow, int rowCount);

// ↑ and ↓ on the current row; the new row of the moved board, or -1 when it cannot move.
int MoveBoardUp(BbsList &list, int currentRow);
int MoveBoardDown(BbsList &list, int currentRow);

// The manual exists but the desktop has no program that shows it.
QString ManualNotOpenedMessage(const QString &path);
