"""The performance page's column figures, measured each time the documentation builds.

When the builder starts, the column comparison of bench/python/cases_columns.py runs on a smaller
column than `make bench` uses, and its seconds per row are drawn with matplotlib into
`_generated/columns.png`, with a table and a note of the machine and versions in
`_generated/columns.md` beside it.
"""

import importlib.util
import os
import platform
import sys
from importlib import metadata
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from sphinx.application import Sphinx  # noqa: E402

import marvek  # noqa: E402

BENCH = Path(__file__).resolve().parents[2] / "bench" / "python"
ROWS = 200_000


def column_cases():
    sys.path.insert(0, str(BENCH))
    spec = importlib.util.spec_from_file_location("cases_columns", BENCH / "cases_columns.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def machine() -> str:
    model = platform.processor() or platform.machine()
    try:
        model = next(line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                     if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    versions = [f"marvek {marvek.__version__}", f"CPython {platform.python_version()}"]
    versions += [f"{name} {metadata.version(name)}" for name in ("numpy", "pandas")]
    return f"{model}, {os.cpu_count()} logical CPUs, {platform.system()} {platform.release()}; " + ", ".join(versions)


def draw(result: dict, folder: Path) -> None:
    seconds = result["seconds"]
    questions = list(seconds)
    ways = list(dict.fromkeys(way for times in seconds.values() for way in times))
    figure, axis = plt.subplots(figsize=(8, 3.8), layout="constrained")
    height = 0.8 / len(ways)
    for index, way in enumerate(ways):
        rows = [k for k, question in enumerate(questions) if way in seconds[question]]
        positions = [k + (index - (len(ways) - 1) / 2) * height for k in rows]
        values = [seconds[questions[k]][way] * 1e9 for k in rows]
        bars = axis.barh(positions, values, height, label=way, color=f"C{index}")
        axis.bar_label(bars, labels=[f"{v:,.0f}" if v >= 100 else f"{v:.3g}" for v in values],
                       fontsize=7, padding=2)
    axis.set_xscale("log")
    axis.set_xlim(right=axis.get_xlim()[1] * 6)  # room for the labels of the longest bars
    axis.set_yticks(range(len(questions)), questions, fontsize=8)
    axis.invert_yaxis()
    axis.set_xlabel("nanoseconds per row (log)")
    axis.set_title(f"{result['rows']:,} random instants over a year, office calendar with lunch break and"
                   " holidays;\nevery way's answers checked equal to marvek's", fontsize=9, loc="left")
    axis.legend(fontsize=8, frameon=False, loc="lower right")
    figure.savefig(folder / "columns.png", dpi=110)
    plt.close(figure)


def table(result: dict) -> str:
    seconds = result["seconds"]
    ways = list(dict.fromkeys(way for times in seconds.values() for way in times))
    lines = ["| question | " + " | ".join(ways) + " |", "|---|" + "---:|" * len(ways)]
    for question, times in seconds.items():
        cells = [f"{times[way] * 1e9:,.1f} ns" if way in times else "" for way in ways]
        lines.append(f"| `{question}` | " + " | ".join(cells) + " |")
    threads = "; ".join(f"`{question}` {times['one call'] / times['two threads']:.2f}× as fast"
                        f" ({times['cores busy']:.1f} cores busy)" for question, times in result["threads"].items())
    return ("\n".join(lines) + f"\n\nTwo threads, each answering half of the column, against one call on"
            f" the whole column: {threads}. Measured while this site was built, on: {machine()}.\n")


def measure_columns(app: Sphinx) -> None:
    folder = Path(app.srcdir) / "_generated"
    folder.mkdir(exist_ok=True)
    result = column_cases().column_comparison(rows=ROWS, rounds=3, pandas_rows=200, loop_rows=5_000)
    draw(result, folder)
    (folder / "columns.md").write_text(table(result))


def setup(app: Sphinx) -> dict:
    app.connect("builder-inited", measure_columns)
    return {"parallel_read_safe": True, "version": "1"}
