#!/usr/bin/env bash
# Prints the include graph between the folders of src/ and fails on a cycle,
# on an arrow from game or platform code into a backend or into the network
# layer (which sits beside the programs), or on SDL outside the SDL backend
# and the programs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src"

folder_of() { # a source or include path -> its folder: turns, platform, platform/sdl ...
  case $1 in
    platform/sdl/* | platform/headless/* | platform/web/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "${1%%/*}" ;;
  esac
}

edges=$(
  find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort | while read -r file; do
    from=$(folder_of "$file")
    { grep -ho '^#include "[^"]*/[^"]*"' "$file" || true; } | sed 's/#include "//; s/"$//' | while read -r inc; do
      to=$(folder_of "$inc")
      if [ "$from" != "$to" ]; then echo "$from $to"; fi
    done
  done | sort -u
)

echo "Folder include graph (from -> to):"
echo "$edges" | awk '{ to[$1] = to[$1] " " $2 } END { for (f in to) print "  " f " ->" to[f] }' | sort

status=0
if ! echo "$edges" | tsort >/dev/null 2>/tmp/layers.$$; then
  echo "FAIL: the folders form a cycle:" >&2
  cat /tmp/layers.$$ >&2
  status=1
fi
rm -f /tmp/layers.$$
while read -r from to; do
  if [ "$to" = net ] && [ "$from" != main ]; then
    echo "FAIL: $from includes the network layer" >&2
    status=1
  fi
  case $from in main | platform/sdl | platform/headless | platform/web) continue ;; esac
  case $to in platform/sdl | platform/headless | platform/web)
    echo "FAIL: $from includes the backend $to" >&2
    status=1
    ;;
  esac
done <<<"$edges"
if sdl=$(grep -rln '#include <SDL' --include='*.cpp' --include='*.h' . | grep -v '^\./\(platform/sdl\|main\)/'); then
  echo "FAIL: SDL outside the SDL backend and the programs:" >&2
  echo "$sdl" >&2
  status=1
fi
[ $status -eq 0 ] && echo "No cycle; no game or platform folder includes a backend, the network layer or SDL."
exit $status
