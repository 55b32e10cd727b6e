#pragma once

#include <model/records.h>

#include <QString>

namespace fixtures {

// A board as loading leaves it when its file gave only the name: every default applied. Written
// out here rather than taken from ApplyDefaults, which the tests check against it.
BbsRecord DefaultBoard(const QString &name);

} // namespace fixtures
