"""The landed figures: point questions, working time, ranges, compilation growth, bulk lookups."""

import random
import time as clock
from datetime import date, datetime, time, timedelta

import marvek
from harness import compare, median_seconds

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


def point_questions(table, calendar) -> None:
    table.begin("point questions")
    window = marvek.TimeWindow(datetime(2025, 3, 4, 9), datetime(2025, 3, 4, 17))
    baseline = lambda: T.weekday()  # noqa: E731
    cases = [
        ("TimeWindow.Contains(t)", lambda: window.Contains(T), 2.0),
        ("MarvekCalendar.GetCapacityAt(t)", lambda: calendar.GetCapacityAt(T), None),
        ("MarvekCalendar.CanWork(t)", lambda: calendar.CanWork(T), None),
    ]
    for name, subject, target in cases:
        s, b = compare(subject, baseline, 200_000)
        table.add(name, s / b, "t.weekday()", target, f"{s * 1e9:.0f} ns")


def working_time(table, calendar) -> None:
    table.begin("working-time arithmetic")
    for hours in (1, 8, 40, 80):
        duration = timedelta(hours=hours)
        s, b = compare(lambda: calendar.AddWorkDuration(T, duration), lambda: T.weekday(), 2_000)
        table.add(f"AddWorkDuration({hours} h)", s / b, "t.weekday()", None, f"{s * 1e6:.2f} us")
    try:
        import pandas as pd
    except ImportError:
        print("pandas not installed: skipping the pandas comparison")
        return
    holidays = [window.Start.date() for window in calendar.ClosedWindows]
    offset = pd.offsets.CustomBusinessHour(n=40, start="09:00", end="17:00", holidays=holidays)
    stamp = pd.Timestamp(T)
    s, b = compare(lambda: calendar.AddWorkDuration(T, timedelta(hours=40)), lambda: stamp + offset, 200)
    table.add("AddWorkDuration(40 h)", s / b, "pandas CustomBusinessHour")


def ranges(table, calendar) -> None:
    table.begin("range questions")
    timeline = calendar.Compile(YEAR_START, YEAR_END)
    cases = [
        ("GetWorkingDuration over a year",
         lambda: calendar.GetWorkingDuration(YEAR_START, YEAR_END)),
        ("FindFirstSlot across a year (none fits)",
         lambda: calendar.FindFirstSlot(YEAR_START, timedelta(hours=4), 5, YEAR_END)),
    ]
    compile_year = lambda: calendar.Compile(YEAR_START, YEAR_END)  # noqa: E731
    for name, subject in cases:
        s, b = compare(subject, compile_year, 3)
        table.add(name, s / b, "Compile(year)", None, f"{s * 1e6:.0f} us")
    del timeline


def compile_growth(table) -> None:
    table.begin("compilation growth")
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
        if previous is not None:
            table.add(f"Compile(year), n = {n}", seconds / previous, f"n = {n // 10}", 11.0,
                      f"{seconds * 1e3:.2f} ms")
        previous = seconds


def bulk_lookups(table, calendar) -> None:
    table.begin("timeline bulk lookups over 1,000,000 random datetimes")
    timeline = calendar.Compile(YEAR_START, YEAR_END)
    rng = random.Random(7)
    span = int((YEAR_END - YEAR_START).total_seconds())
    instants = [YEAR_START + timedelta(seconds=rng.randrange(span)) for _ in range(1_000_000)]
    weekdays = lambda: list(map(datetime.weekday, instants))  # noqa: E731
    s, b = compare(lambda: timeline.GetCapacitiesAt(instants), weekdays, 1, rounds=5)
    table.add("GetCapacitiesAt(list)", s / b, "list(map(datetime.weekday, xs))", 1.0,
              f"{s / len(instants) * 1e9:.1f} ns/instant")
    s, b = compare(lambda: timeline.AnalyzeMany(instants), weekdays, 1, rounds=3)
    table.add("AnalyzeMany(list)", s / b, "list(map(datetime.weekday, xs))", None,
              f"{s / len(instants) * 1e9:.1f} ns/instant")


def measure(table) -> None:
    started = clock.perf_counter()
    calendar = realistic_calendar()
    point_questions(table, calendar)
    working_time(table, calendar)
    ranges(table, calendar)
    compile_growth(table)
    bulk_lookups(table, calendar)
    print(f"(core figures took {clock.perf_counter() - started:.0f} s)")
