#!/usr/bin/env bash
# A study's memory does not grow with its workers beyond a few MB each, whatever p and n, and a
# study runs on the threads it can have. Each study runs in a child process under an address
# space limit: the least its one-worker run needs, found by bisection, plus a small amount a
# worker. The outcome must be the one-worker run's, byte for byte.
# Usage: memory_test.sh PATH/TO/sivrak-cli
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# Each further worker may take this much address space: its stack (1 MB) and its storage (the
# frequency tables and grouping of a sample at p = 0.0001 reach a few MB).
per_worker_kib=6144

# The least address space, in KiB, under which the study runs.
least_space() {
    local lo=10000 hi=4000000 mid
    while [ $((hi - lo)) -gt 1000 ]; do
        mid=$(((lo + hi) / 2))
        if (ulimit -v "$mid"; "$cli" "$@" >/dev/null 2>&1); then hi=$mid; else lo=$mid; fi
    done
    echo "$hi"
}

# check NAME WORKERS EXTRA_KIB STUDY...: the study on WORKERS workers under its one-worker need
# plus EXTRA_KIB gives the one-worker outcome.
check() {
    local name=$1 workers=$2 extra=$3
    shift 3
    "$cli" --threads 1 --seed 1 "$@" save - >"$work/one" 2>/dev/null || { fail "$name: one worker"; return; }
    local need
    need=$(least_space --threads 1 --seed 1 "$@" save -)
    (ulimit -v $((need + extra)); "$cli" --threads "$workers" --seed 1 "$@" save -) \
        >"$work/many" 2>"$work/err"
    local status=$?
    if [ "$status" -ne 0 ]; then
        fail "$name: status $status under $((need + extra)) KiB (one worker needs $need)"
        cat "$work/err"
    elif ! cmp -s "$work/one" "$work/many"; then
        fail "$name: the outcome differs from one worker's"
    fi
}

# Trial by trial at the smallest p: a variate is some 10,000 draws.
check "trials, p = 0.0001, 8 workers" 8 $((8 * per_worker_kib)) \
    parameters bernully 0.0001 100 plevels 0.0001 300
# Large samples: a worker keeps a sample's table, not its values.
check "transform, n = 2000000, 8 workers" 8 $((8 * per_worker_kib)) \
    parameters exponential 0.5 2000000 plevels 0.5 16
# Room for one worker and little more: the team runs out of memory, gives its threads' stacks
# back and the study runs again alone (the stacks must really go back, not to a cache).
check "64 workers where one fits" 64 2000 \
    parameters exponential 0.0001 300 plevels 0.0001 400 power 0.05 300
# More workers than the address space has room for: the study runs on those it can have.
check "1024 workers asked for" 1024 100000 parameters exponential 0.3 100 plevels 0.3 20000

[ "$failed" -eq 0 ] && echo "memory: all passed"
[ "$failed" -eq 0 ]
