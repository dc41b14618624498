"""Arrow columns: a column question on a polars Series and a pyarrow array against the same
question on the numpy array of the same values (the Arrow path reads and answers in place)."""

from datetime import timedelta

from cases_core import YEAR_END, YEAR_START, realistic_calendar
from harness import time_per_call

ROWS = 1_000_000


def minima(subject, baseline, rounds: int = 7) -> tuple[float, float]:
    """Fastest seconds of subject and baseline over alternating rounds: load only adds time."""
    times = [(time_per_call(subject, 1), time_per_call(baseline, 1)) for _ in range(rounds)]
    return min(t[0] for t in times), min(t[1] for t in times)


def measure(table) -> None:
    try:
        import numpy as np
        import pyarrow as pa
        import polars as pl
    except ImportError:
        print("numpy, pyarrow or polars not installed: skipping the Arrow figures")
        return
    table.begin(f"AddWorkDuration over {ROWS:,} starts (datetime64[us]) and one duration")
    calendar = realistic_calendar()
    span = int((np.datetime64(YEAR_END, "us") - np.datetime64(YEAR_START, "us")).astype(np.int64))
    rng = np.random.default_rng(7)
    starts = np.datetime64(YEAR_START, "us") + rng.integers(0, span // 2, ROWS).astype("m8[us]")
    duration = timedelta(hours=6)
    on_numpy = lambda: calendar.AddWorkDuration(starts, duration)  # noqa: E731
    expected = on_numpy()
    for name, values in [
        ("AddWorkDuration(pyarrow timestamp[us] array)", pa.array(starts)),
        ("AddWorkDuration(polars Datetime('us') Series)", pl.Series("start", starts)),
    ]:
        answer = calendar.AddWorkDuration(values, duration)
        assert (np.asarray(answer.to_numpy()) == expected).all()
        s, b = minima(lambda: calendar.AddWorkDuration(values, duration), on_numpy)
        table.add(name, s / b, "the same call on the numpy array", 1.1,
                  f"{s / ROWS * 1e9:.1f} ns/row vs {b / ROWS * 1e9:.1f}")
