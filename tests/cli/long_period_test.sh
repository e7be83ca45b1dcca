#!/usr/bin/env bash
# sivrak-cli on the long-period source: every seed its own stream and the same results on any
# number of workers; reports that name the source and, read back, run their study again
# exactly; seeds checked against each source's range; and a sweep cut into parts, run apart and
# added up to the table one process gives, byte for byte.
# Usage: long_period_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"

# Seeds 2k and 2k + 1, and neighbours below 0, are different streams; one seed twice is the
# same study.
study=(parameters bernully 0.3 80 plevels 0.3 50 save - power 0.05 80 save -)
for pair in "2 3" "0 1" "-2 -1"; do
    read -r a b <<<"$pair"
    "$cli" --source philox --seed "$a" "${study[@]}" >"$work/a"
    "$cli" --source philox --seed "$b" "${study[@]}" >"$work/b"
    if [ -s "$work/a" ] && [ -s "$work/b" ] && ! cmp -s "$work/a" "$work/b"; then
        pass; else fail "seeds $pair"; fi
done
"$cli" --source philox --seed 7 "${study[@]}" >"$work/a"
"$cli" --seed 7 --source=philox "${study[@]}" >"$work/b"
same_output "seed 7 twice" "$work/a" "$work/b"

# Every number of workers gives the same reports, trial by trial as by the transform.
for method in bernully exponential; do
    study=(--source philox --seed 5 parameters "$method" 0.2 60 plevels 0.25 300 save -
           power 0.05 60 save -)
    "$cli" --threads 1 "${study[@]}" >"$work/a"
    for threads in 2 3; do
        "$cli" --threads "$threads" "${study[@]}" >"$work/b"
        same_output "$method on $threads workers" "$work/a" "$work/b"
    done
done

# A report names the source, its seed and the substream its page's experiment began at, just
# before the results; read back in a session of the classic source, it selects the source it
# names and its p-levels come back to the bit.
"$cli" --source philox --seed 42 parameters exponential 0.3 40 generate plevels 0.3 20 \
    save "$work/philox.txt" >/dev/null
"$cli" open "$work/philox.txt" save - >"$work/again"
if [ "$(sed -n '7,9p' "$work/philox.txt" | tr -d '\r')" = $'Random source = philox, seed = 42, substream = 1\n\nResults:' ] &&
   cmp -s "$work/philox.txt" "$work/again"; then
    pass; else fail "a philox report read back"; diff "$work/philox.txt" "$work/again"; fi
# The next experiment draws on from where the study ended: the report of the same session.
"$cli" --source philox --seed 42 parameters exponential 0.3 40 generate plevels 0.3 20 \
    generate save - >"$work/a"
"$cli" open "$work/philox.txt" generate save - >"$work/b"
if cmp -s "$work/a" "$work/b" && grep -q 'substream = 21' "$work/a"; then
    pass; else fail "drawing on after a philox report"; fi
# Whatever page a study ends on, its report read back in another session is the study: saved
# again it is the same file, its p-levels are those the study drew, byte for byte, and the next
# experiment draws on from where the study ended, as in the session that saved it. A power curve
# begins after its p-levels and ends 21 of them later; new parameters after p-levels leave the
# source where it stands; a bar chart's sample is not drawn again.
while IFS='|' read -r name words next; do
    read -ra study <<<"$words"
    "$cli" --source philox --seed 9 "${study[@]}" export-plevels "$work/pl" save "$work/r.txt" \
        generate save "$work/a" >/dev/null
    "$cli" --seed 1 open "$work/r.txt" save "$work/again" export-plevels "$work/pl-again" \
        generate save "$work/b" >/dev/null
    same_output "$name: saved again" "$work/r.txt" "$work/again"
    same_output "$name: its p-levels" "$work/pl" "$work/pl-again"
    same_output "$name: the next experiment" "$work/a" "$work/b"
    if grep -q "^Random source = philox, seed = 9, substream = $next\b" "$work/a"; then
        pass; else fail "$name: the next experiment at substream $next"; cat "$work/a"; fi
done <<'CASES'
power curve|parameters exponential 0.3 30 plevels 0.3 4 power 0.05 30|88
new parameters|parameters exponential 0.3 30 plevels 0.3 4 parameters exponential 0.3 30|4
bar chart|parameters exponential 0.3 30 plevels 0.3 4 generate|5
p-levels|parameters exponential 0.3 30 generate plevels 0.3 4|5
CASES
# A report of the classic source selects the classic source: read in a philox session it has no
# source line, and its p-levels are those of the classic stream of that seed.
"$cli" --seed 1 parameters exponential 0.25 40 plevels 0.3 20 save "$work/classic.txt" >/dev/null
"$cli" --source philox --seed 1 open "$work/classic.txt" save - >"$work/again"
same_output "a classic report read back" "$work/classic.txt" "$work/again"
# A source line that cannot be read refuses the report, naming the line.
printf 'Page: None\r\np = 0.500000\r\nMethod of modelling: exponential\r\nSample size = 10\r\nRandom source = philox, seed = x, substream = 1\r\n\r\nResults:\r\n\r\n' \
    >"$work/bad.txt"
