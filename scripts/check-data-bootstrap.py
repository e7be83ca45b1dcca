#!/usr/bin/python3
"""An independent check of sivrak-cli's test of the user's data with p estimated.

Written from the definitions, in numpy and scipy, with the estimators, grouping and statistics
of check-estimated.py beside it:

  - the data's test: p-hat = n / (n + sum), the groups under p-hat; for grouped, the grouped
    likelihood's maximum on those groups; Pearson's statistic under the estimate, its p-value
    from chi-square on groups - 2 degrees of freedom;
  - the parametric bootstrap: B samples of the data's size from the geometric law of that
    estimate (numpy's geometric - 1), each estimated and grouped anew the same way; a sample
    reaches the data's t when its statistic is at least t (1 - 64 epsilon), or when it is
    untestable (fewer than three groups, or no grouped estimate); p = (1 + reached) / (B + 1)
    and its standard error sqrt(p (1 - p) / B).

  check-data-bootstrap.py FILE [B] [SEED]
      prints, for ml and grouped, p-hat, the estimate, the groups, Pearson's statistic, its
      asymptotic p-value and the bootstrap's p-value with its standard error. Not run by the
      tests.
"""
import importlib.util
import os
import sys

import numpy as np

_spec = importlib.util.spec_from_file_location(
    "check_estimated", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-estimated.py"))
ce = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ce)

ALMOST_ONE = 1.0 - 64.0 * np.finfo(float).eps


def bootstrap(estimate, n, observed, estimator, samples, rng):
    reached = 0
    for _ in range(samples):
        freq = np.bincount(rng.geometric(estimate, n) - 1)
        _, e, g, pearson, _, _ = ce.test(freq, estimator)
        if g < 3 or np.isnan(e) or pearson >= ALMOST_ONE * observed:
            reached += 1
    p = (1 + reached) / (samples + 1)
    return p, np.sqrt(p * (1 - p) / samples)


def main():
    values = np.loadtxt(sys.argv[1], dtype=np.int64, ndmin=1)
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    rng = np.random.default_rng(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    freq = np.bincount(values)
    print("estimator,p_hat,estimate,groups,pearson,p_asymptotic,p_bootstrap,se")
    for estimator in ("ml", "grouped"):
        p_hat, estimate, g, pearson, _, p_level = ce.test(freq, estimator)
        p, se = bootstrap(estimate, len(values), pearson, estimator, samples, rng)
        print(f"{estimator},{p_hat!r},{estimate!r},{g},{pearson!r},{p_level!r},{p!r},{se!r}")


if __name__ == "__main__":
    main()
