"""Definitions: a calendar taken apart into plain data and rebuilt by replaying every item
through the validating editing paths."""

import json
from datetime import time

import pytest

from marvek import MarvekCalendar, MarvekDefinition
from conftest import at, calendar_state

COMPOSITE_SERIALIZE = (
    "Composite calendars are query-only and cannot be serialized as one definition. "
    "Serialize the source calendars instead."
)
DAY = "Day must be in DayOfWeek range 0..6."
SAME = "Start and end cannot be the same time."
END = "End must be greater than or equal to start."
NEGATIVE = "Capacity cannot be negative."
EMPTY_ID = "Entry id cannot be empty."

A, B = "2024-03-04T08:00:00", "2024-03-04T12:00:00"
GOOD_RULE = {"day": 1, "start": "09:00:00", "end": "17:00:00"}
GOOD_WINDOW = {"start": A, "end": B}
GOOD_CAPACITY = {"start": A, "end": B, "capacity": 2}
GOOD_ENTRY = {"id": "e", "kind": 2, "start": A, "end": B, "capacity": 2}


def definition_text(**members):
    """Compact JSON of a definition: an empty calendar's members, with some replaced."""
    data = {
        "defaultCapacity": 1,
        "openRules": [],
        "breakRules": [],
        "openWindows": [],
        "closedWindows": [],
        "capacityWindows": [],
        "entries": [],
    }
    data.update(members)
    return json.dumps(data, separators=(",", ":"), ensure_ascii=False)


def test_empty_round_trip():
    calendar = MarvekCalendar().ToDefinition().ToCalendar()
    assert calendar_state(calendar) == calendar_state(MarvekCalendar())


@pytest.mark.parametrize("name", ["office", "night_shift", "plant"])
def test_fixture_round_trips(name, request):
    calendar = request.getfixturevalue(name)
    calendar.AddOpenWindow(at(0), at(1)).AddOpenWindow(at(0), at(1))
    definition = calendar.ToDefinition()
    for rebuilt in (MarvekCalendar.FromDefinition(definition), definition.ToCalendar()):
        assert calendar_state(rebuilt) == calendar_state(calendar)
    assert MarvekCalendar.from_definition(definition=definition) is not calendar


def test_definitions_are_snapshots(plant):
    definition = plant.ToDefinition()
    before = calendar_state(plant)
    plant.Clear()
    first, second = definition.ToCalendar(), definition.ToCalendar()
    assert calendar_state(first) == calendar_state(second) == before
    first.Clear()
    assert calendar_state(definition.ToCalendar()) == before


def test_composites_cannot_become_definitions(office, plant):
    with pytest.raises(RuntimeError) as raised:
        MarvekCalendar.Intersect(office, plant).ToDefinition()
    assert str(raised.value) == COMPOSITE_SERIALIZE
    single = MarvekCalendar.Intersect(office).ToDefinition().ToCalendar()
    assert calendar_state(single) == calendar_state(office)


def test_from_definition_needs_a_definition(office):
    with pytest.raises(TypeError) as raised:
        MarvekCalendar.FromDefinition(42)
    assert (
        str(raised.value)
        == "argument 'definition': 'int' object cannot be cast as 'MarvekDefinition'"
    )
    with pytest.raises(TypeError, match="'MarvekCalendar' object cannot be cast"):
        MarvekCalendar.FromDefinition(office)


def test_definitions_are_opaque():
    with pytest.raises(TypeError):
        MarvekDefinition()
    definition = MarvekCalendar().ToDefinition()
    assert {n for n in dir(definition) if not n.startswith("_")} == {
        "ToCalendar",
        "ToJson",
        "FromJson",
        "to_calendar",
        "to_json",
        "from_json",
    }


def test_repeated_ids_replace_in_place():
    first = {**GOOD_ENTRY, "id": "x", "kind": 0, "capacity": 0}
    other = {**GOOD_ENTRY, "id": "y"}
    second = {"id": "x", "kind": 1, "start": B, "end": B, "capacity": 9}
    calendar = MarvekDefinition.FromJson(
        definition_text(entries=[first, other, second])
    ).ToCalendar()
    assert [(e.Id, e.Kind, e.Capacity) for e in calendar.Entries] == [("x", 1, 9), ("y", 2, 2)]
    assert calendar.Entries[0].Window.IsEmpty


