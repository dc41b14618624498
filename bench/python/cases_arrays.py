"""Data at the edges: bulk lookups on datetime64 arrays against numpy, and the Dask job's rows/s."""

import sys
import time as clock
from pathlib import Path

from cases_core import YEAR_END, YEAR_START, realistic_calendar
from harness import compare, median_seconds

KEYS = 1_000_000
JOB_ROWS = 600_000


def datetime64_lookups(table, np, pd) -> None:
    table.begin(f"timeline bulk lookups over {KEYS:,} random datetime64 values")
    timeline = realistic_calendar().Compile(YEAR_START, YEAR_END)
    segments = timeline.GetStateWindows(YEAR_START, YEAR_END)
    starts = np.array([s.Window.Start for s in segments], dtype="M8[us]")
    caps = np.array([s.Capacity for s in segments], dtype=np.int32)
    span = int((np.datetime64(YEAR_END, "us") - np.datetime64(YEAR_START, "us")).astype(np.int64))
    rng = np.random.default_rng(7)
    keys = np.datetime64(YEAR_START, "us") + rng.integers(0, span, KEYS).astype("m8[us]")
    numpy_lookup = lambda: caps[np.searchsorted(starts, keys, side="right") - 1]  # noqa: E731
    assert timeline.GetCapacitiesAt(keys) == numpy_lookup().tolist()
    yardstick = 'caps[searchsorted(starts, keys, "right") - 1]'
    detail = f"{len(segments)} segments"
    for name, values in [
        ("GetCapacitiesAt(datetime64[us] array)", keys),
        ("GetCapacitiesAt(datetime64[ns] array)", keys.astype("M8[ns]")),
        ("GetCapacitiesAt(pandas Series)", pd.Series(keys.astype("M8[ns]"))),
    ]:
        s, b = compare(lambda: timeline.GetCapacitiesAt(values), numpy_lookup, 1, rounds=7)
        table.add(name, s / b, yardstick, 1.0,
                  f"{s / KEYS * 1e9:.1f} ns/key vs {b / KEYS * 1e9:.1f}; {detail}")


def dask_job(table) -> None:
    try:
        from dask.distributed import Client, LocalCluster, UploadFile
    except ImportError:
        print("dask.distributed not installed: skipping the scale-out job")
        return
    sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "examples"))
    import dask_scale_out as job

    table.begin(f"the scale-out example over {JOB_ROWS:,} rows (capacity and SLA due time)")
    partitions = 12
    rows = JOB_ROWS // partitions
    calendar = job.desk_calendar()
    timeline = calendar.Compile(job.YEAR_START, job.YEAR_END)
    here = median_seconds(lambda: job.run_here(partitions, rows, timeline, calendar), rounds=3)
    for workers in (1, 2):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            client.register_plugin(UploadFile(job.__file__))
            job.run_on_dask(client, partitions, rows, timeline, calendar)  # warm the workers
            started = clock.perf_counter()
            job.run_on_dask(client, partitions, rows, timeline, calendar)
            seconds = clock.perf_counter() - started
        table.add(f"Dask job, {workers} worker process{'es' if workers > 1 else ''}",
                  seconds / here, "the same job in one process", None,
                  f"{partitions * rows / seconds:,.0f} rows/s vs {partitions * rows / here:,.0f}")


def measure(table) -> None:
    try:
        import numpy as np
        import pandas as pd
    except ImportError:
        print("numpy or pandas not installed: skipping the array figures")
        return
    datetime64_lookups(table, np, pd)
    dask_job(table)
