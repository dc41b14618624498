"""What each kind of question costs, on a plain calendar and on a composite of two, for the
performance page (rendered by the `measured` directive).

The plain calendar is an office: Monday to Friday 09:00-17:00 with a lunch break, 20 holidays
and 10 capacity overrides over 2025. The composite intersects it with a crew calendar (Monday to
Friday 08:00-16:00 with holidays of its own). Questions are asked at or from t, Tuesday
2025-03-04 10:15 (an open instant), unless their row names another instant.
"""

import random
from datetime import date, datetime, time, timedelta

import numpy as np

from marvek import MarvekCalendar
from measured import Measurement, timed_table

T = datetime(2025, 3, 4, 10, 15)
SATURDAY = datetime(2025, 3, 8, 10)
YEAR = (datetime(2025, 1, 1), datetime(2026, 1, 1))
WEEK = (datetime(2025, 3, 3), datetime(2025, 3, 10))
MONTH = (datetime(2025, 3, 1), datetime(2025, 4, 1))
COLUMNS = ["question", "plain calendar", "composite of two"]
NOTE = ("Plain: an office open Monday to Friday 09:00–17:00 with a lunch break, 20 holidays and 10"
        " capacity overrides; composite: the office `And` a crew calendar; `t` is a Tuesday 10:15.")


def office() -> MarvekCalendar:
    calendar = MarvekCalendar.Weekdays(time(9), time(17)).AddWeekdayBreakRule(time(12), time(13))
    for k in range(20):
        calendar.AddHoliday(date(2025, 1, 1) + timedelta(days=17 * k + 3))
    for k in range(10):
        start = datetime(2025, 1, 6, 9) + timedelta(days=35 * k)
        calendar.AddCapacityOverride(start, start + timedelta(hours=30), 2 + k % 3)
    return calendar


def crew() -> MarvekCalendar:
    calendar = MarvekCalendar.Weekdays(time(8), time(16)).SetDefaultCapacity(2)
    for k in range(10):
        calendar.AddHoliday(date(2025, 1, 2) + timedelta(days=29 * k + 5))
    return calendar


def both() -> list[MarvekCalendar]:
    return [office(), office().And(crew())]


def per_calendar(question) -> list:
    """One cell per calendar: `question(calendar)` is the call to time."""
    return [question(calendar) for calendar in both()]


def point_questions() -> Measurement:
    return timed_table(COLUMNS, {
        "`GetCapacityAt(t)`": per_calendar(lambda c: lambda: c.GetCapacityAt(T)),
        "`CanWork(t)`": per_calendar(lambda c: lambda: c.CanWork(T)),
        "`HasCapacity(t, 2)`": per_calendar(lambda c: lambda: c.HasCapacity(T, 2)),
        "yardstick: `t.weekday()`, a bare C call on one datetime": [T.weekday, None],
    }, NOTE)


def searches() -> Measurement:
    def add(hours: int):
        return per_calendar(lambda c: lambda: c.AddWorkDuration(T, timedelta(hours=hours)))

    return timed_table(COLUMNS, {
        "`AddWorkDuration(t, 1 h)`": add(1),
        "`AddWorkDuration(t, 40 h)`, a week": add(40),
        "`AddWorkDuration(t, 160 h)`, a month": add(160),
        "`TraceWorkDuration(t, 40 h)`": per_calendar(lambda c: lambda: c.TraceWorkDuration(T, timedelta(hours=40))),
        "`GetNextOpenTime(Saturday)`": per_calendar(lambda c: lambda: c.GetNextOpenTime(SATURDAY)),
        "`FindFirstSlot(t, 2 h)`": per_calendar(lambda c: lambda: c.FindFirstSlot(T, timedelta(hours=2))),
    }, NOTE)


def around_an_instant() -> Measurement:
    year = timedelta(days=365)
    return timed_table(COLUMNS, {
        "`GetNextTransitionTime(t)`, radius 7 days": per_calendar(lambda c: lambda: c.GetNextTransitionTime(T)),
        "`GetNextTransitionTime(t, 365 days)`": per_calendar(lambda c: lambda: c.GetNextTransitionTime(T, year)),
        "`GetCurrentOpenWindow(t)`": per_calendar(lambda c: lambda: c.GetCurrentOpenWindow(T)),
        "`GetWindowsAt(t)`": per_calendar(lambda c: lambda: c.GetWindowsAt(T)),
        "`Analyze(t)`": per_calendar(lambda c: lambda: c.Analyze(T)),
    }, NOTE)


def ranges_and_timelines() -> Measurement:
    timelines = [calendar.Compile(*YEAR) for calendar in both()]
    return timed_table(COLUMNS, {
        "`GetWorkingDuration` over a week": per_calendar(lambda c: lambda: c.GetWorkingDuration(*WEEK)),
        "`GetWorkingDuration` over a year": per_calendar(lambda c: lambda: c.GetWorkingDuration(*YEAR)),
        "`GetOpenWindows` over a month": per_calendar(lambda c: lambda: c.GetOpenWindows(*MONTH)),
        "`Compile(year)`": per_calendar(lambda c: lambda: c.Compile(*YEAR)),
        "timeline: `GetCapacityAt(t)`": [lambda y=y: y.GetCapacityAt(T) for y in timelines],
        "timeline: `GetWorkingDuration` over a year": [lambda y=y: y.GetWorkingDuration(*YEAR) for y in timelines],
        "timeline: `GetOpenWindows` over a month": [lambda y=y: y.GetOpenWindows(*MONTH) for y in timelines],
    }, NOTE + " The timelines are compiled over 2025.")


def bulk_lookups() -> Measurement:
    count = 10_000
    timeline = office().Compile(*YEAR)
    rng = random.Random(7)
    span = int((YEAR[1] - YEAR[0]).total_seconds())
    instants = [YEAR[0] + timedelta(seconds=rng.randrange(span)) for _ in range(count)]
    array = np.array(instants, dtype="datetime64[us]")
    states = timeline.GetStateWindows(*YEAR)
    starts = np.array([state.Window.Start for state in states], dtype="datetime64[us]")
    capacities = np.array([state.Capacity for state in states])
    return timed_table(["lookup of 10 000 random instants of 2025", "per instant"], {
        "a loop of `GetCapacityAt`": [lambda: [timeline.GetCapacityAt(t) for t in instants]],
        "`GetCapacitiesAt(list of datetimes)`": [lambda: timeline.GetCapacitiesAt(instants)],
        "`GetCapacitiesAt(datetime64 array)`": [lambda: timeline.GetCapacitiesAt(array)],
        "`AnalyzeMany(datetime64 array)`": [lambda: timeline.AnalyzeMany(array)],
        "yardstick: `capacities[searchsorted(starts, array, 'right') - 1]` in numpy":
            [lambda: capacities[np.searchsorted(starts, array, side="right") - 1]],
    }, "On a timeline of the office calendar compiled over 2025.", per=count)
