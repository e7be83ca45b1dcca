#!/usr/bin/env bash
# sivrak-cli for the planner: the sweep over true p, the untestable samples and their rules, the
# search for n; and the words of the command line, checked before any step runs.
# Usage: planning_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"

# sweep-p gives, row for row, the sweeps of each p set by parameters, one after another.
lists=(0.3,0.4 20,60 0.05 200)
"$cli" --seed 4 parameters bernully 0.5 10 sweep-p 0.35,0.4 "${lists[@]}" >"$work/all"
"$cli" --seed 4 parameters bernully 0.35 10 sweep "${lists[@]}" parameters bernully 0.4 10 \
    sweep "${lists[@]}" >"$work/each"
if [ "$(wc -l <"$work/all")" -eq 9 ] && cmp -s <(sed 1d "$work/all") <(grep -v '^p,' "$work/each") &&
   [ "$(cut -d, -f1 "$work/all" | sed 1d | sort -u | tr '\n' ' ')" = "0.35 0.4 " ]; then
    pass; else fail "sweep-p against parameters and sweep"; diff "$work/all" "$work/each"; fi

# Untestable samples: counted in their column, and each rule's rejections and power. At p = 0.7
# and n = 15 against p0 = 0.3 about a quarter of the samples are one group.
run=(--seed 5 parameters exponential 0.7 100 sweep 0.3 15 0,0.05 4000)
for rule in reject accept exclude; do
    "$cli" --untestable "$rule" "${run[@]}" >"$work/$rule"
done
read -r reps rejected untestable < <(sed -n 3p "$work/reject" | awk -F, '{print $6, $7, $11}')
read -r accepted < <(sed -n 3p "$work/accept" | cut -d, -f7)
read -r power < <(sed -n 3p "$work/exclude" | cut -d, -f8)
if [ "$untestable" -gt 800 ] && [ "$untestable" -lt 1200 ] &&
   [ "$accepted" -eq $((rejected - untestable)) ] &&
   awk -v p="$power" -v a="$accepted" -v n="$reps" -v u="$untestable" \
       'BEGIN { exit !(p > a / (n - u) - 1e-12 && p < a / (n - u) + 1e-12) }' &&
   [ "$(sed -n 2p "$work/reject" | cut -d, -f7,11)" = "$untestable,$untestable" ] &&
   [ "$(sed -n 2p "$work/exclude" | cut -d, -f7,8,12)" = "0,0,exclude" ]; then
    pass; else fail "untestable rules"; cat "$work/reject" "$work/accept" "$work/exclude"; fi
# The least expected count goes into the table and changes the groups.
"$cli" --min-expected 1 "${run[@]}" >"$work/one"
if [ "$(sed -n 2p "$work/one" | cut -d, -f13)" = 1 ] && ! cmp -s "$work/one" "$work/reject"; then
    pass; else fail "--min-expected"; fi

# n-for-power: a comment with the answer and its range, every n evaluated by n from the first
# at which two groups can form (11 for p0 = 0.3), the same for 1 and 3 threads, the answer's
# columns after all the others on every row, and its page drawn by export.
search=(--seed 3 parameters exponential 0.4 100 n-for-power 0.3 0.8 0.05 4000)
"$cli" --threads 1 "${search[@]}" >"$work/n1"
"$cli" --threads 3 "${search[@]}" export "$work/n.png" >"$work/n3"
read -r n low high < <(head -n 1 "$work/n1" |
    sed -nE 's/^# n = ([0-9]+): .*, and the answer, lie from ([0-9]+) to ([0-9]+); the noncentral .*$/\1 \2 \3/p')
