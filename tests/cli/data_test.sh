#!/usr/bin/env bash
# sivrak-cli's test of the user's data: its table against values computed independently, both
# forms of the data and standard input alike, the single group, the refusals, and the page's
# exports.
# Usage: data_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"
data=$(dirname "$0")/data
six=pearson,log-likelihood,freeman-tukey,mod-log-likelihood,neyman,cressie-read

# tests/cli/data/counts.txt: 80 values of numpy's default_rng(20270104).geometric(0.3) - 1;
# counts-table.csv the same as a frequency table (CR LF, its rows from the greatest value
# down). Grouped from class 0 up until each group expects 5 (2), the last joining the one
# before while short, the last class the open tail; then, with scipy 1.10.1,
#   r = scipy.stats.power_divergence(observed, expected, lambda_=name)
# for each statistic: r.statistic and r.pvalue (chi-square on groups - 1 df).
at25='pearson,7,6,16.387118688353258,0.011820282965990388,,,
log-likelihood,7,6,15.164097559586523,0.019018092383239895,,,
freeman-tukey,7,6,14.950762997869262,0.02064314443335536,,,
mod-log-likelihood,7,6,14.985017801445661,0.0203735634548864,,,
neyman,7,6,15.808794968055953,0.01481787842309434,,,
cressie-read,7,6,15.853499555833817,0.014562272036306086,,,'
at30='pearson,9,8,20.24335335930515,0.009453547975157978,,,
log-likelihood,9,8,19.084313869831846,0.014415181802488705,,,
freeman-tukey,9,8,19.05057010326729,0.014591525302389365,,,
mod-log-likelihood,9,8,19.37467346947177,0.012979344824913697,,,
neyman,9,8,21.17957162225726,0.006685405224443139,,,
cressie-read,9,8,19.68893402748009,0.011579213509657687,,,'
"$cli" --exact-tails --statistic "$six" test "$data/counts.txt" 0.25 >"$work/values.csv"
close_rows "six statistics, exact tails, p0 = 0.25" 1e-12 "$at25" "$work/values.csv"
"$cli" --exact-tails --statistic "$six" test "$data/counts-table.csv" 0.25 >"$work/table.csv"
same_output "a frequency table as its values" "$work/values.csv" "$work/table.csv"
"$cli" --exact-tails --statistic "$six" test - 0.25 <"$data/counts.txt" >"$work/stdin.csv"
same_output "standard input as the file" "$work/values.csv" "$work/stdin.csv"
"$cli" --exact-tails --min-expected 2 --statistic "$six" test - 0.3 <"$data/counts.txt" >"$work/m2.csv"
close_rows "--min-expected 2, p0 = 0.3" 1e-12 "$at30" "$work/m2.csv"
# Pearson's alone by default, its p-level from the classic tail (within 3e-7 of the exact one).
"$cli" test "$data/counts.txt" 0.25 >"$work/default.csv"
close_rows "Pearson's by default, classic tail" 3e-7 "$(head -n 1 <<<"$at25")" "$work/default.csv"

# --monte-carlo B: on philox each sample its own substream, so any --threads gives the same;
# 20 of 2000 samples reach Pearson's 16.387, p = 21/2001 and sqrt(p (1 - p) / 2000). On 10^5
# samples it lies within its Monte Carlo error of R 4.2.2's, for the data's fixed groups,
#   chisq.test(c(12, 18, 22, 8, 6, 4, 10), p = e / 80, simulate.p.value = TRUE, B = 1e6)
# (e the groups' expected counts above, set.seed(1)): 0.012137987862012138, its own standard
# error 0.00011; a sample here is grouped by the data's rule, which gives these groups but for
# samples whose tail ends early.
mc=(--source philox --seed 5 --monte-carlo 2000 --statistic pearson,log-likelihood test "$data/counts.txt" 0.25)
"$cli" --threads 1 "${mc[@]}" >"$work/mc1.csv"
"$cli" --threads 3 "${mc[@]}" >"$work/mc3.csv"
same_output "--monte-carlo for any --threads" "$work/mc1.csv" "$work/mc3.csv"
if [ "$(sed -n 2p "$work/mc1.csv" | cut -d, -f6,7,8)" = "0.010494752623688156,0.0022786632913899046," ]; then
    pass; else fail "--monte-carlo's p-value"; cat "$work/mc1.csv"; fi
