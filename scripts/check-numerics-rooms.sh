#!/bin/bash
# The rooms of numerics/ and the order they depend in: a file may include its own room's
# headers and those of the rooms before it, never one after it, and no headers include each
# other in a circle. A new room takes its place in ROOMS; a file outside any room is refused.
# Usage: check-numerics-rooms.sh [repository root]
set -u
ROOMS=(random models distributions gof engine studies)
root=${1:-$(dirname "$0")/..}
cd "$root/numerics" || exit 2

declare -A rank
for i in "${!ROOMS[@]}"; do rank[${ROOMS[$i]}]=$i; done

fail=0
for f in *.h *.cpp *.hpp; do
  [[ -e $f ]] && { echo "numerics/$f lies in no room"; fail=1; }
done
for d in */; do
  d=${d%/}
  [[ -n ${rank[$d]+x} ]] || { echo "numerics/$d/ is not in the rooms' order"; fail=1; }
done

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for f in */*.h */*.cpp; do
  room=${f%%/*}
  [[ -n ${rank[$room]+x} ]] || continue
  while read -r inc; do
    to=${inc%%/*}
    if [[ -z ${rank[$to]+x} ]]; then
      echo "numerics/$f includes numerics/$inc, which lies in no room"; fail=1
    elif (( rank[$to] > rank[$room] )); then
      echo "numerics/$f ($room) includes numerics/$inc ($to, a later room)"; fail=1
    fi
    echo "$inc $f" >> "$edges"
  done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"numerics/\([^"]*\)".*|\1|p' "$f")
  echo "$f $f" >> "$edges"
done
# tsort names a circle among the includes on standard error.
if ! loop=$(tsort "$edges" 2>&1 > /dev/null); then
  echo "include circle:"; sed -n 's/^tsort: \([a-z_]*\/[a-z_.]*\)$/  numerics\/\1/p' <<< "$loop"; fail=1
fi
(( fail == 0 )) && echo "numerics/: ${#ROOMS[@]} rooms in order, no include against it, no circle"
exit $fail
