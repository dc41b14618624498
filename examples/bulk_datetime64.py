"""Bulk lookups over datetime64 arrays: was the line staffed when each sensor reading came in?

A year of machine readings arrives as a pandas column of datetime64 values. The shift calendar is
compiled once over the year into a timeline; `GetCapacitiesAt` and `AnalyzeMany` then read the
array's memory directly, one binary search per value, without building a datetime object per
reading, and the capacities come back as an array. A capacity has no missing value, so missing
timestamps (NaT) are refused and dropped first.

    python examples/bulk_datetime64.py --rows 1000000
"""

import argparse
import time as clock
from datetime import date, datetime, time

import numpy as np
import pandas as pd

from marvek import MarvekCalendar

YEAR_START, YEAR_END = datetime(2025, 1, 1), datetime(2026, 1, 1)


def line_calendar() -> MarvekCalendar:
    line = (MarvekCalendar.Weekdays(time(6), time(14))
            .AddWeekdayOpenRule(time(14), time(22))
            .AddWeekdayBreakRule(time(12), time(12, 30))
            .AddCapacityOverride(datetime(2025, 11, 3), datetime(2025, 12, 20), 2))  # second crew
    for day in (date(2025, 1, 1), date(2025, 5, 1), date(2025, 12, 25), date(2025, 12, 26)):
        line.AddHoliday(day)
    return line


def sample_readings(rows: int, seed: int = 3) -> pd.DataFrame:
    rng = np.random.default_rng(seed)
    span_ns = (pd.Timestamp(YEAR_END) - pd.Timestamp(YEAR_START)).value
    stamps = pd.Timestamp(YEAR_START) + pd.to_timedelta(np.sort(rng.integers(0, span_ns, rows)), unit="ns")
    readings = pd.DataFrame({"at": stamps, "temperature": rng.normal(60, 5, rows)})
    readings.loc[readings.sample(frac=0.001, random_state=seed).index, "at"] = pd.NaT  # a few lost stamps
    return readings


def main(rows: int) -> None:
    timeline = line_calendar().Compile(YEAR_START, YEAR_END)
    readings = sample_readings(rows).dropna(subset=["at"])
    stamps = readings["at"].to_numpy()  # datetime64[ns]; each value is floored to the microsecond

    started = clock.perf_counter()
    crews = timeline.GetCapacitiesAt(stamps)  # an int64 array, one capacity per reading
    took = clock.perf_counter() - started
    readings = readings.assign(crews=crews)
    print(f"{len(readings):,} readings looked up in {took * 1e3:.1f} ms "
          f"({took / max(len(readings), 1) * 1e9:.0f} ns each)")
    print(readings.groupby("crews")["temperature"].agg(["size", "mean"]).round(2).to_string())

    # The same answers as for a list of datetime objects, only without building those objects.
    head = stamps[:1000]
    as_datetimes = list(pd.DatetimeIndex(head).to_pydatetime())
    assert np.array_equal(timeline.GetCapacitiesAt(head), timeline.GetCapacitiesAt(as_datetimes))

    unstaffed = readings.loc[readings["crews"] == 0, "at"].to_numpy()[:3]
    for analysis in timeline.AnalyzeMany(unstaffed):
        print(f"{analysis.Instant:%a %Y-%m-%d %H:%M}: nobody there until {analysis.NextTransition:%a %H:%M}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=1_000_000, help="number of sample readings")
    main(parser.parse_args().rows)
