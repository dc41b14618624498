"""What a question costs against what its answer needs: forward searches, radius questions,
timeline matches, handles and composite chains."""

import bisect
import random
import time as clock
from datetime import date, datetime, time, timedelta

import marvek
from cases_core import realistic_calendar
from harness import compare

T = datetime(2025, 3, 4, 10, 15)
EPOCH = datetime(1970, 1, 1)
START = datetime(2020, 1, 1)


def seconds(t):
    return (t - EPOCH).total_seconds()


class PrefixSumYear:
    """The pure-Python yardstick: the working windows of one precompiled year as float seconds,
    a running sum of their lengths, and bisect."""

    def __init__(self, calendar, start, end):
        windows = calendar.GetOpenWindows(start, end)
        self.starts = [seconds(w.Start) for w in windows]
        self.ends = [seconds(w.End) for w in windows]
        self.before, total = [], 0.0
        for s, e in zip(self.starts, self.ends):
            self.before.append(total)
            total += e - s
        self.through = [b + e - s for b, s, e in zip(self.before, self.starts, self.ends)]

    def worked_before(self, x):
        i = bisect.bisect_right(self.starts, x) - 1
        return 0.0 if i < 0 else self.before[i] + min(x, self.ends[i]) - self.starts[i]

    def add(self, t, duration):
        target = self.worked_before(seconds(t)) + duration.total_seconds()
        j = bisect.bisect_left(self.through, target)
        return EPOCH + timedelta(seconds=self.starts[j] + target - self.before[j])

    def between(self, a, b):
        return timedelta(seconds=self.worked_before(seconds(b)) - self.worked_before(seconds(a)))


def closed_windows_calendar(count, years=20, **kwargs):
    calendar = marvek.MarvekCalendar.Weekdays(time(9), time(17))
    rng = random.Random(count)
    for _ in range(count):
        start = START + timedelta(minutes=rng.randrange(years * 365 * 24 * 60))
        calendar.AddClosedWindow(start, start + timedelta(minutes=rng.randrange(10, 600)))
    return calendar


def working_time(table) -> None:
    table.begin("searches: working time")
    calendar = realistic_calendar()
    eight = timedelta(hours=8)
    s, b = compare(lambda: calendar.AddWorkDuration(T, eight), lambda: T.weekday(), 2_000)
    table.add("AddWorkDuration(t, 8 h)", s / b, "t.weekday()", 12, f"{s * 1e6:.2f} us")
    realistic = s
    holidays = realistic_calendar()
    for k in range(10_000):
        holidays.AddHoliday(date(1990, 1, 1) + timedelta(days=5 * k + 2))
    s, b = compare(lambda: holidays.AddWorkDuration(T, eight),
                   lambda: calendar.AddWorkDuration(T, eight), 500)
    table.add("AddWorkDuration(t, 8 h), 10 000 holidays", s / b, "the realistic figure", 2,
              f"{s * 1e6:.2f} us")
    year = PrefixSumYear(calendar, datetime(2025, 1, 1), datetime(2026, 1, 1))
    assert year.add(T, eight) == calendar.AddWorkDuration(T, eight)
    s, b = compare(lambda: calendar.AddWorkDuration(T, eight), lambda: year.add(T, eight), 2_000)
    table.add("AddWorkDuration(t, 8 h)", s / b, "prefix-sum + bisect year", 0.2, f"{s * 1e6:.2f} us")
    week_end = T + timedelta(days=7)
    assert year.between(T, week_end) == calendar.GetWorkingDuration(T, week_end)
    s, b = compare(lambda: calendar.GetWorkingDuration(T, week_end),
                   lambda: year.between(T, week_end), 2_000)
    table.add("GetWorkingDuration(t, t + 7 days)", s / b, "prefix-sum + bisect year", 0.2,
              f"{s * 1e6:.2f} us")
    try:
        import pandas as pd
    except ImportError:
        print("pandas not installed: skipping the pandas comparison")
        return
    offset = pd.offsets.CustomBusinessHour(n=8, start="09:00", end="17:00")
    plain = marvek.MarvekCalendar.Weekdays(time(9), time(17))
    stamp = pd.Timestamp(T)
    s, b = compare(lambda: plain.AddWorkDuration(T, eight), lambda: stamp + offset, 200)
    table.add("AddWorkDuration(t, 8 h), whole hours", s / b, "pandas CustomBusinessHour", 1 / 200,
              f"{s * 1e6:.2f} us")


