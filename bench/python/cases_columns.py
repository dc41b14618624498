"""Columns: each per-instant question asked of a whole datetime64 column in one call.

The workload: 1,000,000 random instants over 2025 (datetime64[us]) on the office calendar of
cases_yardsticks (Monday to Friday 09:00-17:00, lunch 12:00-13:00, a year of public holidays).
The yardsticks are what a user would otherwise write over the same calendar: numpy over its open
windows (cumulative open time and np.searchsorted), pandas' CustomBusinessHour, a Python loop of
scalar calls, and the same column call on one thread. Before anything is timed, every yardstick's
answers are checked against marvek's. Times are the minima of interleaved rounds.
"""

import os
import time as clock
import warnings
from concurrent.futures import ThreadPoolExecutor
from datetime import datetime, timedelta

from cases_yardsticks import HOLIDAYS, office
from harness import interleaved_minima

ROWS = 1_000_000
PANDAS_ROWS = 500
LOOP_ROWS = 20_000
YEAR_START, YEAR_END = datetime(2025, 1, 1), datetime(2026, 1, 1)
# Far enough past the year for 8 working hours, or ten days of elapsed time, from its last instant.
WINDOWS_END = datetime(2026, 2, 1)
WORK = timedelta(hours=8)
TICKET_DAYS = 10

ADD = "AddWorkDuration(column, 8 h)"
ELAPSED = "GetWorkingDuration(opened, closed)"
CAN_WORK = "CanWork(column)"


class OpenTimeRecipe:
    """The numpy a user writes over a calendar's open windows: the open time before each window,
    and np.searchsorted to find the window an instant, or an amount of open time, falls in."""

    def __init__(self, np, calendar, start: datetime, end: datetime) -> None:
        windows = calendar.GetOpenWindows(start, end)
        self.np = np
        self.starts = np.array([window.Start for window in windows], dtype="M8[us]").view("i8")
        self.ends = np.array([window.End for window in windows], dtype="M8[us]").view("i8")
        self.lengths = self.ends - self.starts
        self.before = np.concatenate(([0], np.cumsum(self.lengths)[:-1]))
        self.through = self.before + self.lengths
        self.window_count = len(windows)

    def open_time_before(self, instants):
        """Open time from the first window's start to each instant (int64 microseconds)."""
        window = self.np.searchsorted(self.ends, instants, "right")
        return self.before[window] + self.np.clip(instants - self.starts[window], 0, self.lengths[window])

    def add(self, column, duration: timedelta):
        target = self.open_time_before(column.view("i8")) + duration // timedelta(microseconds=1)
        # The window whose open time reaches the target; reaching it exactly at a window's end
        # answers that end, as marvek does.
        window = self.np.searchsorted(self.through, target, "left")
        return (self.starts[window] + (target - self.before[window])).view("M8[us]")

    def elapsed(self, opened, closed):
        return (self.open_time_before(closed.view("i8")) - self.open_time_before(opened.view("i8"))).view("m8[us]")


class CapacityRecipe:
    """Open or not at each instant: the segments' starts and np.searchsorted."""

    def __init__(self, np, calendar, start: datetime, end: datetime) -> None:
        segments = calendar.GetStateWindows(start, end)
        self.np = np
        self.boundaries = np.array([segment.Window.Start for segment in segments], dtype="M8[us]").view("i8")
        self.open_at = np.array([segment.Capacity > 0 for segment in segments])
        self.segment_count = len(segments)

    def can_work(self, column):
        return self.open_at[self.np.searchsorted(self.boundaries, column.view("i8"), "right") - 1]


def tickets(np, rows: int, seed: int = 7):
    """Random instants over the year, and each one's closing up to ten days later."""
    rng = np.random.default_rng(seed)
    year = (np.datetime64(YEAR_END, "us") - np.datetime64(YEAR_START, "us")).astype(np.int64)
    opened = np.datetime64(YEAR_START, "us") + rng.integers(0, year, rows).astype("m8[us]")
    closed = opened + rng.integers(0, TICKET_DAYS * 86_400_000_000, rows).astype("m8[us]")
    return opened, closed


