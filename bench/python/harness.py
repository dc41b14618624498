"""Timing helpers: medians of interleaved rounds, so subject and baseline see the same machine."""

import statistics
import time
from typing import Callable


def time_per_call(function: Callable[[], object], calls: int) -> float:
    """Seconds per call of `function`, over `calls` calls."""
    started = time.perf_counter()
    for _ in range(calls):
        function()
    return (time.perf_counter() - started) / calls


def compare(subject: Callable[[], object], baseline: Callable[[], object], calls: int,
            rounds: int = 7) -> tuple[float, float]:
    """Median seconds per call of subject and baseline, measured in alternating rounds."""
    subject_times, baseline_times = [], []
    for _ in range(rounds):
        baseline_times.append(time_per_call(baseline, calls))
        subject_times.append(time_per_call(subject, calls))
    return statistics.median(subject_times), statistics.median(baseline_times)


def median_seconds(function: Callable[[], object], rounds: int = 5) -> float:
    times = []
    for _ in range(rounds):
        started = time.perf_counter()
        function()
        times.append(time.perf_counter() - started)
    return statistics.median(times)

