#!/usr/bin/env bash
# Holds src/ to the rooms of the README's table "The code", top to bottom: a
# file includes only headers of its own room or of rooms below it. Prints the
# folder include graph; fails on an include of a room at or above its own, on
# a folder the table does not list, and on SDL outside the SDL backend and the
# programs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/src"

# The table's rows that name one folder of src/, in order: main, net, ... files.
rooms=$(sed -n '/^## The code/,/^## /p' "$root/README.md" | sed -n 's#^| `src/\([a-z_/]*\)/` |.*#\1#p')
if [ -z "$rooms" ]; then
  echo "FAIL: no rooms found in the README's table \"The code\"" >&2
  exit 1
fi
rank_of() { # a folder -> its row in the table (0 at the top), or nothing
  echo "$rooms" | awk -v room="$1" '$0 == room { print NR - 1; exit }'
}

edges=$(
  find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort | while read -r file; do
    from=$(dirname "$file")
    { grep -ho '^#include "[^"]*/[^"]*"' "$file" || true; } | sed 's/#include "//; s/"$//' | while read -r inc; do
      to=$(dirname "$inc")
      if [ "$from" != "$to" ]; then echo "$from $to $file"; fi
    done
  done | sort -u
)

echo "Folder include graph (from -> to):"
echo "$edges" | awk 'NF { key = $1 " " $2; if (!(key in seen)) { seen[key]; to[$1] = to[$1] " " $2 } }
  END { for (f in to) print "  " f " ->" to[f] }' | sort

status=0
for folder in $(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | xargs -n1 dirname | sort -u); do
  if [ -z "$(rank_of "$folder")" ]; then
    echo "FAIL: src/$folder/ is not a room of the README's table" >&2
    status=1
  fi
done
while read -r from to file; do
  [ -n "$from" ] || continue
  high=$(rank_of "$from")
  low=$(rank_of "$to")
  [ -n "$high" ] || continue
  if [ -z "$low" ]; then
    echo "FAIL: $file includes $to, which is not a room of the README's table" >&2
    status=1
  elif [ "$low" -le "$high" ]; then
    echo "FAIL: $file includes $to, which is not below $from in the README's table" >&2
    status=1
  fi
done <<<"$edges"
if sdl=$(grep -rln '#include <SDL' --include='*.cpp' --include='*.h' . | grep -v '^\./\(platform/sdl\|main\)/'); then
  echo "FAIL: SDL outside the SDL backend and the programs:" >&2
  echo "$sdl" >&2
  status=1
fi
[ $status -eq 0 ] && echo "Every room includes only rooms below it in the README's table; no SDL outside the SDL backend and the programs."
exit $status
