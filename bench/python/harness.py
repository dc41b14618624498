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



def interleaved_minima(functions: list[Callable[[], object]], rounds: int = 7) -> list[float]:
    """Fastest seconds of one call of each function, over rounds that call each of them in turn.

    Load on a shared machine only ever adds time, so the fastest round is the closest to the cost
    itself, and taking the rounds in turn lets every function see the same machine."""
    fastest = [float("inf")] * len(functions)
    for _ in range(rounds):
        for index, function in enumerate(functions):
            started = time.perf_counter()
            function()
            fastest[index] = min(fastest[index], time.perf_counter() - started)
    return fastest
