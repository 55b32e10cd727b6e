#pragma once

#include <QString>

#include <optional>

// What tells one state of a file from another: which file it is (device and inode where the
// system has them), its length, and when its bytes and its metadata last changed (nanoseconds
// where the system keeps them). A file saved again under the same name, in place or renamed
// into place, differs in one of them.
struct FileIdentity
{
    qint64 device = -1;
    qint64 inode = -1;
    qint64 size = -1;
    qint64 modified = -1;
    qint64 changed = -1; // where there is no inode, the creation time

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The identity of the regular file at path (a link followed); nullopt when there is none.
std::optional<FileIdentity> IdentityOfFile(const QString &path);
