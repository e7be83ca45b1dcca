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
