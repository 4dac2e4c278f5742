#!/usr/bin/env bash
# Checks that the includes of src/ point one way: each folder may include only the folders
# listed for it (headers of a library linked PRIVATE only from its sources, not its headers).
#   tools/check-layers.sh [SRC_DIR]
set -uo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
# folder: what its headers may include | what its sources may include in addition
rules="
util/base: util/base |
util: util util/base |
snapshot: snapshot util/base |
game: game util/base | util snapshot
core: core game util/base | snapshot
stage: stage util util/base |
controls: controls stage game util util/base |
ui: ui stage game util util/base |
screens: screens ui controls stage game util util/base |
app: app core game snapshot util util/base stage ui screens controls |
"
status=0
while IFS=: read -r folder allowed; do
  [ -n "$folder" ] || continue
  [ -d "$src/$folder" ] || continue
  headers=${allowed%%|*}
  sources="$headers ${allowed#*|}"
  while read -r file; do
    rel=${file#"$src"/}
    # Files of a deeper folder with rules of its own are checked under those.
    [ "$folder" = util ] && [[ $rel == util/base/* ]] && continue
    case $file in *.h) may=$headers ;; *) may=$sources ;; esac
    while read -r inc; do
      top=${inc%/*}
      ok=0
      for a in $may; do
        if [ "$a" = util ] && [[ $inc == util/base/* ]]; then continue; fi
        [[ $inc == "$a"/* ]] && ok=1
      done
      if [ $ok -eq 0 ]; then
        echo "$rel includes \"$inc\" (${folder} may include: $may)"
        status=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done < <(find "$src/$folder" -name '*.h' -o -name '*.cpp' | sort)
done <<< "$rules"
[ $status -eq 0 ] && echo "includes point one way"
exit $status
