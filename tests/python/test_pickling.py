"""Pickling and copies of every value class: same answers, no shared state, damage refused."""

import copy
import pickle
from datetime import date, datetime, time, timedelta

import pytest
from hypothesis import given, settings

import marvek
from conftest import at, calendar_state
from strategies import SPAN_END, SPAN_START, calendars

PROTOCOLS = range(2, pickle.HIGHEST_PROTOCOL + 1)
COPIES = [
    *(pytest.param(lambda value, p=p: pickle.loads(pickle.dumps(value, p)), id=f"pickle{p}")
      for p in PROTOCOLS),
    pytest.param(copy.copy, id="copy"),
    pytest.param(copy.deepcopy, id="deepcopy"),
]

# A calendar read from JSON carries nanoseconds and instants far outside datetime's years.
FAR_JSON = (
    '{"defaultCapacity":3,"openRules":[{"day":1,"start":"08:00:00.000000001","end":"17:00"}],'
    '"breakRules":[],"openWindows":[{"start":"-262143-01-01T00:00:00",'
    '"end":"+262142-12-31T23:59:59.999999999"}],"closedWindows":[],"capacityWindows":[],'
    '"entries":[{"id":"far","kind":7,"start":"2024-03-04T00:00:00.5",'
    '"end":"2024-03-05T00:00:00","capacity":-4}]}'
)


def outcome(call):
    """The answer, or the message of the error raised instead."""
    try:
        return call()
    except ValueError as error:
        return str(error)


def analysis_view(a):
    return (a.Instant, a.Capacity, a.CurrentWindow, a.PreviousTransition, a.NextTransition,
            a.Matches, a.CanWork)


def timeline_view(t):
    w = t.Window
    return (w, t.GetStateWindows(w.Start, w.End),
            outcome(lambda: analysis_view(t.Analyze(at(0, 10), True))))


# What each class answers, as plain comparable values.
VIEWS = {
    "TimeWindow": lambda w: (w, w.Start, w.End, w.Duration),
    "MarvekWeeklyRule": lambda r: (r.Day, r.Start, r.End, r.Contains(at(0, 9))),
    "MarvekCapacityWindow": lambda c: (c.Window, c.Capacity),
    "MarvekEntry": lambda e: (e.Id, e.Kind, e.Window, e.Capacity),
    "MarvekCalendar": lambda c: (
        calendar_state(c),
        c.GetStateWindows(at(0), at(7)),
        c.AddWorkDuration(at(0, 10), timedelta(hours=30)),
    ),
    "MarvekDefinition": lambda d: d.ToJson(),
    "MarvekPointQuery": lambda q: (q.GetCapacity(), q.GetWindows(), q.GetNextTransitionTime()),
    "MarvekRangeQuery": lambda q: (outcome(q.GetStateWindows), outcome(q.GetWorkingDuration)),
    "MarvekTimeline": timeline_view,
    "MarvekTimelineBatch": lambda b: (b.Count, b.GetCapacitiesAt(at(0, 10)),
                                      [analysis_view(a) for a in b.Analyze(at(0, 10), True)]),
    "MarvekInstantAnalysis": analysis_view,
    "MarvekTimelineAnalysis": lambda a: (a.Window, a.Segments, a.WorkingDuration),
    "MarvekStateWindow": lambda s: (s, s.Window, s.Capacity, s.CanWork),
    "MarvekWindowMatch": lambda m: (m, m.Kind, m.Window, m.Capacity),
    "WorkingTimeTrace": lambda t: (t.Start, t.RequestedDuration, t.Result,
                                   [(s.Window, s.Duration) for s in t.Steps], t.ConsumedTicks),
    "WorkingTimeTraceStep": lambda s: (s.Window, s.Duration),
}