for source in philox classic; do
    "$cli" --source "$source" --seed 6 --monte-carlo 100000 test "$data/counts.txt" 0.25 >"$work/mc.csv"
    if sed -n 2p "$work/mc.csv" | awk -F, '{ d = $6 - 0.012137987862012138; if (d < 0) d = -d
            exit !(d < 3 * sqrt($7 * $7 + 0.00011 * 0.00011)) }
            END { if (NR == 0) exit 1 }'; then
        pass; else fail "--monte-carlo against R on $source"; cat "$work/mc.csv"; fi
done
"$cli" --seed 5 --monte-carlo 50 test - 0.5 <<<"0" >"$work/mc-one.csv" 2>/dev/null
if [ "$(tail -n 1 "$work/mc-one.csv")" = "pearson,1,0,0,,,," ]; then
    pass; else fail "--monte-carlo for a single group"; cat "$work/mc-one.csv"; fi

# Data left with one group: its rows say so with an empty p-value, a warning says why.
printf '0\n0\n1\n' >"$work/few.txt"
"$cli" --statistic pearson,neyman test "$work/few.txt" 0.5 >"$work/few.csv" 2>"$work/few.err"
if [ "$?" -eq 0 ] && [ "$(tail -n +2 "$work/few.csv")" = "pearson,1,0,0,,,,
neyman,1,0,0,,,," ] && [ "$(cat "$work/few.err")" = "sivrak-cli: step 1 (test $work/few.txt 0.5): warning: the data form a single group under p0 = 0.5, with no degree of freedom to test: the p-values are left empty" ]; then
    pass; else fail "a single group"; cat "$work/few.csv" "$work/few.err"; fi

# Refusals: the file's own, the data's with its line, P0 out of its range. None leaves a table.
printf '3\n1\n-2\n' >"$work/negative.txt"
printf 'value,count\n1,4\n2,4,\n' >"$work/row.csv"
mkdir "$work/folder"
while IFS='|' read -r words expected; do
    read -ra step <<<"$words"
    expect_refusal "test: $words" "sivrak-cli: $expected" "${step[@]}"
    [ -s "$work/out" ] && fail "test: $words: wrote a table"
done <<CASES
test $work/negative.txt 0.3|step 1 (test $work/negative.txt 0.3): "$work/negative.txt", line 3: the value "-2" is negative: the values are 0 or more
test $work/row.csv 0.3|step 1 (test $work/row.csv 0.3): "$work/row.csv", line 3: "2,4," is not a row value,count of the table
test $work/none.txt 0.3|step 1 (test $work/none.txt 0.3): Cannot open "$work/none.txt": No such file or directory
test $work/folder 0.3|step 1 (test $work/folder 0.3): Cannot open "$work/folder": it is a folder, not a data file.
test $work/few.txt 1|step 1 (test $work/few.txt 1): P0 "1": must lie between 0.0001 and 0.9999
test $work/few.txt 0|step 1 (test $work/few.txt 0): P0 "0": must lie between 0.0001 and 0.9999
CASES
expect_refusal "test: empty standard input" "sivrak-cli: step 1 (test - 0.3): standard input, the file holds no values" \
    bash -c "\"$cli\" test - 0.3 </dev/null"

# The page: the data's bars against the expected counts, exported as any page.
"$cli" --size 400x300 --statistic pearson,neyman test "$data/counts-table.csv" 0.25 \
    export "$work/data.png" export "$work/data.svg" export "$work/data.csv" >/dev/null
if [ "$(od -An -tx1 -j16 -N8 "$work/data.png" | tr -d ' \n')" = "000001900000012c" ] &&
   grep -q "Data: $data/counts-table.csv" "$work/data.svg" &&
   grep -q "neyman = 15.808795, 7 groups, df = 6, p-level = 0.01482" "$work/data.svg" &&
   [ "$(head -n 4 "$work/data.csv")" = "# data: $data/counts-table.csv, n = 80, geometric with p0 = 0.25, least expected count of a group = 5
# pearson: groups = 7, statistic = 16.387118688353258, degrees of freedom = 6, p-level = 0.011820282965990359
# neyman: groups = 7, statistic = 15.808794968055961, degrees of freedom = 6, p-level = 0.014817878423094344
value,observed,expected" ] &&
   # The last class is the open tail: 80 (3/4)^14.
   [ "$(sed -n '5p;19p' "$work/data.csv")" = "0,12,20
14,1,1.4254358410835266" ] && [ "$(wc -l <"$work/data.csv")" -eq 19 ]; then
    pass; else fail "the page's exports"; head -n 6 "$work/data.csv"; fi

finish
