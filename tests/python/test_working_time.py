"""Working-time arithmetic: next open time, adding and tracing working time, working durations."""

from datetime import time, timedelta

import pytest

import marvek
from moments import MON, at

NOT_FOUND = "^The requested working duration was not found inside the search range.$"


def hours(value):
    return timedelta(hours=value)


@pytest.fixture
def split_day():
    """Open every weekday 08:00-12:00 and 13:00-17:00."""
    calendar = marvek.MarvekCalendar()
    calendar.AddWeekdayOpenRule(time(8), time(12))
    calendar.AddWeekdayOpenRule(time(13), time(17))
    return calendar


@pytest.fixture
def around_the_clock():
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenWindow(at(0, days=-30), at(0, days=60))
    return calendar


@pytest.mark.parametrize(
    "start, until, expected",
    [
        (at(9), None, at(9)),
        (at(8), None, at(8)),
        (at(12), None, at(13)),
        (at(17), None, at(8, days=1)),
        (at(18), at(8, days=1), None),
        (at(18), at(8, 1, days=1), at(8, days=1)),
        (at(9), at(9), None),
        (at(9), at(8), None),
    ],
)
def test_next_open_time(split_day, start, until, expected):
    assert split_day.GetNextOpenTime(start, until) == expected


def test_next_open_time_none_without_open_time():
    assert marvek.MarvekCalendar().GetNextOpenTime(MON, at(0, days=30)) is None


@pytest.mark.parametrize(
    "start, duration, until, expected",
    [
        (at(8), hours(4), None, at(12)),
        (at(8), hours(4) + timedelta(minutes=1), None, at(13, 1)),
        (at(8), hours(8), None, at(17)),
        (at(18), hours(1), None, at(9, days=1)),
        (at(8), hours(5), at(14), at(14)),
        (at(20), timedelta(0), at(0), at(20)),
    ],
)
def test_add_work_duration(split_day, start, duration, until, expected):
    assert split_day.AddWorkDuration(start, duration, until) == expected


@pytest.mark.parametrize("until", [at(9), at(13, 59)])
def test_add_work_duration_fails_outside_the_search_range(split_day, until):
    with pytest.raises(RuntimeError, match=NOT_FOUND):
        split_day.AddWorkDuration(at(9), hours(5), until)


def test_add_work_duration_on_a_closed_calendar():
    calendar = marvek.MarvekCalendar()
    assert calendar.AddWorkDuration(MON, timedelta(0)) == MON
    with pytest.raises(RuntimeError, match=NOT_FOUND):
        calendar.AddWorkDuration(MON, timedelta(minutes=1), at(0, days=30))


@pytest.mark.parametrize("method", ["AddWorkDuration", "TraceWorkDuration"])
def test_negative_duration_is_refused_first(split_day, method):
    with pytest.raises(ValueError, match="^Duration cannot be negative.$"):
        getattr(split_day, method)(at(9), timedelta(microseconds=-1), at(0))


def test_duration_failure_carries_no_argument_name(split_day):
    with pytest.raises(AttributeError):
        split_day.AddWorkDuration(at(9), 5)
    with pytest.raises(TypeError, match="^argument 'searchUntil': "):
        split_day.AddWorkDuration(at(9), hours(1), 5)


def test_capacity_does_not_weight_working_time(split_day):
    heavy = marvek.MarvekCalendar()
    heavy.AddWeekdayOpenRule(time(8), time(12))
    heavy.AddWeekdayOpenRule(time(13), time(17))
    heavy.SetDefaultCapacity(3)
    assert heavy.AddWorkDuration(at(9), hours(6)) == split_day.AddWorkDuration(at(9), hours(6))
    assert heavy.GetWorkingDuration(MON, at(0, days=7)) == hours(40)


def steps(trace):
    return [(s.Window.Start, s.Window.End, s.Duration) for s in trace.Steps]


def test_trace_across_chunk_boundary(around_the_clock):
    trace = around_the_clock.TraceWorkDuration(MON, timedelta(days=10))
    assert steps(trace) == [
        (MON, at(0, days=7), timedelta(days=7)),
        (at(0, days=7), at(0, days=10), timedelta(days=3)),
    ]
    assert trace.Result == at(0, days=10)
    assert trace.ConsumedTicks == trace.RequestedTicks == 10 * 86400 * 10**7


def test_trace_merges_capacities_into_one_step():
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenRule(marvek.DayOfWeek.Monday, time(8), time(17))
    calendar.AddCapacityOverride(at(10), at(12), 2)
    assert steps(calendar.TraceWorkDuration(at(8), hours(5))) == [(at(8), at(13), hours(5))]


def test_trace_of_zero(split_day):
    trace = split_day.TraceWorkDuration(at(20), timedelta(0))
    assert (trace.Steps, trace.RequestedDuration, trace.Start, trace.Result) == (
        [],
        timedelta(0),
        at(20),
        at(20),
    )
    assert trace.RequestedTicks == trace.ConsumedTicks == 0


def test_trace_matches_add(split_day):
    trace = split_day.TraceWorkDuration(at(10), hours(11), at(0, days=5))
    assert trace.Result == split_day.AddWorkDuration(at(10), hours(11), at(0, days=5))
    assert steps(trace) == [
        (at(10), at(12), hours(2)),
        (at(13), at(17), hours(4)),
        (at(8, days=1), at(12, days=1), hours(4)),
        (at(13, days=1), at(14, days=1), hours(1)),
    ]


@pytest.mark.parametrize(
    "start, end, duration",
    [
        (MON, at(0, days=1), hours(8)),
        (at(9), at(9), timedelta(0)),
        (at(11), at(14), hours(2)),
        (MON, at(0, days=7), hours(40)),
    ],
)
def test_working_duration_and_ticks(split_day, start, end, duration):
    assert split_day.GetWorkingDuration(start, end) == duration
    assert split_day.GetWorkingTicks(start, end) == duration // timedelta(microseconds=1) * 10


@pytest.mark.parametrize("method", ["GetWorkingDuration", "GetWorkingTicks"])
def test_working_duration_of_a_reversed_range(split_day, method):
    with pytest.raises(ValueError, match="^End must be greater than or equal to start.$"):
        getattr(split_day, method)(at(10), at(9))


def test_one_hour_is_36_billion_ticks(split_day):
    assert split_day.GetWorkingTicks(at(8), at(9)) == 36_000_000_000


def test_composite_working_time():
    first = marvek.MarvekCalendar.Weekdays(time(8), time(17))
    second = marvek.MarvekCalendar.Weekdays(time(12), time(20))
    both = marvek.MarvekCalendar.Intersect(first, second)
    assert both.GetNextOpenTime(at(9)) == at(12)
    assert both.AddWorkDuration(at(9), hours(6)) == at(13, days=1)
