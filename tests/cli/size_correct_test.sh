#!/usr/bin/env bash
# sivrak-cli's --size-correct: the columns empty without it and filled with it, the same table on
# 1 and 3 threads, parts that combine adds up to the whole (and parts of another B refused),
# older parts without the columns, the bootstrap of each sample where p is estimated, the n step
# on the corrected power (and on the bootstrap test's), and the refusals.
# Usage: size_correct_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"

# The value of a column, found by its name in the header, on each row of a table.
column() { # FILE NAME
    local at
    at=$(grep -m 1 '^p,' "$1" | tr , '\n' | grep -nx "$2" | cut -d: -f1)
    [ -n "$at" ] && grep -v -e '^p,' -e '^#' "$1" | cut -d, -f"$at" | tr '\n' ' '
}

sweep=(--source philox --seed 4 --statistic pearson,neyman parameters exponential 0.3 100
       sweep 0.3,0.4 20,60 0.05,0.01 600)
"$cli" "${sweep[@]}" >"$work/plain.csv"
"$cli" --size-correct 500 --threads 1 "${sweep[@]}" >"$work/one.csv"
"$cli" --size-correct 500 --threads 3 "${sweep[@]}" >"$work/three.csv"
# Without the option the five columns are empty; with it the table is the same but for them.
if [ "$(column "$work/plain.csv" corrected_power | tr -d ' ')" = "" ] &&
   [ "$(column "$work/plain.csv" critical_value | tr -d ' ')" = "" ] &&
   [ "$(cut -d, -f1-21 "$work/one.csv")" = "$(cut -d, -f1-21 "$work/plain.csv")" ] &&
   [ "$(column "$work/one.csv" attained_size | tr ' ' '\n' | grep -c '^0\.0')" -eq 16 ]; then
    pass; else fail "--size-correct: its columns"; head -3 "$work/one.csv"; fi
same_output "--size-correct on 1 and 3 threads" "$work/one.csv" "$work/three.csv"

# Each part draws the whole null sample: the parts add up to the whole table; parts of another
# B do not add up with them.
for part in 1 2 3; do
    "$cli" --size-correct 500 --part "$part/3" "${sweep[@]}" >"$work/part-$part.csv"
done
"$cli" --size-correct 400 --part 2/3 "${sweep[@]}" >"$work/other.csv"
cat "$work"/part-[231].csv | "$cli" combine - >"$work/sum.csv"
same_output "combine of size-corrected parts" "$work/one.csv" "$work/sum.csv"
if [ "$(cat "$work/part-1.csv" "$work/other.csv" "$work/part-3.csv" | "$cli" combine - 2>&1)" = "sivrak-cli: step 1 (combine -): standard input, line 19: its size correction differs from that of row 1 of the table begun on line 1 (every part must be run with the same --size-correct B)" ]; then
    pass; else fail "combine of parts of another B"; fi
# Under exclude every null draw at n = 1 is untestable: its row, the first, has no critical
# value and the columns empty, the next row has them, and the parts still add up to the whole.
mixed=(--source philox --seed 4 --untestable exclude --size-correct 200 parameters exponential
       0.3 100 sweep 0.3 1,20 0.05 300)
"$cli" "${mixed[@]}" >"$work/mixed.csv"
for part in 1 2; do "$cli" --part "$part/2" "${mixed[@]}" >"$work/mixed-$part.csv"; done
cat "$work"/mixed-[21].csv | "$cli" combine - >"$work/mixed-sum.csv"
if [ "$(column "$work/mixed.csv" critical_value)" = " 5.070028011204481 " ]; then
    same_output "combine of parts whose first row has no critical value" "$work/mixed.csv" \
        "$work/mixed-sum.csv"
else fail "a row without a critical value"; cat "$work/mixed.csv"; fi
# Parts written before the five columns (their first 21) add up as before.
for part in 1 2 3; do
    "$cli" --part "$part/3" "${sweep[@]}" | cut -d, -f1-21 >"$work/old-$part.csv"
done
cat "$work"/old-[123].csv | "$cli" combine - >"$work/old.csv"
same_output "combine of parts without the columns" "$work/plain.csv" "$work/old.csv"

# Where p is estimated each sample is bootstrapped: its cost told on standard error first (not a
# terminal here), the rows without a critical value or size, the same on 1 and 3 threads, and
# parts that add up to the whole.
boot=(--source philox --seed 6 --size-correct 100 parameters exponential 0.3 100
      sweep ml,0.3,grouped 25 0.05 90)
