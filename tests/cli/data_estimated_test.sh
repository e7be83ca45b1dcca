#!/usr/bin/env bash
# sivrak-cli's test of the user's data with p estimated (ml, grouped) and its Monte Carlo
# p-values beyond p0 given's own: the rows against numpy's, the parametric bootstrap against a
# numpy bootstrap, the fixed groups against R, the untestable data and the refusals.
# Usage: data_estimated_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"
data=$(dirname "$0")/data
negbin=$data/negbin-r2-p0.5-n100.txt

# The negative binomial r = 2, p = 0.5 data (100 values of numpy's
# default_rng(2027013).negative_binomial(2, 0.5)) by scripts/check-data-bootstrap.py, which
# takes the estimators, groups and statistics of scripts/check-estimated.py; the p-values are
# scipy's chi-square tail on groups - 2 df. The grouped estimate to 1e-9 (two root finders).
ml='pearson,7,5,13.328756795666475,0.02048522374034645,,,0.3115264797507788
log-likelihood,7,5,13.892339742271878,0.016307946043849258,,,0.3115264797507788'
grouped='pearson,7,5,13.288163732383651,0.02082293158385584,,,0.3064388293519291
log-likelihood,7,5,13.854522943064772,0.016560396317911768,,,0.3064388293519291'
for h in ml grouped; do
    "$cli" --exact-tails --statistic pearson,log-likelihood test "$negbin" "$h" >"$work/$h.csv"
done
close_rows "ml against numpy" 1e-12 "$ml" "$work/ml.csv"
close_rows "grouped against numpy" 1e-9 "$grouped" "$work/grouped.csv"

# The bootstrap: on philox each sample its own substream, so any --threads gives the same.
boot=(--source philox --seed 5 --monte-carlo 2000 --statistic pearson,log-likelihood test "$negbin")
for h in ml grouped; do
    "$cli" --threads 1 "${boot[@]}" "$h" >"$work/boot1-$h.csv"
    "$cli" --threads 3 "${boot[@]}" "$h" >"$work/boot3-$h.csv"
    same_output "the $h bootstrap for any --threads" "$work/boot1-$h.csv" "$work/boot3-$h.csv"
done
if [ "$(sed -n 2p "$work/boot1-grouped.csv" | cut -d, -f6-8)" = "0.029985007496251874,0.0038135224413723854,0.3064388293519291" ]; then
    pass; else fail "the grouped bootstrap's p-value"; cat "$work/boot1-grouped.csv"; fi
"$cli" --size 400x300 "${boot[@]}" grouped export "$work/boot.csv" export "$work/boot.svg" >/dev/null
if grep -q "^# pearson: .*, p-level = 0.020823173784200844, Monte Carlo p-value = 0.029985007496251874 (2000 samples, standard error 0.0038135224413723854)$" "$work/boot.csv" &&
   grep -q "MC 0.02999" "$work/boot.svg"; then
    pass; else fail "the bootstrap on the page"; head -n 3 "$work/boot.csv"; fi
# Against numpy's bootstrap of the same rule (check-data-bootstrap.py, seeds 1 and 2, 2 x 10^5
# samples): ml 0.026615, grouped 0.027770, each within 0.00037; within three standard errors.
while read -r h numpy; do
    "$cli" --source philox --seed 6 --monte-carlo 100000 test "$negbin" "$h" >"$work/big-$h.csv"
    if sed -n 2p "$work/big-$h.csv" | awk -F, -v want="$numpy" '{ d = $6 - want; if (d < 0) d = -d
            exit !(d < 3 * sqrt($7 * $7 + 0.00037 * 0.00037)) }
            END { if (NR == 0) exit 1 }'; then
        pass; else fail "the $h bootstrap against numpy's"; cat "$work/big-$h.csv"; fi
done <<PINS
ml 0.026615
grouped 0.027770
PINS

# --fixed-groups: the samples counted into the data's seven groups under p0 = 0.3, as R 4.2.2
# counts them: chisq.test(c(12, 18, 22, 8, 6, 4, 10), p = (the groups' probabilities),
# simulate.p.value = TRUE, B = 1e5) with set.seed(1) to set.seed(5) gave 0.0071099, 0.0074499,
# 0.0066899, 0.0067399, 0.0069099: 0.006980 within 0.000118, on the statistic 17.975727995726164
# to the bit.
"$cli" --source philox --seed 7 --monte-carlo 100000 --fixed-groups test "$data/counts.txt" 0.3 >"$work/fixed.csv"
if sed -n 2p "$work/fixed.csv" | awk -F, '$4 == "17.975727995726164" { d = $6 - 0.006980; if (d < 0) d = -d
        exit !(d < 3 * sqrt($7 * $7 + 0.000118 * 0.000118)) } $4 != "17.975727995726164" { exit 1 }
        END { if (NR == 0) exit 1 }'; then
    pass; else fail "--fixed-groups against R"; cat "$work/fixed.csv"; fi
