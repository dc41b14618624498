"""Time values: conversions at the boundary, TimeWindow, MarvekWeeklyRule and the duration
functions."""

from datetime import date, datetime, time, timedelta, timezone

import pytest
from hypothesis import given
from hypothesis import strategies as st

import marvek
from marvek import DayOfWeek, MarvekCalendar, MarvekWeeklyRule, TimeWindow
from conftest import at

UTC = timezone.utc
ALWAYS_OPEN = MarvekCalendar.Window(datetime(2000, 1, 1), datetime(2100, 1, 1))


class Index:
    """An integer through the index protocol only."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class DuckDuration:
    def __init__(self, days=0, seconds=0, microseconds=0):
        self.days, self.seconds, self.microseconds = days, seconds, microseconds


class MyDatetime(datetime):
    pass


class MyStr(str):
    pass


# (call, exception type, message); each conversion failure names its argument.
CONVERSION_FAILURES = [
    (
        lambda: TimeWindow(datetime(2024, 1, 1, tzinfo=UTC), datetime(2024, 1, 2)),
        TypeError,
        "argument 'start': expected a datetime without tzinfo",
    ),
    (
        lambda: TimeWindow(date(2024, 1, 1), datetime(2024, 1, 2)),
        TypeError,
        "argument 'start': 'date' object cannot be cast as 'datetime'",
    ),
    (
        lambda: TimeWindow(datetime(2024, 1, 1), "2024-01-02"),
        TypeError,
        "argument 'end': 'str' object cannot be cast as 'datetime'",
    ),
    (
        lambda: MarvekWeeklyRule(1, datetime(2024, 1, 1, 8), time(9)),
        TypeError,
        "argument 'start': 'datetime' object cannot be cast as 'time'",
    ),
    (
        lambda: MarvekWeeklyRule(1, time(8), time(9)).ToWindow("2024-01-01"),
        TypeError,
        "argument 'date': 'str' object cannot be cast as 'date'",
    ),
    (
        lambda: MarvekWeeklyRule(1.0, time(8), time(9)),
        TypeError,
        "argument 'day': 'float' object cannot be interpreted as an integer",
    ),
    (
        lambda: MarvekWeeklyRule(-1, time(8), time(9)),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (
        lambda: MarvekWeeklyRule(256, time(8), time(9)),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (
        lambda: MarvekWeeklyRule(2**40, time(8), time(9)),
        OverflowError,
        "Python int too large to convert to C int",
    ),
    (
        lambda: MarvekCalendar().SetDefaultCapacity(2**31),
        OverflowError,
        "Python int too large to convert to C int",
    ),
    (
        lambda: MarvekCalendar().SetDefaultCapacity(-(2**31) - 1),
        OverflowError,
        "Python int too large to convert to C int",
    ),
    (
        lambda: MarvekCalendar().SetDefaultCapacity("3"),
        TypeError,
        "argument 'capacity': 'str' object cannot be interpreted as an integer",
    ),
    (
        lambda: MarvekCalendar().ToJson(indented=1),
        TypeError,
        "argument 'indented': 'int' object cannot be cast as 'bool'",
    ),
    (
        lambda: MarvekCalendar().ToJson(0),
        TypeError,
        "argument 'indented': 'int' object cannot be cast as 'bool'",
    ),
    (
        lambda: MarvekCalendar().ToJson(None),
        TypeError,
        "argument 'indented': 'NoneType' object cannot be cast as 'bool'",
    ),
    (
        lambda: MarvekCalendar().GetEntry(b"id"),
        TypeError,
        "argument 'id': 'bytes' object cannot be cast as 'str'",
    ),
    (
        lambda: TimeWindow(at(0), at(1)).Overlaps((at(0), at(1))),
        TypeError,
        "argument 'other': 'tuple' object cannot be cast as 'TimeWindow'",
    ),
    (
        lambda: marvek.Hours(1.5),
        TypeError,
        "argument 'value': 'float' object cannot be interpreted as an integer",
    ),
]


@pytest.mark.parametrize("call, error, message", CONVERSION_FAILURES)
def test_conversion_failures(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert type(raised.value) is error
    assert str(raised.value) == message


def test_prefixed_type_error_keeps_the_cause():
    class Exploding:
        def __index__(self):
            raise TypeError("inner") from KeyError("cause")

    with pytest.raises(TypeError, match="^argument 'capacity': inner$") as raised:
        MarvekCalendar().SetDefaultCapacity(Exploding())
    assert isinstance(raised.value.__cause__, KeyError)


def test_accepted_forms():
    calendar = MarvekCalendar()
    calendar.AddOpenRule(True, time(8, tzinfo=UTC), time(9))
    calendar.AddBreakRule(Index(6), time(8), time(9))
    calendar.SetDefaultCapacity(Index(2**31 - 1))
    calendar.AddOpenWindow(MyDatetime(2024, 1, 1), datetime(2024, 1, 1, fold=1))
    calendar.AddHoliday(datetime(2024, 2, 28, 15, 30))
    calendar.SetOpenWindow(MyStr("id"), at(0), at(1))
    rule = calendar.OpenRules[0]
    assert (rule.Day, rule.Start, rule.Start.tzinfo) == (1, time(8), None)
    assert calendar.BreakRules[0].Day == 6
    assert calendar.DefaultCapacity == 2**31 - 1
    assert calendar.OpenWindows == [TimeWindow(datetime(2024, 1, 1), datetime(2024, 1, 1))]
    assert type(calendar.OpenWindows[0].Start) is datetime
    assert calendar.ClosedWindows == [TimeWindow(datetime(2024, 2, 28), datetime(2024, 2, 29))]
    assert calendar.GetEntry("id").Id == "id"


def test_numpy_booleans_are_flags():
    numpy = pytest.importorskip("numpy")
    calendar = MarvekCalendar()
    assert calendar.ToJson(numpy.bool_(True)) == calendar.ToJson(True)
    assert calendar.ToJson(numpy.bool_(False)) == calendar.ToJson()


@pytest.mark.parametrize(
    "duration, expected",
    [
        (timedelta(hours=1), datetime(2024, 1, 1, 1)),
        (DuckDuration(seconds=3600), datetime(2024, 1, 1, 1)),
        (DuckDuration(days=1, seconds=-60), datetime(2024, 1, 1, 23, 59)),
        (DuckDuration(seconds=1, microseconds=-1), datetime(2024, 1, 1, 0, 0, 0, 999999)),
        (DuckDuration(microseconds=1_500_000), datetime(2024, 1, 1, 0, 0, 1, 500000)),
        (DuckDuration(days=Index(1)), datetime(2024, 1, 2)),
    ],
)
def test_durations_read_from_timedeltas_and_lookalikes(duration, expected):
    assert ALWAYS_OPEN.AddWorkDuration(datetime(2024, 1, 1), duration) == expected


@pytest.mark.parametrize(
    "duration, error, message",
    [
        (DuckDuration(microseconds=-1), ValueError, "Duration cannot be negative."),
        (DuckDuration(days=1, microseconds=-(2**63)), ValueError, "Duration cannot be negative."),
        (
            DuckDuration(seconds=1.5),
            TypeError,
            "'float' object cannot be interpreted as an integer",
        ),
        (object(), AttributeError, "'object' object has no attribute 'days'"),
        (DuckDuration(days=2**62), OverflowError, None),
        (DuckDuration(days=2**64), OverflowError, None),
    ],
)
def test_duration_lookalike_failures_pass_unchanged(duration, error, message):
    with pytest.raises(error) as raised:
        ALWAYS_OPEN.AddWorkDuration(datetime(2024, 1, 1), duration)
    if message is not None:
        assert str(raised.value) == message


def test_sub_microsecond_values_truncate_on_the_way_out():
    # Only JSON text can carry nanoseconds into the system.
    text = (
        '{"defaultCapacity":1,"openRules":[],"breakRules":[],"openWindows":['
        '{"start":"2024-01-01T00:00:00.000000001","end":"2024-01-01T00:00:00.000000002"},'
        '{"start":"2024-01-01T00:00:00","end":"2024-01-01T00:00:00.0000015"},'
        '{"start":"2024-01-01T00:00:00.000001999","end":"2024-01-01T00:00:01"}],'
        '"closedWindows":[],"capacityWindows":[],"entries":[]}'
    )
    calendar = MarvekCalendar.FromJson(text)
    one_ns, one_and_a_half_us, late_start = calendar.OpenWindows
    assert one_ns.Duration == timedelta(0)
    assert one_ns.Start == one_ns.End == datetime(2024, 1, 1)
    assert one_ns != TimeWindow(datetime(2024, 1, 1), datetime(2024, 1, 1))
    assert one_and_a_half_us.Duration == timedelta(microseconds=1)
    assert late_start.Start == datetime(2024, 1, 1, 0, 0, 0, 1)
    assert (
        repr(one_ns) == "TimeWindow(2024-01-01 00:00:00.000000001, 2024-01-01 00:00:00.000000002)"
    )
    start = datetime(2024, 1, 1)
    assert calendar.GetWorkingTicks(start, start + timedelta(seconds=1)) == 10_000_000 - 10


# TimeWindow


def test_time_window_basics():
    a, b = at(0, 8), at(0, 12)
    window = TimeWindow(a, b)
    assert (window.Start, window.End, window.Duration) == (a, b, timedelta(hours=4))
    assert not window.IsEmpty
    assert window.Contains(a) and not window.Contains(b)
    assert window.Contains(instant=at(0, 11, 59, 59, 999999))
    empty = TimeWindow(a, a)
    assert empty.IsEmpty and empty.Duration == timedelta(0) and not empty.Contains(a)
    with pytest.raises(ValueError, match=r"^End must be greater than or equal to start\.$"):
        TimeWindow(b, a)


@pytest.mark.parametrize(
    "first, second, overlaps, intersection",
    [
        ((8, 12), (12, 16), False, None),
        ((8, 12), (11, 16), True, (11, 12)),
        ((8, 12), (9, 10), True, (9, 10)),
        ((8, 12), (8, 12), True, (8, 12)),
        ((8, 12), (10, 10), True, None),
        ((10, 10), (10, 10), False, None),
        ((8, 12), (13, 14), False, None),
    ],
)
def test_time_window_overlap_and_intersection(first, second, overlaps, intersection):
    one = TimeWindow(at(0, first[0]), at(0, first[1]))
    two = TimeWindow(at(0, second[0]), at(0, second[1]))
    assert one.Overlaps(two) is two.Overlaps(one) is overlaps
    expected = None if intersection is None else TimeWindow(*(at(0, h) for h in intersection))
    assert one.Intersect(two) == two.Intersect(other=one) == expected


instants = st.datetimes(min_value=datetime(2024, 1, 1), max_value=datetime(2024, 1, 3))


@given(instants, instants, instants, instants, instants)
def test_time_window_matches_a_model(a, b, c, d, t):
    (s1, e1), (s2, e2) = sorted((a, b)), sorted((c, d))
    one, two = TimeWindow(s1, e1), TimeWindow(s2, e2)
    assert one.Contains(t) == (s1 <= t < e1)
    assert one.Overlaps(two) == (s1 < e2 and s2 < e1)
    start, end = max(s1, s2), min(e1, e2)
    assert one.Intersect(two) == (TimeWindow(start, end) if start < end else None)
    assert (one == two) == ((s1, e1) == (s2, e2))
    assert (one != two) == ((s1, e1) != (s2, e2))


def test_time_window_comparison():
    a, b, c = at(0, 8), at(0, 9), at(0, 10)
    assert TimeWindow(a, b) == TimeWindow(a, b)
    assert TimeWindow(a, b) != TimeWindow(a, c)
    assert (TimeWindow(a, b) == 5) is False and (TimeWindow(a, b) != 5) is True
    for compare in (
        lambda x, y: x < y,
        lambda x, y: x <= y,
        lambda x, y: x > y,
        lambda x, y: x >= y,
    ):
        with pytest.raises(ValueError, match=r"^TimeWindow only supports equality comparison\.$"):
            compare(TimeWindow(a, b), TimeWindow(a, b))
    with pytest.raises(TypeError):
        hash(TimeWindow(a, b))


@pytest.mark.parametrize(
    "start, end, text",
    [
        (
            datetime(2024, 3, 4, 8),
            datetime(2024, 3, 4, 12, 30, 0, 250000),
            "TimeWindow(2024-03-04 08:00:00, 2024-03-04 12:30:00.250)",
        ),
        (
            datetime(2024, 3, 4, 8, 0, 0, 123456),
            datetime(2024, 3, 4, 8, 0, 0, 500000),
            "TimeWindow(2024-03-04 08:00:00.123456, 2024-03-04 08:00:00.500)",
        ),
        (
            datetime(1, 1, 1),
            datetime(9999, 12, 31, 23, 59, 59, 999999),
            "TimeWindow(0001-01-01 00:00:00, 9999-12-31 23:59:59.999999)",
        ),
    ],
)
def test_time_window_repr(start, end, text):
    assert repr(TimeWindow(start, end)) == text


# MarvekWeeklyRule


@pytest.mark.parametrize(
    "rule, instant, contained",
    [
        ((DayOfWeek.Monday, 8, 17), at(0, 8), True),
        ((DayOfWeek.Monday, 8, 17), at(0, 16, 59, 59, 999999), True),
        ((DayOfWeek.Monday, 8, 17), at(0, 17), False),
        ((DayOfWeek.Monday, 8, 17), at(1, 9), False),
        ((DayOfWeek.Friday, 22, 6), at(4, 23), True),
        ((DayOfWeek.Friday, 22, 6), at(5, 5, 59), True),
        ((DayOfWeek.Friday, 22, 6), at(4, 21, 59), False),
        ((DayOfWeek.Friday, 22, 6), at(5, 6), False),
        ((DayOfWeek.Friday, 22, 6), at(5, 23), False),
        ((DayOfWeek.Saturday, 20, 2), at(6, 1), True),
        ((DayOfWeek.Monday, 18, 0), at(0, 23, 59, 59), True),
        ((DayOfWeek.Monday, 18, 0), at(1, 0), False),
    ],
)
def test_weekly_rule_contains(rule, instant, contained):
    day, start, end = rule
    assert MarvekWeeklyRule(day, time(start), time(end)).Contains(instant) is contained


@pytest.mark.parametrize(
    "rule, on, window",
    [
        ((5, 22, 6), date(2024, 3, 1), (datetime(2024, 3, 1, 22), datetime(2024, 3, 2, 6))),
        ((1, 18, 0), date(2024, 3, 4), (datetime(2024, 3, 4, 18), datetime(2024, 3, 5))),
        ((1, 8, 17), date(2024, 3, 6), (datetime(2024, 3, 6, 8), datetime(2024, 3, 6, 17))),
        ((1, 8, 17), datetime(2024, 3, 6, 23), (datetime(2024, 3, 6, 8), datetime(2024, 3, 6, 17))),
    ],
)
def test_weekly_rule_to_window(rule, on, window):
    day, start, end = rule
    assert MarvekWeeklyRule(day, time(start), time(end)).ToWindow(on) == TimeWindow(*window)


@given(
    st.integers(0, 6),
    st.times(),
    st.times(),
    st.datetimes(min_value=datetime(2024, 1, 1), max_value=datetime(2024, 12, 31)),
)
def test_weekly_rule_contains_matches_a_model(day, start, end, instant):
    if start == end:
        return
    rule = MarvekWeeklyRule(day, start, end)
    weekday = instant.isoweekday() % 7
    moment = instant.time()
    if start < end:
        expected = weekday == day and start <= moment < end
    else:
        expected = (weekday == day and moment >= start) or (
            weekday == (day + 1) % 7 and moment < end
        )
    assert rule.Contains(instant) is expected
    assert rule.ToWindow(instant.date()).Duration > timedelta(0)


def test_weekly_rule_fields_and_identity():
    rule = MarvekWeeklyRule(day=2, start=time(8, 30, 0, 250), end=time(9))
    assert (rule.Day, rule.Start, rule.End) == (2, time(8, 30, 0, 250), time(9))
    assert rule != MarvekWeeklyRule(2, time(8, 30, 0, 250), time(9))


@pytest.mark.parametrize(
    "day, start, end, message",
    [
        (7, time(8), time(9), "Day must be in DayOfWeek range 0..6."),
        (7, time(8), time(8), "Day must be in DayOfWeek range 0..6."),
        (255, time(8), time(9), "Day must be in DayOfWeek range 0..6."),
        (0, time(8), time(8), "Start and end cannot be the same time."),
    ],
)
def test_weekly_rule_refusals(day, start, end, message):
    with pytest.raises(ValueError) as raised:
        MarvekWeeklyRule(day, start, end)
    assert str(raised.value) == message


# Duration functions


@pytest.mark.parametrize(
    "name, value, expected",
    [
        ("Hours", 1, timedelta(hours=1)),
        ("hours", -1, timedelta(hours=-1)),
        ("Minutes", 90, timedelta(minutes=90)),
        ("Seconds", 0, timedelta(0)),
        ("seconds", Index(5), timedelta(seconds=5)),
        ("Hours", 2_562_047_788, timedelta(seconds=2_562_047_788 * 3600)),
        ("Hours", -2_562_047_788, timedelta(seconds=-2_562_047_788 * 3600)),
        ("Minutes", 153_722_867_280, timedelta(seconds=153_722_867_280 * 60)),
        ("Seconds", 9_223_372_036_854, timedelta(seconds=9_223_372_036_854)),
        ("seconds", -9_223_372_036_854, timedelta(seconds=-9_223_372_036_854)),
    ],
)
def test_duration_functions(name, value, expected):
    assert getattr(marvek, name)(value) == expected


@pytest.mark.parametrize(
    "name, value",
    [
        ("Hours", 2_562_047_789),
        ("hours", -2_562_047_789),
        ("Minutes", 153_722_867_281),
        ("Seconds", 9_223_372_036_855),
        ("Seconds", -9_223_372_036_855),
        ("Hours", 2**62),
        ("Minutes", -(2**63)),
        ("seconds", 2**63 - 1),
    ],
)
def test_duration_function_limits(name, value):
    with pytest.raises(OverflowError, match=r"^Duration is outside Python timedelta range\.$"):
        getattr(marvek, name)(value)


def test_duration_function_beyond_64_bits():
    with pytest.raises(OverflowError) as raised:
        marvek.Hours(2**64)
    assert "Python timedelta" not in str(raised.value)
