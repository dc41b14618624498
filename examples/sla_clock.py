"""An SLA clock over a pandas table of support tickets.

A support desk answers Monday to Friday from 08:00 to 18:00, with Bavaria's public holidays (from
the `holidays` package) closed. Each ticket must be resolved within a number of *business* hours
that depends on its priority. For every ticket the script computes when it is due
(AddWorkDuration), how much business time it has used so far or until it was resolved
(GetWorkingDuration on a timeline compiled once for the whole period), and whether it breached.

    python examples/sla_clock.py --rows 2000
"""

import argparse
from datetime import datetime, time, timedelta

import holidays
import numpy as np
import pandas as pd

from marvek import MarvekCalendar

SLA_HOURS = {"urgent": 4, "high": 8, "normal": 24, "low": 40}


def support_desk(years: range) -> MarvekCalendar:
    desk = MarvekCalendar.Weekdays(time(8), time(18))
    for day in holidays.country_holidays("DE", subdiv="BY", years=years):
        desk.AddHoliday(day)
    return desk


def sample_tickets(rows: int, seed: int = 1) -> pd.DataFrame:
    """Tickets opened at any hour of the first half of 2025; about one in five still open."""
    rng = np.random.default_rng(seed)
    opened = pd.Timestamp("2025-01-01") + pd.to_timedelta(rng.integers(0, 181 * 24 * 60, rows), unit="min")
    took = pd.to_timedelta(rng.exponential(30, rows).round(), unit="h")
    resolved = (opened + took).where(rng.random(rows) > 0.2)  # NaT: not resolved yet
    priority = rng.choice(list(SLA_HOURS), rows, p=[0.1, 0.2, 0.5, 0.2])
    return pd.DataFrame({"opened": opened, "priority": priority, "resolved": resolved}).sort_values("opened")


def sla_clock(tickets: pd.DataFrame, now: datetime) -> pd.DataFrame:
    desk = support_desk(range(2025, 2027))
    # One compilation answers every elapsed-time question between these bounds by lookup.
    timeline = desk.Compile(datetime(2025, 1, 1), datetime(2026, 1, 1))

    due = [desk.AddWorkDuration(opened, timedelta(hours=SLA_HOURS[priority]))
           for opened, priority in zip(tickets["opened"], tickets["priority"])]
    # An open ticket's clock runs until now; NaT is refused as an instant, so fill it first.
    stopped = tickets["resolved"].fillna(pd.Timestamp(now))
    used = [timeline.GetWorkingDuration(opened, end) for opened, end in zip(tickets["opened"], stopped)]

    result = tickets.assign(due=pd.to_datetime(due), business_time=pd.to_timedelta(used))
    result["breached"] = stopped > result["due"]
    return result


def main(rows: int) -> None:
    now = datetime(2025, 7, 1, 9, 30)
    result = sla_clock(sample_tickets(rows), now)
    pd.set_option("display.width", 120)
    print(result.head(8).to_string(index=False))
    summary = result.groupby("priority").agg(
        tickets=("breached", "size"), breached=("breached", "mean"),
        median_business_time=("business_time", "median"))
    print(f"\nAs of {now:%Y-%m-%d %H:%M}:\n{summary.to_string()}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=2000, help="number of sample tickets")
    main(parser.parse_args().rows)
