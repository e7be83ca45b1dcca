#!/usr/bin/python3
"""An independent check of sivrak's tests of the geometric law with p estimated from the sample.

Written from the definitions alone, in numpy and scipy, not from the program's code:

  - maximum likelihood: p-hat = n / (n + sum of the values); the classes 0 .. k - 2 and the
    open tail k - 1, ... (k - 1 the largest value) under p-hat, merged greedily from class 0
    until each group expects at least 5 (a last group short of it joins the one before);
    the statistic over those groups under p-hat, on groups - 2 degrees of freedom;
  - grouped: the same groups, then the p that maximises sum_j O_j ln P_j(p) on them (scipy's
    brentq on the score in t = -ln(1 - p)), and the statistic on the groups under that p.

Fewer than three groups: untestable, p-level 0 (the program's rule for a test that cannot
accept). The p-levels are scipy's exact chi-square tail.

  check-estimated.py pins
      prints the pinned cases of tests/numerics/estimated_test.cpp
  check-estimated.py compare SIVRAK-CLI [REPS]
      simulates the p-levels of both estimators here and with sivrak-cli (geometric p = 0.3 at
      n = 50 and 500, negbin(2,0.5) at n = 80) and prints the KS distance between the two
      programs' p-levels, and each program's sizes at 0.05 and 0.01 with their Monte Carlo
      errors. Not run by the tests.
"""
import subprocess
import sys

import numpy as np
from scipy import optimize, stats

MIN_EXPECTED = 5.0


def class_probabilities(p, k):
    q = 1.0 - p
    out = np.empty(k)
    term, total = p, 0.0
    for i in range(k - 1):
        out[i] = term
        total += term
        term *= q
    out[k - 1] = 1.0 - total
    return out


def group(freq, probs, n):
    """The greedy grouping: (ends, observed, probabilities) of each group."""
    k = len(freq)
    ends, observed, probabilities = [], [], []
    open_p, open_o = probs[0], int(freq[0])
    for j in range(1, k):
        if n * open_p < MIN_EXPECTED:
            open_p += probs[j]
            open_o += int(freq[j])
        else:
            ends.append(j)
            observed.append(open_o)
            probabilities.append(open_p)
            open_p, open_o = probs[j], int(freq[j])
    if n * open_p < MIN_EXPECTED and ends:
        probabilities[-1] += open_p
        observed[-1] += open_o
        ends[-1] = k
    else:
        ends.append(k)
        observed.append(open_o)
        probabilities.append(open_p)
    return ends, observed, probabilities


def ml_p(freq):
    n = int(np.sum(freq))
    total = int(np.dot(np.arange(len(freq), dtype=np.int64), freq))
    return n / (n + total)


def grouped_p(ends, observed):
    """The maximum of the grouped likelihood, or None where every value is in the last group."""
    if sum(observed[:-1]) == 0:
        return None
    begins = [0] + ends[:-1]

    def score(t):
        s = 0.0
        for j in range(len(ends) - 1):
            w = ends[j] - begins[j]
            s += observed[j] * (w / np.expm1(w * t) - begins[j])
        return s - observed[-1] * begins[-1]

    lo, hi = 1e-3, 1.0
    while score(lo) <= 0.0:
        lo /= 2.0
    while score(hi) >= 0.0:
        hi *= 2.0
    t = optimize.brentq(score, lo, hi, xtol=1e-300, rtol=4 * np.finfo(float).eps, maxiter=500)
    return -np.expm1(-t)


def statistics(observed, probabilities, n):
    o = np.asarray(observed, float)
    e = n * np.asarray(probabilities, float)
    pearson = float(np.sum((o - e) ** 2 / e))
    with np.errstate(divide="ignore", invalid="ignore"):
        g2 = float(2.0 * np.sum(np.where(o > 0, o * np.log(o / e), 0.0)))
    return pearson, g2


def test(freq, estimator):
    """(p-hat, estimate, groups, pearson, g2, p-level of pearson) of one frequency table."""
    freq = np.asarray(freq, dtype=np.int64)
    n = int(freq.sum())
    k = len(freq)
    p_hat = ml_p(freq)
    ends, observed, probabilities = group(freq, class_probabilities(p_hat, k), n)
    g = len(ends)
    estimate = p_hat
    if estimator == "grouped" and g >= 3:
        estimate = grouped_p(ends, observed)
        if estimate is None:
            return p_hat, float("nan"), 0, float("nan"), float("nan"), 0.0
        classes = class_probabilities(estimate, k)
        begins = [0] + ends[:-1]
        probabilities = [float(np.sum(classes[b:e])) for b, e in zip(begins, ends)]
    pearson, g2 = statistics(observed, probabilities, n)
    p_level = 0.0 if g < 3 else float(stats.chi2.sf(pearson, g - 2))
    return p_hat, estimate, g, pearson, g2, p_level


