/*
 * Turns a board's stored paths into something the desktop can open, and dropped paths into folders
 * to register. ChooseBoardFileToOpen fills either path or refusal, never both, so refusal must be
 * tested before path is used. The answers hold for the disk as it is at the time of the call.
 */
#include "boardfiles.h"

#include <model/pathcheck.h>
#include <model/pathhelpers.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

BoardFileToOpen ChooseBoardFileToOpen(const BbsRecord &board, BoardFileKind kind)
{
    BoardFileToOpen choice;
    if (kind == BoardFileKind::OutputFile) {
        if (board.OutputFileName.isEmpty())
            choice.refusal = u"出力ファイル名が設定されていません。"_s;
        else if (KindOfPath(board.OutputFileName) != PathKind::RegularFile)
            choice.refusal = u"出力ファイル %1 が見つかりません。"_s.arg(board.OutputFileName);
        else
            choice.path = QFileInfo(board.OutputFileName).absoluteFilePath();
        return choice;
    }
    if (board.InputDirName.isEmpty())
        choice.refusal = u"入力フォルダが設定されていません。"_s;
    else if (!QFileInfo(board.InputDirName).isDir())
        choice.refusal = u"入力フォルダ %1 が見つかりません。"_s.arg(board.InputDirName);
    else
        choice.path = QFileInfo(board.InputDirName).absoluteFilePath();
    return choice;
}

QString OpenFailedMessage(const QString &path) { return u"%1 を開けませんでした。"_s.arg(path); }

QStringList FoldersOfDroppedPaths(const QStringList &paths)
{
    QStringList folders;
    for (const QString &dropped : paths) {
        if (dropped.isEmpty())
            continue;
        // Cleaning also lets equal folders compare equal: "/a/logs/" and "/a/logs/1.html" both
        // lead to "/a/logs", which is listed once.
        const QString path = QDir::cleanPath(dropped); // a folder's URL may end in "/"
        const QString folder = QFileInfo(path).isDir() ? path : ParentDirectoryOrRoot(path);
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString SeveralFoldersDroppedMessage(const QString &first, qsizetype count)
{
    // The path goes in last, so that a "%1" or "%2" within a folder's name is not taken for a
    // place marker.
    return u"%1 個のフォルダがドロップされました。最初のフォルダを登録します。\r\n\r\n%2"_s.arg(count).arg(
        first);
}
