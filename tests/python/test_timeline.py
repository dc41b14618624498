"""MarvekTimeline: a calendar compiled once over a range, answering by lookup."""

from datetime import time, timedelta

import pytest

import marvek
from moments import MON, at, monday_calendar, window

TUE = MON + timedelta(days=1)
US = timedelta(microseconds=1)
OUTSIDE = "^Timestamp is outside the compiled timeline.$"
RANGE_OUTSIDE = "^Range is outside the compiled timeline.$"
END_BEFORE_START = "^End must be greater than or equal to start.$"


@pytest.fixture
def calendar():
    """Open Monday 08:00-17:00 with a break 12:00-13:00."""
    return monday_calendar()


@pytest.fixture
def timeline(calendar):
    return calendar.Compile(MON, TUE)


def test_window(timeline):
    assert timeline.Window == window(MON, TUE)
    assert timeline.window == timeline.Window


def test_compile_refuses_a_reversed_range(calendar):
    with pytest.raises(ValueError, match=END_BEFORE_START):
        calendar.Compile(TUE, MON)


@pytest.mark.parametrize(
    "instant, capacity", [(MON, 0), (at(12), 0), (at(13), 1), (at(8), 1), (TUE - US, 0)]
)
def test_capacity_at(timeline, instant, capacity):
    assert timeline.GetCapacityAt(instant) == capacity
    assert timeline.CanWork(instant) is (capacity > 0)


POINT_QUESTIONS = [
    lambda t, i: t.GetCapacityAt(i),
    lambda t, i: t.CanWork(i),
    lambda t, i: t.Analyze(i),
    lambda t, i: t.AnalyzeMany([i]),
    lambda t, i: t.GetCapacitiesAt([at(9), i]),
]


@pytest.mark.parametrize("question", POINT_QUESTIONS)
@pytest.mark.parametrize("instant", [TUE, MON - US])
def test_point_questions_outside(timeline, question, instant):
    with pytest.raises(ValueError, match=OUTSIDE):
        question(timeline, instant)


def test_capacities_at(timeline):
    assert timeline.GetCapacitiesAt([at(9), at(12, 30)]) == [1, 0]
    assert timeline.GetCapacitiesAt((at(9),)) == [1]
    assert timeline.GetCapacitiesAt([]) == []


@pytest.mark.parametrize(
    "instants, message",
    [
        ("2024-03-04", "^argument 'instants': "),
        (5, "^argument 'instants': "),
        ([MON, 5], None),
        # Every item is converted before any is looked up: the failed conversion wins over an
        # earlier instant outside the timeline.
        ([TUE, MON, 5], "^argument 'instants': 'int' object cannot be cast as 'datetime'"),
    ],
)
def test_capacities_at_conversion(timeline, instants, message):
    with pytest.raises(TypeError, match=message):
        timeline.GetCapacitiesAt(instants)


def summary(analysis):
    return (
        analysis.Capacity,
        analysis.CurrentWindow,
        analysis.PreviousTransition,
        analysis.NextTransition,
        len(analysis.Matches),
    )


@pytest.mark.parametrize(
    "instant, expected",
    [
        (at(10), (1, window(at(8), at(12)), at(8), at(12), 0)),
        (at(8), (1, window(at(8), at(12)), None, at(12), 0)),
        (at(20), (0, window(at(17), TUE), at(17), None, 0)),
        (MON, (0, window(MON, at(8)), None, at(8), 0)),
        (at(12), (0, window(at(12), at(13)), at(8), at(13), 0)),
    ],
)
def test_analyze_instant(timeline, instant, expected):
    assert summary(timeline.Analyze(instant)) == expected


def test_analyze_second_chooses_the_form(timeline, calendar):
    with_matches = timeline.Analyze(at(10), includeMatches=True).Matches
    assert with_matches == calendar.GetWindowsAt(at(10))
    assert timeline.Analyze(at(10), True).Matches == with_matches
    assert timeline.Analyze(at(10), False, includeMatches=True).Matches == []
    assert summary(timeline.Analyze(at(10), "ignored")) == summary(timeline.Analyze(at(10)))
    assert timeline.Analyze(at(10), None, True).Matches == with_matches


def test_analyze_converts_include_matches_first(timeline):
    with pytest.raises(TypeError, match="^argument 'includeMatches': 'int' object cannot be cast"):
        timeline.Analyze(at(10), at(14), 1)


def segments(analysis):
    return [(s.Window, s.Capacity) for s in analysis.Segments]


def test_analyze_range(timeline):
    analysis = timeline.Analyze(at(10), at(14))
    assert analysis.Window == window(at(10), at(14))
    assert segments(analysis) == [
        (window(at(10), at(12)), 1),
        (window(at(12), at(13)), 0),
        (window(at(13), at(14)), 1),
    ]
    assert analysis.WorkingDuration == timedelta(hours=3)
    assert segments(timeline.AnalyzeRange(at(10), at(14))) == segments(analysis)


