"""marvek benchmarks, run on demand with `make bench`.

Every figure is a ratio against a yardstick timed in the same run (medians of interleaved rounds):
a bare C call taking one datetime (datetime.weekday) for point questions, numpy.searchsorted over
the same boundaries for bulk lookups, the libraries users would otherwise pick for working-time
arithmetic. Each `cases_<area>.py` beside this file has `measure(table)`; `run.py [area ...]` runs
some of them. The table is printed and written to build/bench/results.json."""

import importlib
import sys
from pathlib import Path

HERE = Path(__file__).parent
sys.path.insert(0, str(HERE))

from table import Table  # noqa: E402


def main(areas: list[str]) -> None:
    names = sorted(path.stem for path in HERE.glob("cases_*.py"))
    if areas:
        names = [name for name in names if name.removeprefix("cases_") in areas]
    table = Table()
    for name in names:
        importlib.import_module(name).measure(table)
    table.write_json(HERE.parent.parent / "build" / "bench" / "results.json")
    above = [row.name for row in table.rows if row.verdict == "ABOVE TARGET"]
    print(f"\n{len(table.rows)} figures, {len(above)} above target" + (f": {', '.join(above)}" if above else ""))


if __name__ == "__main__":
    main(sys.argv[1:])
