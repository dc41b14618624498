"""MarvekPointQuery and MarvekRangeQuery: handles bound to an instant or a range, answering from
their own copy of the calendar."""

from datetime import time, timedelta

import pytest

import marvek
from moments import MON, at

END_BEFORE_START = "^End must be greater than or equal to start.$"
CAPACITY = "^Required capacity must be positive.$"


@pytest.fixture
def calendar():
    """Open weekdays 08:00-17:00 with a break 12:00-13:00, capacity 2."""
    calendar = marvek.MarvekCalendar()
    calendar.AddWeekdayOpenRule(time(8), time(17))
    calendar.AddWeekdayBreakRule(time(12), time(13))
    calendar.SetDefaultCapacity(2)
    return calendar


def test_handles_cannot_be_created_from_python():
    for cls in (marvek.MarvekPointQuery, marvek.MarvekRangeQuery):
        with pytest.raises(TypeError):
            cls()


def test_point_handle_keeps_its_copy(calendar):
    handle = calendar.At(at(10))
    calendar.AddHoliday(MON.date())
    assert handle.CanWork() is True
    assert calendar.CanWork(at(10)) is False


def test_range_handle_keeps_its_copy(calendar):
    handle = calendar.Between(at(0), at(0, days=1))
    calendar.ClearOpenRules()
    assert handle.GetWorkingDuration() == timedelta(hours=8)


@pytest.mark.parametrize("instant", [at(10), at(12, 30), at(17), at(8, days=5)])
def test_point_handle_answers_as_the_calendar(calendar, instant):
    handle = calendar.At(instant)
    hour = timedelta(hours=1)
    assert handle.GetCapacity() == calendar.GetCapacityAt(instant)
    assert handle.CanWork() == calendar.CanWork(instant)
    assert handle.HasCapacity(2) == calendar.HasCapacity(instant, 2)
    assert handle.GetWindows() == calendar.GetWindowsAt(instant)
    assert handle.GetWindows(hour) == calendar.GetWindowsAt(instant, hour)
    for name in (
        "GetCurrentOpenWindow",
        "GetCurrentUnavailableWindow",
        "GetNextTransitionTime",
        "GetPreviousTransitionTime",
        "GetNearestTransitionTime",
    ):
        assert getattr(handle, name)() == getattr(calendar, name)(instant)
        assert getattr(handle, name)(hour) == getattr(calendar, name)(instant, hour)
    assert handle.GetNextOpenTime() == calendar.GetNextOpenTime(instant)
    assert handle.GetNextOpenTime(None) == handle.GetNextOpenTime()
    assert handle.AddWorkDuration(hour * 5) == calendar.AddWorkDuration(instant, hour * 5)
    trace = handle.TraceWorkDuration(hour * 5, at(0, days=14))
    assert trace.Result == calendar.AddWorkDuration(instant, hour * 5, at(0, days=14))
    assert handle.Analyze().Matches == calendar.Analyze(instant).Matches


def test_point_handle_checks(calendar):
    handle = calendar.At(at(10))
    with pytest.raises(ValueError, match=CAPACITY):
        handle.HasCapacity(0)
    with pytest.raises(TypeError, match="^argument 'minimumCapacity': "):
        handle.HasCapacity(None)
    with pytest.raises(ValueError, match="^Search radius must be positive.$"):
        handle.Analyze(timedelta(0))


def test_point_handle_converts_search_until_before_the_duration(calendar):
    handle = calendar.At(at(10))
    for method in (handle.AddWorkDuration, handle.TraceWorkDuration):
        with pytest.raises(TypeError, match="^argument 'searchUntil': "):
            method("not a duration", "not an instant")
        with pytest.raises(AttributeError):
            method("not a duration", at(11))


@pytest.mark.parametrize(
    "start, end",
    [(at(0), at(0, days=1)), (at(9), at(15)), (at(20), at(20)), (at(6), at(9, days=3))],
)
def test_range_handle_answers_as_the_calendar(calendar, start, end):
    handle = calendar.Between(start, end)
    assert handle.GetOpenWindows() == calendar.GetOpenWindows(start, end)
    assert handle.GetUnavailableWindows() == calendar.GetUnavailableWindows(start, end)
    assert handle.GetStateWindows() == calendar.GetStateWindows(start, end)
    assert handle.Analyze().Segments == calendar.Analyze(start, end).Segments
    assert handle.GetWorkingDuration() == calendar.GetWorkingDuration(start, end)
    assert handle.GetWorkingTicks() == calendar.GetWorkingTicks(start, end)
    assert handle.GetCapacityWindows() == calendar.GetCapacityWindows(start, end)
    assert handle.GetCapacityWindows(2) == calendar.GetCapacityWindows(start, end, 2)
    window = marvek.TimeWindow(start, end)
    assert handle.CanWork() == calendar.CanWork(window)
    assert handle.HasCapacity(2) == calendar.HasCapacity(window, 2)
    hour = timedelta(hours=1)
    assert handle.FindFirstSlot(hour) == calendar.FindFirstSlot(start, hour, 1, end)
    assert handle.FindFirstSlot(hour, 2) == calendar.FindFirstSlot(start, hour, 2, end)


def test_reversed_range_handle(calendar):
    handle = calendar.Between(at(0, days=1), at(0))
    for method in (handle.CanWork, handle.GetStateWindows, handle.GetOpenWindows, handle.Analyze):
        with pytest.raises(ValueError, match=END_BEFORE_START):
            method()
    with pytest.raises(ValueError, match=END_BEFORE_START):
        handle.HasCapacity(1)
    with pytest.raises(ValueError, match=CAPACITY):
        handle.HasCapacity(0)
    assert handle.FindFirstSlot(timedelta(hours=1)) is None


def test_empty_range_handle(calendar):
    handle = calendar.Between(at(20), at(20))
    assert handle.CanWork() is True
    assert handle.HasCapacity(1) is True
    assert handle.GetOpenWindows() == []
    assert handle.GetWorkingTicks() == 0


def test_range_handle_slot_checks(calendar):
    handle = calendar.Between(at(0), at(0, days=1))
    with pytest.raises(ValueError, match="^Duration cannot be negative.$"):
        handle.FindFirstSlot(timedelta(microseconds=-1), 0)
    with pytest.raises(TypeError, match="^argument 'minimumCapacity': "):
        handle.FindFirstSlot("not a duration", None)
    with pytest.raises(TypeError, match="^argument 'minimumCapacity': "):
        handle.GetCapacityWindows(None)


def test_handles_of_a_composite(calendar):
    other = marvek.MarvekCalendar.Weekdays(time(10), time(20))
    both = calendar.And(other)
    assert both.At(at(9)).GetCapacity() == 0
    assert both.At(at(10)).GetCapacity() == 1
    assert both.Between(at(0), at(0, days=1)).GetStateWindows() == both.GetStateWindows(
        at(0), at(0, days=1)
    )


@pytest.mark.parametrize("call", [lambda c: c.At(MON.date()), lambda c: c.Between(MON, 5)])
def test_handle_creation_failures_name_the_argument(calendar, call):
    with pytest.raises(TypeError, match="^argument '(start|end)': "):
        call(calendar)
