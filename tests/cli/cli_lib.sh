# What the command-line tests share: counting, and the two checks of a run. Sourced by a test
# that has set $cli (the program) and $work (a folder of its own).
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# expect_refusal NAME EXPECTED-STDERR-LINE ARGS...
# ARGS may start with a program that runs sivrak-cli itself (timeout, bash -c ...).
expect_refusal() {
    local name=$1 expected=$2
    shift 2
    local run=("$cli" "$@")
    case $1 in timeout | bash) run=("$@") ;; esac
    "${run[@]}" >"$work/out" 2>"$work/err"
    local status=$?
    local lines
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 2 ]; then
        fail "$name: status $status, expected 2"
    elif [ "$lines" -ne 1 ]; then
        fail "$name: $lines lines on standard error"; cat "$work/err"
    elif [ "$(cat "$work/err")" != "$expected" ]; then
        fail "$name: got '$(cat "$work/err")', expected '$expected'"
    else
        pass
    fi
}

# expect_output NAME EXPECTED-FILE ARGS...
expect_output() {
    local name=$1 expected=$2
    shift 2
    if ! "$cli" "$@" >"$work/out" 2>"$work/err"; then
        fail "$name: status $?"; cat "$work/err"
    elif ! cmp -s "$work/out" "$expected"; then
        fail "$name: output differs"; diff <(cat -A "$expected") <(cat -A "$work/out") | head -20
    else
        pass
    fi
}

# The end of a test: the counts, and its status.
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# same_output NAME FILE-A FILE-B: passes when the two files hold the same bytes and are not
# empty, since two runs that both failed write nothing, and nothing equals nothing.
same_output() {
    if [ -s "$2" ] && cmp -s "$2" "$3"; then
        pass
    else
        fail "$1"; diff "$2" "$3" | head -20
    fi
}

# close_rows NAME TOLERANCE EXPECTED-ROWS FILE: the file's rows after its header are those
# expected, word by word, numbers within TOLERANCE of theirs relative to them.
close_rows() {
    if [ "$(head -n 1 "$4")" != "statistic,groups,df,value,p_asymptotic,p_monte_carlo,p_monte_carlo_se,p_hat" ]; then
        fail "$1: header"; cat "$4"; return
    fi
    if paste -d'|' <(printf '%s\n' "$3") <(tail -n +2 "$4") | awk -F'|' -v tol="$2" '
        function far(a, b) { d = a - b; if (d < 0) d = -d; m = b < 0 ? -b : b; return d > tol * m }
        { n = split($1, want, ","); if (split($2, got, ",") != n) exit 1
          for (i = 1; i <= n; i++) {
              if (want[i] ~ /^[0-9.e-]+$/ && want[i] != "") { if (far(got[i], want[i])) exit 1 }
              else if (got[i] != want[i]) exit 1 } }
        END { if (NR == 0) exit 1 }'; then pass; else fail "$1"; cat "$4"; fi
}
