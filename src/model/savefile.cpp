#include "savefile.h"

#include "pathcheck.h"
#include "systemerror.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

IoStatus WriteFailure(const QString &path, const QString &reason)
{
    return IoStatus::failure(
        IoStatus::Code::CannotWrite, u"%1 を書き込めませんでした（%2）。"_s.arg(path, reason));
}

} // namespace

IoStatus WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    // QSaveFile follows a link and renames its new file onto whatever the link points at, a
    // device node included.
    if (!IsRegularOrAbsent(path))
        return WriteFailure(path, NotRegularReason(path));
    QSaveFile file(path);
    // Each step's system error is read right after it, before anything can change it.
    ClearSystemError();
    if (!file.open(QIODevice::WriteOnly))
        return WriteFailure(path, SystemErrorReason(LastSystemError()));
    ClearSystemError();
    if (!write(file) || !file.flush()) {
        // QSaveFile keeps its write error to itself (error() stays NoError): the system's code
        // tells. A writer that gave up of its own accord leaves none: the reason is unknown.
        const int error = LastSystemError();
        file.cancelWriting();
        return WriteFailure(path, SystemErrorReason(error));
    }
    // The rename onto the final name happens here; until it succeeds nothing has been written.
    ClearSystemError();
    if (!file.commit())
        return WriteFailure(path, SystemErrorReason(LastSystemError()));
    return IoStatus::success();
}

bool IsAtomicWriteTemporaryName(const QString &name, const QString &finalName)
{
    // QSaveFile's template is the name and ".XXXXXX", its six letters drawn from A-Z and a-z; a
    // name that already holds six X in a row is a template of its own, and gives other names.
    if (finalName.isEmpty() || finalName.contains(u"XXXXXX"_s)
        || name.size() != finalName.size() + AtomicWriteNameRoom || !name.startsWith(finalName)
        || name.at(finalName.size()) != u'.')
        return false;
    return std::all_of(name.cbegin() + finalName.size() + 1, name.cend(),
        [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

IoStatus RemoveFile(const QString &path)
{
    QFile file(path);
    ClearSystemError();
    if (file.remove())
        return IoStatus::success();
    const int error = LastSystemError();
    if (KindOfPath(path) == PathKind::Absent)
        return IoStatus::success();
    // The system's words for a directory ("Is a directory") say less than ours.
    const QString reason
        = KindOfPath(path) == PathKind::Directory ? NotRegularReason(path) : SystemErrorReason(error);
    return IoStatus::failure(
        IoStatus::Code::CannotRemove, u"%1 を削除できませんでした（%2）。"_s.arg(path, reason));
}

IoStatus WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    return WriteFileAtomically(path, [&](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

void StartWriteBack(QIODevice &file)
{
#ifdef Q_OS_LINUX
    auto *const device = qobject_cast<QFileDevice *>(&file);
    if (!device || !device->flush() || device->handle() < 0)
        return;
    static_cast<void>(sync_file_range(device->handle(), 0, 0, SYNC_FILE_RANGE_WRITE));
#else
    Q_UNUSED(file);
#endif
}
