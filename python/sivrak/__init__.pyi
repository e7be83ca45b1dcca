from os import PathLike
from typing import Any, Callable, Sequence, Union

import numpy

Number = Union[int, float]
Hypothesis = Union[float, str]  # a p0, or "ml" or "grouped"
Values = Union[Number, str, Sequence[Union[Number, str]], numpy.ndarray]
Progress = Callable[[int, int], object] | bool | None  # True: a tqdm bar
# A pandas DataFrame when pandas is installed, else a Table.
Frame = Any

class Table(dict[str, numpy.ndarray]):
    formats: dict[str, str]

class PageTable:
    comments: list[str]
    table: Frame

class PLevels(PageTable):
    levels: numpy.ndarray
    d: float
    p_value: float

class NForPower:
    n: int | None
    low: int | None
    high: int | None
    comment: str
    rows: Frame

def format_number(value: float) -> str: ...
def to_csv(table: Frame, path: str | PathLike[str] | None = ...) -> str: ...

class Study:
    def __init__(self, *, source: str | None = ..., seed: int | None = ...,
                 threads: int | None = ..., untestable: str | None = ...,
                 min_expected: Number | None = ..., statistic: Values | None = ...,
                 model: str | None = ..., exact_tails: bool = ..., size_correct: int | None = ...,
                 reach: str | None = ..., monte_carlo: int | None = ...,
                 fixed_groups: bool = ...) -> None: ...
    def run(self, *steps: Values, progress: Progress = ...) -> str: ...
    def parameters(self, method: str, p: float, n: int) -> None: ...
    def sweep(self, p0s: Values, ns: Values, alphas: Values, reps: int, *,
              ps: Values | None = ..., models: str | Sequence[str] | None = ...,
              progress: Progress = ...) -> Frame: ...
    def n_for_power(self, p0: Hypothesis, power: float, alpha: float, reps: int, *,
                    progress: Progress = ...) -> NForPower: ...
    def plevels(self, p0: Hypothesis, count: int, *, progress: Progress = ...) -> PLevels: ...
    def power_curve(self, alpha: float, n: int, *, progress: Progress = ...) -> PageTable: ...
    def generate(self, *, progress: Progress = ...) -> PageTable: ...
    def test(self, data: Sequence[int] | numpy.ndarray | str | PathLike[str], p0: Hypothesis, *,
             progress: Progress = ...) -> Frame: ...
    def combine(self, parts: str | PathLike[str] | Sequence[str | PathLike[str]], *,
                progress: Progress = ...) -> Frame: ...

# Each function also takes Study's keyword arguments (source, seed, threads, ...).
def sweep(p0s: Values, ns: Values, alphas: Values, reps: int, *, method: str = ..., p: float,
          n: int = ..., ps: Values | None = ..., models: str | Sequence[str] | None = ...,
          progress: Progress = ..., **options: Any) -> Frame: ...
def n_for_power(p0: Hypothesis, power: float, alpha: float, reps: int, *, method: str = ...,
                p: float, n: int = ..., progress: Progress = ..., **options: Any) -> NForPower: ...
def plevels(p0: Hypothesis, count: int, *, method: str = ..., p: float, n: int,
            progress: Progress = ..., **options: Any) -> PLevels: ...
def power_curve(alpha: float, n_power: int, count: int, p0: Hypothesis | None = ..., *,
                method: str = ..., p: float, n: int, progress: Progress = ...,
                **options: Any) -> PageTable: ...
def generate(*, method: str = ..., p: float, n: int, progress: Progress = ...,
             **options: Any) -> PageTable: ...
def test(data: Sequence[int] | numpy.ndarray | str | PathLike[str], p0: Hypothesis, *,
         progress: Progress = ..., **options: Any) -> Frame: ...
def combine(parts: str | PathLike[str] | Sequence[str | PathLike[str]], *,
            progress: Progress = ..., **options: Any) -> Frame: ...
