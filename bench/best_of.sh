# Sourced by the scripts that time sivrak-cli. best_of N COMMAND...: the shortest wall-clock
# time of N runs of the command, in seconds; a run that fails stops the measurement.
best_of() {
    local runs=$1 best="" start end t i
    shift
    for ((i = 0; i < runs; ++i)); do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
        best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$best"
}

# pin_to_two [CPUS]: pins this shell (and so every command it starts) to CPUS, by default the
# first two processors it may run on, and sets cpus to them; the script ends if taskset cannot.
pin_to_two() {
    cpus=$1
    if [ -z "$cpus" ]; then
        cpus=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
            awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }' | head -2 | paste -sd,)
    fi
    taskset -pc "$cpus" $$ >/dev/null || exit 1
}
