"""Capacity, can-work and window matches of a calendar at one instant or over one window."""

from datetime import time, timedelta

import pytest

import marvek
from marvek import MarvekWindowKind as Kind
from moments import MON, at, monday_calendar, window



@pytest.fixture
def calendar():
    """Open Monday 08:00-17:00 with a break 12:00-13:00, capacity 2."""
    return monday_calendar(capacity=2)


@pytest.mark.parametrize(
    "instant, capacity",
    [(at(8), 2), (at(17), 0), (at(12, 30), 0), (at(13), 2), (at(7, 59), 0)],
)
def test_capacity_at(calendar, instant, capacity):
    assert calendar.GetCapacityAt(instant) == capacity


@pytest.mark.parametrize(
    "target, expected",
    [
        (at(12, 59, microseconds=59_999_999), False),
        (at(13), True),
        (window(at(9), at(12)), True),
        (window(at(9), at(13)), False),
        (window(at(20), at(20)), True),
    ],
)
def test_can_work(calendar, target, expected):
    assert calendar.CanWork(target) is expected


@pytest.mark.parametrize(
    "target, minimum, expected",
    [
        (window(at(9), at(12)), 2, True),
        (window(at(9), at(12)), 3, False),
        (at(9), 2, True),
        (at(9), 3, False),
        (window(at(20), at(20)), 5, True),
    ],
)
def test_has_capacity(calendar, target, minimum, expected):
    assert calendar.HasCapacity(target, minimum) is expected


@pytest.mark.parametrize("target", [at(9), "not a target", None])
def test_has_capacity_checks_the_capacity_before_the_target(calendar, target):
    with pytest.raises(ValueError, match="^Required capacity must be positive.$"):
        calendar.HasCapacity(target, 0)


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda c: c.CanWork(5), "'int' object cannot be cast as 'datetime'"),
        (lambda c: c.HasCapacity(MON.date(), 1), "'date' object cannot be cast as 'datetime'"),
        (
            lambda c: c.GetCapacityAt(5),
            "argument 'instant': 'int' object cannot be cast as 'datetime'",
        ),
        (lambda c: c.HasCapacity(MON, 1.5), "argument 'minimumCapacity': "),
    ],
)
def test_argument_failures(calendar, call, message):
    with pytest.raises(TypeError) as failure:
        call(calendar)
    assert str(failure.value).startswith(message)


def test_later_override_wins(calendar):
    calendar.AddCapacityOverride(at(9), at(10), 5)
    calendar.AddCapacityOverride(at(9, 30), at(11), 1)
    assert calendar.GetCapacityAt(at(9, 45)) == 1
    assert calendar.HasCapacity(window(at(9), at(10)), 5) is False


def test_overnight_rule():
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenRule(marvek.DayOfWeek.Sunday, time(22), time(6))
    assert calendar.GetCapacityAt(at(5, 59)) == 1
    assert calendar.GetCapacityAt(at(6)) == 0
    rule_matches = [m for m in calendar.GetWindowsAt(at(5)) if m.Kind == Kind.OpenRule]
    assert [m.Window for m in rule_matches] == [window(at(22, days=-1), at(6))]


def matches(calendar, instant, **kwargs):
    return [(m.Kind, m.Window, m.Capacity) for m in calendar.GetWindowsAt(instant, **kwargs)]


def test_windows_at_in_a_break(calendar):
    assert matches(calendar, at(12, 30)) == [
        (Kind.Unavailable, window(at(12), at(13)), 0),
        (Kind.OpenRule, window(at(8), at(17)), None),
        (Kind.BreakRule, window(at(12), at(13)), None),
    ]


def test_windows_at_in_open_time(calendar):
    assert matches(calendar, at(10)) == [
        (Kind.Available, window(at(8), at(12)), 2),
        (Kind.OpenRule, window(at(8), at(17)), None),
    ]


def test_state_match_is_cut_at_the_search_window():
    calendar = marvek.MarvekCalendar()
    calendar.AddClosedWindow(at(0), at(0, days=21))
    state = calendar.GetWindowsAt(at(0, days=10), timedelta(days=1))[0]
    assert state.Window == window(at(0, days=9), at(0, days=11))


def test_closed_window_and_closed_entry_matches(calendar):
    calendar.AddClosedWindow(at(9), at(10))
    calendar.SetClosedWindow("x", at(9), at(10))
    assert matches(calendar, at(9, 30))[-2:] == [
        (Kind.ClosedWindow, window(at(9), at(10)), 0),
        (Kind.ClosedWindow, window(at(9), at(10)), None),
    ]


@pytest.mark.parametrize("radius", [timedelta(0), timedelta(microseconds=-1)])
def test_windows_at_refuses_a_radius_that_is_not_positive(calendar, radius):
    with pytest.raises(ValueError, match="^Search radius must be positive.$"):
        calendar.GetWindowsAt(at(10), radius)


def test_windows_at_treats_none_as_the_default_radius(calendar):
    assert calendar.GetWindowsAt(at(10), None) == calendar.GetWindowsAt(at(10))


def composite(first_capacity, second_capacity):
    first = marvek.MarvekCalendar()
    first.AddOpenRule(marvek.DayOfWeek.Monday, time(8), time(17))
    first.SetDefaultCapacity(first_capacity)
    second = marvek.MarvekCalendar()
    second.AddOpenRule(marvek.DayOfWeek.Monday, time(6), time(12))
    second.SetDefaultCapacity(second_capacity)
    return first, second, first.And(second)


def test_composite_capacity_and_matches():
    first, second, both = composite(3, 2)
    assert both.GetCapacityAt(at(9)) == 2
    listed = both.GetWindowsAt(at(9))
    assert (listed[0].Kind, listed[0].Capacity) == (Kind.Available, 2)
    assert listed[1:] == first.GetWindowsAt(at(9))[1:] + second.GetWindowsAt(at(9))[1:]


def test_composite_of_largest_capacities():
    _, _, both = composite(2**31 - 1, 2**31 - 1)
    assert both.GetCapacityAt(at(9)) == 2**31 - 1
