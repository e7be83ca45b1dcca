"""sivrak-cli's CSV tables as columns, and back to the same bytes."""

from __future__ import annotations

import csv
import io
import math
import re

import numpy

from . import _sivrak

try:
    import pandas
except ImportError:  # the dict of numpy arrays stands in for a DataFrame
    pandas = None

_WORDS = ("method", "rule", "source", "model", "statistic", "tails", "hypothesis")
_INTEGER = re.compile(r"-?\d+\Z")
_FIXED = re.compile(r"-?\d+\.(\d+)\Z")
# Enough rows to tell a column written with fixed decimals (a page's grid, "0.05") from one
# written shortest ("0.05" too, but "0.1" where the other has "0.10").
_ROWS_LOOKED_AT = 1000
_HEAD_BYTES = 1 << 20
# The columns of words, each of a few values, are categories in a DataFrame from this size of
# table on: a small share of the memory of a string a row, and not worth their set-up below.
_LARGE = 1 << 20


class Table(dict):
    """A table as a dict of numpy arrays, a column each in the CSV's order: int64 where every
    cell is a whole number, float64 (NaN for an empty cell) where every cell is a number, else
    str. ``formats`` holds the printf format of the columns written with fixed decimals."""

    formats: dict

    def __len__(self):
        # As a DataFrame's len: the rows.
        return len(next(iter(self.values()))) if dict.__len__(self) else 0


def _fixed_formats(header, rows) -> dict:
    formats = {}
    for i, name in enumerate(header):
        decimals = set()
        for row in rows:
            found = _FIXED.match(row[i]) if i < len(row) else None
            if found and _sivrak.format_number(float(row[i])) != row[i]:
                decimals.add(len(found.group(1)))
        if len(decimals) == 1:
            formats[name] = f"%.{decimals.pop()}f"
    return formats


def _column(cells):
    if all(_INTEGER.match(c) for c in cells):
        return numpy.array([int(c) for c in cells], dtype=numpy.int64)
    try:
        return numpy.array([float(c) if c else math.nan for c in cells], dtype=float)
    except ValueError:
        return numpy.array(cells, dtype=object)


def _table_start(data: bytes) -> int:
    # The comment lines come before the table (the n step's answer, a page's test).
    at = 0
    while data.startswith(b"#", at):
        end = data.find(b"\n", at)
        at = len(data) if end < 0 else end + 1
    return at


def comment_lines(data: bytes) -> list:
    """The comment lines above the table, without their "# "."""
    return [line[2:] for line in data[:_table_start(data)].decode().splitlines()]


def parse_table(data):
    """The table of sivrak-cli's output (bytes or text; its comment lines left out) as a
    DataFrame with pandas, else as a Table."""
    if isinstance(data, str):
        data = data.encode()
    start = _table_start(data)
    if start:
        data = data[start:]
    # The header and the rows looked at for fixed decimals, from the table's beginning alone.
    head_text = data[:_HEAD_BYTES].decode()
    if len(data) > _HEAD_BYTES:
        head_text = head_text[:head_text.rfind("\n") + 1]
    reader = csv.reader(io.StringIO(head_text))
    header = next(reader, [])
    head = [row for _, row in zip(range(_ROWS_LOOKED_AT), reader)]
    if pandas is not None:
        words = {name: "category" for name in _WORDS} if len(data) > _LARGE else None
        frame = pandas.read_csv(io.BytesIO(data), keep_default_na=False, na_values=[""],
                                float_precision="round_trip", dtype=words)
        frame.attrs["formats"] = _fixed_formats(header, head)
        return frame
    rows = list(csv.reader(io.StringIO(data.decode())))[1:]
    table = Table()
    for i, name in enumerate(header):
        table[name] = _column([row[i] if i < len(row) else "" for row in rows])
    table.formats = _fixed_formats(header, head)
    return table


def _cells(values, form):
    if values.dtype.kind in "iub":
        return [str(v) for v in values.tolist()]
    if values.dtype.kind == "f":
        if form:
            return ["" if math.isnan(v) else form % v for v in values.tolist()]
        return ["" if math.isnan(v) else _sivrak.format_number(v) for v in values.tolist()]
    out = []
    for v in values.tolist():
        if v is None or (isinstance(v, float) and math.isnan(v)):
            out.append("")
        elif isinstance(v, float):
            out.append(_sivrak.format_number(v))
        else:
            text = str(v)
            out.append(f'"{text}"' if "," in text else text)
    return out


def to_csv(table, path=None) -> str:
    """Writes a table of this module (a DataFrame or a Table) as sivrak-cli writes it: its
    header and rows, numbers in the same format. Returns the text; also writes it to path if
    given."""
    if pandas is not None and isinstance(table, pandas.DataFrame):
        formats = table.attrs.get("formats", {})
        columns = {name: table[name].to_numpy() for name in table.columns}
    else:
        formats = getattr(table, "formats", {})
        columns = {name: numpy.asarray(values) for name, values in table.items()}
    cells = [_cells(values, formats.get(name)) for name, values in columns.items()]
    lines = [",".join(columns)] + [",".join(row) for row in zip(*cells)]
    text = "\n".join(lines) + "\n"
    if path is not None:
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    return text
