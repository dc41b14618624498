"""Composite calendars: Intersect and And build query-only calendars from deep copies."""

from datetime import time

import pytest

from marvek import MarvekCalendar
from conftest import at, calendar_state

COMPOSITE_EDIT = (
    "Composite calendars are query-only. Add rules to source calendars before composing."
)
COMPOSITE_SERIALIZE = (
    "Composite calendars are query-only and cannot be serialized as one definition. "
    "Serialize the source calendars instead."
)
EMPTY_STATE = calendar_state(MarvekCalendar())


def test_intersect_needs_a_calendar():
    with pytest.raises(ValueError) as raised:
        MarvekCalendar.Intersect()
    assert str(raised.value) == "At least one calendar is required."


@pytest.mark.parametrize(
    "arguments, message",
    [
        ((5,), "'int' object cannot be cast as 'MarvekCalendar'"),
        ((None,), "'NoneType' object cannot be cast as 'MarvekCalendar'"),
        (("office", 5), "'str' object cannot be cast as 'MarvekCalendar'"),
    ],
)
def test_intersect_refuses_other_objects_without_an_argument_name(arguments, message, office):
    with pytest.raises(TypeError) as raised:
        MarvekCalendar.Intersect(office, *arguments)
    assert str(raised.value) == message


def test_and_names_its_argument(office):
    with pytest.raises(TypeError) as raised:
        office.And(office.ToDefinition())
    assert (
        str(raised.value)
        == "argument 'other': 'MarvekDefinition' object cannot be cast as 'MarvekCalendar'"
    )


def test_intersect_of_one_is_a_plain_copy(office):
    copy = MarvekCalendar.Intersect(office)
    assert copy is not office and not copy.IsComposite
    assert calendar_state(copy) == calendar_state(office)
    copy.AddOpenRule(0, time(8), time(9))
    assert len(office.OpenRules) == 5


def test_intersect_of_several(office, plant, night_shift):
    composite = MarvekCalendar.intersect(office, plant, night_shift)
    assert composite.IsComposite
    assert calendar_state(composite) == {
        **EMPTY_STATE,
        "components": [calendar_state(c) for c in (office, plant, night_shift)],
    }


def test_and_holds_two_copies_in_order(office, plant):
    composite = office.and_(plant)
    assert composite.IsComposite and composite.DefaultCapacity == 1
    assert [calendar_state(c) for c in composite.Components] == [
        calendar_state(office),
        calendar_state(plant),
    ]
    same = office.And(office)
    assert [calendar_state(c) for c in same.Components] == [calendar_state(office)] * 2


def test_nesting_is_kept(office, plant, night_shift):
    nested = office.And(plant).And(night_shift)
    outer = nested.Components
    assert len(outer) == 2 and outer[0].IsComposite and not outer[1].IsComposite
    assert [calendar_state(c) for c in outer[0].Components] == [
        calendar_state(office),
        calendar_state(plant),
    ]
    flat = MarvekCalendar.Intersect(office, plant, night_shift)
    assert len(flat.Components) == 3
    assert MarvekCalendar.Intersect(nested).Components[0].IsComposite


def test_sources_and_components_are_independent(office, plant):
    composite = office.And(plant)
    before = calendar_state(composite)
    office.AddOpenRule(0, time(8), time(9)).SetDefaultCapacity(7)
    plant.ClearEntries()
    assert calendar_state(composite) == before
    first = composite.Components[0]
    first.Clear().AddOpenWindow(at(0), at(1))
    assert calendar_state(composite) == before
    assert composite.Components[0] is not composite.Components[0]


def test_composites_answer_questions_as_the_intersection(office, plant):
    composite = office.And(plant)
    # Office 2 desks, plant 3 machines with 2 staffed in the afternoon: the minimum.
    assert composite.GetCapacityAt(at(0, 10)) == 2
    assert composite.GetCapacityAt(at(0, 12, 30)) == 0
    assert composite.GetCapacityAt(at(0, 7)) == 0
    assert composite.GetCapacityAt(at(0, 15)) == 2


@pytest.mark.parametrize(
    "call",
    [
        lambda c: c.AddOpenRule(1, time(9), time(17)),
        lambda c: c.Clear(),
        lambda c: c.ClearEntries(),
        lambda c: c.ClearOpenRules(),
        lambda c: c.SetDefaultCapacity(1),
        lambda c: c.Down(at(0), at(1)),
    ],
)
def test_composites_refuse_editing(call, office, plant):
    composite = office.And(plant)
    before = calendar_state(composite)
    with pytest.raises(RuntimeError) as raised:
        call(composite)
    assert str(raised.value) == COMPOSITE_EDIT
    assert calendar_state(composite) == before


@pytest.mark.parametrize(
    "call", [lambda c: c.ToJson(), lambda c: c.ToJson(indented=True), lambda c: c.ToDefinition()]
)
def test_composites_refuse_serialisation(call, office, plant):
    with pytest.raises(RuntimeError) as raised:
        call(MarvekCalendar.Intersect(office, plant))
    assert str(raised.value) == COMPOSITE_SERIALIZE


def test_components_of_a_composite_stay_editable(office, plant):
    composite = office.And(plant)
    component = composite.Components[0]
    assert component.AddOpenRule(1, time(9), time(17)) is component
    assert len(composite.Components[0].OpenRules) == 5


def test_composites_accept_queries_and_handles(office, plant):
    composite = office.And(plant)
    assert composite.GetEntry("maintenance") is None
    assert composite.Compile(at(0), at(1)).Window.Start == at(0)
    assert composite.At(at(0, 10)).GetCapacity() == 2
    assert composite.Intersect(composite).IsComposite