# The asymptotic answer follows the simulated one on the comment line: the noncentral chi-square
# at p0 = 0.3, p = 0.4, alpha 0.05 stays at 0.8 or above from n = 154 (worked out apart with
# scipy: 0.779 at 141, 0.761 at 142 past a change of the grouping) up to the top of its own
# search; every row has its asymptotic power, found by the column's name.
asymptotic=$(head -n 1 "$work/n1" | sed -nE 's/.*; the noncentral chi-square.s asymptotic power stays at 0.8 or above from n = ([0-9]+) up to n = ([0-9]+)$/\1 \2/p')
if cmp -s "$work/n1" "$work/n3" && [ -n "$n" ] && [ "$n" -ge 145 ] && [ "$n" -le 175 ] &&
   [ "$low" -le "$n" ] && [ "$high" -ge "$n" ] &&
   sed -n 2p "$work/n1" | grep -qE '^p,method,n,p0,alpha,.*,min_expected,.*target,answer,answer_low,answer_high$' &&
   sed 1,2d "$work/n1" | cut -d, -f3 | sort -nc && [ "$(sed -n 3p "$work/n1" | cut -d, -f3)" = 11 ] &&
   grep -q "^0.4,exponential,$n,0.3,0.05,4000," "$work/n1" &&
   [ "$(sed 1,2d "$work/n1" | awk -F, '{ print $(NF-3) "," $(NF-2) "," $(NF-1) "," $NF }' | sort -u)" = "0.8,$n,$low,$high" ] &&
   [ -s "$work/n.png" ] && [ "${asymptotic% *}" = 154 ] && [ "${asymptotic#* }" -ge 308 ] &&
   [ "$(sed 1d "$work/n1" | awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "asymptotic_power") c = i; next }
        !($c > 0 && $c < 1) { bad++ } END { print (c > 0 && bad == 0) }')" = 1 ]; then
    pass; else fail "n-for-power"; cat "$work/n1"; fi
# The answer holds from it up to a top at least twice it: the saw's tooth at n = 142 to 145
# (0.725 to 0.733 against 0.74, where a bisection up to 136 stopped) is found and passed.
"$cli" --seed 1 parameters exponential 0.4 100 n-for-power 0.3 0.74 0.05 20000 >"$work/saw"
read -r n top < <(sed -nE '1s/^# n = ([0-9]+): .* up to ([0-9]+); .*/\1 \2/p' "$work/saw")
if [ -n "$n" ] && [ "$n" -ge 144 ] && [ "$n" -le 150 ] && [ "$top" -ge $((2 * n)) ]; then
    pass; else fail "n-for-power past the saw's tooth"; head -n 1 "$work/saw"; fi
# A search that draws more than the classic stream's period says so, as the sweeps do; the
# long-period source does not.
step=(parameters bernully 0.0001 100 n-for-power 0.3 0.8 0.05 2000)
"$cli" --seed 1 "${step[@]}" 2>"$work/warned" >/dev/null
"$cli" --seed 1 --source philox "${step[@]}" 2>"$work/quiet" >/dev/null
if grep -q '^sivrak-cli: step 2 (n-for-power 0.3 0.8 0.05 2000): warning: This experiment draws about 2.06e+09 random numbers, more than' "$work/warned" &&
   [ ! -s "$work/quiet" ]; then
    pass; else fail "n-for-power's period warning"; cat "$work/warned" "$work/quiet"; fi
# Words: one rule for every value, and refusals worded for the command line; long words cut.
long=$(seq -s, 0.001 0.001 0.5)
while IFS='|' read -r words expected; do
    read -ra run <<<"$words"
    expect_refusal "words: $words" "sivrak-cli: $expected" "${run[@]}"
done <<CASES
parameters exponential 0.3 50 sweep 0.3,0.4,0.3 20 0.05 10|step 2 (sweep 0.3,0.4,0.3 20 0.05 10): P0S "0.3,0.4,0.3": "0.3" is given twice
parameters exponential 0.3 50 sweep 0.3,0.30 20 0.05 10|step 2 (sweep 0.3,0.30 20 0.05 10): P0S "0.3,0.30": "0.30" is given twice
parameters exponential 0.3 50 plevels 1e-400 10|step 2 (plevels 1e-400 10): P0 "1e-400": too small to tell from 0; write 0 or a larger number
parameters exponential 0.3 50 sweep 0.3 20 0.05,1e400 10|step 2 (sweep 0.3 20 0.05,1e400 10): ALPHAS "1e400": must lie between 0 and 1
parameters exponential 0.3 50 sweep $long 20 0.05,2 10|step 2 (sweep 0.001,0.002,0.003,0.004,0.005,0.006,0.007,0.008,0.009,0.010,... 20 0.05,2 10): ALPHAS "2": must lie between 0 and 1
parameters exponential 0.3 50 n-for-power 0 0.8 0.05 10|step 2 (n-for-power 0 0.8 0.05 10): P0 "0": must lie between 0.0001 and 0.9999
parameters exponential 0.3 50 n-for-power 0.3 0.8 0.05 10|step 2 (n-for-power 0.3 0.8 0.05 10): P0 "0.3": the model's own p; the power there is the test's level, not a power to reach
--reach lower parameters exponential 0.3 50 n-for-power 0.4 0.9999 0.05 1000|step 2 (n-for-power 0.4 0.9999 0.05 1000): POWER "0.9999": --reach lower cannot reach it with 1000 repetitions: the lower limit of the 95% interval is at most 0.996173, with every sample rejected; give more REPS
--untestable maybe generate|--untestable needs reject, accept or exclude, not "maybe"
--reach upper generate|--reach needs estimate or lower, not "upper"
--min-expected 0 generate|--min-expected "0": must lie between 0.01 and 1000
CASES
expect_refusal "a blank in an option's value" \
    'sivrak-cli: --threads needs an integer from 1 to 1024, not " 2"' --threads ' 2' generate
expect_refusal "a blank in the seed" 'sivrak-cli: --seed needs an integer, not " -7"' \
    --seed ' -7' generate
# -0 reads as 0, and +4 as 4, in the report as in the dialogs.
"$cli" --seed 1 --threads +1 parameters exponential 0.3 +50 plevels -0 10 save - >"$work/out"
if grep -q '^Hypothesis with p0 = 0.000000' "$work/out" && grep -q '^Sample size = 50' "$work/out"; then
    pass; else fail "-0 and +50"; fi

# The order of the steps and the files they write are checked before the first step runs: no
# step writes anything when a later one cannot run.
expect_refusal "a step before what it needs" \
    'sivrak-cli: step 2 (generate): not available now: it needs a model: run parameters first' \
    save "$work/early.txt" generate
expect_refusal "power before p-levels" \
    'sivrak-cli: step 3 (power 0.05 10): not available now: it needs p-levels: run plevels first' \
    save "$work/early.txt" parameters exponential 0.3 10 power 0.05 10
expect_refusal "a folder as a target" \
    'sivrak-cli: step 2 (save /): Cannot save "/": it is a folder, not a report file.' \
    save "$work/early.txt" save /
expect_refusal "n-for-power of the model's own p" \
    "sivrak-cli: step 3 (n-for-power 0.3 0.8 0.05 10): P0 \"0.3\": the model's own p; the power there is the test's level, not a power to reach" \
    parameters exponential 0.3 50 save "$work/early.txt" n-for-power 0.3 0.8 0.05 10
if [ ! -e "$work/early.txt" ]; then pass; else fail "a step wrote before a refused one"; fi
# After an open, a report may have given anything: the order is told when the step comes.
"$cli" --seed 1 parameters exponential 0.3 20 plevels 0.3 10 save "$work/r.txt" >/dev/null
if "$cli" --seed 1 open "$work/r.txt" power 0.05 20 save - | grep -q '^Page: Power'; then
    pass; else fail "power after open"; fi

# A reader that goes early ends the run quietly with status 141.
"$cli" --seed 1 parameters exponential 0.3 10 sweep "$(seq -s, 0.001 0.001 0.999)" 20,50,70 0.05,0.01 5 \
    2>"$work/err" | head -n 1 >/dev/null
status=${PIPESTATUS[0]}
if [ "$status" -eq 141 ] && [ ! -s "$work/err" ]; then
    pass; else fail "closed standard output: status $status: $(cat "$work/err")"; fi

# --asymptotic-curves draws the asymptotic power beside the curves and leaves the table as it
# is; --exact-tails moves no rejection of this sweep, where the classic tails lie within 5e-5 of
# the exact ones at its levels, and its column tails says "exact" where the others say
# "classic"; the page's CSV carries the column asymptotic_power.
asym=(--source philox --seed 1 parameters exponential 0.012 100 sweep 0.01,0.012 2000 0.01,0.05 400)
"$cli" "${asym[@]}" export "$work/plain.png" >"$work/plain.csv"
"$cli" --asymptotic-curves "${asym[@]}" export "$work/asym.png" >"$work/asym.csv"
"$cli" --exact-tails "${asym[@]}" >"$work/exact.csv"
if cmp -s "$work/plain.csv" "$work/asym.csv" &&
   [ "$(sed 's/,classic,given,,,,,$/,exact,given,,,,,/' "$work/plain.csv")" = "$(cat "$work/exact.csv")" ] &&
   [ "$(grep -c ',classic,given,,,,,$' "$work/plain.csv")" = 4 ] &&
   ! cmp -s "$work/plain.png" "$work/asym.png" &&
   [ "$(awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "asymptotic_power") c = i; next }
        { printf "%.3f ", $c }' "$work/plain.csv")" = "0.589 0.808 0.010 0.050 " ]; then
    pass; else fail "--asymptotic-curves, --exact-tails"; cat "$work/plain.csv" "$work/exact.csv"; fi

# --exact-tails reaches the pages' experiments too: at p = 0.05, n = 2000 (some 60 groups, past
# the 40 degrees of freedom where the classic tails turn to Wilson-Hilferty) its p-levels are
# not the classic ones; its report says so in a line, and opened again gives the p-levels it
# was saved with, under the option or not; a report of the classic tails has no such line.
pl=(--source philox --seed 2 parameters exponential 0.05 2000 plevels 0.05 50 export-plevels)
"$cli" --exact-tails "${pl[@]}" "$work/pe" save "$work/re.txt"
"$cli" "${pl[@]}" "$work/pc" save "$work/rc.txt"
"$cli" --seed 9 open "$work/re.txt" export-plevels "$work/pe2" save "$work/re2.txt"
if grep -qx $'Chi-square tails = exact\r' "$work/re.txt" && ! grep -q tails "$work/rc.txt" &&
   ! cmp -s "$work/pe" "$work/pc" && cmp -s "$work/pe" "$work/pe2" &&
   cmp -s "$work/re.txt" "$work/re2.txt"; then
    pass; else fail "--exact-tails on the p-levels and their report"; fi

finish
