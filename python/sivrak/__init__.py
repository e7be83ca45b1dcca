"""Sivrak's studies of Pearson's chi-square goodness-of-fit test, from Python.

Each call is a study that sivrak-cli runs: the same document, engine and words (``source``,
``seed``, ``threads``, ``untestable``, ``min_expected``, ``statistic``, ``model``,
``exact_tails``, ``size_correct``, ...), and the same numbers. Tables come back as a pandas
DataFrame when pandas is installed, else as a dict of numpy arrays (a :class:`Table`), with the
columns of sivrak-cli's CSV; :func:`to_csv` writes one back byte for byte as sivrak-cli does.

A :class:`Study` goes on from where its random stream stands, as the steps of one sivrak-cli
run do; each function below is a fresh study. Bad values raise ValueError with sivrak-cli's
reason; Ctrl+C stops a study and raises KeyboardInterrupt, the study as it was before the call.
The GIL is released while a study runs.
"""

from __future__ import annotations

import io
import os
import re
import tempfile

from . import _sivrak
from ._tables import Table, comment_lines, parse_table, to_csv

format_number = _sivrak.format_number

__all__ = ["Study", "Table", "NForPower", "PLevels", "PageTable", "sweep", "n_for_power",
           "plevels", "power_curve", "generate", "test", "combine", "to_csv", "format_number"]

# Keyword arguments and the options they give: a flag for True, else the value as a word.
_OPTIONS = {
    "source": "--source", "seed": "--seed", "threads": "--threads",
    "untestable": "--untestable", "min_expected": "--min-expected",
    "statistic": "--statistic", "model": "--model", "exact_tails": "--exact-tails",
    "size_correct": "--size-correct", "reach": "--reach", "monte_carlo": "--monte-carlo",
    "fixed_groups": "--fixed-groups",
}


def _word(value) -> str:
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        raise ValueError(f"{value!r} is no number")
    if isinstance(value, (list, tuple)) or hasattr(value, "tolist"):
        items = value.tolist() if hasattr(value, "tolist") else value
        if isinstance(items, list):
            return ",".join(_word(item) for item in items)
        value = items
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return format_number(value)
    return str(value)


def _option_words(options: dict) -> list[str]:
    words = []
    for name, value in options.items():
        if name not in _OPTIONS:
            raise TypeError(f"unknown keyword argument {name!r}")
        if value is None or value is False:
            continue
        words.append(_OPTIONS[name])
        if value is not True:
            words.append(_word(value))
    return words


class PageTable:
    """A page's numbers: ``table`` (the page's CSV as columns) and ``comments``, the lines above
    it (the test's result, the repetitions), as sivrak-cli's ``export -`` writes them."""

    def __init__(self, data: bytes):
        self.comments = comment_lines(data)
        self.table = parse_table(data)

    def __repr__(self):
        return f"PageTable(comments={self.comments!r}, table=<{len(self.table)} columns>)"


class PLevels(PageTable):
    """The p-levels of a plevels study: ``levels`` (every p-level, a numpy array, in full),
    ``d`` and ``p_value`` (the Kolmogorov-Smirnov distance from the uniform law and its
    p-value, as the page's comment line states them; NaN where the page has no such line), and
    the page's ``table`` of their distribution."""

    def __init__(self, levels, page: bytes):
        super().__init__(page)
        self.levels = levels
        found = re.search(r"Kolmogorov-Smirnov D = (\S+) from the uniform law, p-value = ([^;]+)",
                          "\n".join(self.comments))
        self.d = float(found.group(1)) if found else float("nan")
        self.p_value = float(found.group(2)) if found else float("nan")


class NForPower:
    """The answer of n_for_power: ``n`` (None when not reached), ``low`` and ``high`` (the least
    and greatest n whose 95% interval holds the target), ``comment`` (sivrak-cli's line) and
    ``rows``, every n evaluated as the sweep's rows."""

    def __init__(self, data: bytes):
        self.comment = next(iter(comment_lines(data)), "")
        self.rows = parse_table(data)
        found = re.match(r"n = (\d+)", self.comment)
        self.n = int(found.group(1)) if found else None
        bounds = re.search(r"lie from (\d+) to (\d+)", self.comment)
        self.low, self.high = (int(bounds.group(1)), int(bounds.group(2))) if bounds else (None, None)

    def __repr__(self):
        return f"NForPower(n={self.n}, low={self.low}, high={self.high})"


