"""Shared fixtures: a few realistic calendars and a plain-value view of a calendar's state."""

import subprocess
import sys
import textwrap
from datetime import date, datetime, time

import pytest

import marvek

# Monday 4 March 2024; the fixtures' dated items fall in that week.
MONDAY = date(2024, 3, 4)


def at(day_offset, hour=0, minute=0, second=0, microsecond=0):
    """An instant in the week of MONDAY (day_offset 0 = Monday)."""
    return datetime(2024, 3, 4 + day_offset, hour, minute, second, microsecond)


def calendar_state(calendar):
    """Everything a calendar holds, as plain Python values, components included."""
    return {
        "default_capacity": calendar.DefaultCapacity,
        "open_rules": [(r.Day, r.Start, r.End) for r in calendar.OpenRules],
        "break_rules": [(r.Day, r.Start, r.End) for r in calendar.BreakRules],
        "open_windows": [(w.Start, w.End) for w in calendar.OpenWindows],
        "closed_windows": [(w.Start, w.End) for w in calendar.ClosedWindows],
        "capacity_overrides": [
            (o.Window.Start, o.Window.End, o.Capacity) for o in calendar.CapacityOverrides
        ],
        "entries": [
            (e.Id, e.Kind, e.Window.Start, e.Window.End, e.Capacity) for e in calendar.Entries
        ],
        "components": [calendar_state(c) for c in calendar.Components],
    }


@pytest.fixture
def state_of():
    return calendar_state


def office_calendar():
    """Weekdays 08:00-17:00 with a lunch break, two desks, closed on Good Friday."""
    return (
        marvek.MarvekCalendar.Weekdays(time(8), time(17))
        .AddWeekdayBreakRule(time(12), time(13))
        .SetDefaultCapacity(2)
        .AddHoliday(date(2024, 3, 29))
    )


@pytest.fixture
def office():
    return office_calendar()


@pytest.fixture
def night_shift():
    """Overnight shifts Monday to Thursday night and Saturday night into Sunday."""
    calendar = marvek.MarvekCalendar()
    for day in range(marvek.DayOfWeek.Monday, marvek.DayOfWeek.Friday):
        calendar.AddOpenRule(day, time(22), time(6))
    return (
        calendar.AddOpenRule(marvek.DayOfWeek.Saturday, time(20), time(0))
        .AddBreakRule(marvek.DayOfWeek.Tuesday, time(2), time(2, 30))
        .AddCapacityOverride(at(1, 22), at(2, 6), 4)
    )


@pytest.fixture
def plant():
    """A production line: long weekdays with three machines, an extra Saturday shift, a
    downtime, a capacity cut, and identified maintenance, overtime and staffing entries."""
    return (
        marvek.MarvekCalendar.Weekdays(time(6), time(22))
        .SetDefaultCapacity(3)
        .AddOpenWindow(at(5, 8), at(5, 14))
        .AddDowntime(at(2, 10), at(2, 12))
        .AddCapacityOverride(at(3, 6), at(3, 14), 1)
        .SetClosedWindow("maintenance", at(1, 6), at(1, 10))
        .SetOpenWindow("overtime", at(4, 22), at(5, 2))
        .SetCapacityWindow("staffing", at(0, 14), at(0, 22), 2)
    )



@pytest.fixture
def timeline(office):
    """The office calendar compiled over its week and a day before."""
    return office.Compile(at(-1), at(6))


@pytest.fixture
def keys():
    """datetime64[ns] instants spread over `timeline`, with sub-microsecond parts and its exact
    boundaries."""
    import numpy as np  # only the tests that read arrays need numpy

    rng = np.random.default_rng(7)
    spread = rng.integers(0, 7 * 86400 * 10**9, 500, dtype=np.int64)
    starts = np.datetime64(at(-1), "ns") + spread.astype("m8[ns]")
    edges = np.array([at(0, 8), at(0, 12), at(0, 13), at(-1), at(5, 23, 59, 59, 999999)], "M8[ns]")
    return np.concatenate([starts, edges, edges + np.timedelta64(999, "ns")])


def values_of(answer):
    """The values of an answer column (numpy, pandas, pyarrow or polars) or list, as a list."""
    for method in ("to_pylist", "to_list", "tolist"):
        if hasattr(answer, method):
            return getattr(answer, method)()
    return list(answer)


def run_without(hidden, body):
    """Runs `body` in a fresh interpreter where importing any of the `hidden` packages fails, as if
    they were not installed; returns what it printed (failing with its stderr if it raised)."""
    script = textwrap.dedent(
        f"""
        import sys

        class Hidden:
            def find_spec(self, name, path=None, target=None):
                if name.split(".")[0] in {tuple(hidden)!r}:
                    raise ImportError("hidden: " + name)

        sys.meta_path.insert(0, Hidden())
        """
    ) + textwrap.dedent(body)
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                            timeout=60)
    assert result.returncode == 0, result.stderr
    return result.stdout.strip()
