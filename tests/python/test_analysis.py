"""MarvekCalendar.Analyze: the instant analysis, the range analysis, and how `end` and
`searchRadius` choose between them."""

from datetime import timedelta, timezone

import pytest

import marvek
from marvek import MarvekWindowKind as Kind
from moments import MON, at, monday_calendar, window



@pytest.fixture
def calendar():
    """Open Monday 08:00-17:00 with a break 12:00-13:00, capacity 2."""
    return monday_calendar(capacity=2)


def summary(analysis):
    return (
        analysis.Instant,
        analysis.Capacity,
        analysis.CanWork,
        analysis.CurrentWindow,
        analysis.PreviousTransition,
        analysis.NextTransition,
        [(m.Kind, m.Window, m.Capacity) for m in analysis.Matches],
    )


def test_instant_in_open_time(calendar):
    assert summary(calendar.Analyze(at(10))) == (
        at(10), 2, True, window(at(8), at(12)), at(8), at(12),
        [(Kind.Available, window(at(8), at(12)), 2), (Kind.OpenRule, window(at(8), at(17)), None)],
    )


def test_instant_in_a_break(calendar):
    analysis = calendar.Analyze(at(12, 30))
    assert (analysis.Capacity, analysis.CanWork, analysis.CurrentWindow) == (
        0, False, window(at(12), at(13)),
    )
    assert [m.Kind for m in analysis.Matches] == [Kind.Unavailable, Kind.OpenRule, Kind.BreakRule]


def segments(analysis):
    return [(s.Window, s.Capacity) for s in analysis.Segments]


def test_range(calendar):
    analysis = calendar.Analyze(at(0), at(0, days=1))
    assert isinstance(analysis, marvek.MarvekTimelineAnalysis)
    assert analysis.Window == window(at(0), at(0, days=1))
    assert segments(analysis) == [
        (window(at(0), at(8)), 0),
        (window(at(8), at(12)), 2),
        (window(at(12), at(13)), 0),
        (window(at(13), at(17)), 2),
        (window(at(17), at(0, days=1)), 0),
    ]
    assert analysis.WorkingDuration == timedelta(hours=8)
    assert analysis.WorkingTicks == 288_000_000_000


def test_empty_range(calendar):
    analysis = calendar.Analyze(at(9), at(9))
    assert (analysis.Segments, analysis.Window, analysis.WorkingDuration) == (
        [], window(at(9), at(9)), timedelta(0),
    )


def test_overrides_do_not_weight_the_working_duration(calendar):
    calendar.AddCapacityOverride(at(14), at(15), 5)
    assert calendar.Analyze(at(0), at(0, days=1)).WorkingDuration == timedelta(hours=8)


def test_reversed_range(calendar):
    with pytest.raises(ValueError, match="^End must be greater than or equal to start.$"):
        calendar.Analyze(at(0, days=1), at(0))


HOUR = timedelta(hours=1)


@pytest.mark.parametrize(
    "args, kwargs",
    [
        ((at(10), HOUR), {}),
        ((at(10),), {"searchRadius": HOUR}),
        ((at(10), None, HOUR), {}),
        ((at(10), 5), {"searchRadius": HOUR}),
        ((at(10), "ignored"), {"searchRadius": HOUR}),
    ],
)
def test_instant_with_a_one_hour_radius(calendar, args, kwargs):
    analysis = calendar.Analyze(*args, **kwargs)
    assert (analysis.CurrentWindow, analysis.PreviousTransition, analysis.NextTransition) == (
        window(at(9), at(11)), None, None,
    )


def test_range_ignores_the_radius(calendar):
    analysis = calendar.Analyze(at(0), at(0, days=1), searchRadius=timedelta(0))
    assert isinstance(analysis, marvek.MarvekTimelineAnalysis)
    analysis = calendar.Analyze(at(0), at(0, days=1), searchRadius="not looked at")
    assert isinstance(analysis, marvek.MarvekTimelineAnalysis)


@pytest.mark.parametrize(
    "args, kwargs, failure",
    [
        ((at(10),), {"searchRadius": timedelta(0)}, ValueError),
        ((at(10), 5), {}, AttributeError),
        ((at(10), 5), {"searchRadius": 7}, AttributeError),
        ((at(10), HOUR), {"searchRadius": timedelta(0)}, ValueError),
        ((at(10).date(),), {}, TypeError),
    ],
)
def test_failures(calendar, args, kwargs, failure):
    with pytest.raises(failure):
        calendar.Analyze(*args, **kwargs)


def test_instant_failure_names_the_argument(calendar):
    with pytest.raises(TypeError, match="^argument 'instant': 'date' object cannot be cast"):
        calendar.Analyze(MON.date())


def test_aware_end_is_read_as_a_radius(calendar):
    with pytest.raises(AttributeError):
        calendar.Analyze(at(10), at(11).replace(tzinfo=timezone.utc))


def test_analysis_is_independent_of_later_edits(calendar):
    analysis = calendar.Analyze(at(10))
    calendar.AddHoliday(MON.date())
    assert analysis.Capacity == 2
    assert calendar.Analyze(at(10)).Capacity == 0