def _one_line(values) -> str:
    return "".join(f"{_word(v)}\n" for v in (values.tolist() if hasattr(values, "tolist") else values))


class _Bar:
    """progress=True: a tqdm bar while a study runs, where tqdm is installed; else nothing."""

    def __enter__(self):
        try:
            from tqdm.auto import tqdm
        except ImportError:
            tqdm = None
        self._bar = tqdm(total=0, leave=False) if tqdm else None
        return self if tqdm else None

    def __call__(self, done, total):
        if self._bar.total != total:
            self._bar.reset(total=total)
        self._bar.update(done - self._bar.n)

    def __exit__(self, *exc):
        if self._bar is not None:
            self._bar.close()


class Study:
    """A stateful session: one sivrak-cli run whose steps are the calls made on it, in order.
    Its random stream goes on from where the last call left it, so that two calls give what
    the same two steps of one sivrak-cli command line give.

    The keyword arguments are sivrak-cli's options: source ("classic" or "philox"), seed,
    threads, untestable ("reject", "accept", "exclude"), min_expected, statistic (a name, a
    lambda or a list of them), model (such as "negbin(2,0.4)"), exact_tails, size_correct,
    reach, monte_carlo, fixed_groups.
    """

    def __init__(self, **options):
        self._session = _sivrak.Session(_option_words(options))

    def run(self, *steps, progress=None) -> str:
        """Runs sivrak-cli's step words (``"plevels", 0.3, 1000``) and returns what they write to
        standard output. progress(done, total) is called now and then while a study runs;
        progress=True shows a tqdm bar where tqdm is installed."""
        return self._run(*steps, progress=progress).decode()

    def _run(self, *steps, progress=None) -> bytes:
        words = [_word(step) for step in steps]
        if progress is not True:
            return self._session.run(words, progress)
        with _Bar() as bar:
            return self._session.run(words, bar)


    def parameters(self, method: str, p: float, n: int) -> None:
        """Sets the model: method "bernully" or "exponential", the geometric p and the sample
        size n."""
        self.run("parameters", method, p, n)

    def sweep(self, p0s, ns, alphas, reps, *, ps=None, models=None, progress=None):
        """The power at every p0 of p0s (numbers, or "ml" and "grouped"), n of ns and level of
        alphas, each from reps samples of the model; with ps, over those true p (sweep-p); with
        models, over those true models (sweep-models). The table of sivrak-cli's sweep."""
        return parse_table(self._run(*_sweep_words(p0s, ns, alphas, reps, ps, models),
                                     progress=progress))

    def n_for_power(self, p0, power, alpha, reps, *, progress=None) -> NForPower:
        """The smallest sample size from which the test of p0 reaches power at level alpha
        against the model, each n from reps samples: its answer, interval and rows."""
        return NForPower(self._run("n-for-power", p0, power, alpha, reps, progress=progress))

    def plevels(self, p0, count, *, progress=None) -> PLevels:
        """count samples tested against p0 (a number, or "ml" or "grouped"): every p-level, the
        Kolmogorov-Smirnov D with its p-value, and the page's table."""
        page = self._run("plevels", p0, count, "export", "-", progress=progress)
        return PLevels(self._session.plevels(), page)

    def power_curve(self, alpha, n, *, progress=None) -> PageTable:
        """The power curve at level alpha with samples of size n over p0 = 0, 0.05, ..., 1,
        each from the count of the last plevels."""
        return PageTable(self._run("power", alpha, n, "export", "-", progress=progress))

    def generate(self, *, progress=None) -> PageTable:
        """One sample drawn and tested against the model: its table and its test's line."""
        return PageTable(self._run("generate", "export", "-", progress=progress))

    def test(self, data, p0, *, progress=None):
        """Tests data (a numpy array or a list of whole numbers 0 or more, or a file's path)
        against p0 (a number, or "ml" or "grouped"): sivrak-cli's test table."""
        if isinstance(data, (str, os.PathLike)):
            return parse_table(self._run("test", os.fspath(data), p0, progress=progress))
        with _TextFile(_one_line(data)) as path:
            return parse_table(self._run("test", path, p0, progress=progress))

    def combine(self, parts, *, progress=None):
        """Adds up the parts of a sweep: parts is their tables' text one after another, a file's
        path or a list of paths. The table of the whole sweep."""
        if isinstance(parts, (list, tuple)):
            parts = "".join(open(os.fspath(p), encoding="utf-8").read() for p in parts)
        elif isinstance(parts, os.PathLike) or (isinstance(parts, str) and "\n" not in parts):
            return parse_table(self._run("combine", os.fspath(parts), progress=progress))
        with _TextFile(parts) as path:
            return parse_table(self._run("combine", path, progress=progress))


