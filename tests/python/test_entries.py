"""Identified entries: set, replace, read, remove and clear by text id."""

import pytest

from marvek import MarvekCalendar, MarvekEntryKind, TimeWindow
from conftest import at, calendar_state

T1, T2, T3, T4 = at(0, 8), at(0, 12), at(1, 8), at(1, 12)
EMPTY_ID = "Entry id cannot be empty."
COMPOSITE_EDIT = (
    "Composite calendars are query-only. Add rules to source calendars before composing."
)

BLANK_IDS = ["", " ", "   ", "\t", "\n\r\x0b\x0c", "\u00a0", "\u2003\u2009", "\u3000", "\u2028 "]


def entry_tuple(entry):
    return (entry.Id, entry.Kind, entry.Window, entry.Capacity)


def test_each_setter_stores_its_kind():
    calendar = MarvekCalendar()
    calendar.SetOpenWindow("o", T1, T2).SetClosedWindow("c", T2, T3)
    calendar.SetCapacityWindow(id="k", start=T3, end=T4, capacity=5)
    assert [entry_tuple(e) for e in calendar.Entries] == [
        ("o", MarvekEntryKind.Open, TimeWindow(T1, T2), 0),
        ("c", MarvekEntryKind.Closed, TimeWindow(T2, T3), 0),
        ("k", MarvekEntryKind.Capacity, TimeWindow(T3, T4), 5),
    ]
    assert [MarvekEntryKind.OPEN, MarvekEntryKind.CLOSED, MarvekEntryKind.CAPACITY] == [0, 1, 2]
    assert calendar.GetEntry("o").Kind == MarvekEntryKind.Open


def test_replacement_keeps_the_first_position():
    calendar = MarvekCalendar().SetOpenWindow("a", T1, T2).SetOpenWindow("b", T1, T2)
    calendar.SetCapacityWindow("a", T3, T4, 5)
    assert [entry_tuple(e) for e in calendar.Entries] == [
        ("a", MarvekEntryKind.Capacity, TimeWindow(T3, T4), 5),
        ("b", MarvekEntryKind.Open, TimeWindow(T1, T2), 0),
    ]
    calendar.SetClosedWindow("a", T1, T1)
    assert entry_tuple(calendar.Entries[0]) == ("a", MarvekEntryKind.Closed, TimeWindow(T1, T1), 0)


def test_removal_closes_the_gap():
    calendar = MarvekCalendar()
    for name in "xyz":
        calendar.SetOpenWindow(name, T1, T2)
    assert calendar.RemoveEntry("y") is True
    assert [e.Id for e in calendar.Entries] == ["x", "z"]
    calendar.SetOpenWindow("x", T3, T4).SetOpenWindow("y", T1, T2)
    assert [e.Id for e in calendar.Entries] == ["x", "z", "y"]
    assert calendar.RemoveEntry("y") is True
    assert calendar.RemoveEntry("y") is False
    assert calendar.RemoveEntry("never") is False
    assert calendar.GetEntry("never") is None
    assert calendar.ClearEntries() is calendar and calendar.Entries == []


def test_ids_compare_byte_for_byte():
    calendar = MarvekCalendar()
    for name in ("a", "A", " a", "a ", "é", "e\u0301"):
        calendar.SetOpenWindow(name, T1, T2)
    assert [e.Id for e in calendar.Entries] == ["a", "A", " a", "a ", "é", "e\u0301"]
    assert calendar.GetEntry(" a").Id == " a"
    assert calendar.RemoveEntry("A") and calendar.GetEntry("a").Id == "a"


def test_surrounding_white_space_is_kept():
    calendar = MarvekCalendar().SetOpenWindow(" a ", T1, T2).SetOpenWindow("\u3000b", T1, T2)
    assert calendar.GetEntry("a") is None
    assert calendar.GetEntry(" a ").Id == " a "
    assert calendar.GetEntry("\u3000b").Id == "\u3000b"
    # A zero-width space is not white space.
    assert calendar.SetOpenWindow("\u200b", T1, T2).GetEntry("\u200b").Id == "\u200b"


