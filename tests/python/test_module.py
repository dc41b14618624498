"""The module surface: names, classes, aliases, argument binding and text signatures.

Run this file as a script to rewrite signatures.txt from the built module.
"""

import importlib
import re
import sys
from datetime import date, datetime, time, timedelta
from pathlib import Path

import pytest

import marvek
from conftest import at

CLASSES = [
    "DayOfWeek",
    "MarvekEntryKind",
    "MarvekWindowKind",
    "TimeWindow",
    "MarvekWeeklyRule",
    "MarvekCapacityWindow",
    "MarvekEntry",
    "MarvekCalendar",
    "MarvekDefinition",
    "MarvekPointQuery",
    "MarvekRangeQuery",
    "MarvekTimeline",
    "MarvekTimelineBatch",
    "MarvekInstantAnalysis",
    "MarvekTimelineAnalysis",
    "MarvekStateWindow",
    "MarvekWindowMatch",
    "WorkingTimeTrace",
    "WorkingTimeTraceStep",
]
FUNCTIONS = ["Hours", "Minutes", "Seconds", "hours", "minutes", "seconds"]
CONSTANT_CLASSES = {"DayOfWeek", "MarvekEntryKind", "MarvekWindowKind"}
CONSTRUCTIBLE = {
    "TimeWindow": "(start, end)",
    "MarvekWeeklyRule": "(day, start, end)",
    "MarvekCalendar": "()",
    "MarvekTimelineBatch": "(timelines)",
}
EQUALITY_CLASSES = {"TimeWindow", "MarvekStateWindow", "MarvekWindowMatch"}

# PascalCase members of each class, in alias installation order.
MEMBERS = {
    "TimeWindow": "Start End Duration IsEmpty Contains Overlaps Intersect",
    "MarvekWeeklyRule": "Day Start End Contains ToWindow",
    "MarvekCapacityWindow": "Window Capacity",
    "DayOfWeek": "Sunday Monday Tuesday Wednesday Thursday Friday Saturday",
    "MarvekEntryKind": "Open Closed Capacity",
    "MarvekWindowKind": "Available Unavailable OpenRule OpenWindow BreakRule ClosedWindow "
    "CapacityOverride",
    "MarvekEntry": "Id Kind Window Capacity",
    "MarvekCalendar": "DefaultCapacity IsComposite Components OpenRules BreakRules OpenWindows "
    "ClosedWindows CapacityOverrides Entries Create Weekdays Window Intersect And At Between "
    "Compile ToDefinition ToJson FromDefinition FromJson Analyze SetDefaultCapacity Capacity "
    "AddOpenRule AddWeekdayOpenRule OpenWeekdays AddBreakRule AddWeekdayBreakRule BreakWeekdays "
    "AddOpenWindow Open AddHoliday Close AddDowntime Down AddClosedWindow AddCapacityOverride "
    "SetOpenWindow SetClosedWindow SetCapacityWindow GetEntry RemoveEntry ClearOpenRules "
    "ClearOpenWindows ClearBreakRules ClearClosedWindows ClearCapacityOverrides ClearEntries "
    "Clear CanWork HasCapacity GetCapacityAt GetNextOpenTime AddWorkDuration TraceWorkDuration "
    "GetWorkingDuration GetWorkingTicks GetOpenWindows GetCapacityWindows GetUnavailableWindows "
    "GetStateWindows GetWindowsAt GetCurrentOpenWindow GetCurrentUnavailableWindow "
    "GetNextTransitionTime GetPreviousTransitionTime GetNearestTransitionTime FindFirstSlot",
    "MarvekStateWindow": "Window Capacity CanWork",
    "MarvekWindowMatch": "Kind Window Capacity",
    "MarvekInstantAnalysis": "Instant Capacity CurrentWindow PreviousTransition NextTransition "
    "Matches CanWork",
    "MarvekTimelineAnalysis": "Window Segments WorkingDuration WorkingTicks",
    "WorkingTimeTraceStep": "Window Duration",
    "WorkingTimeTrace": "Start RequestedDuration Result Steps RequestedTicks ConsumedTicks",
    "MarvekPointQuery": "CanWork HasCapacity GetCapacity Analyze GetWindows GetCurrentOpenWindow "
    "GetCurrentUnavailableWindow GetNextTransitionTime GetPreviousTransitionTime "
    "GetNearestTransitionTime GetNextOpenTime AddWorkDuration TraceWorkDuration",
    "MarvekRangeQuery": "GetOpenWindows GetUnavailableWindows GetStateWindows Analyze "
    "GetWorkingDuration GetWorkingTicks GetCapacityWindows CanWork HasCapacity FindFirstSlot",
    "MarvekTimeline": "Window GetCapacityAt GetCapacitiesAt CanWork Analyze AnalyzeMany "
    "AnalyzeRange GetStateWindows GetOpenWindows GetUnavailableWindows GetCapacityWindows "
    "GetWorkingDuration FindFirstSlot",
    "MarvekTimelineBatch": "Create Count GetCapacitiesAt Analyze",
    "MarvekDefinition": "ToCalendar ToJson FromJson",
}