expect_refusal "a damaged source line" \
    "sivrak-cli: step 1 (open $work/bad.txt): Cannot open \"$work/bad.txt\": line 5 (\"Random source = philox, seed = x, substream = 1\"): the random source must read \"Random source = philox, seed = S, substream = N\" with S and N whole numbers, perhaps followed by \", p-levels substream = N\" and \", next substream = N\"." \
    open "$work/bad.txt"

# Every page's CSV says where its numbers came from; the classic source's do not change.
"$cli" --source philox --seed 5 parameters exponential 0.3 40 plevels 0.3 20 export - \
    generate export - >"$work/out"
if [ "$(grep -c '^# random source: philox, seed 5, substream ' "$work/out")" -eq 2 ] &&
   [ "$(head -n 1 "$work/out")" = "# random source: philox, seed 5, substream 0" ] &&
   grep -qx '# random source: philox, seed 5, substream 20' "$work/out"; then
    pass; else fail "page CSV of the philox source"; cat "$work/out"; fi
if ! "$cli" --seed 5 parameters exponential 0.3 40 plevels 0.3 20 export - | grep -q 'random source'; then
    pass; else fail "page CSV of the classic source"; fi

# Seeds: each source's range, with a range message; the long-period one takes all 64 bits.
"$cli" --source philox --seed -9223372036854775808 parameters exponential 0.5 10 generate save - >"$work/a"
"$cli" --source philox --seed 9223372036854775807 parameters exponential 0.5 10 generate save - >"$work/b"
if grep -q 'seed = -9223372036854775808, substream = 0' "$work/a" &&
   grep -q 'seed = 9223372036854775807, substream = 0' "$work/b"; then
    pass; else fail "64-bit seeds"; fi
while IFS='|' read -r words expected; do
    read -ra run <<<"$words"
    expect_refusal "options: $words" "sivrak-cli: $expected" "${run[@]}"
done <<'CASES'
--seed 2147483648 generate|--seed 2147483648: the classic source takes seeds from -2147483648 to 2147483647 (--source philox takes any 64-bit seed)
--seed -2147483649 --source classic generate|--seed -2147483649: the classic source takes seeds from -2147483648 to 2147483647 (--source philox takes any 64-bit seed)
--source philox --seed 9223372036854775808 generate|--seed 9223372036854775808: the philox source takes seeds from -9223372036854775808 to 9223372036854775807
--seed 1.5 generate|--seed needs an integer, not "1.5"
--source mt19937 generate|--source needs classic or philox, not "mt19937"
--part 1/2 parameters exponential 0.3 50 sweep 0.3 20 0.05 10|--part needs --source philox: the classic source's trial-by-trial samples cannot be placed, so its sweeps run whole
--source philox --part 3/2 generate|--part needs I/K, two integers with 1 <= I <= K <= 1000000, such as 2/8 (or I-J/K, with I <= J, for combine)
--source philox --part 1 generate|--part needs I/K, two integers with 1 <= I <= K <= 1000000, such as 2/8 (or I-J/K, with I <= J, for combine)
--source philox --part 4-3/8 combine -|--part needs I/K, two integers with 1 <= I <= K <= 1000000, such as 2/8 (or I-J/K, with I <= J, for combine)
--source philox --part 1/2 parameters exponential 0.3 50 generate|--part splits the sweep steps (or names the parts combine adds up), and there is none
--source philox --part 1-2/4 parameters exponential 0.3 50 sweep 0.3 20 0.05 10|step 2 (sweep 0.3 20 0.05 10): --part 1-2/4: a sweep runs one part, I/K; a run of parts I-J/K is what combine adds up
--source philox --part 1/7 parameters exponential 0.3 50 sweep 0.3 20 0.05 5|step 2 (sweep 0.3 20 0.05 5): REPS "5": too few repetitions to cut into 7 parts
CASES

# A sweep cut into K parts, each run on its own number of workers, their tables joined in any
# order, adds up to the whole sweep's table to the byte; so does one part alone (K = 1). The
# steps before the sweep run in every part, which then begins where the whole does.
sweep=(--source philox --seed 11 parameters bernully 0.3 100 plevels 0.3 20
       sweep 0.3,0.4 20,50 0.05,0.01 101)