def test_analyze_many(timeline):
    analyses = timeline.AnalyzeMany([at(10), at(20)], True)
    expected = [summary(timeline.Analyze(t))[:4] for t in (at(10), at(20))]
    assert [summary(a)[:4] for a in analyses] == expected
    assert all(a.Matches for a in analyses)
    assert timeline.AnalyzeMany([]) == []


RANGE_QUESTIONS = [
    lambda t, s, e: t.AnalyzeRange(s, e),
    lambda t, s, e: t.Analyze(s, e),
    lambda t, s, e: t.GetStateWindows(s, e),
    lambda t, s, e: t.GetOpenWindows(s, e),
    lambda t, s, e: t.GetUnavailableWindows(s, e),
    lambda t, s, e: t.GetCapacityWindows(s, e),
    lambda t, s, e: t.GetWorkingDuration(s, e),
    lambda t, s, e: t.FindFirstSlot(s, timedelta(hours=1), 1, e),
]


@pytest.mark.parametrize("question", RANGE_QUESTIONS)
@pytest.mark.parametrize(
    "start, end, message",
    [
        (MON - US, at(1), RANGE_OUTSIDE),
        (at(1), TUE + US, RANGE_OUTSIDE),
        (at(2), at(1), END_BEFORE_START),
        (TUE + US, MON - US, END_BEFORE_START),
    ],
)
def test_range_questions_outside(timeline, question, start, end, message):
    with pytest.raises(ValueError, match=message):
        question(timeline, start, end)


@pytest.mark.parametrize("question", RANGE_QUESTIONS)
@pytest.mark.parametrize("start, end", [(MON, TUE), (TUE, TUE), (at(9), at(9))])
def test_range_questions_at_the_edges(timeline, question, start, end):
    question(timeline, start, end)


def test_listings(timeline):
    assert timeline.GetOpenWindows(MON, TUE) == [window(at(8), at(12)), window(at(13), at(17))]
    assert timeline.GetUnavailableWindows(MON, TUE) == [
        window(MON, at(8)),
        window(at(12), at(13)),
        window(at(17), TUE),
    ]
    assert timeline.GetWorkingDuration(MON, TUE) == timedelta(hours=8)
    assert timeline.GetWorkingDuration(TUE, TUE) == timedelta(0)
    assert [s.Capacity for s in timeline.GetStateWindows(MON, TUE)] == [0, 1, 0, 1, 0]


def test_capacity_windows_check_the_capacity_first(timeline):
    with pytest.raises(ValueError, match="^Required capacity must be positive.$"):
        timeline.GetCapacityWindows(at(2), at(1), 0)


@pytest.mark.parametrize(
    "args, expected",
    [
        ((MON, timedelta(hours=1), 0), window(MON, at(1))),
        ((at(8, 30), timedelta(hours=4)), window(at(13), at(17))),
        ((at(8, 30), timedelta(hours=8)), None),
        ((at(9), timedelta(0)), window(at(9), at(9))),
        ((at(9), timedelta(hours=1), 1, at(9, 30)), None),
    ],
)
def test_find_first_slot(timeline, args, expected):
    assert timeline.FindFirstSlot(*args) == expected


def test_find_first_slot_failures(timeline):
    with pytest.raises(ValueError, match=END_BEFORE_START):
        timeline.FindFirstSlot(at(8, 30), timedelta(hours=1), searchUntil=at(8))
    with pytest.raises(ValueError, match="^Duration cannot be negative.$"):
        timeline.FindFirstSlot(MON - US, -US)


def test_empty_timeline(calendar):
    empty = calendar.Compile(MON, MON)
    assert empty.Window == window(MON, MON)
    with pytest.raises(ValueError, match=OUTSIDE):
        empty.GetCapacityAt(MON)
    assert empty.GetStateWindows(MON, MON) == []
    assert empty.GetWorkingDuration(MON, MON) == timedelta(0)
    assert empty.FindFirstSlot(MON, timedelta(0)) is None


def test_timeline_keeps_its_copy(calendar, timeline):
    calendar.AddClosedWindow(MON, TUE)
    assert timeline.GetCapacityAt(at(9)) == 1
    assert timeline.Analyze(at(9), True).Matches[0].Kind == marvek.MarvekWindowKind.Available


def test_composite_timeline(calendar):
    other = marvek.MarvekCalendar.Weekdays(time(10), time(20))
    both = calendar.And(other)
    assert both.Compile(MON, TUE).GetStateWindows(MON, TUE) == both.GetStateWindows(MON, TUE)


def test_timeline_cannot_be_created_from_python():
    with pytest.raises(TypeError):
        marvek.MarvekTimeline()
