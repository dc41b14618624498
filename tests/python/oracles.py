"""The straightforward algorithms, written over whole compiled lists: each question compiles the
range it is about with GetStateWindows and reads the answer from the list, walking forward
searches chunk by chunk. The engine's outward and streaming searches must give exactly these
answers."""

from datetime import timedelta

import marvek

CHUNK = timedelta(days=7)
SEARCH_RANGE = timedelta(days=1830)
RADIUS = timedelta(days=7)


def split_search_range(start, end, overlap=timedelta(0)):
    step = CHUNK if overlap <= CHUNK / 2 else overlap + CHUNK
    chunks, cursor = [], start
    while cursor < end:
        chunk_end = min(cursor + step, end)
        chunks.append((cursor, chunk_end))
        following = chunk_end - overlap if overlap > timedelta(0) and chunk_end < end else chunk_end
        cursor = following if following > cursor else chunk_end
    return chunks


def working_windows(states, minimum=1):
    windows = []
    for state in states:
        if state.Capacity < minimum:
            continue
        if windows and state.Window.Start <= windows[-1][1]:
            windows[-1][1] = max(windows[-1][1], state.Window.End)
        else:
            windows.append([state.Window.Start, state.Window.End])
    return windows


def _chunk_windows(calendar, start, until, minimum=1, overlap=timedelta(0)):
    end = until if until is not None else start + SEARCH_RANGE
    for chunk_start, chunk_end in split_search_range(start, end, overlap):
        yield from working_windows(calendar.GetStateWindows(chunk_start, chunk_end), minimum)


def next_open_time(calendar, start, until):
    for window_start, _ in _chunk_windows(calendar, start, until):
        return window_start
    return None


def trace_work_duration(calendar, start, duration, until):
    """(steps as (start, end) pairs, result), or None when the duration does not fit."""
    remaining, steps = duration, []
    for window_start, window_end in _chunk_windows(calendar, start, until):
        take = min(remaining, window_end - window_start)
        steps.append((window_start, window_start + take))
        if take == remaining:
            return steps, window_start + take
        remaining -= take
    return None


def find_first_slot(calendar, start, duration, minimum, until):
    for window_start, window_end in _chunk_windows(calendar, start, until, minimum, duration):
        if window_end - window_start >= duration:
            return marvek.TimeWindow(window_start, window_start + duration)
    return None


def window_has_capacity(calendar, window, minimum):
    states = calendar.GetStateWindows(window.Start, window.End)
    return all(state.Capacity >= minimum for state in states)


class SearchWindow:
    """The whole search window's list around t and what it says."""

    def __init__(self, calendar, t, radius):
        reach = radius or RADIUS
        self.start, self.end = t - reach, t + reach
        self.states = calendar.GetStateWindows(self.start, self.end)
        self.t = t
        inner = [state.Window.Start for state in self.states[1:]]
        self.on_boundary = t in inner
        self.previous = max((x for x in inner if x < t), default=None)
        self.next = min((x for x in inner if x > t), default=None)
        (self.holding,) = [s for s in self.states if s.Window.Start <= t < s.Window.End]

    def nearest(self):
        if self.on_boundary:
            return self.t
        if self.previous is None or self.next is None:
            return self.previous or self.next
        return self.next if self.next - self.t < self.t - self.previous else self.previous

    def current(self, open_):
        return self.holding.Window if (self.holding.Capacity > 0) == open_ else None


def slice_slot(calendar, start, duration, minimum, end):
    """A timeline's slot: the whole slice at once, no chunks."""
    for window_start, window_end in working_windows(calendar.GetStateWindows(start, end), minimum):
        if window_end - window_start >= duration:
            return marvek.TimeWindow(window_start, window_start + duration)
    return None
