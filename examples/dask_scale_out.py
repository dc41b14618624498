"""Scale out: a support desk's capacity and SLA due times for millions of tickets, on Dask.

A year of tickets is generated in partitions (a Dask DataFrame built on the workers, so no data
travels). For each ticket the job looks up the desk's capacity at the moment it was opened
(MarvekTimeline.GetCapacitiesAt, reading the datetime64 column straight from memory) and the
instant its SLA of working time falls due (MarvekCalendar.AddWorkDuration over the same column).

The calendar and its compiled timeline are pickled to every worker once (scatter with broadcast),
not once per task. The same job then runs on a multiprocessing pool started with "spawn" (each
process receives the two objects once, through its initializer), and both results are checked
against a run in this process: they must agree exactly.

    python examples/dask_scale_out.py                      # LocalCluster, 2 worker processes
    python examples/dask_scale_out.py --rows 200000        # a smaller table
    python examples/dask_scale_out.py --scheduler tcp://scheduler:8786   # a running cluster

On a running cluster every worker needs marvek, numpy, pandas and dask installed.
"""

import argparse
import multiprocessing
import time as clock
from datetime import date, datetime, time, timedelta

import numpy as np
import pandas as pd

import marvek

YEAR_START = datetime(2024, 1, 1)
YEAR_END = datetime(2025, 1, 1)
SLA = timedelta(hours=16)  # two working days of the desk


def desk_calendar():
    """Weekdays 08:00-18:00 with a lunch hour, three agents, a few holidays and a training day."""
    calendar = (
        marvek.MarvekCalendar.Weekdays(time(8), time(18))
        .AddWeekdayBreakRule(time(12), time(13))
        .SetDefaultCapacity(3)
    )
    for holiday in (date(2024, 1, 1), date(2024, 3, 29), date(2024, 4, 1), date(2024, 12, 25),
                    date(2024, 12, 26)):
        calendar.AddHoliday(holiday)
    calendar.SetCapacityWindow("training", datetime(2024, 6, 12, 8), datetime(2024, 6, 12, 18), 1)
    return calendar


def make_partition(index, rows_per_partition, seed=2024):
    """One partition of tickets: an id and the instant it was opened (datetime64[us])."""
    rng = np.random.default_rng((seed, index))
    span = int((YEAR_END - YEAR_START) / timedelta(microseconds=1))
    offsets = rng.integers(0, span, rows_per_partition, dtype=np.int64)
    opened = np.datetime64(YEAR_START, "us") + offsets.astype("m8[us]")
    first = index * rows_per_partition
    return pd.DataFrame({"ticket": np.arange(first, first + rows_per_partition), "opened": opened})


def score(tickets, timeline, calendar):
    """Capacity at opening and SLA due instant for each ticket of one partition."""
    capacity = timeline.GetCapacitiesAt(tickets["opened"])
    due = calendar.AddWorkDuration(tickets["opened"], SLA)  # the whole column in one call
    return tickets.assign(capacity=np.asarray(capacity, dtype=np.int32), due=due)


def meta():
    """The columns a scored partition has, for Dask to plan with."""
    return pd.DataFrame(
        {
            "ticket": pd.Series(dtype=np.int64),
            "opened": pd.Series(dtype="M8[us]"),
            "capacity": pd.Series(dtype=np.int32),
            "due": pd.Series(dtype="M8[us]"),
        }
    )


def run_here(partitions, rows_per_partition, timeline, calendar):
    frames = [score(make_partition(i, rows_per_partition), timeline, calendar)
              for i in range(partitions)]
    return pd.concat(frames, ignore_index=True)


def run_on_dask(client, partitions, rows_per_partition, timeline, calendar):
    import dask.dataframe as dd

    # One copy per worker, sent now; the tasks refer to it instead of carrying it.
    # Fresh keys (hash=False), so a repeated run never races the release of an earlier copy.
    shared_timeline, shared_calendar = client.scatter([timeline, calendar], broadcast=True,
                                                      hash=False)
    tickets = dd.from_map(make_partition, range(partitions), rows_per_partition=rows_per_partition,
                          meta=meta()[["ticket", "opened"]])
    scored = tickets.map_partitions(score, shared_timeline, shared_calendar, meta=meta())
    return scored.compute().reset_index(drop=True)


# Each pool process keeps the objects it received once, at start.
_shared = {}


def _receive(timeline, calendar):
    _shared["timeline"], _shared["calendar"] = timeline, calendar


def _score_partition(index_and_rows):
    index, rows = index_and_rows
    return score(make_partition(index, rows), _shared["timeline"], _shared["calendar"])


def run_on_pool(processes, partitions, rows_per_partition, timeline, calendar):
    context = multiprocessing.get_context("spawn")
    with context.Pool(processes, initializer=_receive, initargs=(timeline, calendar)) as pool:
        frames = pool.map(_score_partition, [(i, rows_per_partition) for i in range(partitions)])
    return pd.concat(frames, ignore_index=True)


def timed(label, rows, run):
    started = clock.perf_counter()
    result = run()
    seconds = clock.perf_counter() - started
    print(f"{label:<28} {rows:>10,} rows in {seconds:6.2f} s  {rows / seconds:>12,.0f} rows/s")
    return result, rows / seconds


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=3_000_000, help="tickets in the table")
    parser.add_argument("--partitions", type=int, default=12)
    parser.add_argument("--workers", type=int, default=2, help="worker processes (LocalCluster)")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler")
    parser.add_argument("--skip-pool", action="store_true", help="skip the multiprocessing run")
    args = parser.parse_args(argv)

    partitions = max(1, args.partitions)
    rows_per_partition = max(1, args.rows // partitions)
    rows = partitions * rows_per_partition
    calendar = desk_calendar()
    timeline = calendar.Compile(YEAR_START, YEAR_END)

    expected, _ = timed("one process", rows,
                        lambda: run_here(partitions, rows_per_partition, timeline, calendar))

    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        client, cluster = Client(args.scheduler), None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        workers = len(client.scheduler_info()["workers"])
        on_dask, rate = timed(f"dask, {workers} workers", rows,
                              lambda: run_on_dask(client, partitions, rows_per_partition,
                                                  timeline, calendar))
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    pd.testing.assert_frame_equal(on_dask, expected)
    results = {"dask": rate}

    if not args.skip_pool:
        on_pool, results["pool"] = timed(f"spawn pool, {args.workers} processes", rows,
                                         lambda: run_on_pool(args.workers, partitions,
                                                             rows_per_partition, timeline,
                                                             calendar))
        pd.testing.assert_frame_equal(on_pool, expected)
    busy = expected["capacity"].gt(0).mean()
    print(f"all runs agree exactly; {busy:.1%} of tickets opened while the desk was staffed")
    return results


if __name__ == "__main__":
    main()