SIGNATURES = Path(__file__).with_name("signatures.txt")
HEAP_TYPE = 1 << 9
BASE_TYPE = 1 << 10


def alias_of(class_name, member):
    if class_name in CONSTANT_CLASSES:
        return re.sub(r"(?<!^)(?=[A-Z])", "_", member).upper()
    if member == "And":
        return "and_"
    return re.sub(r"(?<!^)(?=[A-Z])", "_", member).lower()


def current_signatures():
    """One line per class constructor, method and module function, sorted."""
    lines = []
    for class_name in CLASSES:
        cls = getattr(marvek, class_name)
        if cls.__text_signature__ is not None:
            lines.append(f"{class_name}{cls.__text_signature__}")
        for name, value in vars(cls).items():
            if name[0].isupper() and callable(getattr(cls, name)):
                lines.append(f"{class_name}.{name}{getattr(cls, name).__text_signature__}")
    lines += [f"{name}{getattr(marvek, name).__text_signature__}" for name in FUNCTIONS]
    return sorted(lines)


@pytest.fixture
def instances(office):
    """One instance of every class that has instances, made through the public API."""
    monday_10 = at(0, 10)
    timeline = office.Compile(at(0), at(7))
    trace = office.TraceWorkDuration(monday_10, timedelta(hours=1))
    return {
        "TimeWindow": marvek.TimeWindow(at(0), at(1)),
        "MarvekWeeklyRule": marvek.MarvekWeeklyRule(1, time(8), time(9)),
        "MarvekCapacityWindow": office.AddCapacityOverride(at(0), at(1), 3).CapacityOverrides[0],
        "MarvekEntry": office.SetOpenWindow("x", at(0), at(1)).GetEntry("x"),
        "MarvekCalendar": office,
        "MarvekDefinition": office.ToDefinition(),
        "MarvekPointQuery": office.At(monday_10),
        "MarvekRangeQuery": office.Between(at(0), at(1)),
        "MarvekTimeline": timeline,
        "MarvekTimelineBatch": marvek.MarvekTimelineBatch([timeline]),
        "MarvekInstantAnalysis": office.Analyze(monday_10),
        "MarvekTimelineAnalysis": office.Analyze(at(0), at(1)),
        "MarvekStateWindow": office.GetStateWindows(at(0), at(1))[0],
        "MarvekWindowMatch": office.GetWindowsAt(monday_10)[0],
        "WorkingTimeTrace": trace,
        "WorkingTimeTraceStep": trace.Steps[0],
    }


def test_version_and_all():
    assert marvek.__version__ == "0.1.2"
    assert marvek.__all__ == ["__version__", *CLASSES, *FUNCTIONS]
    assert marvek.__doc__ is None


def test_second_initialisation_returns_the_same_module():
    saved = sys.modules.pop("marvek")
    try:
        assert importlib.import_module("marvek") is saved
    finally:
        sys.modules["marvek"] = saved


@pytest.mark.parametrize("class_name", CLASSES)
def test_class_shape(class_name):
    cls = getattr(marvek, class_name)
    assert type(cls) is type
    assert cls.__flags__ & HEAP_TYPE
    assert not cls.__flags__ & BASE_TYPE
    assert cls.__module__ == "marvek"
    assert cls.__name__ == cls.__qualname__ == class_name
    assert cls.__bases__ == (object,)
    assert cls.__weakrefoffset__ == 0
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


@pytest.mark.parametrize("class_name", CLASSES)
def test_construction_and_docstring(class_name):
    cls = getattr(marvek, class_name)
    if class_name in CONSTRUCTIBLE:
        assert cls.__text_signature__ == CONSTRUCTIBLE[class_name]
    else:
        assert cls.__doc__ is None
        with pytest.raises(TypeError, match="cannot create"):
            cls()


