#!/usr/bin/env bash
# sivrak-cli end to end: reports on standard output, reproducible seeds, and refusals that
# print one line naming the step, exit with status 2 and run no later step.
# Usage: cli_test.sh PATH/TO/sivrak-cli PATH/TO/stale_page_export.so
set -u
cli=$1 stale_module=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cli_lib.sh"

# The processors this shell may run on, found otherwise than the program finds them: its
# affinity mask (nproc, unless OMP_NUM_THREADS says otherwise), or fewer where a CPU quota is set
# on its cgroup or one above it (quota / period, rounded up).
usable_processors() {
    local least controllers path top q p
    least=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
    while IFS=: read -r _ controllers path; do
        case ,$controllers, in
            ,,) top=/sys/fs/cgroup ;;
            *,cpu,*) top=/sys/fs/cgroup/cpu ;;
            *) continue ;;
        esac
        while :; do
            q=0 p=1
            if [ -r "$top$path/cpu.max" ]; then
                read -r q p <"$top$path/cpu.max"
            elif [ -r "$top$path/cpu.cfs_quota_us" ]; then
                q=$(<"$top$path/cpu.cfs_quota_us") p=$(<"$top$path/cpu.cfs_period_us")
            fi
            if [ "$q" -gt 0 ] 2>/dev/null && [ $(((q + p - 1) / p)) -lt "$least" ]; then
                least=$(((q + p - 1) / p))
            fi
            [ -z "$path" ] || [ "$path" = / ] && break
            path=${path%/*}
        done
    done </proc/self/cgroup
    echo "$least"
}

# --help, --version; --threads's default is the processors the process may run on.
if "$cli" --help | grep -q '^Usage: sivrak-cli \[OPTION\.\.\.\] STEP\.\.\.$' &&
    "$cli" --help | grep -q "this process may run on, $(usable_processors) here)"; then
    pass; else fail "--help"; "$cli" --help | grep -A1 -- '--threads N'; fi
if command -v taskset >/dev/null; then
    first=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
    if taskset -c "$first" "$cli" --help | grep -q "this process may run on, 1 here)"; then
        pass; else fail "--help on one processor"; fi
fi
if "$cli" --version | grep -Eq '^sivrak-cli [0-9]+\.[0-9]+(\.[0-9]+)?$'; then pass; else fail "--version"; fi

# p = 1 gives all-zero samples: the report does not depend on the stream.
printf 'Page: Bar Chart\r\np = 1.000000\r\nMethod of modelling: exponential\r\nSample size = 100\r\n\r\nResults:\r\n\r\nChi Square = 0.000000\r\nDegree of freedom = 0\r\nplevel = 1.000000\r\n' >"$work/bar.txt"
expect_output "bar chart at p = 1" "$work/bar.txt" parameters exponential 1 100 generate save -

# The same seed gives the same study; seeds 2 and 3 are the same stream.
study=(parameters bernully 0.3 80 plevels 0.3 50 save - power 0.05 80 save -)
"$cli" --seed 7 "${study[@]}" >"$work/a" && "$cli" --seed 7 "${study[@]}" >"$work/b"
if cmp -s "$work/a" "$work/b" && [ -s "$work/a" ]; then pass; else fail "seed 7 twice"; fi
"$cli" --seed 2 "${study[@]}" >"$work/a" && "$cli" --seed 3 "${study[@]}" >"$work/b"
if cmp -s "$work/a" "$work/b"; then pass; else fail "seeds 2 and 3"; fi

# The number of workers changes nothing in the results.
study=(parameters exponential 0.3 60 plevels 0.3 400 power 0.05 60 save -)
"$cli" --seed 5 --threads 1 "${study[@]}" >"$work/a" && "$cli" --seed 5 --threads 3 "${study[@]}" >"$work/b"
if cmp -s "$work/a" "$work/b" && [ -s "$work/a" ]; then pass; else fail "threads 1 and 3"; fi
expect_refusal "threads 0" 'sivrak-cli: --threads needs an integer from 1 to 1024, not "0"' --threads 0 generate

# A saved report opens again; the p-levels are simulated anew from its parameters. Both runs
# must succeed and write something: two empty outputs would compare equal.
if "$cli" --seed 1 parameters exponential 0.25 40 plevels 0.3 20 save "$work/report.txt" >/dev/null &&
   "$cli" --seed 1 open "$work/report.txt" save - >"$work/reread" &&
   [ "$(head -n 1 "$work/report.txt")" = $'Page: Plevels\r' ] &&
   head -n 6 "$work/reread" | cmp -s - <(head -n 6 "$work/report.txt"); then pass; else fail "open and save"; fi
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
    'sivrak-cli: step 1 (parameters bernully 0 100): P "0": must lie between 0.0001 and 1' \
    parameters bernully 0 100
expect_refusal "p not a number, bad size too: p is reported" \
    'sivrak-cli: step 1 (parameters exponential x y): P "x": use a number such as 0.25' \
    parameters exponential x y
expect_refusal "sample size 0" \
    'sivrak-cli: step 1 (parameters exponential 0.5 0): N "0": must lie between 1 and 10000000' \
    parameters exponential 0.5 0
expect_refusal "count not an integer" \
    'sivrak-cli: step 2 (plevels 0.5 many): COUNT "many": use an integer such as 10000' \
    parameters exponential 0.5 10 plevels 0.5 many
expect_refusal "alpha out of range" \
    'sivrak-cli: step 3 (power 1.5 10): ALPHA "1.5": must lie between 0 and 1' \
    parameters exponential 0.5 10 plevels 0.5 3 power 1.5 10
expect_refusal "unknown method" \
    'sivrak-cli: step 1 (parameters poisson 0.5 10): METHOD "poisson": use bernully (or bernoulli) or exponential' \
    parameters poisson 0.5 10
expect_refusal "unknown step" \
    "sivrak-cli: step 1 (simulate): unknown step; see sivrak-cli --help" simulate
expect_refusal "missing values" \
    "sivrak-cli: step 1 (plevels): needs 2 values; see sivrak-cli --help" plevels 0.5
expect_refusal "bad seed" 'sivrak-cli: --seed needs an integer, not "x"' --seed x generate
printf 'Page: None\r\np = 0\r\n' >"$work/bad.txt"
expect_refusal "unusable report" \
    "sivrak-cli: step 1 (open $work/bad.txt): Cannot open \"$work/bad.txt\": line 2 (\"p = 0\"): the model parameter p must lie between 0.0001 and 1." \
    open "$work/bad.txt"
"$cli" open "$work/missing.txt" 2>"$work/err"
if [ $? -eq 2 ] && grep -q "^sivrak-cli: step 1 (open $work/missing.txt): .*missing.txt" "$work/err"; then
    pass; else fail "open a missing file"; cat "$work/err"; fi
"$cli" parameters bernully 0.5 10 save "$work/no/such/dir/r.txt" 2>"$work/err"
if [ $? -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ]; then pass; else fail "save into a missing folder"; fi

# Opening refuses what is no report before reading it, and never hangs on a FIFO.
mkfifo "$work/fifo"
expect_refusal "open a device" \
    'sivrak-cli: step 1 (open /dev/zero): Cannot open "/dev/zero": it is a device, not a report file.' \
    open /dev/zero
expect_refusal "open a FIFO" \
    "sivrak-cli: step 1 (open $work/fifo): Cannot open \"$work/fifo\": it is a pipe, not a report file." \
    timeout 10 "$cli" open "$work/fifo"
printf 'Page: Power\r\np = 0.5\r\nx\r\nSample size = 10\r\nHypothesis with p0 = 0.5\r\nSize of array of plevels = 3\r\nSize of array of powers = 21\r\nprobability level = nan\r\n' >"$work/nan.txt"
expect_refusal "a level that is no number" \
    "sivrak-cli: step 1 (open $work/nan.txt): Cannot open \"$work/nan.txt\": line 8 (\"probability level = nan\"): the probability level must be a number between 0 and 1." \
    open "$work/nan.txt"

# A report's p-levels come from samples of the size the document states: after a power step,
# the size its curve was drawn from (samples of 5 at p = 0.3 are mostly one group, p-level 0).
printf 'Page: Plevels\r\nHypothesis with p0 = 0.300000\r\nSize of array of plevels = 50\r\n' >"$work/hyp.txt"
"$cli" --seed 1 parameters exponential 0.3 100 plevels 0.3 20 power 0.05 5 open "$work/hyp.txt" save - >"$work/out"
if grep -q '^Sample size = 5' "$work/out" && [ "$(grep -c '   1.00 ' "$work/out")" -eq 20 ]; then
    pass; else fail "p-levels of a report after power"; cat "$work/out"; fi
# Power fractions keep the repetitions they were counted over (at p = 1 every test rejects).
printf 'Page: Power\r\n' >"$work/pp.txt"
"$cli" --seed 1 parameters exponential 1 50 plevels 1 20 power 0.05 50 plevels 1 3 open "$work/pp.txt" save - >"$work/out"
if [ "$(grep -c $'   1.00 \r$' "$work/out")" -eq 21 ]; then pass; else fail "power after a later plevels"; cat "$work/out"; fi

# Saving never replaces what is no regular file, follows links, and keeps read-only files.
ln -s /proc/self/fd/1 "$work/to_stdout"
ln -s loop_b "$work/loop_a"; ln -s loop_a "$work/loop_b"
expect_refusal "save to a FIFO" \
    "sivrak-cli: step 2 (save $work/fifo): Cannot save \"$work/fifo\": it is a pipe, not a report file." \
    parameters bernully 0.5 10 save "$work/fifo"
expect_refusal "save through a link to standard output, a pipe" \
    "sivrak-cli: step 2 (save $work/to_stdout): Cannot save \"$work/to_stdout\": it is a pipe, not a report file." \
    bash -c 'set -o pipefail; "$0" parameters bernully 0.5 10 save "$1" | cat' "$cli" "$work/to_stdout"
expect_refusal "save through a link loop" \
    "sivrak-cli: step 2 (save $work/loop_a): Cannot save \"$work/loop_a\": Too many levels of symbolic links" \
    parameters bernully 0.5 10 save "$work/loop_a"
if [ "$(id -u)" -eq 0 ] && mknod "$work/nulldev" c 1 3; then
    expect_refusal "save to a device" \
        "sivrak-cli: step 2 (save $work/nulldev): Cannot save \"$work/nulldev\": it is a device, not a report file." \
        parameters bernully 0.5 10 save "$work/nulldev"
    if [ -c "$work/nulldev" ]; then pass; else fail "the device was replaced"; fi
fi
if [ -p "$work/fifo" ] && [ -L "$work/to_stdout" ]; then pass; else fail "a refused target changed"; fi
ln -s created.txt "$work/dangling"
if "$cli" parameters bernully 0.5 10 save "$work/dangling" && [ -L "$work/dangling" ] &&
    grep -q '^p = 0.500000' "$work/created.txt"; then pass; else fail "save through a dangling link"; fi
"$cli" parameters bernully 0.5 10 save "$work/ro.txt" && chmod 444 "$work/ro.txt"
expect_refusal "save over a read-only report" \
    "sivrak-cli: step 2 (save $work/ro.txt): Cannot save \"$work/ro.txt\": the file is read-only." \
    parameters bernully 0.7 10 save "$work/ro.txt"
if grep -q '^p = 0.500000' "$work/ro.txt"; then pass; else fail "the read-only report changed"; fi
long="$work/$(printf 'r%.0s' $(seq 1 250))"
if "$cli" parameters bernully 0.5 10 save "$long" && [ -s "$long" ]; then pass; else fail "save a long name"; fi

# Standard output that cannot be written is a refusal, not silent success.
expect_refusal "save - to a closed output" \
    "sivrak-cli: step 2 (save -): cannot write to standard output: Bad file descriptor" \
    bash -c '"$0" parameters bernully 0.5 10 save - >&-' "$cli"
expect_refusal "save - to a full disk" \
    "sivrak-cli: step 2 (save -): cannot write to standard output: No space left on device" \
    bash -c '"$0" parameters bernully 0.5 10 save - >/dev/full' "$cli"
expect_refusal "--help to a full disk" \
    "sivrak-cli: cannot write to standard output: No space left on device" \
    bash -c '"$0" --help >/dev/full' "$cli"
expect_refusal "--version to a closed output" \
    "sivrak-cli: cannot write to standard output: Bad file descriptor" \
    bash -c '"$0" --version >&-' "$cli"

# A study beyond the stream's period (2^30 uniforms) is announced, and still runs.
"$cli" --seed 1 parameters bernully 0.0001 107375 generate save "$work/long.txt" 2>"$work/err"
if [ $? -eq 0 ] && [ "$(cat "$work/err")" = "sivrak-cli: step 2 (generate): warning: This experiment draws about 1.07e+09 random numbers, more than the random stream's period of 1073741824: its samples repeat and are not independent." ] &&
    grep -q '^Page: Bar Chart' "$work/long.txt"; then pass; else fail "period warning"; cat "$work/err"; fi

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
if [ "$(cat "$work/page.csv")" = $'# Pearson\'s chi-square test: groups = 1, statistic = 0, degrees of freedom = 0, p-level = 1\nclass,observed,expected\n0,100,100' ]; then pass; else
    fail "export csv: $(cat "$work/page.csv")"; fi
"$cli" --seed 1 parameters exponential 0.5 30 plevels 0.5 10 export "$work/pl.csv" \
    power 0.05 30 export "$work/pw.csv" 2>/dev/null
# The curve pages' CSV: a comment with what the numbers rest on, the grid as the page labels
# it, and the 95% limits (the DKW band of the fraction below; Wilson's interval of a power).
# The Kolmogorov-Smirnov distance and p-value of seed 1 are pinned from the program's own
# output (D = 0.2671 of 10 p-levels gives a p-value near 0.40 by the tables), so that a change
# of the stream or the statistic shows.
if head -n 1 "$work/pl.csv" | grep -q '^# p-levels: 10; Kolmogorov-Smirnov D = 0\.267[0-9]* from the uniform law, p-value = 0\.40[0-9]*; 95% Dvoretzky-Kiefer-Wolfowitz band of the fraction below: +-0\.4294694083467376$' &&
   [ "$(sed -n 2,3p "$work/pl.csv")" = $'level,p_levels_below,uniform_count,band_lower,band_upper\n0.00,0,0,0,0.4294694083467376' ] &&
   [ "$(wc -l <"$work/pl.csv")" -eq 23 ] && [ "$(sed -n 6p "$work/pl.csv" | cut -d, -f1)" = "0.15" ] &&
   [ "$(tail -n 1 "$work/pl.csv")" = "1.00,10,10,0.5705305916532624,1" ]; then
    pass; else fail "export p-levels csv"; cat "$work/pl.csv"; fi
if [ "$(head -n 2 "$work/pw.csv")" = $'# repetitions: 10; 95% Wilson score interval of each power\np0,rejections,power,lower,upper' ] &&
   [ "$(sed -n 3p "$work/pw.csv")" = "0.00,10,1,0.7224672001371109,1" ] && [ "$(wc -l <"$work/pw.csv")" -eq 23 ]; then
    pass; else fail "export power csv"; cat "$work/pw.csv"; fi
# --error-bands draws the curve pages' error over them; without it they are drawn as ever.
# (The KS line's figures are pinned from the program's own output, as above.)
if "$cli" --seed 1 --error-bands parameters exponential 0.5 30 plevels 0.5 10 export "$work/band.svg" \
       power 0.05 30 export "$work/pwband.svg" 2>/dev/null &&
   "$cli" --seed 1 parameters exponential 0.5 30 plevels 0.5 10 export "$work/plain.svg" 2>/dev/null &&
   grep -q 'Sample size = 30' "$work/plain.svg" &&
   grep -q 'Kolmogorov-Smirnov D = 0.2671, p-value = 0.402' "$work/band.svg" &&
   grep -q 'ffd7d7' "$work/band.svg" && grep -q 'ffd7d7' "$work/pwband.svg" &&
   ! grep -q 'ffd7d7\|Kolmogorov' "$work/plain.svg"; then
    pass; else fail "--error-bands"; fi

# Export refusals leave no file behind.
expect_refusal "export an unknown type" \
    "sivrak-cli: step 2 (export $work/page.gif): unknown file type \".gif\": use .svg, .png, .pdf or .csv" \
    parameters exponential 0.5 10 export "$work/page.gif"
expect_refusal "export without a file type" \
    "sivrak-cli: step 2 (export $work/page): the file type is missing: name the file .svg, .png, .pdf or .csv" \
    parameters exponential 0.5 10 export "$work/page"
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

# Qt is loaded for an SVG, PNG or PDF export only: a study, its report and its CSV run without
# it. The dynamic linker lists what it loads; the picture export shows that the list is read.
qt_libraries() { LD_DEBUG=files "$cli" "$@" 2>&1 >/dev/null | grep -c 'file=[^ ]*libQt6'; }
if [ "$(qt_libraries --seed 1 parameters exponential 0.5 10 plevels 0.5 10 power 0.05 10 save - \
        export "$work/loads.csv")" -eq 0 ] &&
   [ "$(qt_libraries --seed 1 parameters exponential 0.5 10 export "$work/loads.png")" -gt 0 ]; then
    pass; else fail "Qt loaded without a picture export, or the check sees no loading"; fi

# The drawing module is found from the program's own folder, through a link to the program too;
# without it, or with a module that is none or of another version, a picture export is refused
# before any step runs. CSV needs no module.
mkdir -p "$work/alone/bin" "$work/alone/lib/sivrak/modules" "$work/link"
cp "$cli" "$work/alone/bin/sivrak-cli"
ln -s "$(realpath "$cli")" "$work/link/sivrak-cli"
"$work/link/sivrak-cli" parameters exponential 1 10 generate export "$work/link/p.png" 2>"$work/err"
if [ $? -eq 0 ] && [ -s "$work/link/p.png" ]; then pass; else fail "export through a link"; cat "$work/err"; fi
module=$work/alone/lib/sivrak/modules/page_export.so
version=$("$cli" --version | cut -d ' ' -f 2)
while IFS='|' read -r name setup reason; do
    rm -f "$module" "$work/alone/r.txt"
    eval "$setup"
    "$work/alone/bin/sivrak-cli" parameters exponential 1 10 save "$work/alone/r.txt" \
        export "$work/alone/p.png" >/dev/null 2>"$work/err"
    status=$?
    # A pattern: the dynamic linker words its own reasons.
    expected="sivrak-cli: step 3 (export $work/alone/p.png): cannot load the drawing module: $reason"
    if [ $status -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && [[ "$(cat "$work/err")" == $expected ]] &&
       [ ! -e "$work/alone/r.txt" ] && [ ! -e "$work/alone/p.png" ]; then
        pass; else fail "$name: status $status: $(cat "$work/err")"; fi
done <<CASES
missing|:|$module: cannot open shared object file: No such file or directory
not a shared object|printf 'a text, not a shared object' >"\$module"|$module: *
another version|cp "\$stale_module" "\$module"|$module is of version 0.9, sivrak-cli of $version
CASES
rm -f "$module"
"$work/alone/bin/sivrak-cli" parameters exponential 1 10 generate export "$work/alone/p.csv" 2>"$work/err"
if [ $? -eq 0 ] && [ -s "$work/alone/p.csv" ]; then pass; else fail "CSV without the module"; cat "$work/err"; fi

# An opened report keeps its results: a power report's table and a bar-chart report's test come
# back byte for byte, whatever the document held before.
"$cli" --seed 1 parameters bernully 0.3 100 plevels 0.3 1000 power 0.05 100 save "$work/pw.txt" >/dev/null
"$cli" open "$work/pw.txt" save - >"$work/again"
if cmp -s "$work/pw.txt" "$work/again" && grep -q '^ 0.00   1.00 ' "$work/again" &&
    [ "$(grep -c '   0.00 ' "$work/again")" -eq 0 ]; then pass; else fail "power report read back"; diff "$work/pw.txt" "$work/again"; fi
"$cli" --seed 3 parameters bernully 0.5 100 generate save "$work/bar05.txt" >/dev/null
"$cli" --seed 4 parameters bernully 0.9 100 generate open "$work/bar05.txt" save - >"$work/again"
if cmp -s "$work/bar05.txt" "$work/again" && grep -q '^Chi Square = ' "$work/again"; then
    pass; else fail "bar-chart report read back"; diff "$work/bar05.txt" "$work/again"; fi
# A power page states the sample size its curve was drawn from, and so does its report.
"$cli" --seed 1 parameters exponential 0.3 50 plevels 0.3 100 power 0.05 200 save "$work/n.txt" \
    export "$work/n.svg" >/dev/null
"$cli" open "$work/n.txt" save - >"$work/again"
if grep -q '^Sample size = 200' "$work/n.txt" && grep -q 'Sample size = 200 ' "$work/n.svg" &&
    cmp -s "$work/n.txt" "$work/again"; then pass; else fail "power sample size"; fi

# What is no report is refused before it can become the document's file.
printf '#!/bin/sh\necho hello\n' >"$work/script.sh"
expect_refusal "open a script" \
    "sivrak-cli: step 1 (open $work/script.sh): Cannot open \"$work/script.sh\": it is not a Sivrak report." \
    open "$work/script.sh"
printf 'Page: Power\r\np = 0.5\r\nx\r\nSample size = 10\r\nHypothesis with p0 = 0.5\r\nSize of array of plevels = 3\r\nSize of array of powers = 21\r\nprobability level = 0.05\r\n\r\nResults:\r\n\r\n p     power \r\n 0.00   7.00 \r\n' >"$work/damaged.txt"
expect_refusal "open a damaged power table" \
    "sivrak-cli: step 1 (open $work/damaged.txt): Cannot open \"$work/damaged.txt\": line 13 (\" 0.00   7.00 \"): the power must lie between 0 and 1." \
    open "$work/damaged.txt"

# A report with a model starts its study afresh: nothing of the study before it is saved with it.
printf 'Page: Plevels\r\np = 0.300000\r\nMethod of modelling: exponential\r\nSample size = 100\r\n' >"$work/cut.txt"
printf 'Page: Plevels\r\np = 0.300000\r\nMethod of modelling: exponential\r\nSample size = 100\r\n\r\nResults:\r\n\r\n' >"$work/cut_saved.txt"
expect_output "a report with a model replaces the study" "$work/cut_saved.txt" \
    parameters bernully 0.7 40 plevels 0.7 30 open "$work/cut.txt" save -
# Line ends of another system are refused, naming the line, rather than read as "Page: None".
printf 'Page: Bar Chart\rp = 0.500000\rMethod of modelling: bernully\rSample size = 100\r' >"$work/cr.txt"
expect_refusal "a report with CR line ends" \
    "sivrak-cli: step 1 (open $work/cr.txt): Cannot open \"$work/cr.txt\": line 1 (\"Page: Bar Chart?p = 0.500000?Method of modelling: bernully?S...\"): a carriage return stands inside the line: a report's lines end in CR LF." \
    open "$work/cr.txt"

# A save stopped by the limit on file size says so and leaves no file, temporary or not.
mkdir "$work/limited"
(ulimit -f 4 && exec "$cli" --seed 1 parameters exponential 0.3 100 generate \
    export "$work/limited/page.svg") >/dev/null 2>"$work/err"
status=$?
if [ "$status" -eq 2 ] && grep -q 'page.svg.*File too large' "$work/err" &&
    [ -z "$(ls -A "$work/limited")" ]; then pass; else
    fail "save over the file size limit: status $status"; cat "$work/err"; ls -A "$work/limited"; fi

# Number words are whole numbers or refused, and every step is checked before the first runs:
# a mistake in the last step leaves no file from an earlier one.
while IFS='|' read -r words expected; do
    read -ra step <<<"$words"
    expect_refusal "number word: $words" "sivrak-cli: $expected" \
        parameters exponential 0.3 100 save "$work/half.txt" "${step[@]}"
done <<'CASES'
parameters exponential 0.3 1e2|step 3 (parameters exponential 0.3 1e2): N "1e2": use an integer such as 10000
parameters bernully 0.3 2000x|step 3 (parameters bernully 0.3 2000x): N "2000x": use an integer such as 10000
parameters bernully 0.3 50.5|step 3 (parameters bernully 0.3 50.5): N "50.5": use an integer such as 10000
parameters bernully 0.3xyz 50|step 3 (parameters bernully 0.3xyz 50): P "0.3xyz": use a number such as 0.25
parameters bernully nan 50|step 3 (parameters bernully nan 50): P "nan": use a number such as 0.25
plevels 0.3 1e4|step 3 (plevels 0.3 1e4): COUNT "1e4": use an integer such as 10000
plevels 0.3 10 power .5e-1 1E2|step 4 (power .5e-1 1E2): N "1E2": use an integer such as 10000
plevels 0.3 0|step 3 (plevels 0.3 0): COUNT "0": must lie between 1 and 10000000
export x.gif|step 3 (export x.gif): unknown file type ".gif": use .svg, .png, .pdf or .csv
simulate|step 3 (simulate): unknown step; see sivrak-cli --help
CASES
if [ ! -e "$work/half.txt" ]; then pass; else fail "a step ran before a later step was refused"; fi
if "$cli" parameters exponential 1e-1 +100 plevels .3 10 save - | grep -q '^p = 0.100000'; then
    pass; else fail "numbers in exponent form"; fi

# Names and words that hold control characters stay on one line of the message.
expect_refusal "a name with a line break" \
    'sivrak-cli: step 1 (open no\nsuch.txt): Cannot open "no\nsuch.txt": No such file or directory' \
    open $'no\nsuch.txt'
expect_refusal "a word with a line break" \
    'sivrak-cli: step 1 (parameters exponential 0.3 1\n2): N "1\n2": use an integer such as 10000' \
    parameters exponential 0.3 $'1\n2'

# Without --seed, runs started one after the other draw different studies.
for i in 1 2 3; do "$cli" parameters exponential 0.3 100 plevels 0.3 50 save - | md5sum; done >"$work/sums"
if [ "$(sort -u "$work/sums" | wc -l)" -eq 3 ]; then pass; else fail "clock seeds"; cat "$work/sums"; fi

# A save that a signal ends leaves no temporary file, and the report is whole.
mkdir "$work/signals"
saves=()
for i in $(seq 3000); do saves+=(save "$work/signals/r.txt"); done
for i in $(seq 1 24); do
    # Without the test's own exit trap: a signal that comes before the program starts would
    # run it in the child and remove the test's folder.
    (trap - EXIT; exec "$cli" parameters bernully 0.5 10 "${saves[@]}") &
    pid=$!
    sleep "0.$((RANDOM % 4))$((RANDOM % 9 + 1))"
    if [ $((i % 2)) -eq 0 ]; then kill -INT "$pid"; else kill -TERM "$pid"; fi
    wait "$pid" 2>/dev/null
done
if [ "$(ls -A "$work/signals")" = "r.txt" ] && grep -q '^p = 0.500000' "$work/signals/r.txt"; then
    pass; else fail "a save ended by a signal left: $(ls -A "$work/signals")"; fi

# The sweep: at the grid's p0 it gives the power curve's counts from the same stream, on any
# number of workers; its table goes to standard output and to export, its picture to export.
grid=$(LC_ALL=C seq -s, 0 0.05 1)
study=(--seed 2 parameters bernully 0.3 60 plevels 0.3 300)
"$cli" "${study[@]}" power 0.05 60 export "$work/curve.csv" >/dev/null
for threads in 1 3; do
    "$cli" --threads "$threads" "${study[@]}" sweep "$grid" 60 0.05 300 export "$work/sweep.csv" \
        export - >"$work/sweep.out" 2>"$work/err"
    if [ "$(tail -n +3 "$work/curve.csv" | cut -d, -f2)" = "$(tail -n +2 "$work/sweep.csv" | cut -d, -f7)" ] &&
       [ "$(head -n 1 "$work/sweep.csv")" = "p,method,n,p0,alpha,repetitions,rejections,power,lower,upper,untestable,rule,min_expected,source,seed,substream,part,sweep_repetitions,statistic" ] &&
       [ "$(sed -n 5p "$work/sweep.csv" | cut -d, -f1-7)" = "0.3,bernully,60,0.15,0.05,300,$(sed -n 6p "$work/curve.csv" | cut -d, -f2)" ] &&
       [ "$(sed -n 5p "$work/sweep.csv" | cut -d, -f14-18)" = "classic,,,,300" ] &&
       cat "$work/sweep.csv" "$work/sweep.csv" | cmp -s - "$work/sweep.out" && [ ! -s "$work/err" ]; then
        pass; else fail "sweep against the power curve, $threads threads"; diff "$work/curve.csv" "$work/sweep.csv" | head; fi
done
# Rows by n, then p0, then alpha; two sweeps in a row draw different samples.
"$cli" --seed 1 parameters exponential 0.3 100 sweep 0.3,0.4 20,50 0.01,0.05 2000 \
    sweep 0.3,0.4 20,50 0.01,0.05 2000 export "$work/sweep.png" >"$work/out"
if [ "$(cut -d, -f3,4,5 "$work/out" | sed -n 2,9p | tr '\n' ' ')" = "20,0.3,0.01 20,0.3,0.05 20,0.4,0.01 20,0.4,0.05 50,0.3,0.01 50,0.3,0.05 50,0.4,0.01 50,0.4,0.05 " ] &&
   [ "$(sed -n 2,9p "$work/out")" != "$(sed -n 11,18p "$work/out")" ] &&
   [ "$(od -An -tx1 -j16 -N8 "$work/sweep.png" | tr -d ' \n')" = "0000032000000258" ]; then
    pass; else fail "sweep rows and picture"; cat "$work/out"; fi
while IFS='|' read -r words expected; do
    read -ra step <<<"$words"
    expect_refusal "sweep: $words" "sivrak-cli: $expected" "${step[@]}"
done <<'CASES'
sweep 0.3 20 0.05 10|step 1 (sweep 0.3 20 0.05 10): not available now: it needs a model: run parameters first
parameters exponential 0.3 50 sweep 0.3,,0.4 20 0.05 10|step 2 (sweep 0.3,,0.4 20 0.05 10): P0S "0.3,,0.4": an empty item; separate the values by single commas
parameters exponential 0.3 50 sweep 0.3, 20 0.05 10|step 2 (sweep 0.3, 20 0.05 10): P0S "0.3,": an empty item; separate the values by single commas
parameters exponential 0.3 50 sweep 0.3 20,1e2 0.05 10|step 2 (sweep 0.3 20,1e2 0.05 10): NS "1e2": use an integer such as 10000
parameters exponential 0.3 50 sweep 0.3 20 0.05,-0.1 10|step 2 (sweep 0.3 20 0.05,-0.1 10): ALPHAS "-0.1": must lie between 0 and 1
parameters exponential 0.3 50 sweep 0.3,1.5 20 0.05 10|step 2 (sweep 0.3,1.5 20 0.05 10): P0S "1.5": must lie between 0 and 1
parameters exponential 0.3 50 sweep 0.3 0 0.05 10|step 2 (sweep 0.3 0 0.05 10): NS "0": must lie between 1 and 10000000
parameters exponential 0.3 50 sweep 0.3 20 0.05 10,20|step 2 (sweep 0.3 20 0.05 10,20): REPS "10,20": use an integer such as 10000
parameters exponential 0.3 50 export-plevels -|step 2 (export-plevels -): not available now: it needs p-levels: run plevels first
CASES

# export - writes the page's CSV; export-plevels every p-level, which the page counts.
"$cli" --seed 1 parameters exponential 0.3 40 plevels 0.35 500 export "$work/pl.csv" \
    export - export-plevels "$work/all.txt" >"$work/out"
if cmp -s "$work/out" "$work/pl.csv" && [ "$(wc -l <"$work/all.txt")" -eq 500 ] &&
   [ "$(awk '$1 < 0.05' "$work/all.txt" | wc -l)" = "$(sed -n 4p "$work/pl.csv" | cut -d, -f2)" ]; then
    pass; else fail "export - and export-plevels"; fi
# The bar chart's CSV: the last class is the open tail, so the expected counts add up to n.
"$cli" --seed 1 parameters bernully 0.3 50 generate export - >"$work/out"
if head -n 1 "$work/out" | grep -q "^# Pearson's chi-square test: groups = [0-9]*, statistic = [0-9.e-]*, degrees of freedom = [0-9]*, p-level = [0-9.e-]*$" &&
   awk -F, 'NR > 2 { e += $3; o += $2 } END { exit !(o == 50 && e > 50 - 1e-9 && e < 50 + 1e-9) }' "$work/out"; then
    pass; else fail "bar chart CSV"; cat "$work/out"; fi

# The words users type: bernoulli, -h, --seed=N, --threads=N, --size=WxH, and -- before the steps.
"$cli" --seed 4 parameters bernully 0.3 50 plevels 0.3 20 save - >"$work/a"
"$cli" --seed=4 --threads=2 -- parameters bernoulli 0.3 50 plevels 0.3 20 save - >"$work/b"
if cmp -s "$work/a" "$work/b" && [ -s "$work/a" ] && cmp -s <("$cli" -h) <("$cli" --help); then
    pass; else fail "word forms"; fi
expect_refusal "a flag with a value" "sivrak-cli: --error-bands takes no value; see sivrak-cli --help" \
    --error-bands=1 generate
expect_refusal "an option after --" "sivrak-cli: step 1 (--seed): unknown step; see sivrak-cli --help" \
    -- --seed 1 generate

# Steps after a refusal do not run.
"$cli" parameters bernully 2 10 save "$work/after.txt" 2>/dev/null
if [ ! -e "$work/after.txt" ]; then pass; else fail "a step ran after a refusal"; fi

finish
