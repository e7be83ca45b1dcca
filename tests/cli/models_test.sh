#!/usr/bin/env bash
# sivrak-cli's true models beyond the geometric law: a sweep over a list of them, --model for
# sweep and n-for-power, the model column found by its name, the refusals of a model's word
# and of a pmf's file, and combine of a model sweep's parts.
# Usage: models_test.sh PATH/TO/sivrak-cli
set -u
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"

# The column of the table whose header names it, its values separated by blanks; a field in
# double quotes (a model's text with commas) is read whole.
column() {
    local header at line k c quoted field fields
    IFS=, read -ra header <"$1"
    for k in "${!header[@]}"; do [ "${header[$k]}" = "$2" ] && at=$k; done
    tail -n +2 "$1" | while IFS= read -r line; do
        fields=() field='' quoted=0
        for ((k = 0; k < ${#line}; k++)); do
            c=${line:k:1}
            if [ "$c" = '"' ]; then quoted=$((1 - quoted))
            elif [ "$c" = , ] && [ "$quoted" -eq 0 ]; then fields+=("$field"); field=''
            else field+=$c; fi
        done
        fields+=("$field")
        printf '%s ' "${fields[$at]}"
    done | sed 's/ $//'
}

printf '# a law of five values\n0 0.3\n1 0.3\n2 0.2\n3 0.1\n4 0.1\n' >"$work/law.txt"
models='negbin(2,0.4),poisson(1.5),geometric(0.3),pmf(law.txt)'
(cd "$work" && "$cli" --seed 1 parameters exponential 0.3 100 \
    sweep-models "$models" 0.3 50,100 0.05 300 >"$work/models.csv")
# The geometric rows are those sweep gives; the others have no p and are drawn by inversion.
(cd "$work" && "$cli" --seed 1 parameters exponential 0.3 100 sweep-models 'geometric(0.3)' \
    0.3 50,100 0.05 300 >"$work/geometric.csv")
"$cli" --seed 1 parameters exponential 0.3 100 sweep 0.3 50,100 0.05 300 >"$work/sweep.csv"
if [ "$(column "$work/models.csv" model)" = "negbin(2,0.4) negbin(2,0.4) poisson(1.5) poisson(1.5) geometric(0.3) geometric(0.3) pmf(law.txt) pmf(law.txt)" ] &&
   [ "$(column "$work/models.csv" method)" = "inversion inversion inversion inversion exponential exponential inversion inversion" ] &&
   [ "$(column "$work/models.csv" p)" = "    0.3 0.3  " ] &&
   [ "$(sed -n 2p "$work/models.csv" | cut -c1-12)" = ",inversion,5" ] &&
   cmp -s "$work/geometric.csv" "$work/sweep.csv"; then
    pass; else fail "sweep-models"; cat "$work/models.csv"; fi

# --model: sweep's samples from the model, as sweep-models draws them; n-for-power names it.
"$cli" --seed 1 --model 'negbin(2,0.4)' parameters exponential 0.3 100 sweep 0.3 50,100 0.05 300 \
    >"$work/one.csv"
"$cli" --seed 1 --model 'negbin(2,0.4)' parameters exponential 0.3 100 n-for-power 0.3 0.8 0.05 100 \
    >"$work/n.csv"
if cmp -s <(sed -n 1,3p "$work/models.csv") "$work/one.csv" &&
   head -n 1 "$work/n.csv" | grep -q 'against the model negbin(2,0.4) at level 0.05' &&
   [ "$(column <(sed 1d "$work/n.csv") model | tr ' ' '\n' | sort -u)" = "negbin(2,0.4)" ]; then
    pass; else fail "--model"; cat "$work/one.csv" "$work/n.csv"; fi

# Refusals: a model's word, its values, a pmf's file, and --model where the words give models.
printf '0 0.5\n1 -0.5\n2 1\n' >"$work/negative.txt"
printf '0 0.5\n1 0.4\n' >"$work/short.txt"
run='parameters exponential 0.3 100'
while IFS='|' read -r words expected; do
    read -ra step <<<"$words"
    expect_refusal "models: $words" "sivrak-cli: $expected" "${step[@]}"
done <<CASES
$run sweep-models foo(2) 0.3 50 0.05 10|step 2 (sweep-models foo(2) 0.3 50 0.05 10): MODELS "foo(2)": a model is geometric(p), negbin(r,p), poisson(lambda), zigeom(pi,p), mixgeom(w,p1,p2) or pmf(FILE)
$run sweep-models negbin(2) 0.3 50 0.05 10|step 2 (sweep-models negbin(2) 0.3 50 0.05 10): MODELS "negbin(2)": takes 2 values
$run sweep-models poisson(1),,poisson(2) 0.3 50 0.05 10|step 2 (sweep-models poisson(1),,poisson(2) 0.3 50 0.05 10): MODELS "poisson(1),,poisson(2)": an empty item; separate the models by single commas
$run sweep-models zigeom(1.5,0.3) 0.3 50 0.05 10|step 2 (sweep-models zigeom(1.5,0.3) 0.3 50 0.05 10): MODELS "zigeom(1.5,0.3)": zigeom's pi must lie in [0, 1]
$run sweep-models pmf($work/negative.txt) 0.3 50 0.05 10|step 2 (sweep-models pmf($work/negative.txt) 0.3 50 0.05 10): MODELS: "$work/negative.txt", line 2: the probability "-0.5" is negative
$run sweep-models pmf($work/short.txt) 0.3 50 0.05 10|step 2 (sweep-models pmf($work/short.txt) 0.3 50 0.05 10): MODELS: "$work/short.txt", line 2: the probabilities add up to 0.9, not 1 within 1e-9
--model poisson(0) $run sweep 0.3 50 0.05 10|--model "poisson(0)": poisson's lambda must lie in (0, 1e6]
--model poisson(1) $run sweep-p 0.3 0.3 50 0.05 10|step 2 (sweep-p 0.3 0.3 50 0.05 10): --model: sweep-p takes its true models from its words, not from --model
CASES

# A model sweep's parts add up to the whole sweep's table.
sweep=(--source philox --seed 5 parameters exponential 0.3 100
       sweep-models 'mixgeom(0.5,0.2,0.6),geometric(0.25)' 0.3,0.35 20,40 0.05 31)
"$cli" "${sweep[@]}" >"$work/whole.csv"
for part in 1 2 3; do "$cli" --part "$part/3" "${sweep[@]}" >"$work/part-$part.csv"; done
cat "$work/part-3.csv" "$work/part-1.csv" "$work/part-2.csv" | "$cli" combine - >"$work/combined.csv"
sed 's/mixgeom(0.5,0.2,0.6)/mixgeom(0.5,0.2,0.7)/' "$work/part-2.csv" >"$work/other.csv"
if [ -s "$work/whole.csv" ] && cmp -s "$work/combined.csv" "$work/whole.csv" &&
   ! cat "$work/part-1.csv" "$work/other.csv" "$work/part-3.csv" | "$cli" combine - >/dev/null 2>&1; then
    pass; else fail "combine a model sweep's parts"; diff "$work/whole.csv" "$work/combined.csv" | head; fi

finish
