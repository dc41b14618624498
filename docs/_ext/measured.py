"""Tables of figures measured while the documentation builds, each shown with the machine it ran on.

A page asks for one by naming a function in this folder:

    ```{measured} performance_costs.point_questions
    ```

The directive calls the function once per build and renders the `Measurement` it returns as a
table, followed by its note and a line naming the machine and the versions measured. A
measurement function builds its table with `timed_table`, which times every cell in interleaved
rounds (so that every subject sees the same load) and keeps each cell's minimum, since load
only ever adds time.
"""

import importlib
import os
import platform
import time
from collections.abc import Callable, Hashable
from dataclasses import dataclass
from importlib import metadata
from pathlib import Path

from docutils import nodes
from sphinx.application import Sphinx
from sphinx.util.docutils import SphinxDirective

import marvek

ROUNDS = 7
ROUND_SECONDS = 0.01  # each cell runs at least this long per round, so the clock's grain does not show


@dataclass
class Measurement:
    """A table of figures: column titles, rows of cell texts (the first cell names the row, and
    text between backticks shows as code), a note said under the table, and the packages whose
    versions the machine line names."""

    columns: list[str]
    rows: list[list[str]]
    note: str = ""
    packages: tuple[str, ...] = ("pandas", "businesstimedelta", "numpy")


def machine_description(packages: tuple[str, ...] = ("pandas", "businesstimedelta", "numpy")) -> str:
    """The processor, system and versions a measurement ran on."""
    model = platform.processor() or platform.machine()
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    versions = [f"marvek {marvek.__version__}", f"CPython {platform.python_version()}"]
    for name in packages:
        try:
            versions.append(f"{name} {metadata.version(name)}")
        except metadata.PackageNotFoundError:
            pass
    return f"{model}, {os.cpu_count()} logical CPUs, {platform.system()} {platform.release()}; " + ", ".join(versions)


def calls_per_round(function: Callable[[], object]) -> int:
    """How many calls of `function` take at least ROUND_SECONDS."""
    calls = 1
    while True:
        started = time.perf_counter()
        for _ in range(calls):
            function()
        if time.perf_counter() - started >= ROUND_SECONDS:
            return calls
        calls *= 4


def minimum_seconds(subjects: dict[Hashable, Callable[[], object]], rounds: int = ROUNDS) -> dict[Hashable, float]:
    """Seconds per call of each subject: the minimum over interleaved rounds."""
    calls = {key: calls_per_round(function) for key, function in subjects.items()}
    best = {key: float("inf") for key in subjects}
    for _ in range(rounds):
        for key, function in subjects.items():
            started = time.perf_counter()
            for _ in range(calls[key]):
                function()
            best[key] = min(best[key], (time.perf_counter() - started) / calls[key])
    return best


def microseconds(seconds: float) -> str:
    value = seconds * 1e6
    decimals = 3 if value < 1 else 2 if value < 10 else 1 if value < 100 else 0
    return f"{value:,.{decimals}f} µs"


def timed_table(columns: list[str], rows: dict[str, list[Callable[[], object] | None]], note: str = "",
                per: int = 1) -> Measurement:
    """Time each cell's call (None leaves a cell empty) and show its cost divided by `per`."""
    seconds = minimum_seconds({(row, index): function for row, functions in rows.items()
                               for index, function in enumerate(functions) if function is not None})
    table = []
    for row, functions in rows.items():
        texts = [microseconds(seconds[row, index] / per) if function is not None else "–"
                 for index, function in enumerate(functions)]
        table.append([row, *texts])
    return Measurement(columns, table, note)


def inline(text: str) -> list[nodes.Node]:
    """Text with its backticked parts as code."""
    parts = text.split("`")
    return [nodes.literal(part, part) if index % 2 else nodes.Text(part)
            for index, part in enumerate(parts) if part]


def table_node(measurement: Measurement) -> nodes.table:
    group = nodes.tgroup(cols=len(measurement.columns))
    for index in range(len(measurement.columns)):
        group += nodes.colspec(colwidth=3 if index == 0 else 1)
    head, body = nodes.thead(), nodes.tbody()
    for target, rows in ((head, [measurement.columns]), (body, measurement.rows)):
        for cells in rows:
            row = nodes.row()
            for cell in cells:
                row += nodes.entry("", nodes.paragraph("", "", *inline(cell)))
            target += row
    group += head
    group += body
    return nodes.table("", group, classes=["measured"])


_measured: dict[str, Measurement] = {}


class Measured(SphinxDirective):
    required_arguments = 1
    has_content = False

    def run(self) -> list[nodes.Node]:
        name = self.arguments[0]
        if name not in _measured:
            module, function = name.rsplit(".", 1)
            _measured[name] = getattr(importlib.import_module(module), function)()
        measurement = _measured[name]
        said = f"{measurement.note} " if measurement.note else ""
        said += (f"Measured while this page was built (minimum of {ROUNDS} interleaved rounds), on: "
                 f"{machine_description(measurement.packages)}.")
        return [table_node(measurement), nodes.paragraph("", "", *inline(said))]


def setup(app: Sphinx) -> dict:
    app.add_directive("measured", Measured)
    return {"parallel_read_safe": True, "version": "1"}