def make_instances(office):
    timeline = office.Compile(at(0), at(7))
    other = marvek.MarvekCalendar.Weekdays(time(9), time(18)).AddCapacityOverride(at(1), at(2), 5)
    nested = office.And(other).And(marvek.MarvekCalendar.Intersect(other, office, other))
    trace = office.TraceWorkDuration(at(0, 10), timedelta(hours=10))
    office.SetCapacityWindow("extra", at(2, 6), at(2, 9), 4)
    return {
        "TimeWindow": marvek.TimeWindow(at(0), at(1, 0, 0, 0, 7)),
        "MarvekWeeklyRule": marvek.MarvekWeeklyRule(0, time(22), time(6)),
        "MarvekCapacityWindow": other.CapacityOverrides[0],
        "MarvekEntry": office.GetEntry("extra"),
        "MarvekCalendar": office,
        "composite": nested,
        "far": marvek.MarvekCalendar.FromJson(FAR_JSON),
        "MarvekDefinition": marvek.MarvekDefinition.FromJson(
            FAR_JSON.replace('"day":1', '"day":9')),
        "MarvekPointQuery": nested.At(at(1, 10)),
        "MarvekRangeQuery": office.Between(at(0, 6), at(2)),
        "reversed range": office.Between(at(2), at(1)),
        "MarvekTimeline": timeline,
        "empty timeline": office.Compile(at(3), at(3)),
        "composite timeline": nested.Compile(at(0), at(7)),
        "MarvekTimelineBatch": marvek.MarvekTimelineBatch([timeline, nested.Compile(at(0), at(2)),
                                                           timeline]),
        "MarvekInstantAnalysis": office.Analyze(at(0, 10)),
        "MarvekTimelineAnalysis": timeline.Analyze(at(0, 10), at(1, 15)),
        "MarvekStateWindow": office.GetStateWindows(at(0), at(1))[1],
        "MarvekWindowMatch": office.GetWindowsAt(at(2, 7))[-1],
        "WorkingTimeTrace": trace,
        "WorkingTimeTraceStep": trace.Steps[1],
    }


def view_of(name, value):
    kind = type(value).__name__
    if name == "far":
        return (value.ToJson(), value.GetCapacityAt(at(0, 8)), value.GetWorkingDuration(at(0), at(1)))
    return VIEWS[kind](value)


@pytest.fixture
def instances(office):
    return make_instances(office)


NAMES = [*VIEWS, "composite", "far", "empty timeline", "composite timeline",
         "reversed range"]


@pytest.mark.parametrize("name", NAMES)
@pytest.mark.parametrize("duplicate", COPIES)
def test_copies_answer_as_the_original(instances, name, duplicate):
    original = instances[name]
    twin = duplicate(original)
    assert type(twin) is type(original)
    assert view_of(name, twin) == view_of(name, original)


def test_every_value_class_is_covered(instances):
    constants = {"DayOfWeek", "MarvekEntryKind", "MarvekWindowKind"}
    assert {type(v).__name__ for v in instances.values()} == set(marvek.__all__[1:20]) - constants


@pytest.mark.parametrize("duplicate", COPIES)
def test_copies_of_a_calendar_are_independent(office, duplicate):
    twin = duplicate(office)
    before = calendar_state(office)
    twin.AddHoliday(date(2024, 3, 5)).SetOpenWindow("x", at(5), at(6))
    assert calendar_state(office) == before
    office.ClearOpenRules()
    assert twin.OpenRules and twin.CanWork(at(0, 9)) and not office.CanWork(at(0, 9))


def test_copies_of_handles_and_timelines_never_see_edits(office):
    timeline = office.Compile(at(0), at(7))
    handle = office.At(at(1, 9))
    copies = [pickle.loads(pickle.dumps(x)) for x in (timeline, handle)]
    office.AddHoliday(date(2024, 3, 5))
    assert copies[0].GetCapacityAt(at(1, 9)) == 2 and copies[1].CanWork()


def test_restore_function_stays_private(office):
    restore, (payload,) = office.__reduce__()
    assert restore is marvek._restore and "_restore" not in marvek.__all__
    assert isinstance(payload, bytes) and len(payload) < 120
    assert calendar_state(restore(payload)) == calendar_state(office)


