#!/usr/bin/env bash
# Checks that every file of src/<module> includes only headers of the modules
# its CMake target may see: the module itself and those it declares (with
# theirs). The compiler enforces this for what it compiles; this check also
# covers headers that no source of their own module happens to include.
#
# Usage: check_layers.sh SRC_DIR LAYERS_DIR
# LAYERS_DIR holds <module>.txt files, one include root per line, written by
# the build (each root ends in /include/<module>).
set -euo pipefail
src=$1
layers=$2
failed=0
for list in "$layers"/*.txt; do
  module=$(basename "$list" .txt)
  allowed=" $(sed -n 's|.*/include/\([a-z_]*\)$|\1|p' "$list" | tr '\n' ' ')"
  for file in "$src/$module"/*.h "$src/$module"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      target=${included%%/*}
      [ -d "$src/$target" ] || continue
      if [[ "$allowed " != *" $target "* ]]; then
        echo "${file#"$src"/} includes $included, but $module does not depend on $target"
        failed=1
      fi
    done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*/[^"]*\)".*|\1|p' "$file")
  done
done
if [ "$failed" -eq 0 ]; then echo "every include follows the module layers"; fi
exit "$failed"
