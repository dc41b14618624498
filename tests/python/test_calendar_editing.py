"""MarvekCalendar construction, editing and the views of its state."""

from datetime import date, datetime, time

import pytest

from marvek import MarvekCalendar, TimeWindow
from conftest import at, calendar_state

T1, T2 = at(0, 8), at(0, 17)
D = date(2024, 3, 4)
COMPOSITE_EDIT = (
    "Composite calendars are query-only. Add rules to source calendars before composing."
)
DAY = "Day must be in DayOfWeek range 0..6."
SAME = "Start and end cannot be the same time."
END = "End must be greater than or equal to start."
NEGATIVE = "Capacity cannot be negative."
CLOSE_ARITY = "Close expects 1 or 2 arguments."
CAPACITY_ARITY = "Capacity expects 1 or 3 arguments."

# (method, arguments) of every editing method, each a successful call.
EDITS = [
    ("SetDefaultCapacity", (3,)),
    ("Capacity", (3,)),
    ("Capacity", (T1, T2, 3)),
    ("AddOpenRule", (1, time(9), time(17))),
    ("AddWeekdayOpenRule", (time(9), time(17))),
    ("OpenWeekdays", (time(9), time(17))),
    ("AddBreakRule", (1, time(12), time(13))),
    ("AddWeekdayBreakRule", (time(12), time(13))),
    ("BreakWeekdays", (time(12), time(13))),
    ("AddOpenWindow", (T1, T2)),
    ("Open", (T1, T2)),
    ("AddHoliday", (D,)),
    ("Close", (D,)),
    ("Close", (T1, T2)),
    ("AddClosedWindow", (T1, T2)),
    ("AddDowntime", (T1, T2)),
    ("Down", (T1, T2)),
    ("AddCapacityOverride", (T1, T2, 0)),
    ("SetOpenWindow", ("a", T1, T2)),
    ("SetClosedWindow", ("a", T1, T2)),
    ("SetCapacityWindow", ("a", T1, T2, 2)),
    ("RemoveEntry", ("a",)),
    ("ClearOpenRules", ()),
    ("ClearOpenWindows", ()),
    ("ClearBreakRules", ()),
    ("ClearClosedWindows", ()),
    ("ClearCapacityOverrides", ()),
    ("ClearEntries", ()),
    ("Clear", ()),
]
RETURNS_SELF = [edit for edit in EDITS if edit[0] != "RemoveEntry"]


def test_new_calendars_are_empty():
    for calendar in (MarvekCalendar(), MarvekCalendar.Create(), MarvekCalendar.create()):
        assert calendar.DefaultCapacity == 1
        assert not calendar.IsComposite
        assert calendar_state(calendar) == calendar_state(MarvekCalendar())
        assert all(
            value == []
            for key, value in calendar_state(calendar).items()
            if key != "default_capacity"
        )


def test_weekdays_and_window_constructors():
    weekdays = MarvekCalendar.Weekdays(time(8), time(16))
    assert [(r.Day, r.Start, r.End) for r in weekdays.OpenRules] == [
        (day, time(8), time(16)) for day in (1, 2, 3, 4, 5)
    ]
    window = MarvekCalendar.Window(start=T1, end=T2)
    assert window.OpenWindows == [TimeWindow(T1, T2)] and window.OpenRules == []
    with pytest.raises(ValueError, match=SAME):
        MarvekCalendar.Weekdays(time(8), time(8))
    with pytest.raises(ValueError, match=END):
        MarvekCalendar.Window(T2, T1)


@pytest.mark.parametrize("name, args", RETURNS_SELF)
def test_editing_methods_return_the_calendar(name, args, plant):
    assert getattr(plant, name)(*args) is plant
    assert getattr(plant, name)(*args) is plant


@pytest.mark.parametrize("name, args", EDITS)
def test_aliases_edit_alike(name, args, office):
    other = MarvekCalendar.FromDefinition(office.ToDefinition())
    snake = "".join("_" + c.lower() if c.isupper() else c for c in name).lstrip("_")
    getattr(office, name)(*args)
    getattr(other, snake)(*args)
    assert calendar_state(office) == calendar_state(other)


