#!/usr/bin/env bash
# sivrak-cli end to end: reports on standard output, reproducible seeds, and refusals that
# print one line naming the step, exit with status 2 and run no later step.
# Usage: cli_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# expect_refusal NAME EXPECTED-STDERR-LINE ARGS...
expect_refusal() {
    local name=$1 expected=$2
    shift 2
    "$cli" "$@" >"$work/out" 2>"$work/err"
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

# --help, --version
if "$cli" --help | grep -q '^Usage: sivrak-cli \[--seed N\] STEP\.\.\.$'; then pass; else fail "--help"; fi
if "$cli" --version | grep -Eq '^sivrak-cli [0-9]+\.[0-9]+\.[0-9]+$'; then pass; else fail "--version"; fi

# p = 1 gives all-zero samples: the report does not depend on the stream.
printf 'Page: Bar Chart\r\np = 1.000000\r\nMethod of modelling: exponential\r\nSample size = 100\r\n\r\nResults:\r\n\r\nChi Square = 0.000000\r\nDegree of freedom = 0\r\nplevel = 1.000000\r\n' >"$work/bar.txt"
expect_output "bar chart at p = 1" "$work/bar.txt" parameters exponential 1 100 generate save -

# The same seed gives the same study; seeds 2 and 3 are the same stream.
study=(parameters bernully 0.3 80 plevels 0.3 50 save - power 0.05 80 save -)
"$cli" --seed 7 "${study[@]}" >"$work/a" && "$cli" --seed 7 "${study[@]}" >"$work/b"
if cmp -s "$work/a" "$work/b" && [ -s "$work/a" ]; then pass; else fail "seed 7 twice"; fi
"$cli" --seed 2 "${study[@]}" >"$work/a" && "$cli" --seed 3 "${study[@]}" >"$work/b"
if cmp -s "$work/a" "$work/b"; then pass; else fail "seeds 2 and 3"; fi

# A saved report opens again; the p-levels are simulated anew from its parameters.
"$cli" --seed 1 parameters exponential 0.25 40 plevels 0.3 20 save "$work/report.txt" >/dev/null
"$cli" --seed 1 open "$work/report.txt" save - >"$work/reread"
if head -n 6 "$work/reread" | cmp -s - <(head -n 6 "$work/report.txt"); then pass; else fail "open and save"; fi
# Saving replaces an earlier report whole.
"$cli" parameters bernully 0.5 10 save "$work/report.txt" >/dev/null
if [ "$(head -n 2 "$work/report.txt")" = $'Page: None\r\np = 0.500000\r' ]; then pass; else fail "save over a report"; fi

# Refusals, each naming the step.
expect_refusal "generate without a model" \
    "sivrak-cli: step 1 (generate): not available now: it needs a model: run parameters first" \
    generate
expect_refusal "power without p-levels" \
    "sivrak-cli: step 2 (power 0.05 100): not available now: it needs p-levels: run plevels first" \
    parameters bernully 0.5 100 power 0.05 100
expect_refusal "p = 0" \
    'sivrak-cli: step 1 (parameters bernully 0 100): P "0": Please enter a number between 0.0001 and 1.' \
    parameters bernully 0 100
expect_refusal "p not a number, bad size too: p is reported" \
    'sivrak-cli: step 1 (parameters exponential x y): P "x": Please enter a number.' \
    parameters exponential x y
expect_refusal "sample size 0" \
    'sivrak-cli: step 1 (parameters exponential 0.5 0): N "0": Please enter an integer between 1 and 10000000.' \
    parameters exponential 0.5 0
expect_refusal "count not an integer" \
    'sivrak-cli: step 2 (plevels 0.5 many): COUNT "many": Please enter an integer.' \
    parameters exponential 0.5 10 plevels 0.5 many
expect_refusal "alpha out of range" \
    'sivrak-cli: step 3 (power 1.5 10): ALPHA "1.5": Please enter a number between 0 and 1.' \
    parameters exponential 0.5 10 plevels 0.5 3 power 1.5 10
expect_refusal "unknown method" \
    'sivrak-cli: step 1 (parameters poisson 0.5 10): METHOD "poisson": use bernully or exponential' \
    parameters poisson 0.5 10
expect_refusal "unknown step" \
    "sivrak-cli: step 1 (simulate): unknown step; see sivrak-cli --help" simulate
expect_refusal "missing values" \
    "sivrak-cli: step 1 (plevels): needs 2 values; see sivrak-cli --help" plevels 0.5
expect_refusal "bad seed" "sivrak-cli: --seed needs an integer" --seed x generate
printf 'Page: None\r\np = 0\r\n' >"$work/bad.txt"
expect_refusal "unusable report" \
    "sivrak-cli: step 1 (open $work/bad.txt): Cannot read this report: line 2 (\"p = 0\"): the model parameter p must lie between 0.0001 and 1." \
    open "$work/bad.txt"
"$cli" open "$work/missing.txt" 2>"$work/err"
if [ $? -eq 2 ] && grep -q "^sivrak-cli: step 1 (open $work/missing.txt): .*missing.txt" "$work/err"; then
    pass; else fail "open a missing file"; cat "$work/err"; fi
"$cli" parameters bernully 0.5 10 save "$work/no/such/dir/r.txt" 2>"$work/err"
if [ $? -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ]; then pass; else fail "save into a missing folder"; fi

# Steps after a refusal do not run.
"$cli" parameters bernully 2 10 save "$work/after.txt" 2>/dev/null
if [ ! -e "$work/after.txt" ]; then pass; else fail "a step ran after a refusal"; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