@pytest.mark.parametrize("class_name", sorted(set(CLASSES) - CONSTANT_CLASSES))
def test_instances(class_name, instances):
    instance = instances[class_name]
    assert type(instance) is getattr(marvek, class_name)
    assert not hasattr(instance, "__dict__")
    with pytest.raises(AttributeError):
        instance.extra = 1
    if class_name in EQUALITY_CLASSES:
        assert type(instance).__hash__ is None
        with pytest.raises(TypeError):
            hash(instance)
    else:
        assert hash(instance) == object.__hash__(instance)
        assert instance == instance and instance != object()
    assert repr(instance).startswith("TimeWindow(" if class_name == "TimeWindow" else "<marvek.")


@pytest.mark.parametrize("class_name", MEMBERS)
def test_aliases_are_the_same_objects(class_name):
    cls = getattr(marvek, class_name)
    members = MEMBERS[class_name].split()
    aliases = [alias_of(class_name, member) for member in members]
    for member, alias in zip(members, aliases):
        assert getattr(cls, alias) is getattr(cls, member), (member, alias)
    public = {name for name in vars(cls) if not name.startswith("_")}
    assert public == set(members) | set(aliases)


def test_alias_spelling():
    calendar = marvek.MarvekCalendar
    assert calendar.add_open_rule is calendar.AddOpenRule
    assert calendar.get_current_unavailable_window is calendar.GetCurrentUnavailableWindow
    assert calendar.and_ is calendar.And and not hasattr(calendar, "and")
    assert marvek.MarvekWindowKind.CAPACITY_OVERRIDE == 6
    assert marvek.MarvekTimelineAnalysis.working_ticks is marvek.MarvekTimelineAnalysis.WorkingTicks
    cal = calendar()
    assert cal.default_capacity == cal.DefaultCapacity == 1
    assert cal.add_open_rule(1, time(8), time(9)) is cal


@pytest.mark.parametrize(
    "class_name, values",
    [
        ("DayOfWeek", range(7)),
        ("MarvekEntryKind", range(3)),
        ("MarvekWindowKind", range(7)),
    ],
)
def test_constants(class_name, values):
    cls = getattr(marvek, class_name)
    members = MEMBERS[class_name].split()
    assert [getattr(cls, member) for member in members] == list(values)
    for member in members:
        assert type(getattr(cls, member)) is int
        assert getattr(cls, alias_of(class_name, member)) == getattr(cls, member)
    assert marvek.DayOfWeek.SATURDAY == 6 and marvek.DayOfWeek.Friday == 5


def test_duration_functions_are_separate_objects():
    for name in ("Hours", "Minutes", "Seconds"):
        upper, lower = getattr(marvek, name), getattr(marvek, name.lower())
        assert upper is not lower
        assert upper.__text_signature__ == lower.__text_signature__ == "(value)"
        assert upper(3) == lower(3)


def test_properties_are_read_only():
    calendar = marvek.MarvekCalendar()
    with pytest.raises(AttributeError):
        calendar.DefaultCapacity = 3
    with pytest.raises(AttributeError):
        calendar.default_capacity = 3
    with pytest.raises(AttributeError):
        marvek.TimeWindow(at(0), at(1)).Start = at(0)
    assert calendar.DefaultCapacity == 1


def test_static_methods_are_callable_on_instances():
    calendar = marvek.MarvekCalendar()
    assert calendar.Create().DefaultCapacity == 1
    assert len(calendar.Weekdays(time(8), time(9)).OpenRules) == 5
    assert calendar.Intersect(calendar).IsComposite is False


def test_text_signatures_match_the_saved_copy():
    assert current_signatures() == SIGNATURES.read_text().splitlines()


T = time(9)
T2 = time(17)
D = datetime(2024, 3, 4)

