#include "boardfiles.h"

#include <bind/texthelpers.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

QStringList FoldersOfDroppedPaths(const QStringList &paths)
{
    QStringList folders;
    for (const QString &dropped : paths) {
        if (dropped.isEmpty())
            continue;
        const QString path = QDir::cleanPath(dropped); // a folder's URL may end in "/"
        const QString folder = QFileInfo(path).isDir() ? path : ParentDirectoryOrRoot(path);
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString SeveralFoldersDroppedMessage(const QString &first, qsizetype count)
{
    return u"%1 個のフォルダがドロップされました。最初のフォルダを登録します。\r\n\r\n%2"_s.arg(count).arg(
        first);
}
