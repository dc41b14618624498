"""marvek benchmarks, run on demand with `make bench`. Every figure is a ratio against a baseline
timed in the same run: a bare C call taking one datetime (datetime.weekday) for point questions,
numpy.searchsorted over the same boundaries for bulk lookups, pandas business-hour offsets for
working-time arithmetic."""

import random
import sys
from datetime import date, datetime, time, timedelta
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))

import marvek  # noqa: E402
from harness import compare, median_seconds, report  # noqa: E402

T = datetime(2025, 3, 4, 10, 15)
YEAR_START, YEAR_END = datetime(2025, 1, 1), datetime(2026, 1, 1)


def realistic_calendar() -> marvek.MarvekCalendar:
    """Monday-Friday 09:00-17:00 with a lunch break, 20 holidays and 10 overrides."""
    calendar = marvek.MarvekCalendar.Weekdays(time(9), time(17)).AddWeekdayBreakRule(time(12), time(13))
    for k in range(20):
        calendar.AddHoliday(date(2025, 1, 1) + timedelta(days=17 * k + 3))
    for k in range(10):
        start = datetime(2025, 1, 6, 9) + timedelta(days=35 * k)
        calendar.AddCapacityOverride(start, start + timedelta(hours=30), 2 + k % 3)
    return calendar


def bench_point_questions(calendar) -> None:
    print("\n# point questions (baseline: datetime.weekday(t))")
    window = marvek.TimeWindow(datetime(2025, 3, 4, 9), datetime(2025, 3, 4, 17))
    baseline = lambda: T.weekday()  # noqa: E731
    cases = [
        ("TimeWindow.Contains(t)", lambda: window.Contains(T), 2.0),
        ("MarvekCalendar.GetCapacityAt(t)", lambda: calendar.GetCapacityAt(T), 1.5),
        ("MarvekCalendar.CanWork(t)", lambda: calendar.CanWork(T), 1.5),
    ]
    for name, subject, target in cases:
        s, b = compare(subject, baseline, 200_000)
        report(name, s, b, "weekday", target)


def bench_working_time(calendar) -> None:
    print("\n# working-time arithmetic (baseline: datetime.weekday(t); pandas CustomBusinessHour)")
    for hours in (1, 8, 40, 80):
        duration = timedelta(hours=hours)
        s, b = compare(lambda: calendar.AddWorkDuration(T, duration), lambda: T.weekday(), 2_000)
        report(f"AddWorkDuration({hours} h)", s, b, "weekday")
    try:
        import pandas as pd
    except ImportError:
        print("pandas not installed: skipping the pandas comparison")
        return
    holidays = [window.Start.date() for window in calendar.ClosedWindows]
    offset = pd.offsets.CustomBusinessHour(n=40, start="09:00", end="17:00", holidays=holidays)
    stamp = pd.Timestamp(T)
    s, b = compare(lambda: calendar.AddWorkDuration(T, timedelta(hours=40)),
                   lambda: stamp + offset, 200)
    report("AddWorkDuration(40 h) vs pandas offset", s, b, "pandas")


def bench_ranges(calendar) -> None:
    print("\n# range questions (absolute)")
    month = median_seconds(lambda: calendar.GetWorkingDuration(datetime(2025, 3, 1), datetime(2025, 4, 1)))
    year = median_seconds(lambda: calendar.GetWorkingDuration(YEAR_START, YEAR_END))
    slot = median_seconds(lambda: calendar.FindFirstSlot(YEAR_START, timedelta(hours=4), 5))
    print(f"{'GetWorkingDuration over a month':<48} {month * 1e6:>10.1f} us")
    print(f"{'GetWorkingDuration over a year':<48} {year * 1e6:>10.1f} us")
    print(f"{'FindFirstSlot across a year (none fits)':<48} {slot * 1e6:>10.1f} us")


def bench_compile_scaling() -> None:
    print("\n# compiling one year with n holidays and n overrides")
    previous = None
    for n in (10, 100, 1_000, 10_000):
        calendar = marvek.MarvekCalendar.Weekdays(time(9), time(17))
        rng = random.Random(n)
        for _ in range(n):
            day = date(2025, 1, 1) + timedelta(days=rng.randrange(365))
            calendar.AddHoliday(day)
            start = datetime(2025, 1, 1) + timedelta(minutes=rng.randrange(365 * 24 * 60))
            calendar.AddCapacityOverride(start, start + timedelta(hours=rng.randrange(1, 48)), rng.randrange(4))
        seconds = median_seconds(lambda: calendar.Compile(YEAR_START, YEAR_END), rounds=3)
        growth = "" if previous is None else f"  x{seconds / previous:.1f} for 10x input (target <= 15)"
        print(f"{'Compile(year), n = ' + str(n):<48} {seconds * 1e3:>10.2f} ms{growth}")
        previous = seconds


def bench_timeline(calendar) -> None:
    print("\n# timeline bulk lookups over 1,000,000 instants (baseline: numpy.searchsorted)")
    timeline = calendar.Compile(YEAR_START, YEAR_END)
    rng = random.Random(7)
    span = int((YEAR_END - YEAR_START).total_seconds())
    instants = [YEAR_START + timedelta(seconds=rng.randrange(span)) for _ in range(1_000_000)]
    capacities = median_seconds(lambda: timeline.GetCapacitiesAt(instants), rounds=3)
    analyses = median_seconds(lambda: timeline.AnalyzeMany(instants), rounds=3)
    try:
        import numpy as np
    except ImportError:
        print("numpy not installed: no baseline")
        baseline = None
    else:
        segments = timeline.GetStateWindows(YEAR_START, YEAR_END)
        boundaries = np.array([s.Window.Start for s in segments], dtype="datetime64[us]")
        values = np.array([s.Capacity for s in segments])
        points = np.array(instants, dtype="datetime64[us]")
        baseline = median_seconds(lambda: values[np.searchsorted(boundaries, points, "right") - 1], rounds=3)
    for name, seconds, target in (("GetCapacitiesAt", capacities, 60.0), ("AnalyzeMany", analyses, None)):
        per = seconds / len(instants) * 1e9
        ratio = "" if baseline is None else f"  {seconds / baseline:>6.2f}x numpy.searchsorted"
        verdict = "" if target is None else ("  ok" if per <= target else f"  ABOVE TARGET {target} ns")
        print(f"{name + ' per instant':<48} {per:>10.1f} ns{ratio}{verdict}")


def main() -> None:
    calendar = realistic_calendar()
    bench_point_questions(calendar)
    bench_working_time(calendar)
    bench_ranges(calendar)
    bench_compile_scaling()
    bench_timeline(calendar)


if __name__ == "__main__":
    main()
