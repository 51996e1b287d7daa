#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a folder that layers.txt does not put
# below the file's own folder (directly or through the folders it calls), or when a
# folder is missing from layers.txt. Run from anywhere; prints each offending include.
#   src/layers-check.sh
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)

# The folders each folder may include: itself and everything below it.
declare -A allowed
while IFS= read -r line; do
  [[ $line =~ ^([a-z0-9_]+):(.*)$ ]] || continue
  allowed[${BASH_REMATCH[1]}]="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
done <"$src/layers.txt"
changed=1
while [ $changed = 1 ]; do  # the transitive closure
  changed=0
  for folder in "${!allowed[@]}"; do
    set=" ${allowed[$folder]} "
    for dep in ${allowed[$folder]}; do
      for below in ${allowed[$dep]:-}; do
        if [[ $set != *" $below "* ]]; then set+="$below "; changed=1; fi
      done
    done
    allowed[$folder]=$set
  done
done

# The stand-in lives in platform/ but is a layer of its own; the entry points stand above all.
layer_of() {  # path relative to src/
  case $1 in
    platform/main_*) echo program ;;
    platform/saver*) echo saver ;;
    *) echo "${1%%/*}" ;;
  esac
}

status=0
cd "$src"
for file in */*.h */*.cpp; do
  owner=$(layer_of "$file")
  [ "$owner" = program ] && continue
  if [ -z "${allowed[$owner]:-}" ]; then
    echo "$file: folder \"$owner\" is not in layers.txt"
    status=1
    continue
  fi
  while IFS=: read -r number header; do
    target=$(layer_of "$header")
    if [[ " ${allowed[$owner]} " != *" $target "* ]]; then
      echo "$file:$number: includes $header, but $target is not below $owner"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]*/' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done
[ $status = 0 ] && echo "layers: every include points down"
exit $status
