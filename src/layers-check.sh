#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a folder that layers.txt does not put
# below the file's own folder (directly or through the folders it calls), or when a
# folder is missing from layers.txt. Given the build's src/ folder, also fails when a
# folder's library (or a program's entry point) calls a function that another folder
# defines without naming that folder on its line. Run from anywhere; prints each offence.
#   src/layers-check.sh [BUILD/src]
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
build=
if [ $# -ge 1 ]; then build=$(cd "$1" && pwd); fi

# The folders each folder may include: itself and everything below it.
declare -A allowed direct
while IFS= read -r line; do
  [[ $line =~ ^([a-z0-9_]+):(.*)$ ]] || continue
  allowed[${BASH_REMATCH[1]}]="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
  direct[${BASH_REMATCH[1]}]="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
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

status=0
cd "$src"
for file in */*.h */*.cpp; do
  owner=${file%%/*}
  if [ -z "${allowed[$owner]:-}" ]; then
    echo "$file: folder \"$owner\" is not in layers.txt"
    status=1
    continue
  fi
  while IFS=: read -r number header; do
    target=${header%%/*}
    if [[ " ${allowed[$owner]} " != *" $target "* ]]; then
      echo "$file:$number: includes $header, but $target is not below $owner"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]*/' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done

# The calls: every symbol a folder's objects use and another folder's library defines
# (strongly: inline and template copies are everyone's) must come from a folder on its line.
if [ -n "$build" ]; then
  objects() {  # folder: its library, or the programs' entry-point objects
    if [ "$1" = programs ]; then
      find "$build/CMakeFiles" -path '*/programs/*.o'
    else
      echo "$build/libcontrail_$1.a"
    fi
  }
  defs=$(mktemp)
  trap 'rm -f "$defs"' EXIT
  for folder in "${!direct[@]}"; do
    [ "$folder" = programs ] && continue
    nm --defined-only "$(objects "$folder")" 2>/dev/null | awk -v f="$folder" '$2 ~ /^[TDBR]$/ {print $3, f}'
  done | sort -u >"$defs"
  for folder in "${!direct[@]}"; do
    files=$(objects "$folder")
    if [ -z "$files" ] || ! nm $files >/dev/null 2>&1; then
      echo "$folder: no objects under $build"
      status=1
      continue
    fi
    while read -r symbol target; do
      if [[ " ${direct[$folder]} " != *" $target "* ]]; then
        echo "$folder calls $target ($(echo "$symbol" | c++filt)), but layers.txt does not list it"
        status=1
      fi
    done < <(nm --undefined-only $files 2>/dev/null | awk '{print $2}' | sort -u | join - "$defs" | sort -u -k2,2)
  done
fi
[ $status = 0 ] && echo "layers: every include and call points down, as listed"
exit $status
