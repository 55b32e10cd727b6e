/*
 * Works out which list commands apply and carries out deletes and moves on the BbsList. The move
 * functions return the row to select themselves; after RemoveBoards, RowAfterDelete works it out
 * from the new row count.
 */
#include "mainlistlogic.h"

#include <algorithm>

ListCommandEnabling EnablingForSelection(int currentRow, int rowCount)
{
    if (rowCount <= 0)
        return {};
    ListCommandEnabling e;
    e.bind = e.setting = e.remove = true;
    e.up = currentRow != 0;
    e.down = currentRow != rowCount - 1;
    return e;
}

SettingsChangeChoice ChooseSettingsChange(int selectedCount)
{
    if (selectedCount == 1)
        return SettingsChangeChoice::Open;
    return selectedCount == 0 ? SettingsChangeChoice::NoneSelected : SettingsChangeChoice::SeveralSelected;
}

void RemoveBoards(BbsList &list, QList<int> selectedRows)
{
    // Working from the last row up keeps a removal from shifting the rows still to come. A row
    // listed twice would take its neighbour as well, so duplicates go first.
    std::sort(selectedRows.begin(), selectedRows.end(), std::greater<>());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    for (const int row : std::as_const(selectedRows)) {
        if (row >= 0 && row < list.count())
            list.removeAt(row + 1);
    }
}

int RowAfterDelete(int rememberedRow, int rowCount)
{
    if (rowCount <= 0)
        return -1;
    if (rememberedRow >= 0 && rememberedRow < rowCount)
        return rememberedRow;
    return rowCount - 1;
}

int MoveBoardUp(BbsList &list, int currentRow)
{
    if (currentRow < 1 || currentRow >= list.count())
        return -1;
    // Row 2 is board 3: it changes places with board 2 and then stands at row 1.
    list.swap(currentRow, currentRow + 1);
    return currentRow - 1;
}

int MoveBoardDown(BbsList &list, int currentRow)
{
    if (currentRow < 0 || currentRow + 1 >= list.count())
        return -1;
    list.swap(currentRow + 1, currentRow + 2);
    return currentRow + 1;
}

QString ManualNotOpenedMessage(const QString &path)
{
    using namespace Qt::Literals::StringLiterals;
    return u"取扱説明書ファイル ( %1 ) を開けませんでした。\r\n"
           "テキストファイルを表示するプログラムが見つかりません。"_s.arg(path);
}