@pytest.mark.parametrize("blank", BLANK_IDS)
@pytest.mark.parametrize(
    "call",
    [
        lambda c, i: c.SetOpenWindow(i, T1, T2),
        lambda c, i: c.SetClosedWindow(i, T1, T2),
        lambda c, i: c.SetCapacityWindow(i, T2, T1, -1),
        lambda c, i: c.GetEntry(i),
        lambda c, i: c.RemoveEntry(i),
    ],
)
def test_blank_ids_are_refused(blank, call, plant):
    before = calendar_state(plant)
    with pytest.raises(ValueError) as raised:
        call(plant, blank)
    assert str(raised.value) == EMPTY_ID
    assert calendar_state(plant) == before


@pytest.mark.parametrize(
    "call, error, message",
    [
        (
            lambda c: c.SetCapacityWindow("a", T2, T1, -1),
            ValueError,
            "Capacity cannot be negative.",
        ),
        (
            lambda c: c.SetCapacityWindow("a", T2, T1, 0),
            ValueError,
            "End must be greater than or equal to start.",
        ),
        (
            lambda c: c.SetOpenWindow("a", T2, T1),
            ValueError,
            "End must be greater than or equal to start.",
        ),
        (
            lambda c: c.SetClosedWindow("staffing", T2, T1),
            ValueError,
            "End must be greater than or equal to start.",
        ),
        (
            lambda c: c.SetCapacityWindow("staffing", T1, T2, -5),
            ValueError,
            "Capacity cannot be negative.",
        ),
        (
            lambda c: c.SetOpenWindow(None, T2, T1),
            TypeError,
            "argument 'id': 'NoneType' object cannot be cast as 'str'",
        ),
        (
            lambda c: c.SetCapacityWindow("", T1, T2, 1.0),
            TypeError,
            "argument 'capacity': 'float' object cannot be interpreted as an integer",
        ),
        (
            lambda c: c.GetEntry(1),
            TypeError,
            "argument 'id': 'int' object cannot be cast as 'str'",
        ),
    ],
)
def test_check_order_and_atomicity(call, error, message, plant):
    before = calendar_state(plant)
    with pytest.raises(error) as raised:
        call(plant)
    assert str(raised.value) == message
    assert calendar_state(plant) == before


def test_empty_entry_windows_are_stored():
    calendar = MarvekCalendar().SetOpenWindow("o", T1, T1)
    entry = calendar.GetEntry("o")
    assert entry.Window.IsEmpty and entry.Capacity == 0
    assert (entry.id, entry.kind, entry.window, entry.capacity) == entry_tuple(entry)


def test_entry_snapshots_are_independent(plant):
    snapshot = plant.GetEntry("staffing")
    plant.SetOpenWindow("staffing", T1, T2)
    assert entry_tuple(snapshot) == ("staffing", 2, TimeWindow(at(0, 14), at(0, 22)), 2)
    plant.RemoveEntry("staffing")
    assert snapshot.Id == "staffing" and snapshot.Capacity == 2
    assert plant.GetEntry("staffing") is None


def test_entries_on_a_composite(office, plant):
    composite = office.And(plant)
    assert composite.GetEntry("maintenance") is None
    assert composite.Entries == []
    for call in (
        lambda: composite.SetOpenWindow("x", T1, T2),
        lambda: composite.SetClosedWindow("", T2, T1),
        lambda: composite.SetCapacityWindow(" ", T2, T1, -1),
        lambda: composite.RemoveEntry("maintenance"),
        lambda: composite.ClearEntries(),
    ):
        with pytest.raises(RuntimeError) as raised:
            call()
        assert str(raised.value) == COMPOSITE_EDIT
    with pytest.raises(ValueError, match=EMPTY_ID):
        composite.GetEntry("\t")
    with pytest.raises(TypeError, match="argument 'id'"):
        composite.SetOpenWindow(5, T1, T2)
    assert calendar_state(composite.Components[1]) == calendar_state(plant)