def test_unknown_entry_kinds_are_kept():
    entry = {**GOOD_ENTRY, "kind": 200, "capacity": -3}
    text = definition_text(entries=[entry])
    calendar = MarvekCalendar.FromJson(text)
    assert (calendar.Entries[0].Kind, calendar.Entries[0].Capacity) == (200, -3)
    assert calendar.ToJson() == text


# (members, message): the first failing item in replay order is reported.
REPLAY_FAILURES = [
    ({"defaultCapacity": -1}, NEGATIVE),
    ({"defaultCapacity": -1, "openRules": [{**GOOD_RULE, "day": 7}]}, NEGATIVE),
    ({"openRules": [GOOD_RULE, {**GOOD_RULE, "day": 7}]}, DAY),
    ({"openRules": [{"day": 7, "start": "09:00:00", "end": "09:00:00"}]}, DAY),
    ({"openRules": [{"day": 255, "start": "09:00:00", "end": "10:00:00"}]}, DAY),
    (
        {"openRules": [{**GOOD_RULE, "end": "09:00:00"}], "breakRules": [{**GOOD_RULE, "day": 9}]},
        SAME,
    ),
    ({"breakRules": [{**GOOD_RULE, "day": 9}], "openWindows": [{"start": B, "end": A}]}, DAY),
    ({"breakRules": [{"day": 0, "start": "00:00:00", "end": "00:00:00"}]}, SAME),
    ({"openWindows": [{"start": B, "end": A}], "closedWindows": [{"start": B, "end": A}]}, END),
    ({"closedWindows": [GOOD_WINDOW, {"start": B, "end": A}]}, END),
    ({"capacityWindows": [{"start": B, "end": A, "capacity": -1}]}, NEGATIVE),
    ({"capacityWindows": [{"start": B, "end": A, "capacity": 0}]}, END),
    (
        {
            "capacityWindows": [{**GOOD_CAPACITY, "capacity": -1}],
            "entries": [{**GOOD_ENTRY, "id": ""}],
        },
        NEGATIVE,
    ),
    ({"entries": [{"id": " \t", "kind": 2, "start": B, "end": A, "capacity": -1}]}, EMPTY_ID),
    ({"entries": [{"id": "\u3000", "kind": 0, "start": A, "end": B, "capacity": 0}]}, EMPTY_ID),
    ({"entries": [{"id": "e", "kind": 2, "start": B, "end": A, "capacity": -1}]}, NEGATIVE),
    ({"entries": [{"id": "e", "kind": 0, "start": B, "end": A, "capacity": -1}]}, END),
    ({"entries": [GOOD_ENTRY, {**GOOD_ENTRY, "capacity": -1}]}, NEGATIVE),
]


@pytest.mark.parametrize("members, message", REPLAY_FAILURES)
def test_replay_reports_the_first_failure(members, message):
    text = definition_text(**members)
    definition = MarvekDefinition.FromJson(text)
    for build in (
        definition.ToCalendar,
        lambda: MarvekCalendar.FromDefinition(definition),
        lambda: MarvekCalendar.FromJson(text),
    ):
        with pytest.raises(ValueError) as raised:
            build()
        assert str(raised.value) == message
    assert definition.ToJson() == text


def test_replay_accepts_what_editing_accepts():
    members = {
        "defaultCapacity": 0,
        "openRules": [{"day": 6, "start": "22:00:00", "end": "00:00:00"}],
        "breakRules": [{"day": 0, "start": "09:00:00", "end": "09:00:00.000001"}],
        "openWindows": [{"start": A, "end": A}],
        "capacityWindows": [{**GOOD_CAPACITY, "capacity": 0}],
        "entries": [{**GOOD_ENTRY, "kind": 0, "capacity": -5}],
    }
    calendar = MarvekCalendar.FromJson(definition_text(**members))
    assert calendar.DefaultCapacity == 0
    assert (calendar.OpenRules[0].Start, calendar.OpenRules[0].End) == (time(22), time(0))
    assert calendar.BreakRules[0].End == time(9, 0, 0, 1)
    assert calendar.OpenWindows[0].IsEmpty
    assert calendar.Entries[0].Capacity == -5
