#pragma once

#include <QIODevice>
#include <QStringList>

// `varnoke-cli bind [--home DIR] (--all | NAME...)`; args are those after "bind".
int RunCliBind(const QStringList &args, QIODevice &out, QIODevice &err);
