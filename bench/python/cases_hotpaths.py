"""Hot paths: point questions at any list length, timeline lookups, entries by id, compilation.

Each row is a ratio against a yardstick timed in the same rounds; growth rows compare the same
work at ten times the size (x10 items => at most x11 time is linear)."""

import bisect
import json
import random
import time as clock
from datetime import date, datetime, time, timedelta

import marvek
from cases_core import YEAR_END, YEAR_START, realistic_calendar
from harness import compare, median_seconds, time_per_call

T = datetime(2025, 3, 4, 10, 15)
POINT_CALLS = 200_000


def weekday_yardstick(table, name, subject, target) -> None:
    s, b = compare(subject, lambda: T.weekday(), POINT_CALLS)
    table.add(name, s / b, "t.weekday()", target, f"{s * 1e9:.0f} ns")


def with_holidays(count: int) -> marvek.MarvekCalendar:
    calendar = realistic_calendar()
    first = date(1990, 1, 1)
    for k in range(count):
        calendar.AddHoliday(first + timedelta(days=k * 3))
    return calendar


def with_entries(count: int) -> marvek.MarvekCalendar:
    calendar = realistic_calendar()
    for k in range(count):
        start = datetime(2000, 1, 1) + timedelta(hours=5 * k)
        calendar.SetClosedWindow(f"maintenance-{k}", start, start + timedelta(hours=2))
    return calendar


def point_questions(table) -> None:
    table.begin("point questions (index; binder fast path)")
    calendar = realistic_calendar()
    weekday_yardstick(table, "CanWork(t), realistic calendar", lambda: calendar.CanWork(T), 1.3)
    weekday_yardstick(table, "GetCapacityAt(t), realistic calendar",
                      lambda: calendar.GetCapacityAt(T), None)
    holidays = with_holidays(10_000)
    weekday_yardstick(table, "CanWork(t), 10 000 holidays", lambda: holidays.CanWork(T), 1.6)
    entries = with_entries(100_000)
    weekday_yardstick(table, "GetCapacityAt(t), 100 000 entries",
                      lambda: entries.GetCapacityAt(T), None)
    weekday_yardstick(table, "GetEntry(last id), 100 000 entries",
                      lambda: entries.GetEntry("maintenance-99999"), None)


def timeline_lookups(table) -> None:
    table.begin("timeline lookups")
    calendar = realistic_calendar()
    year = calendar.Compile(YEAR_START, YEAR_END)
    weekday_yardstick(table, "MarvekTimeline.GetCapacityAt(t)", lambda: year.GetCapacityAt(T), 1.3)

    rng = random.Random(7)
    span = int((YEAR_END - YEAR_START).total_seconds())
    instants = [YEAR_START + timedelta(seconds=rng.randrange(span), microseconds=rng.randrange(10**6))
                for _ in range(1_000_000)]
    s, b = compare(lambda: year.GetCapacitiesAt(instants),
                   lambda: list(map(datetime.weekday, instants)), 1, rounds=5)
    table.add("GetCapacitiesAt(1M random datetimes)", s / b, "list(map(datetime.weekday, xs))",
              1.0, f"{s / len(instants) * 1e9:.1f} ns/instant")

    started = clock.perf_counter()
    millennium = marvek.MarvekCalendar.Weekdays(time(9), time(17)).Compile(
        datetime(1525, 1, 1), datetime(2525, 1, 1))
    built = clock.perf_counter() - started
    one = [T]
    s, b = compare(lambda: millennium.GetCapacitiesAt(one), lambda: year.GetCapacitiesAt(one),
                   20_000)
    table.add("GetCapacitiesAt([t]), 1 000-year timeline", s / b, "same on a one-year timeline",
              2.0, f"{s * 1e9:.0f} ns; compiled in {built:.2f} s")

    # 100 000 one-microsecond segments inside one second: open windows one microsecond long
    # every other microsecond.
    dense = marvek.MarvekCalendar()
    second = datetime(2025, 3, 4, 10, 0, 0)
    for k in range(0, 200_000, 2):
        start = second + timedelta(microseconds=k % 1_000_000)
        dense.AddOpenWindow(start, start + timedelta(microseconds=1))
    dense_timeline = dense.Compile(second, second + timedelta(seconds=1))
    probes = [second + timedelta(microseconds=rng.randrange(10**6)) for _ in range(1_000)]
    s, b = compare(lambda: dense_timeline.GetCapacitiesAt(probes),
                   lambda: [dense_timeline.GetCapacityAt(t) for t in probes], 20)
    table.add("GetCapacitiesAt(1 000) among sub-second segments", s / b,
              "1 000 x GetCapacityAt(t)", None, f"{s * 1e3:.3f} ms")


