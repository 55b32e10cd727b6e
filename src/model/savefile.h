#pragma once

#include "iostatus.h"

#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes through QSaveFile: on any failure the previous file stays
// whole, the code is CannotWrite and the message names the file and says why. Only a regular file
// (or a link to one) is replaced; anything else at path is refused untouched.
IoStatus WriteFileAtomically(const QString &path, const QByteArray &bytes);
