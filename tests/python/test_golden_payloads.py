"""Stored payloads keep loading: the version-1 bytes of every value class, held as data."""

import pytest

import marvek
from golden_payloads import GOLDEN_PAYLOADS
from test_pickling import NAMES, make_instances, payload_of, view_of

# The kind byte (the second) of each value class; stored payloads depend on these numbers.
KINDS = {
    "TimeWindow": 0,
    "MarvekWeeklyRule": 1,
    "MarvekCapacityWindow": 2,
    "MarvekEntry": 3,
    "MarvekCalendar": 4,
    "MarvekDefinition": 5,
    "MarvekPointQuery": 6,
    "MarvekRangeQuery": 7,
    "MarvekTimeline": 8,
    "MarvekTimelineBatch": 9,
    "MarvekInstantAnalysis": 10,
    "MarvekTimelineAnalysis": 11,
    "MarvekStateWindow": 12,
    "MarvekWindowMatch": 13,
    "WorkingTimeTrace": 14,
    "WorkingTimeTraceStep": 15,
}


@pytest.fixture
def instances(office):
    return make_instances(office)


def test_every_instance_has_a_golden_payload():
    assert set(GOLDEN_PAYLOADS) == set(NAMES)


@pytest.mark.parametrize("name", NAMES)
def test_golden_payloads_read_back_as_the_values_they_were_made_from(instances, name):
    golden = GOLDEN_PAYLOADS[name]
    original = instances[name]
    restored = marvek._restore(golden)
    assert type(restored) is type(original)
    assert golden[:2] == bytes([1, KINDS[type(original).__name__]])
    assert view_of(name, restored) == view_of(name, original)
    assert payload_of(restored) == golden
    assert payload_of(original) == golden
