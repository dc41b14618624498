"""The figures no other area takes: TimeWindow.Contains, working time by amount, range questions
against one compilation, AnalyzeMany over a list. Shared by the other areas: the realistic calendar."""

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


def time_window(table) -> None:
    table.begin("time values")
    window = marvek.TimeWindow(datetime(2025, 3, 4, 9), datetime(2025, 3, 4, 17))
    s, b = compare(lambda: window.Contains(T), lambda: T.weekday(), 200_000)
    table.add("TimeWindow.Contains(t)", s / b, "t.weekday()", 2.0, f"{s * 1e9:.0f} ns")


def working_time(table, calendar) -> None:
    table.begin("working-time arithmetic")
    for hours in (1, 8, 40, 80):
        duration = timedelta(hours=hours)
        s, b = compare(lambda: calendar.AddWorkDuration(T, duration), lambda: T.weekday(), 2_000)
        table.add(f"AddWorkDuration({hours} h)", s / b, "t.weekday()", None, f"{s * 1e6:.2f} us")


def ranges(table, calendar) -> None:
    table.begin("range questions")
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


def timeline_analyses(table, calendar) -> None:
    table.begin("timeline analyses over 1,000,000 random datetimes")
    timeline = calendar.Compile(YEAR_START, YEAR_END)
    rng = random.Random(7)
    span = int((YEAR_END - YEAR_START).total_seconds())
    instants = [YEAR_START + timedelta(seconds=rng.randrange(span)) for _ in range(1_000_000)]
    weekdays = lambda: list(map(datetime.weekday, instants))  # noqa: E731
    s, b = compare(lambda: timeline.AnalyzeMany(instants), weekdays, 1, rounds=3)
    table.add("AnalyzeMany(list)", s / b, "list(map(datetime.weekday, xs))", None,
              f"{s / len(instants) * 1e9:.1f} ns/instant")


def measure(table) -> None:
    started = clock.perf_counter()
    calendar = realistic_calendar()
    time_window(table)
    working_time(table, calendar)
    ranges(table, calendar)
    timeline_analyses(table, calendar)
    print(f"(core figures took {clock.perf_counter() - started:.0f} s)")