# (call, message): every failure is a TypeError.
BINDING_MESSAGES = [
    (
        lambda c: c.AddOpenRule(1, T, T2, T),
        "MarvekCalendar.AddOpenRule() takes 3 positional arguments but 4 were given",
    ),
    (lambda c: c.Clear(1), "MarvekCalendar.Clear() takes 0 positional arguments but 1 was given"),
    (
        lambda c: c.ToJson(True, True),
        "MarvekCalendar.ToJson() takes from 0 to 1 positional arguments but 2 were given",
    ),
    (
        lambda c: c.GetCapacityWindows(D, D, 1, 2),
        "MarvekCalendar.GetCapacityWindows() takes from 2 to 3 positional arguments "
        "but 4 were given",
    ),
    (
        lambda c: marvek.TimeWindow(D, D, D),
        "TimeWindow.__new__() takes 2 positional arguments but 3 were given",
    ),
    (
        lambda c: marvek.MarvekCalendar(1),
        "MarvekCalendar.__new__() takes 0 positional arguments but 1 was given",
    ),
    (
        lambda c: marvek.MarvekCalendar.Weekdays(T, T2, T),
        "MarvekCalendar.Weekdays() takes 2 positional arguments but 3 were given",
    ),
    (lambda c: marvek.Hours(1, 2), "Hours() takes 1 positional arguments but 2 were given"),
    (
        lambda c: c.AddOpenRule(1, T, T2, T, bogus=1),
        "MarvekCalendar.AddOpenRule() takes 3 positional arguments but 4 were given",
    ),
    (
        lambda c: c.AddOpenRule(day=1, start=T, finish=T2),
        "MarvekCalendar.AddOpenRule() got an unexpected keyword argument 'finish'",
    ),
    (
        lambda c: c.AddOpenRule(bogus=1),
        "MarvekCalendar.AddOpenRule() got an unexpected keyword argument 'bogus'",
    ),
    (
        lambda c: c.Clear(everything=True),
        "MarvekCalendar.Clear() got an unexpected keyword argument 'everything'",
    ),
    (
        lambda c: c.AddOpenRule(1, T, T2, day=1),
        "MarvekCalendar.AddOpenRule() got multiple values for argument 'day'",
    ),
    (
        lambda c: marvek.TimeWindow(D, start=D),
        "TimeWindow.__new__() got multiple values for argument 'start'",
    ),
    (
        lambda c: c.AddOpenRule(1, T),
        "MarvekCalendar.AddOpenRule() missing 1 required positional argument: 'end'",
    ),
    (
        lambda c: c.AddOpenRule(1),
        "MarvekCalendar.AddOpenRule() missing 2 required positional arguments: 'start' and 'end'",
    ),
    (
        lambda c: c.AddOpenRule(),
        "MarvekCalendar.AddOpenRule() missing 3 required positional arguments: "
        "'day', 'start' and 'end'",
    ),
    (
        lambda c: c.SetCapacityWindow(start=D),
        "MarvekCalendar.SetCapacityWindow() missing 3 required positional arguments: "
        "'id', 'end' and 'capacity'",
    ),
    (
        lambda c: c.AddOpenRule(end=T2),
        "MarvekCalendar.AddOpenRule() missing 2 required positional arguments: 'day' and 'start'",
    ),
    (
        lambda c: marvek.TimeWindow(D),
        "TimeWindow.__new__() missing 1 required positional argument: 'end'",
    ),
    (lambda c: marvek.Hours(), "Hours() missing 1 required positional argument: 'value'"),
    (
        lambda c: marvek.MarvekCalendar.FromJson(),
        "MarvekCalendar.FromJson() missing 1 required positional argument: 'json'",
    ),
]


@pytest.mark.parametrize("call, message", BINDING_MESSAGES)
def test_binding_messages(call, message):
    calendar = marvek.MarvekCalendar()
    with pytest.raises(TypeError) as error:
        call(calendar)
    assert str(error.value) == message
    assert calendar.OpenRules == []


@pytest.mark.parametrize(
    "call", [lambda c: c.Close(date=date(2024, 1, 1)), lambda c: c.Capacity(capacity=1)]
)
def test_variadic_methods_take_no_keywords(call):
    calendar = marvek.MarvekCalendar()
    with pytest.raises(TypeError, match="keyword"):
        call(calendar)
    assert calendar.ClosedWindows == [] and calendar.DefaultCapacity == 1


def test_keywords_in_any_order():
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenRule(end=T2, day=2, start=T)
    calendar.AddCapacityOverride(D, capacity=5, end=D)
    window = marvek.TimeWindow(end=D, start=D)
    assert [(r.Day, r.Start, r.End) for r in calendar.OpenRules] == [(2, T, T2)]
    assert calendar.CapacityOverrides[0].Capacity == 5
    assert window.IsEmpty
    assert marvek.Hours(value=2) == timedelta(hours=2)


if __name__ == "__main__":
    SIGNATURES.write_text("\n".join(current_signatures()) + "\n")