def pandas_business_hours(pd, calendar, opened):
    """`Series + 8 * CustomBusinessHour` over the same hours and holidays, with its answers checked.

    pandas moves an answer that lands on the end of an open period on to the next opening, where
    marvek keeps that end; both are moved on the same way before they are compared."""
    hours = pd.offsets.CustomBusinessHour(start=["09:00", "13:00"], end=["12:00", "17:00"], holidays=HOLIDAYS)
    work = (WORK // timedelta(hours=1)) * hours
    series = pd.Series(opened)

    def add():
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", pd.errors.PerformanceWarning)  # pandas applies it row by row
            return series + work

    theirs = calendar.GetNextOpenTime(add().to_numpy().astype("M8[us]"))
    ours = calendar.GetNextOpenTime(calendar.AddWorkDuration(opened, WORK))
    assert (theirs == ours).all(), "pandas CustomBusinessHour and marvek disagree"
    return add


def cores_busy(function, rounds: int) -> float:
    """The most cores the process kept busy while `function` ran: its CPU time over the wall time.

    Above one only if threads ran at once, whatever else the machine was doing."""
    busiest = 0.0
    for _ in range(rounds):
        wall, cpu = clock.perf_counter(), clock.process_time()
        function()
        busiest = max(busiest, (clock.process_time() - cpu) / (clock.perf_counter() - wall))
    return busiest


def column_comparison(rows: int = ROWS, rounds: int = 7, pandas_rows: int = PANDAS_ROWS,
                      loop_rows: int = LOOP_ROWS) -> dict:
    """Seconds per row of each way of answering each question, after checking their answers agree.

    Answers: {question: {way: seconds per row}}, with the ways in the order of the plot, the
    threads' figures (and the cores they kept busy) under "threads", and the calendar's window and
    segment counts."""
    import numpy as np
    import pandas as pd

    calendar = office()
    opened, closed = tickets(np, rows)
    open_time = OpenTimeRecipe(np, calendar, YEAR_START, WINDOWS_END)
    capacity = CapacityRecipe(np, calendar, YEAR_START, YEAR_END)

    subjects = {
        ADD: (lambda: calendar.AddWorkDuration(opened, WORK), lambda: open_time.add(opened, WORK)),
        ELAPSED: (lambda: calendar.GetWorkingDuration(opened, closed), lambda: open_time.elapsed(opened, closed)),
        CAN_WORK: (lambda: calendar.CanWork(opened), lambda: capacity.can_work(opened)),
    }
    for question, (ours, recipe) in subjects.items():
        assert np.array_equal(ours(), recipe()), f"{question}: the numpy recipe and marvek disagree"

    few_opened, few_closed = opened[:loop_rows].tolist(), closed[:loop_rows].tolist()
    loops = {
        ADD: lambda: [calendar.AddWorkDuration(t, WORK) for t in few_opened],
        ELAPSED: lambda: [calendar.GetWorkingDuration(t, u) for t, u in zip(few_opened, few_closed)],
        CAN_WORK: lambda: [calendar.CanWork(t) for t in few_opened],
    }
    for question, loop in loops.items():
        assert np.array_equal(np.array(loop(), dtype=subjects[question][0]().dtype),
                              subjects[question][0]()[:loop_rows]), f"{question}: scalar calls disagree"
    pandas_add = pandas_business_hours(pd, calendar, opened[:pandas_rows])

    seconds = {}
    for question, (ours, recipe) in subjects.items():
        column, by_hand = interleaved_minima([ours, recipe], rounds)
        seconds[question] = {"marvek, one call": column / rows, "numpy recipe": by_hand / rows}
    for question, loop in loops.items():
        seconds[question]["scalar calls in a loop"] = min(interleaved_minima([loop], 3)) / loop_rows
    seconds[ADD]["pandas CustomBusinessHour"] = min(interleaved_minima([pandas_add], 3)) / pandas_rows

    half = rows // 2
    with ThreadPoolExecutor(max_workers=2) as pool:
        def on_two_threads(question):
            ask = {ADD: lambda part: calendar.AddWorkDuration(opened[part], WORK),
                   ELAPSED: lambda part: calendar.GetWorkingDuration(opened[part], closed[part])}[question]
            # Each thread keeps its half's answer: joining them is the same copy with or without threads.
            return lambda: list(pool.map(ask, (slice(0, half), slice(half, rows))))

        threads = {}
        for question in (ADD, ELAPSED):
            two = on_two_threads(question)
            assert np.array_equal(np.concatenate(two()), subjects[question][0]()), f"{question}: two threads disagree"
            one_call, two_threads = interleaved_minima([subjects[question][0], two], rounds)
            threads[question] = {"one call": one_call / rows, "two threads": two_threads / rows,
                                 "cores busy": cores_busy(two, rounds)}
    return {"seconds": seconds, "threads": threads, "rows": rows, "windows": open_time.window_count,
            "segments": capacity.segment_count}


def ns(seconds: float) -> str:
    return f"{seconds * 1e9:,.1f} ns/row"


def measure(table) -> None:
    try:
        import numpy  # noqa: F401
        import pandas  # noqa: F401
    except ImportError:
        print("numpy or pandas not installed: skipping the column figures")
        return
    started = clock.perf_counter()
    table.begin(f"columns: {ROWS:,} random instants over a year, office calendar with lunch and holidays")
    result = column_comparison()
    seconds = result["seconds"]
    recipes = {ADD: ("numpy: cumulative open time + searchsorted", 0.2),
               ELAPSED: ("the same numpy recipe, elapsed", 0.2),
               CAN_WORK: ('open_at[searchsorted(bounds, keys, "right") - 1]', 1.0)}
    for question, (yardstick, target) in recipes.items():
        ours, theirs = seconds[question]["marvek, one call"], seconds[question]["numpy recipe"]
        table.add(question, ours / theirs, yardstick, target, f"{ns(ours)} vs {ns(theirs)}")
    for question in recipes:
        ours, loop = seconds[question]["marvek, one call"], seconds[question]["scalar calls in a loop"]
        table.add(f"{question}, per row", ours / loop, f"scalar calls in a loop ({LOOP_ROWS:,})", None,
                  f"{ns(ours)} vs {ns(loop)}")
    ours, offsets = seconds[ADD]["marvek, one call"], seconds[ADD]["pandas CustomBusinessHour"]
    table.add(f"{ADD}, per row", ours / offsets, f"Series + 8 * CustomBusinessHour ({PANDAS_ROWS})", 0.001,
              f"{ns(ours)} vs {ns(offsets)}: {offsets / ours:,.0f}x faster")
    # Two threads can only be as fast as the cores they get: the load shows how many were free.
    load = os.getloadavg()[0]
    for question, times in result["threads"].items():
        two, one = times["two threads"], times["one call"]
        table.add(f"{question}, two threads on the halves", two / one, "one call on the whole column", 1 / 1.6,
                  f"{one / two:.2f}x faster, {times['cores busy']:.2f} cores busy; {ns(two)} vs {ns(one)};"
                  f" load {load:.1f} on {os.cpu_count()} CPUs")
    print(f"({result['windows']} open windows, {result['segments']} segments;"
          f" column figures took {clock.perf_counter() - started:.0f} s)")
