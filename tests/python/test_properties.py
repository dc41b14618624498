"""Properties that hold for every calendar, checked on small adversarial ones."""

from datetime import timedelta

from hypothesis import assume, given, settings, strategies as st

import marvek
from strategies import (
    SPAN_END,
    SPAN_START,
    apply_step,
    build,
    calendars,
    durations,
    instants,
    plain_recipes,
    ranges,
)

# Compiling a few weeks of a nested composite takes a moment; keep the runs short.
pytest_settings = settings(max_examples=60, deadline=None)

WEEK = timedelta(days=7)
minimums = st.integers(1, 3)


def holding(states, t):
    (state,) = [s for s in states if s.Window.Start <= t < s.Window.End]
    return state


@pytest_settings
@given(calendars(), st.lists(instants(), min_size=1, max_size=10))
def test_capacity_at_equals_the_compiled_segment(calendar, points):
    states = calendar.GetStateWindows(SPAN_START, SPAN_END)
    timeline = calendar.Compile(SPAN_START, SPAN_END)
    for t in points:
        capacity = calendar.GetCapacityAt(t)
        assert capacity == holding(states, t).Capacity
        assert calendar.CanWork(t) is (capacity > 0)
    assert timeline.GetCapacitiesAt(points) == [calendar.GetCapacityAt(t) for t in points]


@pytest_settings
@given(calendars(), instants(), durations)
def test_working_duration_of_added_work_is_the_duration(calendar, start, duration):
    until = start + 3 * WEEK
    try:
        end = calendar.AddWorkDuration(start, duration, until)
    except RuntimeError:
        assume(False)
    assert start <= end <= until
    assert calendar.GetWorkingDuration(start, end) == duration


@pytest_settings
@given(calendars(), instants(), durations, durations, st.integers(-300, 300))
def test_adding_work_in_two_parts_lands_where_adding_it_at_once_does(calendar, start, first,
                                                                     second, weeks):
    start += weeks * WEEK
    until = start + 40 * WEEK
    try:
        whole = calendar.AddWorkDuration(start, first + second, until)
    except RuntimeError:
        assume(False)
    middle = calendar.AddWorkDuration(start, first, until)
    assert calendar.AddWorkDuration(middle, second, until) == whole
    assert calendar.GetWorkingDuration(start, whole) == first + second


@pytest_settings
@given(calendars(), instants(), durations)
def test_trace_steps_add_up_to_the_request(calendar, start, duration):
    until = start + 3 * WEEK
    try:
        trace = calendar.TraceWorkDuration(start, duration, until)
    except RuntimeError:
        assume(False)
    steps = trace.Steps
    assert sum((s.Duration for s in steps), timedelta(0)) == duration
    assert trace.ConsumedTicks == trace.RequestedTicks
    assert trace.Result == calendar.AddWorkDuration(start, duration, until)
    if steps:
        assert steps[-1].Window.End == trace.Result
    for step, following in zip(steps, steps[1:]):
        assert step.Window.End <= following.Window.Start
    for step in steps:
        assert step.Window.Duration == step.Duration > timedelta(0)
        assert calendar.CanWork(step.Window)


@pytest_settings
@given(calendars(), ranges())
def test_open_and_unavailable_windows_partition_the_range(calendar, bounds):
    start, end = bounds
    open_windows = calendar.GetOpenWindows(start, end)
    unavailable = calendar.GetUnavailableWindows(start, end)
    pieces = sorted(
        [(w.Start, w.End, True) for w in open_windows]
        + [(w.Start, w.End, False) for w in unavailable]
    )
    cursor = start
    for piece_start, piece_end, _ in pieces:
        assert piece_start == cursor < piece_end
        cursor = piece_end
    assert cursor == end
    assert all(a[2] != b[2] for a, b in zip(pieces, pieces[1:]))
    runs = [s.Window for s in calendar.GetStateWindows(start, end) if s.CanWork]
    assert sum((w.Duration for w in runs), timedelta(0)) == calendar.GetWorkingDuration(start, end)


@pytest_settings
@given(calendars(), instants(), durations, minimums, st.integers(0, 14))
def test_slot_is_the_first_long_enough_capacity_run(calendar, start, duration, minimum, days):
    until = start + timedelta(days=days)
    slot = calendar.FindFirstSlot(start, duration, minimum, until)
    runs = [w for w in calendar.GetCapacityWindows(start, until, minimum) if w.Duration >= duration]
    if not runs:
        assert slot is None
        return
    assert slot == marvek.TimeWindow(runs[0].Start, runs[0].Start + duration)
    assert calendar.HasCapacity(slot, minimum)


@pytest_settings
@given(calendars(), instants(), st.sampled_from([None, timedelta(hours=5), timedelta(days=2)]))
def test_instant_analysis_agrees_with_the_single_questions(calendar, t, radius):
    analysis = calendar.Analyze(t, searchRadius=radius)
    assert analysis.Instant == t
    assert analysis.Capacity == calendar.GetCapacityAt(t)
    current = calendar.GetCurrentOpenWindow(t, radius) or calendar.GetCurrentUnavailableWindow(
        t, radius
    )
    assert analysis.CurrentWindow == current
    assert analysis.PreviousTransition == calendar.GetPreviousTransitionTime(t, radius)
    assert analysis.NextTransition == calendar.GetNextTransitionTime(t, radius)
    assert analysis.Matches == calendar.GetWindowsAt(t, radius)


