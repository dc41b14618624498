"""An SLA clock over a pandas table of support tickets, asked one whole column at a time.

A support desk answers Monday to Friday from 08:00 to 18:00, with Bavaria's public holidays (from
the `holidays` package) closed. Each ticket must be resolved within a number of *business* hours
that depends on its priority. Each question goes to the calendar once, with whole columns: when
every ticket is due (AddWorkDuration), how much business time each has used until it was resolved
or until now (GetWorkingDuration), and so which breached. Tickets whose opening time was lost
(NaT) stay in the table, and their answers are NaT on the same rows.

    python examples/sla_clock.py --rows 1000000
"""

import argparse
import time as clock
from datetime import datetime, time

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
    """Tickets opened at any minute of the first half of 2025: about one in five still open, and
    one in fifty whose opening time was lost on import."""
    rng = np.random.default_rng(seed)
    opened = pd.Timestamp("2025-01-01") + pd.to_timedelta(rng.integers(0, 181 * 24 * 60, rows), unit="min")
    took = pd.to_timedelta(rng.exponential(30, rows).round(), unit="h")
    resolved = (opened + took).where(rng.random(rows) > 0.2)  # NaT: not resolved yet
    opened = opened.where(rng.random(rows) > 0.02)  # NaT: lost on import
    priority = pd.Categorical(rng.choice(list(SLA_HOURS), rows, p=[0.1, 0.2, 0.5, 0.2]), categories=list(SLA_HOURS))
    return pd.DataFrame({"opened": opened, "priority": priority, "resolved": resolved}).sort_values("opened")


def sla_clock(desk: MarvekCalendar, tickets: pd.DataFrame, now: datetime) -> pd.DataFrame:
    sla = pd.to_timedelta(tickets["priority"].map(SLA_HOURS).astype("int64"), unit="h")
    # One call per question; each answer is a Series on the tickets' own index.
    due = desk.AddWorkDuration(tickets["opened"], sla)
    # The clock of a ticket not resolved by now is still running.
    stopped = tickets["resolved"].where(tickets["resolved"] <= now, pd.Timestamp(now))
    used = desk.GetWorkingDuration(tickets["opened"], stopped)
    return tickets.assign(due=due, business_time=used, breached=stopped > due)


def main(rows: int) -> None:
    now = datetime(2025, 7, 1, 9, 30)
    desk, tickets = support_desk(range(2025, 2027)), sample_tickets(rows)
    started = clock.perf_counter()
    result = sla_clock(desk, tickets, now)
    took = clock.perf_counter() - started
    pd.set_option("display.width", 120)
    print(pd.concat([result.head(6), result.tail(2)]).to_string(index=False))
    lost = result["opened"].isna().sum()
    print(f"\n{len(result):,} tickets in {took * 1e3:.0f} ms; {lost} without an opening time, NaT on their rows.")
    summary = result.dropna(subset=["opened"]).groupby("priority").agg(
        tickets=("breached", "size"), breached=("breached", "mean"),
        median_business_time=("business_time", "median"))
    print(f"\nAs of {now:%Y-%m-%d %H:%M}:\n{summary.to_string()}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=2000, help="number of sample tickets")
    main(parser.parse_args().rows)
