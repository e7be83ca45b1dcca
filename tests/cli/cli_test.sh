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
if "$cli" --help | grep -q '^Usage: sivrak-cli \[--seed N\] \[--size WxH\] STEP\.\.\.$'; then pass; else fail "--help"; fi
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

# Export: each format from its extension, at the size asked for; the CSV holds the numbers.
"$cli" --size 400x300 parameters exponential 1 100 generate \
    export "$work/page.png" export "$work/page.SVG" export "$work/page.pdf" export "$work/page.csv" \
    2>"$work/err"
if [ $? -eq 0 ] && [ ! -s "$work/err" ]; then pass; else fail "export: status or messages"; cat "$work/err"; fi
# The PNG's header: width 400, height 300 (big-endian, bytes 16 to 23).
if [ "$(od -An -tx1 -j16 -N8 "$work/page.png" | tr -d ' \n')" = "000001900000012c" ]; then
    pass; else fail "export png size"; fi
if head -c 5 "$work/page.pdf" | grep -q '^%PDF-'; then pass; else fail "export pdf"; fi
if grep -q 'viewBox="0 0 400 300"' "$work/page.SVG" && grep -q 'Sample size = 100' "$work/page.SVG"; then
    pass; else fail "export svg"; fi
if [ "$(cat "$work/page.csv")" = $'class,observed,expected\n0,100,100' ]; then pass; else
    fail "export csv: $(cat "$work/page.csv")"; fi
"$cli" --seed 1 parameters exponential 0.5 30 plevels 0.5 10 export "$work/pl.csv" \
    power 0.05 30 export "$work/pw.csv" 2>/dev/null
if [ "$(head -n 2 "$work/pl.csv")" = $'level,p_levels_below,uniform_count\n0,0,0' ] &&
   [ "$(wc -l <"$work/pl.csv")" -eq 22 ] && [ "$(tail -n 1 "$work/pl.csv")" = "1.0000000000000002,10,10" ]; then
    pass; else fail "export p-levels csv"; fi
if [ "$(head -n 1 "$work/pw.csv")" = "p0,rejections,power" ] && [ "$(wc -l <"$work/pw.csv")" -eq 22 ]; then
    pass; else fail "export power csv"; fi

# Export refusals leave no file behind.
expect_refusal "export an unknown type" \
    "sivrak-cli: step 2 (export $work/page.gif): unknown file type \".gif\": use .svg, .png, .pdf or .csv" \
    parameters exponential 0.5 10 export "$work/page.gif"
expect_refusal "export without a file type" \
    "sivrak-cli: step 2 (export -): the file type is missing: name the file .svg, .png, .pdf or .csv" \
    parameters exponential 0.5 10 export -
expect_refusal "export before parameters" \
    "sivrak-cli: step 1 (export $work/empty.png): nothing to draw: the page is empty until parameters are set" \
    export "$work/empty.png"
expect_refusal "export csv of the empty page" \
    "sivrak-cli: step 2 (export $work/empty.csv): the page shows no data to write as CSV" \
    parameters exponential 0.5 10 export "$work/empty.csv"
for size in 0x300 400 400x 400x-3 axb 10001x10 400x300x2; do
    expect_refusal "--size $size" \
        "sivrak-cli: --size needs WIDTHxHEIGHT, two integers from 1 to 10000" \
        --size "$size" parameters exponential 0.5 10 export "$work/bad.png"
done
"$cli" parameters exponential 0.5 10 export "$work/no/such/dir/p.png" 2>"$work/err"
if [ $? -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ]; then pass; else fail "export into a missing folder"; fi
if [ ! -e "$work/page.gif" ] && [ ! -e "$work/empty.png" ] && [ ! -e "$work/empty.csv" ] &&
   [ ! -e "$work/bad.png" ] && [ -z "$(ls "$work" | grep XXXX)" ] &&
   [ -z "$(ls "$work" | grep '\.png\.')" ]; then
    pass; else fail "a refused export left a file"; ls "$work"; fi

# Steps after a refusal do not run.
"$cli" parameters bernully 2 10 save "$work/after.txt" 2>/dev/null
if [ ! -e "$work/after.txt" ]; then pass; else fail "a step ran after a refusal"; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