def entries_by_id(table) -> None:
    table.begin("entries by id")
    calendar = with_entries(100_000)
    text = calendar.ToJson()
    s, b = compare(lambda: marvek.MarvekCalendar.FromJson(text), lambda: json.loads(text), 1,
                   rounds=5)
    table.add("FromJson, 100 000 entries", s / b, "json.loads(same text)", 2.0,
              f"{s * 1e3:.0f} ms")

    def set_closed(count: int) -> float:
        start = datetime(2025, 1, 1)
        end = start + timedelta(hours=1)
        ids = [f"slot-{k}" for k in range(count)]

        def run() -> None:
            target = marvek.MarvekCalendar()
            for entry_id in ids:
                target.SetClosedWindow(entry_id, start, end)
        return median_seconds(run, rounds=3)

    def dict_inserts(count: int) -> float:
        ids = [f"slot-{k}" for k in range(count)]

        def run() -> None:
            table = {}
            for entry_id in ids:
                table[entry_id] = entry_id
        return median_seconds(run, rounds=3)

    small, large = set_closed(10_000), set_closed(100_000)
    table.add("SetClosedWindow(id, ...) x100 000", large / small, "x10 000 (x10 ids)", 11.0,
              f"{large * 1e3:.0f} ms")
    # Past the caches every hash table pays misses that ten times fewer ids did not: a Python
    # dict filled with the same ids shows how much of the growth is the machine's.
    dict_growth = dict_inserts(100_000) / dict_inserts(10_000)
    table.add("SetClosedWindow growth / dict growth", (large / small) / dict_growth,
              "dict[id] = ... x100 000 / x10 000", 1.0, f"dict growth x{dict_growth:.1f}")

    ids = [f"maintenance-{k}" for k in range(0, 100_000, 97)]
    s = time_per_call(lambda: [calendar.GetEntry(i) for i in ids], 5) / len(ids)
    b = time_per_call(lambda: T.weekday(), POINT_CALLS)
    table.add("GetEntry(id), 100 000 entries", s / b, "t.weekday()", None, f"{s * 1e9:.0f} ns")


class PrefixSumTable:
    """The pure-Python way: the year's working windows with their cumulative working time, asked
    by bisect."""

    def __init__(self, calendar: marvek.MarvekCalendar) -> None:
        windows = calendar.GetCapacityWindows(YEAR_START, YEAR_END, 1)
        self.starts = [w.Start for w in windows]
        self.ends = [w.End for w in windows]
        self.before = []
        worked = timedelta()
        for w in windows:
            self.before.append(worked)
            worked += w.End - w.Start

    def worked_to(self, t: datetime) -> timedelta:
        i = bisect.bisect_right(self.starts, t) - 1
        if i < 0:
            return timedelta()
        return self.before[i] + min(t, self.ends[i]) - self.starts[i]

    def add(self, t: datetime, duration: timedelta) -> datetime:
        target = self.worked_to(t) + duration
        j = bisect.bisect_left(self.before, target) - 1
        return self.starts[j] + (target - self.before[j])

    def between(self, start: datetime, end: datetime) -> timedelta:
        return self.worked_to(end) - self.worked_to(start)


def working_time_questions(table) -> None:
    table.begin("working-time questions (working-time index)")
    calendar = realistic_calendar()
    rng = random.Random(11)
    span = int((YEAR_END - YEAR_START - timedelta(days=30)).total_seconds())
    instants = [YEAR_START + timedelta(seconds=rng.randrange(span)) for _ in range(2_000)]
    eight, three_days = timedelta(hours=8), timedelta(days=3)
    table_of_year = PrefixSumTable(calendar)

    def add() -> None:
        for t in instants:
            calendar.AddWorkDuration(t, eight)

    def between() -> None:
        for t in instants:
            calendar.GetWorkingDuration(t, t + three_days)

    def can_work() -> None:
        for t in instants:
            calendar.CanWork(t)

    def add_by_table() -> None:
        for t in instants:
            table_of_year.add(t, eight)

    def between_by_table() -> None:
        for t in instants:
            table_of_year.between(t, t + three_days)

    rounds = 15
    for name, subject in (("AddWorkDuration(t, 8 h)", add),
                          ("GetWorkingDuration(t, t + 3 d)", between)):
        s, b = compare(subject, can_work, 1, rounds=rounds)
        table.add(f"{name}, Python loop", s / b, "CanWork(t), same loop", 3.0,
                  f"{s / len(instants) * 1e9:.0f} ns")
    s, b = compare(add, add_by_table, 1, rounds=rounds)
    table.add("AddWorkDuration(t, 8 h), loop vs table", s / b, "prefix sums + bisect", 0.2,
              f"{b / len(instants) * 1e9:.0f} ns by bisect")
    s, b = compare(between, between_by_table, 1, rounds=rounds)
    table.add("GetWorkingDuration(t, t + 3 d), loop vs table", s / b, "prefix sums + bisect", 0.2,
              f"{b / len(instants) * 1e9:.0f} ns by bisect")


def compile_growth(table) -> None:
    table.begin("compilation: x10 holidays and overrides")
    timings = {}
    for n in (1_000, 10_000):
        calendar = realistic_calendar()
        rng = random.Random(n)
        for _ in range(n):
            start = YEAR_START + timedelta(minutes=rng.randrange(365 * 24 * 60))
            calendar.AddClosedWindow(start, start + timedelta(minutes=rng.randrange(10, 70)))
            start = YEAR_START + timedelta(minutes=rng.randrange(365 * 24 * 60))
            calendar.AddCapacityOverride(start, start + timedelta(hours=rng.randrange(1, 48)),
                                         rng.randrange(4))
        calendar.Compile(YEAR_START, YEAR_END)  # builds the index that later compilations reuse
        timings[n] = median_seconds(lambda: calendar.Compile(YEAR_START, YEAR_END), rounds=5)
    table.add("Compile(year), 10 000 holidays and overrides", timings[10_000] / timings[1_000],
              "same with 1 000", 11.0, f"{timings[10_000] * 1e3:.2f} ms")


def measure(table) -> None:
    started = clock.perf_counter()
    point_questions(table)
    working_time_questions(table)
    timeline_lookups(table)
    entries_by_id(table)
    compile_growth(table)
    print(f"(hot-path figures took {clock.perf_counter() - started:.0f} s)")
