#!/usr/bin/env bash
# scripts/check-layers.sh on small trees of both layouts (the windows directly in src/ui/, and
# src/ui/forms/ beside src/ui/widgets/): each upward include planted alone must fail with its
# file and line, and the includes the map allows must pass. A QtCore-only layer takes no header of
# another Qt module.
#
#   tst_checklayers.sh CHECK_LAYERS_SCRIPT
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A tree with one header in every layer of both layouts, each including the layers below it,
# plus the includes that must stay allowed.
base="$work/base"
mkdir -p "$base"/src/{model,bind,guess,ui/logic,ui/widgets,ui/forms,cli,app,tools}
write() { mkdir -p "$(dirname "$base/src/$1")" && printf '%s\n' "${@:2}" > "$base/src/$1"; }
write model/m.h '#pragma once' '#include <QString>' '#include <QtCore/QList>' \
  '// #include <bind/b.h> in a comment is no include'
write model/version.h.in '#pragma once'
write bind/b.h '#pragma once' '#include "../model/m.h"' '#include <model/version.h>' \
  '#include <sanitizer/tsan_interface.h>'
write guess/g.h '#pragma once' '#include <bind/b.h>' '#include "../model/m.h"'
write ui/logic/l.h '#pragma once' '#include <bind/b.h>' '#include <model/m.h>' '#include <guess/g.h>'
write ui/widgets/w.h '#pragma once' '#include <ui/logic/l.h>' '#include "../logic/l.h"' \
  '#include <QtWidgets/QWidget>'
write ui/forms/f.h '#pragma once' '#include "../widgets/w.h"' '#include <ui/window.h>'
write ui/window.h '#pragma once' '#include "logic/l.h"' '#include <ui/widgets/w.h>'
write cli/c.h '#pragma once' '#include <bind/b.h>' '#include <guess/g.h>'
write app/main.cpp '#include <ui/forms/f.h>' '#include <ui/window.h>'
write tools/t.cpp '#include <model/m.h>'

if ! out=$("$check" "$base" 2>&1); then
  echo "FAIL: the allowed includes were refused:"
  echo "$out"
  failed=1
fi

# file | line appended as line 2 | what the message must hold
cases=(
  'model/m.h|#include <bind/b.h>|src/model/m.h:2: model may not include bind'
  'bind/b.h|#include "../ui/logic/l.h"|src/bind/b.h:2: bind may not include ui/logic'
  'bind/b.h|#include <ui/window.h>|src/bind/b.h:2: bind may not include ui '
  'ui/logic/l.h|#include "../window.h"|src/ui/logic/l.h:2: ui/logic may not include ui '
  'ui/logic/l.h|#include <ui/widgets/w.h>|src/ui/logic/l.h:2: ui/logic may not include ui/widgets'
  'ui/widgets/w.h|#include "../forms/f.h"|src/ui/widgets/w.h:2: ui/widgets may not include ui/forms'
  'ui/widgets/w.h|#include <ui/window.h>|src/ui/widgets/w.h:2: ui/widgets may not include ui '
  'cli/c.h|#include <ui/logic/l.h>|src/cli/c.h:2: cli may not include ui/logic'
  'bind/b.h|#include <cli/c.h>|src/bind/b.h:2: bind may not include cli'
  'bind/b.h|#include <guess/g.h>|src/bind/b.h:2: bind may not include guess'
  'guess/g.h|#include <ui/logic/l.h>|src/guess/g.h:2: guess may not include ui/logic'
  'guess/g.h|#include <cli/c.h>|src/guess/g.h:2: guess may not include cli'
  'guess/g.h|#include <QtGui/QImage>|src/guess/g.h:2: guess builds on QtCore alone'
  'tools/t.cpp|#include <bind/b.h>|src/tools/t.cpp:2: tools may not include bind'
  'ui/forms/f.h|  #  include <app/main.cpp>|src/ui/forms/f.h:2: ui/forms may not include app'
  'extra/x.cpp|#include <model/m.h>|src/extra/x.cpp: on no layer'
  'ui/logic/l.h|#include <QtWidgets/QWidget>|src/ui/logic/l.h:2: ui/logic builds on QtCore alone'
  'bind/b.h|#include <QtGui/QImage>|src/bind/b.h:2: bind builds on QtCore alone'
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line expected <<< "$c"
  n=$((n + 1))
  tree="$work/case$n"
  cp -r "$base" "$tree"
  mkdir -p "$(dirname "$tree/src/$file")"
  if [ -f "$tree/src/$file" ]; then
    sed -i "1a\\$line" "$tree/src/$file"
  else
    printf '%s\n%s\n' '#pragma once' "$line" > "$tree/src/$file"
  fi
  out=$("$check" "$tree" 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || [[ $out != *"$expected"* ]]; then
    echo "FAIL: $file with '$line': status $status, expected a message with '$expected':"
    echo "$out"
    failed=1
  fi
done

[ "$failed" -eq 0 ] && echo "tst_checklayers: the allowed tree passed, ${#cases[@]} planted includes failed"
exit "$failed"