def test_edits_append_in_order_and_keep_duplicates():
    calendar = MarvekCalendar()
    calendar.AddOpenRule(1, time(22), time(6)).AddOpenRule(1, time(9), time(9, 0, 0, 1))
    calendar.AddOpenRule(1, time(22), time(6))
    calendar.AddBreakRule(day=0, start=time(1), end=time(0))
    calendar.AddClosedWindow(T1, T2).Close(T1, T2).AddDowntime(T2, T2).Down(T1, T1)
    calendar.AddHoliday(date(2024, 2, 28)).Close(date(2024, 2, 29))
    calendar.AddOpenWindow(T1, T1).Open(T1, T2)
    calendar.AddCapacityOverride(T1, T2, 0).Capacity(T2, T2, 7)
    state = calendar_state(calendar)
    assert state["open_rules"] == [
        (1, time(22), time(6)),
        (1, time(9), time(9, 0, 0, 1)),
        (1, time(22), time(6)),
    ]
    assert state["break_rules"] == [(0, time(1), time(0))]
    assert state["closed_windows"] == [
        (T1, T2),
        (T1, T2),
        (T2, T2),
        (T1, T1),
        (datetime(2024, 2, 28), datetime(2024, 2, 29)),
        (datetime(2024, 2, 29), datetime(2024, 3, 1)),
    ]
    assert state["open_windows"] == [(T1, T1), (T1, T2)]
    assert state["capacity_overrides"] == [(T1, T2, 0), (T2, T2, 7)]


def test_weekday_forms_add_five_rules():
    calendar = MarvekCalendar().OpenWeekdays(time(8), time(12)).BreakWeekdays(time(10), time(11))
    calendar.AddWeekdayBreakRule(time(23), time(1))
    assert [r.Day for r in calendar.OpenRules] == [1, 2, 3, 4, 5]
    assert [(r.Day, r.Start) for r in calendar.BreakRules] == [
        (day, start) for start in (time(10), time(23)) for day in (1, 2, 3, 4, 5)
    ]


def test_default_capacity_and_clear(plant):
    plant.SetDefaultCapacity(0)
    assert plant.DefaultCapacity == 0
    plant.Capacity(5)
    assert plant.DefaultCapacity == 5
    assert plant.Clear() is plant
    assert calendar_state(plant) == calendar_state(MarvekCalendar())


@pytest.mark.parametrize(
    "name, field",
    [
        ("ClearOpenRules", "open_rules"),
        ("ClearBreakRules", "break_rules"),
        ("ClearOpenWindows", "open_windows"),
        ("ClearClosedWindows", "closed_windows"),
        ("ClearCapacityOverrides", "capacity_overrides"),
        ("ClearEntries", "entries"),
    ],
)
def test_each_clear_empties_one_list(name, field, plant):
    plant.AddBreakRule(3, time(12), time(13)).AddHoliday(date(2024, 3, 8))
    before = calendar_state(plant)
    assert before[field]
    getattr(plant, name)()
    assert calendar_state(plant) == {**before, field: []}


def test_holiday_at_the_end_of_python_dates():
    (window,) = MarvekCalendar().AddHoliday(date.max).ClosedWindows
    assert repr(window) == "TimeWindow(9999-12-31 00:00:00, +10000-01-01 00:00:00)"
    with pytest.raises(ValueError, match="year 10000 is out of range"):
        window.End


def test_properties_are_fresh_copies(plant):
    rules = plant.OpenRules
    rules.append(rules[0])
    assert plant.OpenRules is not plant.OpenRules
    assert len(plant.OpenRules) == 5
    first, second = plant.ClosedWindows, plant.ClosedWindows
    assert first == second and first[0] is not second[0]
    assert plant.Entries[0] is not plant.Entries[0]


