"""Working-time arithmetic against the libraries users would otherwise pick, on the same workload.

The workload: an office open Monday to Friday 09:00-17:00 with a lunch break 12:00-13:00 and a
year of public holidays; random start minutes over 2025; whole hours of work added. Each library
answers every question, the answers are cross-checked, and each library's time per call is the
median of interleaved rounds. pandas (CustomBusinessHour) moves an answer that lands exactly on
the end of an open period on to the next opening, while marvek and businesstimedelta keep that
end; the check compares each library with marvek's answer taken the same way.
"""

import random
import time as clock
from datetime import date, datetime, time, timedelta

import marvek
from harness import compare

HOLIDAYS = [date(2025, 1, 1), date(2025, 4, 18), date(2025, 4, 21), date(2025, 5, 1), date(2025, 5, 29),
            date(2025, 6, 9), date(2025, 10, 3), date(2025, 12, 25), date(2025, 12, 26), date(2026, 1, 1)]
HOURS = (1, 8, 40, 160)


def office() -> marvek.MarvekCalendar:
    calendar = marvek.MarvekCalendar.Weekdays(time(9), time(17)).AddWeekdayBreakRule(time(12), time(13))
    for day in HOLIDAYS:
        calendar.AddHoliday(day)
    return calendar


def starts(count: int, seed: int = 11) -> list[datetime]:
    rng = random.Random(seed)
    return [datetime(2025, 1, 1) + timedelta(minutes=rng.randrange(330 * 24 * 60)) for _ in range(count)]


def yardsticks():
    """The two other libraries' ways of adding `hours` of working time to a datetime, by name.

    Each is set up once (offsets, rules), as a user would, so only the addition is timed."""
    found = {}
    try:
        import pandas as pd

        offsets = {hours: pd.offsets.CustomBusinessHour(n=hours, start=["09:00", "13:00"], end=["12:00", "17:00"],
                                                        holidays=HOLIDAYS) for hours in HOURS}

        def pandas_add(start: datetime, hours: int) -> datetime:
            return (pd.Timestamp(start) + offsets[hours]).to_pydatetime()

        found["pandas CustomBusinessHour"] = pandas_add
    except ImportError:
        pass
    try:
        import businesstimedelta as btd

        days = [0, 1, 2, 3, 4]
        rules = btd.Rules([btd.WorkDayRule(start_time=time(9), end_time=time(17), working_days=days),
                           btd.LunchTimeRule(start_time=time(12), end_time=time(13), working_days=days),
                           btd.HolidayRule(HOLIDAYS)])

        def btd_add(start: datetime, hours: int) -> datetime:
            return (start + btd.BusinessTimeDelta(rules, hours=hours)).replace(tzinfo=None)

        found["businesstimedelta"] = btd_add
    except ImportError:
        pass
    return found


# Whether a library moves an answer on a period's end on to the next opening.
ROLLS_ON = {"pandas CustomBusinessHour": True, "businesstimedelta": False}


def cross_check(calendar, subjects, instants) -> dict[str, tuple[int, int]]:
    """For each other library, how many (start, hours) questions it answers as marvek does, out
    of how many asked; a library that rolls on is compared with marvek's answer rolled on."""
    mine = subjects["marvek"]
    counts = {}
    for name, add in subjects.items():
        if name == "marvek":
            continue
        agreed = asked = 0
        for start in instants:
            for hours in HOURS:
                expected = mine(start, hours)
                if ROLLS_ON[name]:
                    expected = calendar.GetNextOpenTime(expected)
                agreed += add(start, hours) == expected
                asked += 1
        counts[name] = (agreed, asked)
    return counts


def on_period_end(calendar, instants) -> tuple[int, int]:
    """How many of marvek's answers land on the end of an open period, out of how many asked:
    the questions where the two conventions differ."""
    answers = [calendar.AddWorkDuration(start, timedelta(hours=hours)) for start in instants for hours in HOURS]
    return sum(calendar.GetNextOpenTime(answer) != answer for answer in answers), len(answers)


def library_comparison(calls: int, rounds: int = 5) -> dict:
    """Seconds per call of each library for each number of hours, with the cross-check."""
    calendar = office()
    instants = starts(calls)
    subjects = {"marvek": lambda start, hours: calendar.AddWorkDuration(start, timedelta(hours=hours))}
    subjects |= yardsticks()
    # Starts on the hour too, so that some answers land exactly on a period's end.
    checked = instants[:200] + [start.replace(minute=0) for start in instants[:100]]
    agreement = cross_check(calendar, subjects, checked)
    seconds = {name: {} for name in subjects}
    for hours in HOURS:
        def run(add):
            return lambda: [add(start, hours) for start in instants]
        marvek_time, _ = compare(run(subjects["marvek"]), lambda: None, 1, rounds)
        seconds["marvek"][hours] = marvek_time / calls
        for name, add in subjects.items():
            if name != "marvek":
                other, mine = compare(run(add), run(subjects["marvek"]), 1, rounds)
                seconds[name][hours] = other / calls
    return {"seconds": seconds, "agreement": agreement, "on_period_end": on_period_end(calendar, checked),
            "calls": calls}


def measure(table) -> None:
    started = clock.perf_counter()
    table.begin("AddWorkDuration against other libraries (office calendar, random starts)")
    result = library_comparison(calls=300)
    for name, (agreed, asked) in result["agreement"].items():
        print(f"{name} answers as marvek does for {agreed} of {asked} questions")
    for name, times in result["seconds"].items():
        if name == "marvek":
            continue
        for hours in HOURS:
            mine = result["seconds"]["marvek"][hours]
            table.add(f"AddWorkDuration({hours} h)", mine / times[hours], name, None,
                      f"{mine * 1e6:.2f} us vs {times[hours] * 1e6:.0f} us")
    print(f"(library comparison took {clock.perf_counter() - started:.0f} s)")
