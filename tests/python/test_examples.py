"""Every runnable example runs as a user would start it, on small data, so the how-tos cannot rot."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

EXAMPLES = Path(__file__).resolve().parents[2] / "examples"

# Script, small-data arguments, modules it needs beyond marvek.
RUNS = [
    ("plant_schedule.py", ["--picture", "{tmp}/plan.png"], ["matplotlib"]),
    ("sla_clock.py", ["--rows", "300"], ["pandas", "holidays"]),
    ("bulk_datetime64.py", ["--rows", "5000"], ["numpy", "pandas"]),
    ("json_from_users.py", [], []),
]
# Examples with a test file of their own.
TESTED_APART = {"dask_scale_out.py": "test_scale_out.py"}


def test_every_example_has_a_run():
    assert {path.name for path in EXAMPLES.glob("*.py")} <= {name for name, _, _ in RUNS} | set(TESTED_APART)
    assert all((Path(__file__).parent / test).exists() for test in TESTED_APART.values())


@pytest.mark.parametrize("script, arguments, needs", RUNS, ids=[name for name, _, _ in RUNS])
def test_example_runs(script, arguments, needs, tmp_path):
    path = EXAMPLES / script
    for module in needs:
        pytest.importorskip(module)
    command = [sys.executable, str(path), *(argument.format(tmp=tmp_path) for argument in arguments)]
    done = subprocess.run(command, capture_output=True, text=True, timeout=300,
                          env={**os.environ, "MPLBACKEND": "Agg"})
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip()
    if script == "plant_schedule.py":
        assert (tmp_path / "plan.png").stat().st_size > 10_000