fixed=(--source philox --seed 5 --monte-carlo 2000 --fixed-groups --statistic pearson,neyman test "$data/counts.txt" 0.3)
"$cli" --threads 1 "${fixed[@]}" >"$work/fixed1.csv"
"$cli" --threads 3 "${fixed[@]}" >"$work/fixed3.csv"
same_output "--fixed-groups for any --threads" "$work/fixed1.csv" "$work/fixed3.csv"

# Untestable data: fewer than three groups under p-hat, or no grouped
# estimate (every value in the last group): rows with empty p-values (the Monte Carlo's too),
# p_hat where it exists, a warning on standard error; the run goes on. Beside them data that no
# bootstrap sample reaches: p = 1 / 51.
yes 10 | head -n 100 >"$work/tens.txt"
while IFS='|' read -r words rows warning; do
    read -ra step <<<"$words"
    "$cli" --monte-carlo 50 "${step[@]}" >"$work/few.csv" 2>"$work/few.err"
    if [ "$?" -eq 0 ] && [ "$(tail -n +2 "$work/few.csv" | tr '\n' ' ')" = "$rows " ] &&
       { [ -z "$warning" ] && [ ! -s "$work/few.err" ] ||
         [ "$(cat "$work/few.err")" = "sivrak-cli: step 1 ($words): warning: $warning" ]; }; then
        pass; else fail "untestable: $words"; cat "$work/few.csv" "$work/few.err"; fi
done <<CASES
test $work/tens.txt ml|pearson,9,7,135.79476909999997,0,0.0196078431372549,0.0196078431372549,0.09090909090909091|
test $work/tens.txt grouped|pearson,9,7,,,,,|the grouped likelihood of the data has no maximum (every value lies in the last group): the p-values are left empty
CASES
printf '0\n0\n1\n1\n2\n' >"$work/two.txt"
"$cli" test "$work/two.txt" grouped >"$work/two.csv" 2>"$work/two.err"
if [ "$(tail -n 1 "$work/two.csv")" = "pearson,1,0,0,,,,0.5555555555555556" ] &&
   grep -q "warning: the data form 1 group under p-hat = 0.5555555555555556, with no degree of freedom to test once p is estimated" "$work/two.err"; then
    pass; else fail "one group under p-hat"; cat "$work/two.csv" "$work/two.err"; fi

# Refusals, with nothing printed.
while IFS='|' read -r words expected; do
    read -ra args <<<"$words"
    expect_refusal "$words" "sivrak-cli: $expected" "${args[@]}"
    [ -s "$work/out" ] && fail "$words: wrote a table"
done <<CASES
--monte-carlo 10 --fixed-groups test $negbin ml|step 1 (test $negbin ml): --fixed-groups is for p0 given: with p estimated (ml) each bootstrap sample is estimated and grouped anew, as the data were
--fixed-groups test $negbin 0.3|--fixed-groups needs --monte-carlo B: it says how its samples are grouped
test $negbin mle|step 1 (test $negbin mle): P0 "mle": use a number such as 0.25, or ml or grouped for p estimated from each sample
CASES

# The page names the estimate and draws the data against the fitted model.
"$cli" --statistic pearson test "$negbin" grouped export "$work/page.csv" export "$work/page.svg" >/dev/null
if [ "$(head -n 2 "$work/page.csv")" = "# data: $negbin, n = 100, geometric with p estimated from the grouped likelihood, p-hat = 0.3064388293519291, least expected count of a group = 5
# pearson: groups = 7, statistic = 13.288163732383651, degrees of freedom = 5, p-level = 0.020823173784200844" ] &&
   [ "$(sed -n 4p "$work/page.csv")" = "0,18,30.643882935192913" ] &&
   grep -q "p estimated from the grouped likelihood, p-hat = 0.306439" "$work/page.svg"; then
    pass; else fail "the page of an estimate"; head -n 4 "$work/page.csv"; fi

finish
