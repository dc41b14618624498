"""Open, unavailable, state and capacity windows over a range, and the first-slot search."""

import faulthandler
from datetime import time, timedelta

import pytest

import marvek
from moments import MON, at, window

END_BEFORE_START = "^End must be greater than or equal to start.$"
CAPACITY = "^Required capacity must be positive.$"


DAY = (at(0), at(0, days=1))


@pytest.fixture
def overridden():
    """Open Monday 08:00-17:00, capacity 2 from 10:00 to 12:00."""
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenRule(marvek.DayOfWeek.Monday, time(8), time(17))
    calendar.AddCapacityOverride(at(10), at(12), 2)
    return calendar


@pytest.fixture
def split_day():
    """Open Monday 08:00-12:00 and 13:00-17:00."""
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenRule(marvek.DayOfWeek.Monday, time(8), time(12))
    calendar.AddOpenRule(marvek.DayOfWeek.Monday, time(13), time(17))
    return calendar


def test_open_windows_merge_capacities(overridden):
    assert overridden.GetOpenWindows(*DAY) == [window(at(8), at(17))]


def test_state_windows(overridden):
    states = overridden.GetStateWindows(*DAY)
    assert [(s.Window, s.Capacity, s.CanWork) for s in states] == [
        (window(at(0), at(8)), 0, False),
        (window(at(8), at(10)), 1, True),
        (window(at(10), at(12)), 2, True),
        (window(at(12), at(17)), 1, True),
        (window(at(17), at(0, days=1)), 0, False),
    ]


@pytest.mark.parametrize(
    "minimum, expected",
    [(1, [window(at(8), at(17))]), (2, [window(at(10), at(12))]), (3, [])],
)
def test_capacity_windows(overridden, minimum, expected):
    assert overridden.GetCapacityWindows(*DAY, minimum) == expected


def test_capacity_windows_default_to_one(overridden):
    assert overridden.GetCapacityWindows(*DAY) == overridden.GetOpenWindows(*DAY)


def test_capacity_windows_check_the_capacity_before_the_range(overridden):
    with pytest.raises(ValueError, match=CAPACITY):
        overridden.GetCapacityWindows(at(10), at(9), 0)


def test_capacity_windows_refuse_none(overridden):
    with pytest.raises(TypeError, match="^argument 'minimumCapacity': "):
        overridden.GetCapacityWindows(*DAY, None)


def test_unavailable_windows(split_day):
    assert split_day.GetUnavailableWindows(*DAY) == [
        window(at(0), at(8)),
        window(at(12), at(13)),
        window(at(17), at(0, days=1)),
    ]
    assert split_day.GetUnavailableWindows(at(9), at(9)) == []
    assert split_day.GetUnavailableWindows(at(18), at(20)) == [window(at(18), at(20))]
    assert split_day.GetUnavailableWindows(at(9), at(11)) == []


def test_windows_are_cut_at_the_range(split_day):
    assert split_day.GetOpenWindows(at(10), at(14)) == [
        window(at(10), at(12)),
        window(at(13), at(14)),
    ]


@pytest.mark.parametrize(
    "method", ["GetOpenWindows", "GetUnavailableWindows", "GetStateWindows", "GetCapacityWindows"]
)
def test_listings_of_empty_and_reversed_ranges(split_day, method):
    assert getattr(split_day, method)(at(9), at(9)) == []
    with pytest.raises(ValueError, match=END_BEFORE_START):
        getattr(split_day, method)(at(10), at(9))


@pytest.mark.parametrize(
    "start, duration, args, expected",
    [
        (at(8, 30), timedelta(hours=4), (), (at(13), at(17))),
        (at(8), timedelta(hours=4), (), (at(8), at(12))),
        (at(9), timedelta(hours=1), (), (at(9), at(10))),
        (at(17), timedelta(0), (), (at(8, days=7), at(8, days=7))),
        (at(9), timedelta(hours=1), (2,), None),
        (at(9), timedelta(hours=5), (), None),
        (at(9), timedelta(hours=1), (1, at(9)), None),
        (at(9), timedelta(hours=1), (1, at(8)), None),
        (at(11), timedelta(hours=1), (1, at(12)), (at(11), at(12))),
    ],
)
def test_find_first_slot(split_day, start, duration, args, expected):
    slot = split_day.FindFirstSlot(start, duration, *args)
    assert slot == (None if expected is None else window(*expected))


def test_find_first_slot_checks_duration_then_capacity(split_day):
    with pytest.raises(ValueError, match="^Duration cannot be negative.$"):
        split_day.FindFirstSlot(at(9), timedelta(microseconds=-1), 0)
    with pytest.raises(ValueError, match=CAPACITY):
        split_day.FindFirstSlot(at(9), timedelta(hours=1), 0)


def test_slot_crossing_a_chunk_end_is_found_whole():
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenWindow(at(12, days=6), at(0, days=60))
    assert calendar.FindFirstSlot(MON, timedelta(days=2)) == window(at(12, days=6), at(12, days=8))


@pytest.fixture
def watchdog():
    """Long slots: a search advancing by a week less the slot length would walk up to 10^14
    chunks, so a hang ends the run with a traceback."""
    faulthandler.dump_traceback_later(60, exit=True)
    yield
    faulthandler.cancel_dump_traceback_later()


@pytest.mark.parametrize(
    "length", [timedelta(days=4), timedelta(days=7), timedelta(days=7) - timedelta(microseconds=1)]
)
def test_long_slot_is_the_earliest(length, watchdog):
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenWindow(at(12, days=3), at(0, days=60))
    assert calendar.FindFirstSlot(MON, length) == window(at(12, days=3), at(12, days=3) + length)


def test_slot_of_a_week_less_a_microsecond_that_fits_nowhere_returns(watchdog):
    calendar = marvek.MarvekCalendar()
    calendar.AddWeekdayOpenRule(time(8), time(17))
    assert calendar.FindFirstSlot(MON, timedelta(days=7) - timedelta(microseconds=1)) is None


def test_composite_listings():
    first = marvek.MarvekCalendar()
    first.AddOpenRule(marvek.DayOfWeek.Monday, time(8), time(17))
    first.SetDefaultCapacity(3)
    second = marvek.MarvekCalendar()
    second.AddOpenRule(marvek.DayOfWeek.Monday, time(12), time(20))
    second.SetDefaultCapacity(2)
    states = first.And(second).GetStateWindows(*DAY)
    assert [(s.Window, s.Capacity) for s in states] == [
        (window(at(0), at(12)), 0),
        (window(at(12), at(17)), 2),
        (window(at(17), at(0, days=1)), 0),
    ]
