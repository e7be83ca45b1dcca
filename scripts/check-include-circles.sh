#!/bin/bash
# No circle among the program's quoted includes. A header and the source file of the same name
# count as one unit, so that beside headers that include each other, a source file that
# includes a header which itself includes the source file's own header is a circle too: the
# units must stand in an order, each built only on those before it. numerics/ keeps the finer
# order of its rooms besides (check-numerics-rooms.sh).
# Usage: check-include-circles.sh [repository root]
set -u
DIRS=(numerics document view platform app cli res)
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
files=0
while read -r f; do
    unit=${f%.*}
    echo "$unit $unit" >> "$edges"
    files=$((files + 1))
    while read -r inc; do
        # Includes are written from the repository's root; one beside the file also resolves.
        [[ -e $inc || ! -e $(dirname "$f")/$inc ]] || inc=$(dirname "$f")/$inc
        echo "${inc%.*} $unit" >> "$edges"
    done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*|\1|p' "$f")
done < <(find "${DIRS[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# tsort names the units of each circle it meets on standard error, one a line.
if ! loops=$(tsort "$edges" 2>&1 > /dev/null); then
    echo "include circles (a header and its source file as one unit):"
    sed -n 's/^tsort: \([^:]*\)$/  \1/p; s/^tsort: .*: input contains a loop:$/circle:/p' <<< "$loops"
    exit 1
fi
echo "${DIRS[*]}: $files files, no include circle"