def slots(table) -> None:
    table.begin("searches: slots")
    calendar = closed_windows_calendar(100_000)
    t = START + timedelta(days=1000, hours=10)
    span_end = t + timedelta(days=1830)
    s, b = compare(lambda: calendar.FindFirstSlot(t, timedelta(hours=4), 5),
                   lambda: calendar.Compile(t, span_end), 1, rounds=5)
    table.add("FindFirstSlot, no fit, default range, 100 000 windows", s / b,
              "Compile(same span)", 3, f"{s * 1e3:.1f} ms")
    long_calendar = marvek.MarvekCalendar().Open(T, T + timedelta(days=3000))
    for k in range(0, 900, 30):
        day = T + timedelta(days=k)
        long_calendar.AddDowntime(day, day + timedelta(hours=1))
    until = T + timedelta(days=2000)
    assert long_calendar.FindFirstSlot(T, timedelta(days=1000), 1, until) is not None
    s, b = compare(lambda: long_calendar.FindFirstSlot(T, timedelta(days=1000), 1, until),
                   lambda: long_calendar.Compile(T, until), 3, rounds=5)
    table.add("FindFirstSlot(1 000 days), searchUntil start + 2 000 days", s / b,
              "Compile(search range)", 3, f"{s * 1e3:.2f} ms")


def around_an_instant(table) -> None:
    table.begin("searches: around an instant")
    calendar = realistic_calendar()
    century = timedelta(days=36_525)
    t = datetime(2025, 3, 4, 14)
    s, b = compare(lambda: calendar.GetNextTransitionTime(t, century),
                   lambda: calendar.GetNextTransitionTime(t), 500)
    table.add("GetNextTransitionTime, 100-year radius, answer 3 h away", s / b,
              "the default radius", 3, f"{s * 1e6:.1f} us")
    s, b = compare(lambda: calendar.Analyze(t, searchRadius=century),
                   lambda: calendar.Analyze(t), 200)
    table.add("Analyze, 100-year radius", s / b, "the default radius", None, f"{s * 1e6:.1f} us")
    window = marvek.TimeWindow(datetime(2025, 3, 8), datetime(2125, 3, 8))
    s, b = compare(lambda: calendar.CanWork(window), lambda: calendar.GetNextTransitionTime(t), 500)
    table.add("CanWork(100 years), first segment closed", s / b, "GetNextTransitionTime(t)", None,
              f"{s * 1e6:.1f} us")


def timelines(table) -> None:
    table.begin("searches: timelines")
    calendar = closed_windows_calendar(100_000)
    begin = START + timedelta(days=2000)
    timeline = calendar.Compile(begin, begin + timedelta(days=365))
    rng = random.Random(7)
    xs = [begin + timedelta(minutes=rng.randrange(365 * 24 * 60)) for _ in range(2_000)]
    s, b = compare(lambda: timeline.AnalyzeMany(xs, includeMatches=True),
                   lambda: timeline.AnalyzeMany(xs), 5, rounds=7)
    table.add("timeline.AnalyzeMany(includeMatches=True), 100 000 windows", s / b,
              "AnalyzeMany without matches", 3, f"{s / len(xs) * 1e6:.1f} us per instant")
    plain = marvek.MarvekCalendar.Window(T - timedelta(days=1), T + timedelta(days=40_000))
    century = plain.Compile(T, T + timedelta(days=36_525))
    s, b = compare(lambda: century.FindFirstSlot(T, timedelta(hours=1)),
                   lambda: century.GetCapacityAt(T), 2_000)
    table.add("timeline.FindFirstSlot(1 h), answer on day 1 of 100 years", s / b,
              "timeline.GetCapacityAt(t)", None, f"{s * 1e6:.2f} us")


def copies(table) -> None:
    table.begin("searches: copies and composites")
    big = marvek.MarvekCalendar.Weekdays(time(9), time(17))
    for k in range(1_000_000):
        start = START + timedelta(minutes=7 * k)
        big.AddClosedWindow(start, start + timedelta(minutes=3))
    small = closed_windows_calendar(10)
    s, b = compare(lambda: big.At(T), lambda: small.At(T), 20_000)
    table.add("cal.At(t), 1M windows", s / b, "cal.At(t), ten windows", 5, f"{s * 1e9:.0f} ns")
    del big
    parts = [realistic_calendar().AddCapacityOverride(T, T + timedelta(hours=k % 24 + 1), 2)
             for k in range(1_000)]
    end = T + timedelta(days=7)

    def chained():
        calendar = parts[0]
        for part in parts[1:]:
            calendar = calendar.And(part)
        return calendar.Compile(T, end)

    def flat():
        return marvek.MarvekCalendar.Intersect(*parts).Compile(T, end)

    s, b = compare(chained, flat, 1, rounds=5)
    table.add("And chain of 1 000: build + compile", s / b, "Intersect of the same 1 000", 10,
              f"{s * 1e3:.1f} ms")


def measure(table) -> None:
    started = clock.perf_counter()
    working_time(table)
    slots(table)
    around_an_instant(table)
    timelines(table)
    copies(table)
    print(f"(searches measured in {clock.perf_counter() - started:.0f} s)")