def test_property_views(plant):
    override = plant.CapacityOverrides[0]
    assert (override.Window, override.Capacity) == (TimeWindow(at(3, 6), at(3, 14)), 1)
    assert plant.open_windows == [TimeWindow(at(5, 8), at(5, 14))]
    assert plant.closed_windows == [TimeWindow(at(2, 10), at(2, 12))]
    assert plant.capacity_overrides[0].capacity == 1
    assert [e.Id for e in plant.entries] == ["maintenance", "overtime", "staffing"]
    assert plant.is_composite is False and plant.components == []


# (method, arguments, error, message) on a plain calendar: conversion first, then the
# argument count of the variadic forms, then the value checks in order.
PLAIN_FAILURES = [
    ("SetDefaultCapacity", (-1,), ValueError, NEGATIVE),
    (
        "SetDefaultCapacity",
        (1.5,),
        TypeError,
        "argument 'capacity': 'float' object cannot be interpreted as an integer",
    ),
    ("AddOpenRule", (7, time(9), time(17)), ValueError, DAY),
    ("AddOpenRule", (9, time(9), time(9)), ValueError, DAY),
    ("AddOpenRule", (1, time(9), time(9)), ValueError, SAME),
    (
        "AddOpenRule",
        (-1, time(9), time(17)),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (
        "AddOpenRule",
        (256, time(9), time(17)),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (
        "AddOpenRule",
        (7, "09:00", time(9)),
        TypeError,
        "argument 'start': 'str' object cannot be cast as 'time'",
    ),
    ("AddBreakRule", (8, time(9), time(17)), ValueError, DAY),
    ("AddBreakRule", (0, time(0), time(0)), ValueError, SAME),
    ("AddWeekdayOpenRule", (time(9), time(9)), ValueError, SAME),
    (
        "OpenWeekdays",
        (time(9), 9),
        TypeError,
        "argument 'end': 'int' object cannot be cast as 'time'",
    ),
    ("AddWeekdayBreakRule", (time(9), time(9)), ValueError, SAME),
    ("BreakWeekdays", (time(9), time(9)), ValueError, SAME),
    ("AddOpenWindow", (T2, T1), ValueError, END),
    ("Open", (T2, T1), ValueError, END),
    ("AddClosedWindow", (T2, T1), ValueError, END),
    ("AddDowntime", (T2, T1), ValueError, END),
    ("Down", (T2, T1), ValueError, END),
    (
        "AddClosedWindow",
        (D, T1),
        TypeError,
        "argument 'start': 'date' object cannot be cast as 'datetime'",
    ),
    (
        "AddHoliday",
        ("2024-03-04",),
        TypeError,
        "argument 'date': 'str' object cannot be cast as 'date'",
    ),
    ("AddCapacityOverride", (T2, T1, -1), ValueError, NEGATIVE),
    ("AddCapacityOverride", (T2, T1, 0), ValueError, END),
    (
        "AddCapacityOverride",
        (T2, T1, "x"),
        TypeError,
        "argument 'capacity': 'str' object cannot be interpreted as an integer",
    ),
    ("Capacity", (), ValueError, CAPACITY_ARITY),
    ("Capacity", (T1, T2), ValueError, CAPACITY_ARITY),
    ("Capacity", (T1, T2, 1, 1), ValueError, CAPACITY_ARITY),
    ("Capacity", ("x",), TypeError, "'str' object cannot be interpreted as an integer"),
    ("Capacity", (T1, "x", -1), TypeError, "'str' object cannot be cast as 'datetime'"),
    ("Capacity", (-1,), ValueError, NEGATIVE),
    ("Capacity", (T2, T1, -1), ValueError, NEGATIVE),
    ("Capacity", (T2, T1, 1), ValueError, END),
    ("Close", (), ValueError, CLOSE_ARITY),
    ("Close", (T1, T2, T2), ValueError, CLOSE_ARITY),
    ("Close", (5,), TypeError, "'int' object cannot be cast as 'date'"),
    ("Close", (T1, D), TypeError, "'date' object cannot be cast as 'datetime'"),
    ("Close", (T2, T1), ValueError, END),
]

# The same kind of table on a composite: the refusal comes after conversion and argument count,
# before every value check.
COMPOSITE_FAILURES = [
    ("SetDefaultCapacity", (-1,), RuntimeError, COMPOSITE_EDIT),
    (
        "SetDefaultCapacity",
        (None,),
        TypeError,
        "argument 'capacity': 'NoneType' object cannot be interpreted as an integer",
    ),
    ("AddOpenRule", (7, time(9), time(9)), RuntimeError, COMPOSITE_EDIT),
    (
        "AddOpenRule",
        (256, time(9), time(9)),
        OverflowError,
        "out of range integral type conversion attempted",
    ),
    (
        "AddOpenRule",
        ("x", time(9), time(9)),
        TypeError,
        "argument 'day': 'str' object cannot be interpreted as an integer",
    ),
    ("AddWeekdayOpenRule", (time(9), time(9)), RuntimeError, COMPOSITE_EDIT),
    ("AddOpenWindow", (T2, T1), RuntimeError, COMPOSITE_EDIT),
    (
        "AddOpenWindow",
        (T1, 1),
        TypeError,
        "argument 'end': 'int' object cannot be cast as 'datetime'",
    ),
    ("AddHoliday", (D,), RuntimeError, COMPOSITE_EDIT),
    ("AddHoliday", (date.max,), RuntimeError, COMPOSITE_EDIT),
    ("AddCapacityOverride", (T2, T1, -1), RuntimeError, COMPOSITE_EDIT),
    ("Capacity", (1, 2), ValueError, CAPACITY_ARITY),
    ("Capacity", ("x",), TypeError, "'str' object cannot be interpreted as an integer"),
    ("Capacity", (-1,), RuntimeError, COMPOSITE_EDIT),
    ("Capacity", (T2, T1, -1), RuntimeError, COMPOSITE_EDIT),
    ("Close", (), ValueError, CLOSE_ARITY),
    ("Close", ("x",), TypeError, "'str' object cannot be cast as 'date'"),
    ("Close", (D,), RuntimeError, COMPOSITE_EDIT),
    ("Close", (T2, T1), RuntimeError, COMPOSITE_EDIT),
] + [(name, args, RuntimeError, COMPOSITE_EDIT) for name, args in EDITS]


def check_failure(calendar, name, args, error, message):
    before = calendar_state(calendar)
    with pytest.raises(error) as raised:
        getattr(calendar, name)(*args)
    assert type(raised.value) is error
    assert str(raised.value) == message
    assert calendar_state(calendar) == before


@pytest.mark.parametrize("name, args, error, message", PLAIN_FAILURES)
def test_failures_on_a_plain_calendar_change_nothing(name, args, error, message, plant):
    check_failure(plant, name, args, error, message)


@pytest.mark.parametrize("name, args, error, message", COMPOSITE_FAILURES)
def test_failures_on_a_composite_change_nothing(name, args, error, message, office, plant):
    check_failure(office.And(plant), name, args, error, message)


def test_reentrant_use_is_refused_and_changes_nothing(office):
    class Sneaky:
        def __init__(self, action):
            self.action = action

        def __index__(self):
            self.action()
            return 3

    before = calendar_state(office)
    with pytest.raises(RuntimeError, match="^Already borrowed$"):
        office.SetDefaultCapacity(Sneaky(lambda: office.Clear()))
    with pytest.raises(RuntimeError, match="^Already mutably borrowed$"):
        office.AddCapacityOverride(T1, T2, Sneaky(lambda: office.OpenRules))
    with pytest.raises(RuntimeError, match="^Already borrowed$"):
        office.Capacity(Sneaky(lambda: office.SetDefaultCapacity(1)))
    assert calendar_state(office) == before
    # Reading while reading is fine.
    assert office.HasCapacity(at(0, 10), Sneaky(lambda: office.OpenRules)) is False