class _TextFile:
    """A temporary file holding text, for the steps that read a file; a refusal that names it
    names "the data" instead, as the caller gave no file."""

    def __init__(self, text: str):
        self._text = text

    def __enter__(self) -> str:
        handle, self._path = tempfile.mkstemp(prefix="sivrak-", suffix=".txt")
        with io.open(handle, "w", encoding="utf-8", newline="") as f:
            f.write(self._text)
        return self._path

    def __exit__(self, kind, error, trace):
        os.unlink(self._path)
        if kind is ValueError and self._path in str(error):
            raise ValueError(str(error).replace(f'"{self._path}"', "the data")) from None


def _sweep_words(p0s, ns, alphas, reps, ps, models) -> list:
    if ps is not None and models is not None:
        raise ValueError("give ps or models, not both")
    head = ["sweep"] if ps is None and models is None else (
        ["sweep-p", ps] if models is None else ["sweep-models", models])
    return [*head, p0s, ns, alphas, reps]


def _model_study(method, p, n, options) -> Study:
    study = Study(**options)
    study.parameters(method, p, n)
    return study


def sweep(p0s, ns, alphas, reps, *, method="bernully", p, n=100, ps=None, models=None,
          progress=None, **options):
    """sivrak-cli's ``parameters METHOD P N`` then ``sweep P0S NS ALPHAS REPS`` (``sweep-p PS
    ...`` with ps, ``sweep-models MODELS ...`` with models): a DataFrame, or a dict of numpy
    arrays without pandas, with the columns of its CSV. options: see Study."""
    study = _model_study(method, p, n, options)
    data = study._run(*_sweep_words(p0s, ns, alphas, reps, ps, models), progress=progress)
    del study  # its document's table, before the table is read into columns
    return parse_table(data)


def n_for_power(p0, power, alpha, reps, *, method="bernully", p, n=100, progress=None,
                **options) -> NForPower:
    """sivrak-cli's ``n-for-power P0 POWER ALPHA REPS`` against the model of method and p: the
    answer (.n), its interval (.low, .high), the comment line and the evaluated rows."""
    return _model_study(method, p, n, options).n_for_power(p0, power, alpha, reps,
                                                           progress=progress)


def plevels(p0, count, *, method="bernully", p, n, progress=None, **options) -> PLevels:
    """sivrak-cli's ``plevels P0 COUNT`` on the model: every p-level as a numpy array (.levels),
    the Kolmogorov-Smirnov D (.d) and its p-value (.p_value), and the page's table."""
    return _model_study(method, p, n, options).plevels(p0, count, progress=progress)


def power_curve(alpha, n_power, count, p0=None, *, method="bernully", p, n, progress=None,
                **options) -> PageTable:
    """sivrak-cli's ``plevels P0 COUNT`` (P0 the model's p unless given) then ``power ALPHA N``:
    the power curve's table over p0 = 0, 0.05, ..., 1."""
    study = _model_study(method, p, n, options)
    study.run("plevels", p if p0 is None else p0, count, progress=progress)
    return study.power_curve(alpha, n_power, progress=progress)


def generate(*, method="bernully", p, n, progress=None, **options) -> PageTable:
    """sivrak-cli's ``generate`` on the model: the sample's table (class, observed, expected)
    and its test's line in .comments."""
    return _model_study(method, p, n, options).generate(progress=progress)


def test(data, p0, *, progress=None, **options):
    """sivrak-cli's ``test FILE P0`` on data (a numpy array or list of whole numbers, or a
    path): a row a statistic, its groups, df, value and p-values."""
    return Study(**options).test(data, p0, progress=progress)


def combine(parts, *, progress=None, **options):
    """sivrak-cli's ``combine FILE``: parts as text, a path or a list of paths."""
    return Study(**options).combine(parts, progress=progress)