"$cli" --threads 1 "${boot[@]}" >"$work/boot-one.csv" 2>"$work/boot.err"
"$cli" --threads 3 "${boot[@]}" >"$work/boot-three.csv" 2>/dev/null
if [ "$(cat "$work/boot.err")" = "sivrak-cli: step 2 (sweep ml,0.3,grouped 25 0.05 90): the bootstrap of p estimated draws 4.5e+05 values (R x B x n over the sweep, B = 100 samples for each sample); Ctrl+C stops it" ] &&
   [ "$(column "$work/boot-one.csv" attained_size)" = " 0.05  " ] &&
   [ "$(column "$work/boot-one.csv" corrected_power | tr ' ' '\n' | grep -c '^0\.')" -eq 3 ]; then
    pass; else fail "--size-correct with p estimated"; cat "$work/boot.err" "$work/boot-one.csv"; fi
same_output "the bootstrap on 1 and 3 threads" "$work/boot-one.csv" "$work/boot-three.csv"
for part in 1 2; do "$cli" --part "$part/2" "${boot[@]}" >"$work/boot-$part.csv" 2>/dev/null; done
cat "$work"/boot-[21].csv | "$cli" combine - >"$work/boot-sum.csv"
same_output "combine of bootstrapped parts" "$work/boot-one.csv" "$work/boot-sum.csv"
# Under exclude a part whose one sample is untestable writes the five columns empty, as a table
# without them: beside the other part's figures it adds up all the same, in either order.
left=(--source philox --seed 2 --untestable exclude --size-correct 50 parameters exponential 0.3
      100 sweep ml 18 0.05 2)
"$cli" "${left[@]}" >"$work/left.csv" 2>/dev/null
for part in 1 2; do "$cli" --part "$part/2" "${left[@]}" >"$work/left-$part.csv" 2>/dev/null; done
cat "$work"/left-[12].csv | "$cli" combine - >"$work/left-12.csv"
cat "$work"/left-[21].csv | "$cli" combine - >"$work/left-21.csv"
if [ "$(column "$work/left-1.csv" corrected_power)" = " " ]; then
    same_output "combine of an untestable bootstrapped part" "$work/left.csv" "$work/left-12.csv"
    same_output "combine of an untestable bootstrapped part, last" "$work/left.csv" "$work/left-21.csv"
else fail "a part whose samples are all untestable"; cat "$work/left-1.csv"; fi

# The n step searches on the corrected power and says so.
"$cli" --source philox --seed 2 --size-correct 1000 parameters exponential 0.4 100 \
    n-for-power 0.3 0.6 0.05 1000 >"$work/n.csv"
if head -n 1 "$work/n.csv" | grep -q '^# n = [0-9]*: from it the size-corrected power (1000 null samples at each n) of the test' &&
   [ "$(column "$work/n.csv" corrected_power | tr ' ' '\n' | grep -c '^0\.')" -eq "$(($(wc -l <"$work/n.csv") - 2))" ]; then
    pass; else fail "n-for-power --size-correct"; head -3 "$work/n.csv"; fi

# Where p is estimated it searches on the bootstrap test's power, its cost told at each n, the
# same on 1 and 3 threads.
nboot=(--source philox --seed 2 --size-correct 99 --model 'poisson(2)' parameters exponential
       0.4 100 n-for-power ml 0.6 0.05 200)
"$cli" --threads 1 "${nboot[@]}" >"$work/nboot-one.csv" 2>"$work/nboot.err"
"$cli" --threads 3 "${nboot[@]}" >"$work/nboot-three.csv" 2>/dev/null
if head -n 1 "$work/nboot-one.csv" | grep -q '^# n = [0-9]*: from it the power of the bootstrap test (99 bootstrap samples for each sample) of the test' &&
   [ "$(cat "$work/nboot.err")" = "sivrak-cli: step 2 (n-for-power ml 0.6 0.05 200): the bootstrap of p estimated draws R x B x n = 2.0e+04 n values at each n evaluated (B = 99 samples for each sample); Ctrl+C stops it" ] &&
   [ "$(column "$work/nboot-one.csv" corrected_power | tr ' ' '\n' | grep -c '^0')" -eq "$(($(wc -l <"$work/nboot-one.csv") - 2))" ]; then
    pass; else fail "n-for-power --size-correct with p estimated"; cat "$work/nboot.err"; head -3 "$work/nboot-one.csv"; fi
same_output "n-for-power's bootstrap on 1 and 3 threads" "$work/nboot-one.csv" "$work/nboot-three.csv"

while IFS='|' read -r words expected; do
    read -ra step <<<"$words"
    expect_refusal "--size-correct: $words" "sivrak-cli: $expected" "${step[@]}"
done <<'CASES'
--size-correct 100 parameters exponential 0.3 50 sweep 0.3 20 0.05 10|--size-correct needs --source philox: its null samples draw from substreams of their own, which the classic source has not
--size-correct 0 --source philox parameters exponential 0.3 50 sweep 0.3 20 0.05 10|--size-correct needs an integer from 1 to 10000000, not "0"
--size-correct 100 --source philox parameters exponential 0.3 50 sweep 0,0.3 20 0.05 10|step 2 (sweep 0,0.3 20 0.05 10): P0S "0,0.3": --size-correct draws its null samples from the geometric law of each p0, from 0.0001 to 1, not 0
CASES

finish