@pytest_settings
@given(calendars(), instants(), st.sampled_from([None, timedelta(hours=5), timedelta(days=2)]))
def test_transitions_are_the_inner_boundaries_of_the_search_window(calendar, t, radius):
    reach = radius or WEEK
    inner = [s.Window.Start for s in calendar.GetStateWindows(t - reach, t + reach)[1:]]
    previous = max((x for x in inner if x < t), default=None)
    following = min((x for x in inner if x > t), default=None)
    assert calendar.GetPreviousTransitionTime(t, radius) == previous
    assert calendar.GetNextTransitionTime(t, radius) == following
    if t in inner or previous is None or following is None:
        nearest = t if t in inner else previous or following
    else:
        nearest = following if following - t < t - previous else previous
    assert calendar.GetNearestTransitionTime(t, radius) == nearest


@pytest_settings
@given(calendars(), ranges())
def test_range_analysis_agrees_with_the_listings(calendar, bounds):
    analysis = calendar.Analyze(*bounds)
    assert analysis.Window == marvek.TimeWindow(*bounds)
    assert analysis.Segments == calendar.GetStateWindows(*bounds)
    assert analysis.WorkingDuration == calendar.GetWorkingDuration(*bounds)
    assert analysis.WorkingTicks == calendar.GetWorkingTicks(*bounds)


@pytest_settings
@given(calendars(), instants(days=14, exact=True), st.data())
def test_timeline_answers_as_its_calendar(calendar, begin, data):
    """A timeline of one week against its calendar: within a week of every instant, the
    calendar's search window covers the whole timeline."""
    end = begin + WEEK
    timeline = calendar.Compile(begin, end)
    assert timeline.GetStateWindows(begin, end) == calendar.GetStateWindows(begin, end)
    t = data.draw(instants(begin, 7), label="instant")
    assert timeline.GetCapacityAt(t) == calendar.GetCapacityAt(t)
    assert timeline.CanWork(t) == calendar.CanWork(t)
    analysis = timeline.Analyze(t, includeMatches=True)
    assert analysis.Matches == calendar.GetWindowsAt(t)
    current = calendar.Analyze(t).CurrentWindow.Intersect(timeline.Window)
    assert analysis.CurrentWindow == current
    previous = calendar.GetPreviousTransitionTime(t)
    assert analysis.PreviousTransition == (previous if previous and previous > begin else None)
    following = calendar.GetNextTransitionTime(t)
    assert analysis.NextTransition == (following if following and following < end else None)

    start, stop = data.draw(ranges(begin, 7), label="range")
    minimum = data.draw(minimums, label="minimum")
    assert timeline.GetOpenWindows(start, stop) == calendar.GetOpenWindows(start, stop)
    assert timeline.GetUnavailableWindows(start, stop) == calendar.GetUnavailableWindows(
        start, stop
    )
    assert timeline.GetCapacityWindows(start, stop, minimum) == calendar.GetCapacityWindows(
        start, stop, minimum
    )
    assert timeline.GetWorkingDuration(start, stop) == calendar.GetWorkingDuration(start, stop)
    assert timeline.AnalyzeRange(start, stop).Segments == calendar.Analyze(start, stop).Segments
    duration = data.draw(durations, label="duration")
    assert timeline.FindFirstSlot(start, duration, minimum, stop) == calendar.FindFirstSlot(
        start, duration, minimum, stop
    )


@pytest_settings
@given(calendars(), instants(), durations)
def test_point_handle_equals_the_calendar_calls(calendar, t, duration):
    handle = calendar.At(t)
    assert handle.GetCapacity() == calendar.GetCapacityAt(t)
    assert handle.CanWork() == calendar.CanWork(t)
    assert handle.HasCapacity(2) == calendar.HasCapacity(t, 2)
    assert handle.GetWindows() == calendar.GetWindowsAt(t)
    assert handle.GetNearestTransitionTime() == calendar.GetNearestTransitionTime(t)
    assert handle.GetCurrentOpenWindow() == calendar.GetCurrentOpenWindow(t)
    assert handle.GetNextOpenTime(t + WEEK) == calendar.GetNextOpenTime(t, t + WEEK)
    try:
        expected = calendar.AddWorkDuration(t, duration, t + WEEK)
    except RuntimeError:
        expected = None
    if expected is not None:
        assert handle.AddWorkDuration(duration, t + WEEK) == expected
        assert handle.TraceWorkDuration(duration, t + WEEK).Result == expected


@pytest_settings
@given(calendars(), ranges(), durations, minimums)
def test_range_handle_equals_the_calendar_calls(calendar, bounds, duration, minimum):
    handle = calendar.Between(*bounds)
    start, end = bounds
    assert handle.GetStateWindows() == calendar.GetStateWindows(start, end)
    assert handle.GetOpenWindows() == calendar.GetOpenWindows(start, end)
    assert handle.GetCapacityWindows(minimum) == calendar.GetCapacityWindows(start, end, minimum)
    assert handle.GetWorkingTicks() == calendar.GetWorkingTicks(start, end)
    assert handle.HasCapacity(minimum) == calendar.HasCapacity(marvek.TimeWindow(start, end), minimum)
    assert handle.FindFirstSlot(duration, minimum) == calendar.FindFirstSlot(
        start, duration, minimum, end
    )


@pytest_settings
@given(plain_recipes(), st.lists(instants(), min_size=1, max_size=6))
def test_point_questions_between_edits_see_every_edit(recipe, points):
    # Asking after each edit leaves whatever the calendar derived for the last question in place;
    # the next edit must still show, exactly as on a calendar built afresh from the same steps.
    calendar = marvek.MarvekCalendar()
    for done, step in enumerate(recipe, start=1):
        apply_step(calendar, step)
        fresh = build(recipe[:done])
        assert [calendar.GetCapacityAt(t) for t in points] == [fresh.GetCapacityAt(t) for t in points]
        assert [e.Id for e in calendar.Entries] == [e.Id for e in fresh.Entries]
        for entry in fresh.Entries:
            assert calendar.GetEntry(entry.Id).Window == entry.Window
