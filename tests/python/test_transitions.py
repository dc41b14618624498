"""Transitions and current windows around an instant, inside the search radius."""

from datetime import time, timedelta

import pytest

import marvek
from moments import MON, at, monday_calendar, window

RADIUS = "^Search radius must be positive.$"


@pytest.fixture
def calendar():
    """Open Monday 08:00-17:00."""
    return monday_calendar(with_break=False)


HOUR = timedelta(hours=1)


@pytest.mark.parametrize(
    "method, instant, radius, expected",
    [
        ("GetNextTransitionTime", at(10), None, at(17)),
        ("GetNextTransitionTime", at(17), None, at(8, days=7)),
        ("GetNextTransitionTime", at(7), None, at(8)),
        ("GetNextTransitionTime", at(10), HOUR, None),
        ("GetNextTransitionTime", at(16, 30), HOUR, at(17)),
        ("GetNextTransitionTime", at(16), HOUR, None),
        ("GetPreviousTransitionTime", at(10), None, at(8)),
        ("GetPreviousTransitionTime", at(8), None, at(17, days=-7)),
        ("GetNearestTransitionTime", at(8), None, at(8)),
        ("GetNearestTransitionTime", at(12, 30), None, at(8)),
        ("GetNearestTransitionTime", at(12, 31), None, at(17)),
        ("GetCurrentOpenWindow", at(10), None, window(at(8), at(17))),
        ("GetCurrentOpenWindow", at(18), None, None),
        ("GetCurrentUnavailableWindow", at(18), None, window(at(17), at(8, days=7))),
        ("GetCurrentUnavailableWindow", at(10), None, None),
        ("GetCurrentOpenWindow", at(10), HOUR, window(at(9), at(11))),
    ],
)
def test_around_an_instant(calendar, method, instant, radius, expected):
    assert getattr(calendar, method)(instant, radius) == expected


METHODS = [
    "GetNextTransitionTime",
    "GetPreviousTransitionTime",
    "GetNearestTransitionTime",
    "GetCurrentOpenWindow",
    "GetCurrentUnavailableWindow",
]


@pytest.mark.parametrize("method", METHODS)
@pytest.mark.parametrize("radius", [timedelta(0), timedelta(microseconds=-1)])
def test_radius_must_be_positive(method, radius):
    with pytest.raises(ValueError, match=RADIUS):
        getattr(marvek.MarvekCalendar(), method)(MON, radius)


@pytest.mark.parametrize("method", METHODS)
def test_failures_name_the_instant_but_not_the_radius(calendar, method):
    with pytest.raises(TypeError, match="^argument 'instant': "):
        getattr(calendar, method)("monday")
    with pytest.raises(AttributeError):
        getattr(calendar, method)(MON, 5)


def test_one_microsecond_radius_is_accepted(calendar):
    tiny = timedelta(microseconds=1)
    assert calendar.GetCurrentOpenWindow(at(10), tiny) == window(at(10) - tiny, at(10) + tiny)


def test_calendar_without_rules():
    calendar = marvek.MarvekCalendar()
    for method in METHODS[:3]:
        assert getattr(calendar, method)(MON) is None
    week = timedelta(days=7)
    assert calendar.GetCurrentUnavailableWindow(MON) == window(MON - week, MON + week)
    assert calendar.GetCurrentOpenWindow(MON) is None


def test_capacity_change_is_a_transition(calendar):
    calendar.AddCapacityOverride(at(10), at(12), 2)
    assert calendar.GetNextTransitionTime(at(9)) == at(10)
    assert calendar.GetCurrentOpenWindow(at(11)) == window(at(10), at(12))


def test_rules_meeting_at_midnight_have_no_transition_there():
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenRule(marvek.DayOfWeek.Sunday, time(12), time(0))
    calendar.AddOpenRule(marvek.DayOfWeek.Monday, time(0), time(12))
    assert calendar.GetNextTransitionTime(at(18, days=-1)) == at(12)
    assert calendar.GetCurrentOpenWindow(at(18, days=-1)) == window(at(12, days=-1), at(12))