PINNED = [
    [10, 7, 5, 4, 3, 2, 1, 1],
    [30, 22, 14, 11, 8, 5, 4, 2, 2, 1, 0, 1],
    [40, 5, 3, 0, 0, 0, 0, 0, 0, 0, 2],
    [6, 9, 12, 9, 6, 3, 2, 1, 1, 0, 1],
    [120, 35, 9, 2, 1],
]


def pins():
    for freq in PINNED:
        for estimator in ("ml", "grouped"):
            p_hat, estimate, g, pearson, g2, p_level = test(freq, estimator)
            print(f"{{{{{', '.join(map(str, freq))}}}, Hypothesis::k"
                  f"{'MaxLikelihood' if estimator == 'ml' else 'Grouped'}, {p_hat!r}, "
                  f"{estimate!r}, {g}, {pearson!r}, {g2!r}, {p_level!r}}},")


def table(values):
    return np.bincount(values)


def simulate(draw, n, reps, estimator, rng):
    levels = np.empty(reps)
    for r in range(reps):
        levels[r] = test(table(draw(rng, n)), estimator)[5]
    return levels


def program_levels(cli, model, n, reps, estimator, seed):
    """sivrak-cli's p-levels: every one for a geometric model (plevels), else the sweep's
    rejections at a grid of levels (sweep-models)."""
    if model.startswith("geometric"):
        p = model[len("geometric("):-1]
        out = subprocess.run([cli, "--source", "philox", "--seed", str(seed), "parameters",
                              "exponential", p, str(n), "plevels", estimator, str(reps),
                              "export-plevels", "-"], check=True, capture_output=True, text=True)
        return np.array([float(x) for x in out.stdout.split()])
    return None


def program_sizes(cli, model, n, reps, estimator, seed, alphas):
    out = subprocess.run([cli, "--source", "philox", "--seed", str(seed), "parameters",
                          "exponential", "0.5", "100", "sweep-models", model, estimator, str(n),
                          ",".join(map(str, alphas)), str(reps)],
                         check=True, capture_output=True, text=True)
    lines = out.stdout.strip().splitlines()
    header = lines[0].split(",")
    rows = [dict(zip(header, line.replace(f'"{model}"', "M").split(","))) for line in lines[1:]]
    return np.array([int(r["rejections"]) / int(r["repetitions"]) for r in rows])


def size_text(share, reps):
    return f"{share:.4f} +- {np.sqrt(share * (1 - share) / reps):.4f}"


def compare(cli, reps):
    rng = np.random.default_rng(20270104)
    cases = [
        ("geometric(0.3)", 50, lambda g, n: g.geometric(0.3, n) - 1),
        ("geometric(0.3)", 500, lambda g, n: g.geometric(0.3, n) - 1),
        ("negbin(2,0.5)", 80, lambda g, n: g.negative_binomial(2, 0.5, n)),
    ]
    grid = [0.01, 0.05] + [round(0.1 * i, 1) for i in range(1, 10)]
    for model, n, draw in cases:
        for estimator in ("ml", "grouped"):
            here = simulate(draw, n, reps, estimator, rng)
            theirs = program_levels(cli, model, n, reps, estimator, 7)
            if theirs is not None:
                ks = stats.ks_2samp(here, theirs)
                shares = [np.mean(theirs < a) for a in (0.05, 0.01)]
                versus = f"KS distance {ks.statistic:.4f} (p-value {ks.pvalue:.3f})"
            else:
                shares_grid = program_sizes(cli, model, n, reps, estimator, 7, grid)
                mine = np.array([np.mean(here < a) for a in grid])
                shares = [shares_grid[1], shares_grid[0]]
                versus = (f"largest distance of the two p-level distributions at "
                          f"{grid[0]}, {grid[1]}, 0.1, ..., 0.9: {np.max(np.abs(mine - shares_grid)):.4f}")
            print(f"{model} n = {n} {estimator}: {versus}; KS of numpy's p-levels from the "
                  f"uniform law {stats.kstest(here, 'uniform').statistic:.4f}")
            # Under a law outside the geometric family the share rejected is a power.
            what = "size" if model.startswith("geometric") else "power"
            print(f"  {what} at 0.05: numpy {size_text(np.mean(here < 0.05), reps)}, "
                  f"sivrak {size_text(shares[0], reps)}")
            print(f"  {what} at 0.01: numpy {size_text(np.mean(here < 0.01), reps)}, "
                  f"sivrak {size_text(shares[1], reps)}")


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "pins":
        pins()
    elif len(sys.argv) >= 3 and sys.argv[1] == "compare":
        compare(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 20000)
    else:
        sys.exit(__doc__)
