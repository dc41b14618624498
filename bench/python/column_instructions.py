"""Instructions and mispredicted branches per row of the column questions and their numpy recipes.

Wall-clock ratios on a loaded machine can mislead; counts do not. Each way of answering runs in a
child process under valgrind's cachegrind (branch simulation on), once with the answering repeated
and once without, on the workload of cases_columns.py; the difference divided by the rows answered
is what one row costs. Slow (valgrind runs about fifty times slower than native), so not part of
`make bench`:

    .venv/bin/python bench/python/column_instructions.py [--rows 100000] [--repeats 3]
"""

import argparse
import re
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Each way, as the statement a child process repeats after the set-up below.
WAYS = {
    "AddWorkDuration(column, 8 h)": "calendar.AddWorkDuration(opened, WORK)",
    "numpy recipe, adding": "open_time.add(opened, WORK)",
    "GetWorkingDuration(opened, closed)": "calendar.GetWorkingDuration(opened, closed)",
    "numpy recipe, elapsed": "open_time.elapsed(opened, closed)",
    "CanWork(column)": "calendar.CanWork(opened)",
    "numpy recipe, open at": "capacity.can_work(opened)",
}

CHILD = """
import sys
sys.path.insert(0, {here!r})
import numpy as np
from cases_columns import (WORK, WINDOWS_END, YEAR_END, YEAR_START, CapacityRecipe, OpenTimeRecipe,
                           office, tickets)
calendar = office()
opened, closed = tickets(np, {rows})
open_time = OpenTimeRecipe(np, calendar, YEAR_START, WINDOWS_END)
capacity = CapacityRecipe(np, calendar, YEAR_START, YEAR_END)
{statement}  # the first answer builds whatever the later ones reuse
for _ in range({repeats}):
    {statement}
"""


def counts(statement: str, rows: int, repeats: int) -> tuple[int, int]:
    """Instructions and mispredicted branches of a whole child run."""
    with tempfile.TemporaryDirectory() as folder:
        script, out = Path(folder) / "child.py", Path(folder) / "cachegrind.out"
        script.write_text(CHILD.format(here=str(HERE), rows=rows, repeats=repeats, statement=statement))
        done = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--branch-sim=yes",
                               f"--cachegrind-out-file={out}", sys.executable, str(script)],
                              capture_output=True, text=True, check=True)
    instructions = re.search(r"I\s+refs:\s+([\d,]+)", done.stderr)[1]
    mispredicts = re.search(r"Mispredicts:\s+([\d,]+)", done.stderr)[1]
    return int(instructions.replace(",", "")), int(mispredicts.replace(",", ""))


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    print(f"{'per row':<40} {'instructions':>12} {'mispredicted':>13}")
    for name, statement in WAYS.items():
        base = counts(statement, args.rows, 0)
        more = counts(statement, args.rows, args.repeats)
        answered = args.rows * args.repeats
        print(f"{name:<40} {(more[0] - base[0]) / answered:>12.1f} {(more[1] - base[1]) / answered:>13.2f}",
              flush=True)


if __name__ == "__main__":
    main()
