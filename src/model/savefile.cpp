#include "savefile.h"

#include <QFile>
#include <QSaveFile>

IoStatus WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return IoStatus::failure(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString message = file.errorString();
        file.cancelWriting();
        return IoStatus::failure(message);
    }
    if (!file.commit())
        return IoStatus::failure(file.errorString());
    return IoStatus::success();
}

FileBytes ReadFileBytes(const QString &path)
{
    FileBytes result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = FileBytes::Error::CannotOpen;
        return result;
    }
    const qint64 length = file.size();
    if (length > 0) {
        result.bytes = file.read(length);
        if (result.bytes.size() < length) {
            result.bytes.clear();
            result.error = FileBytes::Error::ShortRead;
        }
    }
    return result;
}
