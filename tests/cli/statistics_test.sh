#!/usr/bin/env bash
# sivrak-cli's --statistic: the sweeps' rows of several statistics of the power-divergence
# family decided on the same samples, the n step's one statistic, the refusals, and combine of
# the parts of a sweep of several statistics.
# Usage: statistics_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"

# --statistic: the statistics of the list decided on the same samples, a row each after the
# hypothesis (in the list's order), the statistic column (found by its name) naming each;
# Pearson's rows are those of a sweep of Pearson's alone, to the byte but for that column. An
# empty group makes Neyman's statistic infinite: more rejections where p0 = p than the level.
sweep=(parameters exponential 0.3 100 sweep 0.3,0.4 20,50 0.05 2000)
"$cli" --seed 1 --threads 3 --statistic pearson,log-likelihood,neyman,0.5 "${sweep[@]}" >"$work/stats.csv"
"$cli" --seed 1 --threads 1 "${sweep[@]}" >"$work/pearson.csv"
column=$(head -n 1 "$work/stats.csv" | tr , '\n' | grep -nx statistic | cut -d: -f1)
if [ -n "$column" ] &&
   [ "$(tail -n +2 "$work/stats.csv" | cut -d, -f3,4,"$column" | tr '\n' ' ')" = "20,0.3,pearson 20,0.3,log-likelihood 20,0.3,neyman 20,0.3,0.5 20,0.4,pearson 20,0.4,log-likelihood 20,0.4,neyman 20,0.4,0.5 50,0.3,pearson 50,0.3,log-likelihood 50,0.3,neyman 50,0.3,0.5 50,0.4,pearson 50,0.4,log-likelihood 50,0.4,neyman 50,0.4,0.5 " ] &&
   [ "$(grep -e ',pearson,' -e '^p,' "$work/stats.csv")" = "$(cat "$work/pearson.csv")" ] &&
   [ "$(grep ',20,0.3,.*,neyman,' "$work/stats.csv" | cut -d, -f7)" -gt 150 ]; then
    pass; else fail "--statistic: rows of several statistics"; cat "$work/stats.csv"; fi
# n-for-power decides by the one statistic it is given.
"$cli" --seed 1 --statistic log-likelihood parameters exponential 0.3 100 \
    n-for-power 0.45 0.8 0.05 300 >"$work/n.csv"
if [ "$(sed -n 3p "$work/n.csv" | cut -d, -f"$column")" = log-likelihood ]; then
    pass; else fail "--statistic for n-for-power"; cat "$work/n.csv"; fi
while IFS='|' read -r words expected; do
    read -ra step <<<"$words"
    expect_refusal "--statistic: $words" "sivrak-cli: $expected" "${step[@]}"
done <<'CASES'
--statistic chi2 parameters exponential 0.3 50 sweep 0.3 20 0.05 10|--statistic needs pearson, log-likelihood, freeman-tukey, mod-log-likelihood, neyman, cressie-read or a number (the lambda of the power-divergence family), separated by commas, not "chi2"
--statistic pearson,,neyman parameters exponential 0.3 50 sweep 0.3 20 0.05 10|--statistic needs pearson, log-likelihood, freeman-tukey, mod-log-likelihood, neyman, cressie-read or a number (the lambda of the power-divergence family), separated by commas, not ""
--statistic 0,log-likelihood parameters exponential 0.3 50 sweep 0.3 20 0.05 10|--statistic names log-likelihood twice
--statistic inf parameters exponential 0.3 50 sweep 0.3 20 0.05 10|--statistic needs pearson, log-likelihood, freeman-tukey, mod-log-likelihood, neyman, cressie-read or a number (the lambda of the power-divergence family), separated by commas, not "inf"
--statistic pearson,neyman parameters exponential 0.3 50 n-for-power 0.4 0.8 0.05 100|step 2 (n-for-power 0.4 0.8 0.05 100): --statistic: n-for-power decides one statistic, not 2
CASES

# Parts of a sweep of several statistics add up statistic by statistic; parts of another list
# of statistics do not add up with them.
several=(--source philox --seed 3 --statistic neyman,pearson,cressie-read parameters
         exponential 0.3 100 sweep 0.3,0.4 20,50 0.05 60)
"$cli" "${several[@]}" >"$work/several.csv"
for part in 1 2 3; do "$cli" --part "$part/3" "${several[@]}" >"$work/several-$part.csv"; done
"$cli" --source philox --seed 3 --statistic neyman,pearson --part 2/3 parameters exponential \
    0.3 100 sweep 0.3,0.4 20,50 0.05 60 >"$work/fewer.csv"
if [ -s "$work/several.csv" ] && cat "$work"/several-[312].csv | "$cli" combine - | cmp -s - "$work/several.csv" &&
   [ "$(cat "$work/several-1.csv" "$work/fewer.csv" "$work/several-3.csv" | "$cli" combine - 2>&1)" = "sivrak-cli: step 1 (combine -): standard input, line 17: its p, n, p0, statistic and alpha differ from those of row 3 of the table begun on line 1" ]; then
    pass; else fail "combine parts of several statistics"; fi

finish