"$cli" "${sweep[@]}" >"$work/whole.csv"
for parts in 1 2 3 7; do
    rm -f "$work"/part-*.csv
    for part in $(seq "$parts"); do
        "$cli" --threads $((part % 3 + 1)) --part "$part/$parts" "${sweep[@]}" \
            >"$work/part-$part.csv"
    done
    ls -r "$work"/part-*.csv | xargs cat | "$cli" combine - >"$work/combined.csv"
    if cmp -s "$work/combined.csv" "$work/whole.csv" &&
       [ "$(sed -n 2p "$work/part-1.csv" | cut -d, -f6,14-18)" = "$((101 / parts)),philox,11,20,1/$parts,101" ]; then
        pass; else fail "$parts parts"; diff "$work/whole.csv" "$work/combined.csv" | head; fi
done
# Parts of parts: 1 to 3 and 4 to 7 of the 7 parts added up apart, each a table of its run of
# parts, then the two added up to the whole sweep's table.
cat "$work"/part-[123].csv | "$cli" --part 1-3/7 combine - >"$work/first.csv"
cat "$work"/part-[4567].csv | "$cli" --part 4-7/7 combine - >"$work/last.csv"
if [ "$(sed -n 2p "$work/first.csv" | cut -d, -f17)" = 1-3/7 ] &&
   cat "$work/last.csv" "$work/first.csv" | "$cli" combine - | cmp -s - "$work/whole.csv"; then
    pass; else fail "parts of parts"; fi
# combine reads a file too, and its table becomes the page that export draws.
cat "$work"/part-*.csv >"$work/parts.csv"
"$cli" --size 400x300 combine "$work/parts.csv" export "$work/sweep.png" >"$work/combined.csv"
if cmp -s "$work/combined.csv" "$work/whole.csv" &&
   [ "$(od -An -tx1 -j16 -N8 "$work/sweep.png" | tr -d ' \n')" = "000001900000012c" ]; then
    pass; else fail "combine a file, export its page"; fi
# Parts that do not make one sweep are refused, naming what is wrong.
sed 1d "$work/part-3.csv" >"$work/rows"
sed '2s|,1/7,101,|,1/2147483647,101,|' "$work/part-1.csv" >"$work/many.csv"
cat "$work/part-1.csv" "$work/part-2.csv" "$work/part-2.csv" >"$work/twice.csv"
"$cli" --seed 1 parameters exponential 0.3 50 sweep 0.3 20 0.05 10 >"$work/classic.csv"
while IFS='|' read -r file expected; do
    expect_refusal "combine $file" "sivrak-cli: step 1 (combine $work/$file): $expected" \
        combine "$work/$file"
done <<CASES
part-1.csv|"$work/part-1.csv", part 2/7 is missing
twice.csv|"$work/twice.csv", line 19: part 2/7 appears twice (first on line 10)
classic.csv|"$work/classic.csv", line 2: a row of a sweep on the classic source: only the parts of a sweep run with --source philox --part I/K add up
rows|"$work/rows", line 1: each part must begin with its header line
many.csv|"$work/many.csv", line 2: its values lie outside a sweep's: p from 0.0001 to 1, n from 1 to 10000000, p0 and alpha from 0 to 1, min_expected from 0.01 to 1000, sweep_repetitions from 1 to 10000000, the part I/K or I-J/K with 1 <= I <= J <= K <= 1000000
CASES

# A sweep stopped by a signal while its table goes out ends what it wrote with a line saying the
# table is incomplete and which rows it holds whole, then ends as the signal would have; combine
# refuses what it wrote. The table (9,900 rows, some 1.3 MB) goes into a pipe that nobody reads
# once its header is read, so the signal comes while a piece is on its way; then the pipe is
# read to its end.
mkfifo "$work/pipe"
"$cli" --source philox --seed 3 parameters exponential 0.3 100 \
    sweep "$(seq -s, 0.01 0.01 0.99)" "$(seq -s, 20 119)" 0.05 10 >"$work/pipe" 2>/dev/null &
writer=$!
exec 3<"$work/pipe"
read -r header <&3
sleep 0.2
kill -TERM "$writer"
cat <&3 >"$work/stopped"
exec 3<&-
wait "$writer"
status=$?
last=$(tail -n 1 "$work/stopped")
if [ "$status" -eq 143 ] && [ "$header" = "$(sed -n 1p "$work/whole.csv")" ] &&
   [[ $last =~ ^"# incomplete: stopped by signal 15 after the first "[0-9]+" of the table's 9900 rows and a part of those after them"$ ]]; then
    pass; else fail "a sweep stopped while writing its table: status $status, last line '$last'"; fi
{ echo "$header"; cat "$work/stopped"; } | "$cli" combine - >/dev/null 2>"$work/err"
if [ $? -eq 2 ] && grep -qE "standard input, line [0-9]+: " "$work/err"; then
    pass; else fail "combine of a stopped table: $(cat "$work/err")"; fi

finish