@settings(max_examples=40, deadline=None)
@given(calendars())
def test_generated_calendars_and_timelines_survive_pickling(calendar):
    twin = pickle.loads(pickle.dumps(calendar))
    assert calendar_state(twin) == calendar_state(calendar)
    timeline = calendar.Compile(SPAN_START, SPAN_END)
    restored = pickle.loads(pickle.dumps(timeline))
    assert restored.GetStateWindows(SPAN_START, SPAN_END) == calendar.GetStateWindows(
        SPAN_START, SPAN_END
    )


def payload_of(value):
    return value.__reduce__()[1][0]


def test_every_damaged_byte_is_refused_or_read(office):
    """Flipping any single byte either still reads (a different valid value) or is refused."""
    payload = payload_of(office.Compile(at(0), at(2)))
    for i in range(len(payload)):
        for flip in (0x01, 0x80, 0xFF):
            damaged = bytearray(payload)
            damaged[i] ^= flip
            try:
                marvek._restore(bytes(damaged))
            except ValueError as error:
                assert str(error).startswith("Payload ")


@pytest.mark.parametrize(
    "damage, message",
    [
        (lambda p: p[:-1], r"Payload is damaged at byte \d+\."),
        (lambda p: p + b"\x00", r"Payload is damaged at byte \d+\."),
        (lambda p: b"", r"Payload is damaged at byte 0\."),
        (lambda p: p[:1], r"Payload is damaged at byte 1\."),
        (lambda p: bytes([p[0], 99]) + p[2:], r"Payload is damaged at byte 1\."),
        (lambda p: bytes([7]) + p[1:], r"Payload format version 7 is not supported\."),
    ],
)
def test_damaged_payloads_are_refused(office, damage, message):
    payload = payload_of(office.Compile(at(0), at(2)))
    with pytest.raises(ValueError, match=message):
        marvek._restore(damage(payload))


# The segments of a timeline over Monday 00:00-12:00 of the office: steps of 8 h (capacity 0)
# and 4 h (capacity 2), each as zigzag seconds, nanoseconds and zigzag capacity.
SEGMENT_TAIL = bytes([0x02, 0x80, 0xC2, 0x03, 0x00, 0x00, 0x80, 0xE1, 0x01, 0x00, 0x04])


@pytest.mark.parametrize(
    "tail",
    [
        pytest.param(bytes([0x02, 0x82, 0xC2, 0x03, 0x00, 0x00, 0x80, 0xE1, 0x01, 0x00, 0x04]),
                     id="ends-past-window"),
        pytest.param(bytes([0x02, 0x80, 0xC2, 0x03, 0x00, 0x00, 0xFE, 0xE0, 0x01, 0x00, 0x04]),
                     id="ends-short"),
        pytest.param(bytes([0x02, 0x80, 0xC2, 0x03, 0x00, 0x00, 0x80, 0xE1, 0x01, 0x00, 0x00]),
                     id="same-capacity"),
        pytest.param(bytes([0x02, 0x80, 0xC2, 0x03, 0x00, 0x01, 0x80, 0xE1, 0x01, 0x00, 0x04]),
                     id="negative-capacity"),
        pytest.param(bytes([0x03, 0x00, 0x00, 0x00, 0x80, 0xC2, 0x03, 0x00, 0x02, 0x80, 0xE1,
                            0x01, 0x00, 0x04]), id="empty-segment"),
        pytest.param(bytes([0x01, 0x80, 0xC2, 0x03, 0x00, 0x00]), id="gap-at-end"),
        pytest.param(bytes([0x00]), id="no-segments"),
    ],
)
def test_timelines_with_broken_segments_are_refused(office, tail):
    payload = payload_of(office.Compile(at(0), at(0, 12)))
    assert payload.endswith(SEGMENT_TAIL)
    assert marvek._restore(payload).GetCapacitiesAt([at(0, 7), at(0, 8)]) == [0, 2]
    with pytest.raises(ValueError, match=r"Payload is damaged at byte \d+\."):
        marvek._restore(payload[: -len(SEGMENT_TAIL)] + tail)


def test_restore_wants_bytes():
    with pytest.raises(TypeError, match="argument 'payload': 'str' object cannot be cast as 'bytes'"):
        marvek._restore("payload")
