"""Every search that walks forward or outward against the straightforward algorithm over the
whole compiled list (oracles.py), answer for answer, on generated calendars."""

from datetime import timedelta

import pytest
from hypothesis import given, settings, strategies as st

import marvek
import oracles
from strategies import SPAN_END, SPAN_START, calendars, durations, instants

pytest_settings = settings(max_examples=80, deadline=None)

minimums = st.integers(1, 3)
horizons = st.sampled_from([0, 1, 3, 7, 8, 15, 21]).map(lambda days: timedelta(days=days))
radii = st.sampled_from(
    [None, timedelta(microseconds=1), timedelta(hours=1), timedelta(hours=13),
     timedelta(days=1), timedelta(days=2, hours=5), timedelta(days=30)]
)
slot_lengths = st.one_of(
    durations,
    st.sampled_from(
        [timedelta(days=3, hours=12), timedelta(days=3, hours=12, microseconds=1),
         timedelta(days=7) - timedelta(microseconds=1), timedelta(days=7), timedelta(days=9)]
    ),
)


def outcome(call):
    try:
        return call()
    except (RuntimeError, ValueError) as error:
        return type(error), str(error)


@pytest_settings
@given(calendars(), instants(), durations, horizons)
def test_working_time_walks_like_the_chunked_search(calendar, start, duration, horizon):
    until = start + horizon
    assert calendar.GetNextOpenTime(start, until) == oracles.next_open_time(calendar, start, until)
    expected = oracles.trace_work_duration(calendar, start, duration, until)
    if duration and expected is None:
        with pytest.raises(RuntimeError, match="not found inside the search range"):
            calendar.TraceWorkDuration(start, duration, until)
        with pytest.raises(RuntimeError, match="not found inside the search range"):
            calendar.AddWorkDuration(start, duration, until)
        return
    trace = calendar.TraceWorkDuration(start, duration, until)
    steps, result = expected if duration else ([], start)
    assert [(s.Window.Start, s.Window.End) for s in trace.Steps] == steps
    assert trace.Result == result == calendar.AddWorkDuration(start, duration, until)


@pytest_settings
@given(calendars(), instants(), slot_lengths, minimums, horizons)
def test_slot_search_finds_the_chunked_answer(calendar, start, duration, minimum, horizon):
    until = start + horizon
    assert calendar.FindFirstSlot(start, duration, minimum, until) == oracles.find_first_slot(
        calendar, start, duration, minimum, until
    )


@pytest_settings
@given(calendars(), instants(), instants(), minimums)
def test_window_forms_stop_with_the_whole_window_answer(calendar, a, b, minimum):
    window = marvek.TimeWindow(min(a, b), max(a, b))
    expected = oracles.window_has_capacity(calendar, window, minimum)
    assert calendar.HasCapacity(window, minimum) is expected
    assert calendar.CanWork(window) is oracles.window_has_capacity(calendar, window, 1)
    assert calendar.Between(window.Start, window.End).HasCapacity(minimum) is expected


@pytest_settings
@given(calendars(), instants(), radii)
def test_around_an_instant_equals_the_whole_search_window(calendar, t, radius):
    whole = oracles.SearchWindow(calendar, t, radius)
    assert calendar.GetNextTransitionTime(t, radius) == whole.next
    assert calendar.GetPreviousTransitionTime(t, radius) == whole.previous
    assert calendar.GetNearestTransitionTime(t, radius) == whole.nearest()
    assert calendar.GetCurrentOpenWindow(t, radius) == whole.current(True)
    assert calendar.GetCurrentUnavailableWindow(t, radius) == whole.current(False)
    analysis = calendar.Analyze(t, searchRadius=radius)
    assert analysis.CurrentWindow == whole.holding.Window
    assert (analysis.PreviousTransition, analysis.NextTransition) == (whole.previous, whole.next)
    for state in (analysis.Matches[0], calendar.GetWindowsAt(t, radius)[0]):
        assert (state.Kind, state.Window, state.Capacity) == (
            marvek.MarvekWindowKind.Available if whole.holding.CanWork else
            marvek.MarvekWindowKind.Unavailable,
            whole.holding.Window,
            whole.holding.Capacity,
        )


@pytest_settings
@given(calendars(), st.data())
def test_seams_and_edges_of_a_long_radius(calendar, data):
    """Radii far beyond the generated span: the outward search crosses many empty days and
    piece seams and must still report the window's ends as no transition."""
    t = data.draw(instants())
    radius = data.draw(st.sampled_from([timedelta(days=40), timedelta(days=400)]))
    whole = oracles.SearchWindow(calendar, t, radius)
    assert calendar.GetNextTransitionTime(t, radius) == whole.next
    assert calendar.GetPreviousTransitionTime(t, radius) == whole.previous
    assert calendar.Analyze(t, searchRadius=radius).CurrentWindow == whole.holding.Window


@pytest_settings
@given(calendars(), instants(days=14, exact=True), st.lists(instants(), max_size=6))
def test_timeline_matches_equal_the_calendar_copy(calendar, begin, points):
    """Matches of a timeline come from its segments where they can: the state match must still
    be the calendar's, cut at t +- 7 days, even where that reaches past the timeline."""
    end = begin + timedelta(days=3)
    timeline = calendar.Compile(begin, end)
    inside = [t for t in points if begin <= t < end]
    analyses = timeline.AnalyzeMany(inside, includeMatches=True)
    for t, analysis in zip(inside, analyses):
        assert analysis.Matches == calendar.GetWindowsAt(t)


@pytest_settings
@given(calendars(), instants(days=14, exact=True), instants(), instants(), slot_lengths, minimums)
def test_timeline_slices_read_in_place(calendar, begin, a, b, duration, minimum):
    end = begin + timedelta(days=5)
    timeline = calendar.Compile(begin, end)
    start, stop = min(a, b), max(a, b)
    for call, expected in [
        (lambda: timeline.GetWorkingDuration(start, stop),
         lambda: calendar.GetWorkingDuration(start, stop)),
        (lambda: timeline.GetStateWindows(start, stop),
         lambda: calendar.GetStateWindows(start, stop)),
        (lambda: timeline.GetOpenWindows(start, stop),
         lambda: calendar.GetOpenWindows(start, stop)),
        (lambda: timeline.GetUnavailableWindows(start, stop),
         lambda: calendar.GetUnavailableWindows(start, stop)),
        (lambda: timeline.GetCapacityWindows(start, stop, minimum),
         lambda: calendar.GetCapacityWindows(start, stop, minimum)),
        (lambda: timeline.FindFirstSlot(start, duration, minimum, stop),
         lambda: oracles.slice_slot(calendar, start, duration, minimum, stop)),
    ]:
        inside = begin <= start and stop <= end
        got = outcome(call)
        if inside:
            assert got == expected()
        else:
            assert got == (ValueError, "Range is outside the compiled timeline.")
