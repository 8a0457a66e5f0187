#!/usr/bin/env bash
# Checks that every file of src/<module> includes only headers of the modules
# its CMake target may see: the module itself and those it declares (with
# theirs), always by module name ("qwk/message_header.h"), never by a path
# that climbs out of the module ("../ui/status_line.h"), which would get past
# the include roots. The build runs it for each module before compiling it,
# so it also covers headers that no source of their own module includes.
#
# Usage: check_layers.sh SRC_DIR LAYERS_DIR [MODULE]
# LAYERS_DIR holds <module>.txt files, one include root per line, written by
# the build (each root ends in /include/<module>). Without MODULE every
# module is checked.
set -euo pipefail
src=$1
layers=$2
only=${3:-}
failed=0
for list in "$layers"/*.txt; do
  module=$(basename "$list" .txt)
  if [ -n "$only" ] && [ "$module" != "$only" ]; then continue; fi
  allowed=" $(sed -n 's|.*/include/\([a-z_]*\)$|\1|p' "$list" | tr '\n' ' ')"
  for file in "$src/$module"/*.h "$src/$module"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      if [[ "$included" == *..* ]]; then
        echo "${file#"$src"/} includes \"$included\": name the module instead of climbing out of $module (it may see:${allowed% })"
        failed=1
        continue
      fi
      [[ "$included" == */* ]] || continue
      target=${included%%/*}
      [ -d "$src/$target" ] || continue
      if [[ "$allowed " != *" $target "* ]]; then
        echo "${file#"$src"/} includes $included, but $module may not see $target (it may see:${allowed% })"
        failed=1
      fi
    done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*|\1|p' "$file")
  done
done
if [ "$failed" -eq 0 ] && [ -z "$only" ]; then echo "every include follows the module layers"; fi
exit "$failed"
