#pragma once

#include <QIODevice>
#include <QStringList>

// varnoke-cli guess-type DIR [--title TITLE] [--encoding NAME] [--home DIR]: which registered type cuts the
// pages in DIR (with TITLE, only the pages of that title) and, when none does, a type worked out from them,
// printed as a type.lst section. args excludes the command word. Returns 0 when a type fits or was worked
// out, 1 when neither, 2 for a usage error.
int RunCliGuessType(const QStringList &args, QIODevice &out, QIODevice &err);
