#!/usr/bin/env python3
"""The Python module's calls against sivrak-cli running the same study: the best of several
runs of each, their ratio, a tiny study's call on its own, and the memory of a sweep of a
million rows returned as a DataFrame (peak resident set of a process that makes it, beside
that of sivrak-cli writing the same table).

Usage: bench/python_call.py [BUILD_DIR]   (default: build/release; Debian's python3)
"""

import os
import resource
import subprocess
import sys
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                        os.path.join(os.path.dirname(__file__), "..", "build", "release"))
sys.path.insert(0, os.path.join(build, "python"))
import sivrak  # noqa: E402

CLI = os.path.join(build, "cli", "sivrak-cli")
RUNS = 7

# (name, keyword arguments, the call, sivrak-cli's words)
STUDIES = [
    ("tiny sweep", lambda: sivrak.sweep(0.3, 20, 0.05, 10, p=0.3, seed=1, threads=1),
     ["--seed", "1", "--threads", "1", "parameters", "bernully", "0.3", "100", "sweep", "0.3",
      "20", "0.05", "10"]),
    ("sweep 2x4x2, 200000 reps", lambda: sivrak.sweep(
        [0.3, 0.35], [50, 100, 200, 400], [0.01, 0.05], 200000, p=0.3, seed=1, threads=2),
     ["--seed", "1", "--threads", "2", "parameters", "bernully", "0.3", "100", "sweep",
      "0.3,0.35", "50,100,200,400", "0.01,0.05", "200000"]),
    ("philox sweep, 3 statistics", lambda: sivrak.sweep(
        [0.3, 0.4], [100, 300], 0.05, 100000, p=0.3, seed=1, threads=2, source="philox",
        statistic="pearson,neyman,log-likelihood"),
     ["--seed", "1", "--threads", "2", "--source", "philox", "--statistic",
      "pearson,neyman,log-likelihood", "parameters", "bernully", "0.3", "100", "sweep",
      "0.3,0.4", "100,300", "0.05", "100000"]),
    ("n-for-power", lambda: sivrak.n_for_power(0.4, 0.8, 0.05, 20000, p=0.3, seed=1, threads=2),
     ["--seed", "1", "--threads", "2", "parameters", "bernully", "0.3", "100", "n-for-power",
      "0.4", "0.8", "0.05", "20000"]),
    ("plevels 200000", lambda: sivrak.plevels(0.3, 200000, p=0.3, n=100, seed=1, threads=2),
     ["--seed", "1", "--threads", "2", "parameters", "bernully", "0.3", "100", "plevels", "0.3",
      "200000", "export-plevels", "-", "export", "-"]),
]


def best(call):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def million_rows():
    # 100 p0 x 100 n x 100 levels, a repetition each: 10^6 rows.
    p0s = [round(0.2 + 0.005 * i, 4) for i in range(100)]
    ns = list(range(10, 1010, 10))
    alphas = [round(0.001 * (i + 1), 4) for i in range(100)]
    return p0s, ns, alphas


def memory_child(kind):
    p0s, ns, alphas = million_rows()
    if kind == "module":
        frame = sivrak.sweep(p0s, ns, alphas, 1, p=0.3, seed=1, threads=2)
        deep = frame.memory_usage(deep=True).sum() / 2**20
        peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
        print(f"{len(frame)} {deep:.1f} {peak:.1f}")
    else:
        words = [",".join(map(sivrak.format_number, p0s)), ",".join(map(str, ns)),
                 ",".join(map(sivrak.format_number, alphas))]
        with open(os.devnull, "w") as sink:
            subprocess.run([CLI, "--seed", "1", "--threads", "2", "parameters", "bernully", "0.3",
                            "100", "sweep", *words, "1"], stdout=sink, check=True)
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        print(f"{peak:.1f}")


def main():
    if len(sys.argv) > 2:
        return memory_child(sys.argv[2])
    print(f"{'study':32s} {'module s':>10s} {'cli s':>10s} {'module/cli':>11s}")
    for name, call, words in STUDIES:
        module = best(call)
        cli = best(lambda: subprocess.run([CLI, *words], stdout=subprocess.DEVNULL, check=True))
        print(f"{name:32s} {module:10.4f} {cli:10.4f} {module / cli:11.3f}")
    tiny = STUDIES[0][1]
    start = time.perf_counter()
    for _ in range(200):
        tiny()
    print(f"tiny sweep: {1000 * (time.perf_counter() - start) / 200:.3f} ms a call (200 calls)")
    start = time.perf_counter()
    study = sivrak.Study(seed=1, threads=1)
    study.parameters("bernully", 0.3, 100)
    for _ in range(200):
        study.sweep(0.3, 20, 0.05, 10)
    print(f"tiny sweep on one Study: {1000 * (time.perf_counter() - start) / 200:.3f} ms a call")
    me = [sys.executable, __file__, build]
    rows, deep, peak = subprocess.run(me + ["module"], capture_output=True, text=True,
                                      check=True).stdout.split()
    cli_peak = subprocess.run(me + ["cli"], capture_output=True, text=True,
                              check=True).stdout.split()[0]
    print(f"sweep of {rows} rows as a DataFrame: {deep} MB (memory_usage deep), peak resident "
          f"{peak} MB in the calling process; sivrak-cli writing it: peak {cli_peak} MB")


if __name__ == "__main__":
    main()
