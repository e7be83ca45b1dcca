#!/usr/bin/env bash
# sivrak-cli's hypotheses with p estimated from each sample: the words ml and grouped in the
# sweeps, plevels and n-for-power, their refusals, the table's hypothesis column, the same
# table on any number of workers and in parts, combine's refusal of parts whose hypotheses
# differ, and the p-level page and report of an estimate.
# Usage: estimated_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"

# The column of a table's header named $2, by number.
column() { head -n 1 "$1" | tr , '\n' | grep -nx "$2" | cut -d: -f1; }

# A sweep over p0 given and both estimates: the hypothesis column names each row, p0 and the
# asymptotic power are empty where p is estimated, and the rows of p0 given are those of a sweep
# of that p0 alone (its samples drawn first).
sweep=(parameters exponential 0.3 100 sweep 0.3,ml,grouped 30,80 0.05,0.01 1000)
"$cli" --seed 4 --threads 1 "${sweep[@]}" >"$work/all.csv"
"$cli" --seed 4 parameters exponential 0.3 100 sweep 0.3 30 0.05,0.01 1000 >"$work/given.csv"
h=$(column "$work/all.csv" hypothesis)
a=$(column "$work/all.csv" asymptotic_power)
if [ "$h" = $((a + 2)) ] &&
   [ "$(tail -n +2 "$work/all.csv" | cut -d, -f3,4,"$a","$h" | sed 's/,0\.[0-9]*,given/,A,given/' | tr '\n' ' ')" = "30,0.3,A,given 30,0.3,A,given 30,,,ml 30,,,ml 30,,,grouped 30,,,grouped 80,0.3,A,given 80,0.3,A,given 80,,,ml 80,,,ml 80,,,grouped 80,,,grouped " ] &&
   [ "$(head -n 3 "$work/all.csv" | cut -d, -f1-"$a")" = "$(cut -d, -f1-"$a" "$work/given.csv")" ]; then
    pass; else fail "sweep: the hypothesis column"; cat "$work/all.csv"; fi

# The same table on any number of workers, on both sources, and the parts of one on the
# long-period source add up to it.
for source in classic philox; do
    "$cli" --source $source --seed 4 --threads 3 "${sweep[@]}" >"$work/three.csv"
    "$cli" --source $source --seed 4 --threads 1 "${sweep[@]}" >"$work/one.csv"
    same_output "$source: 1 and 3 workers" "$work/one.csv" "$work/three.csv"
done
for k in 1 2 3; do
    "$cli" --source philox --seed 4 --part $k/3 "${sweep[@]}" >"$work/part-$k.csv"
done
cat "$work"/part-*.csv | "$cli" combine - >"$work/sum.csv"
same_output "combine: parts of an estimated sweep" "$work/one.csv" "$work/sum.csv"
"$cli" --source philox --seed 4 --part 2/2 parameters exponential 0.3 100 \
    sweep 0.3,grouped 30 0.05 10 >"$work/other-2.csv"
"$cli" --source philox --seed 4 --part 1/2 parameters exponential 0.3 100 \
    sweep 0.3,ml 30 0.05 10 >"$work/other-1.csv"
expect_refusal "combine: parts of other hypotheses" \
    "sivrak-cli: step 1 (combine -): standard input, line 6: its hypothesis (grouped) differs from that of row 2 of the table begun on line 1 (ml)" \
    bash -c "cat '$work/other-1.csv' '$work/other-2.csv' | '$cli' combine -"

# The words and their refusals.
expect_refusal "an unknown word" \
    "sivrak-cli: step 2 (sweep 0.3,mle 30 0.05 10): P0S \"mle\": use a number such as 0.25, or ml or grouped for p estimated from each sample" \
    parameters exponential 0.3 100 sweep 0.3,mle 30 0.05 10
expect_refusal "an estimate twice" \
    "sivrak-cli: step 2 (sweep-p 0.3 ml,0.2,ml 30 0.05 10): P0S \"ml,0.2,ml\": \"ml\" is given twice" \
    parameters exponential 0.3 100 sweep-p 0.3 ml,0.2,ml 30 0.05 10
expect_refusal "plevels: given is no estimate" \
    "sivrak-cli: step 2 (plevels given 10): P0 \"given\": use a number such as 0.25, or ml or grouped for p estimated from each sample" \
    parameters exponential 0.3 100 plevels given 10

# The p-level page of an estimate names it in place of p0, and its report reads back the same:
# the p-levels simulated anew from the long-period source's substreams.
"$cli" --source philox --seed 2 parameters exponential 0.3 60 plevels grouped 300 \
    save "$work/grouped.txt" export "$work/grouped.svg" export "$work/grouped.csv"
"$cli" open "$work/grouped.txt" save "$work/again.txt" export-plevels "$work/again.levels"
"$cli" --source philox --seed 2 parameters exponential 0.3 60 plevels grouped 300 \
    export-plevels "$work/first.levels"
if grep -qx 'Estimate of p = grouped' <(tr -d '\r' <"$work/grouped.txt") &&
   cmp -s "$work/grouped.txt" "$work/again.txt" && cmp -s "$work/first.levels" "$work/again.levels" &&
   grep -q 'p estimated from the grouped likelihood' "$work/grouped.svg" &&
   grep -q '^# p-levels: 300 (hypothesis: geometric, p estimated from the grouped likelihood); ' "$work/grouped.csv" &&
   ! grep -q 'Hypothesis with p0' "$work/grouped.svg"; then
    pass; else fail "plevels grouped: its page and report"; fi

# The n step with an estimate starts at n = 1, names it in its comment and its rows, and has no
# asymptotic answer (the model's text holds a comma: its field is quoted).
"$cli" --seed 1 --model 'negbin(2,0.5)' parameters exponential 0.3 100 \
    n-for-power ml 0.5 0.05 200 >"$work/n.csv"
if sed -n 1p "$work/n.csv" | grep -q '^# n = [0-9]*: from it the power of the test of the geometric law with p estimated by maximum likelihood against the model negbin(2,0.5) .* asymptotic power is that of p0 given: none here$' &&
   sed -n 3p "$work/n.csv" | grep -q '^,inversion,1,,0.05,.*,"negbin(2,0.5)",pearson,,classic,ml,,,,,,0.5,'; then
    pass; else fail "n-for-power ml"; cat "$work/n.csv"; fi

finish
