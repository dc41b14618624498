"""Hypothesis strategies for small adversarial calendars, built through the public API.

Times sit on a coarse grid so that rules and windows touch and overlap often; rules run over
midnight and end at midnight, windows may be empty, overrides may be 0, entries are set under a
few shared ids so that they get replaced and removed, and calendars nest as composites. Every
calendar lives around the three weeks from SPAN_START; the recipe that built it is noted, so a
failing example shows how to rebuild it.
"""

from datetime import datetime, time, timedelta

from hypothesis import note, strategies as st

import marvek

SPAN_START = datetime(2024, 3, 3)  # a Sunday
SPAN_DAYS = 21
SPAN_END = SPAN_START + timedelta(days=SPAN_DAYS)

ENTRY_IDS = ("a", "b", "c")

# Half-hour steps, midnight included: a rule ending at 00:00 runs up to midnight.
times_of_day = st.builds(time, hour=st.integers(0, 23), minute=st.sampled_from([0, 30]))
capacities = st.integers(0, 3)


@st.composite
def instants(draw, start=SPAN_START, days=SPAN_DAYS, exact=False):
    """An instant on the quarter-hour grid of [start, start + days), now and then one
    microsecond off it."""
    quarter = draw(st.integers(0, days * 96 - 1))
    t = start + timedelta(minutes=15 * quarter)
    if not exact and draw(st.booleans()):
        t += timedelta(microseconds=draw(st.sampled_from([-1, 1])) if quarter else 1)
    return t


@st.composite
def ranges(draw, start=SPAN_START, days=SPAN_DAYS):
    """Two instants of the span in order, possibly equal."""
    first = draw(instants(start, days))
    second = draw(instants(start, days))
    return min(first, second), max(first, second)


durations = st.one_of(
    st.integers(0, 60 * 60).map(lambda minutes: timedelta(minutes=minutes)),
    st.sampled_from([timedelta(microseconds=1), timedelta(days=4), timedelta(days=7)]),
)


@st.composite
def _window(draw):
    start = draw(instants(exact=True))
    length = draw(st.sampled_from([0, 30, 60, 240, 720, 1440, 2880]))
    return start, start + timedelta(minutes=length)


def _rule(kind):
    return st.tuples(st.just(kind), st.integers(0, 6), times_of_day, times_of_day).filter(
        lambda step: step[2] != step[3]
    )


def _windowed(kind, *extra):
    return st.tuples(st.just(kind), _window(), *extra)


_steps = st.one_of(
    _rule("AddOpenRule"),
    _rule("AddBreakRule"),
    st.tuples(st.just("SetDefaultCapacity"), capacities),
    _windowed("AddOpenWindow"),
    _windowed("AddClosedWindow"),
    _windowed("AddCapacityOverride", capacities),
    st.tuples(st.just("AddHoliday"), instants(exact=True)),
    _windowed("SetOpenWindow", st.sampled_from(ENTRY_IDS)),
    _windowed("SetClosedWindow", st.sampled_from(ENTRY_IDS)),
    _windowed("SetCapacityWindow", st.sampled_from(ENTRY_IDS), capacities),
    st.tuples(st.just("RemoveEntry"), st.sampled_from(ENTRY_IDS)),
)


def apply_step(calendar, step):
    """Applies one recipe step to a calendar."""
    name, *args = step
    if name in ("AddOpenRule", "AddBreakRule", "SetDefaultCapacity", "RemoveEntry"):
        getattr(calendar, name)(*args)
    elif name == "AddHoliday":
        calendar.AddHoliday(args[0].date())
    elif name in ("AddOpenWindow", "AddClosedWindow"):
        getattr(calendar, name)(*args[0])
    elif name == "AddCapacityOverride":
        calendar.AddCapacityOverride(*args[0], args[1])
    elif name == "SetCapacityWindow":
        calendar.SetCapacityWindow(args[1], *args[0], args[2])
    else:
        getattr(calendar, name)(args[1], *args[0])


# Most plain calendars are open somewhere, so that searches have something to find.
_base_rule = st.tuples(st.just("AddOpenRule"), st.integers(0, 6), times_of_day, times_of_day)


@st.composite
def plain_recipes(draw):
    base = draw(_base_rule.filter(lambda step: step[2] != step[3]))
    return [base] + draw(st.lists(_steps, max_size=8))


def build(recipe):
    """A calendar from a recipe: a list of steps for a plain calendar, or
    ("Intersect" | "And", [recipes]) for a composite."""
    if isinstance(recipe, tuple):
        how, parts = recipe
        calendars = [build(part) for part in parts]
        if how == "And":
            return calendars[0].And(calendars[1])
        return marvek.MarvekCalendar.Intersect(*calendars)
    calendar = marvek.MarvekCalendar()
    for step in recipe:
        apply_step(calendar, step)
    return calendar


composite_recipes = st.recursive(
    plain_recipes(),
    lambda children: st.one_of(
        st.tuples(st.just("And"), st.lists(children, min_size=2, max_size=2)),
        st.tuples(st.just("Intersect"), st.lists(children, min_size=1, max_size=3)),
    ),
    max_leaves=3,
)


@st.composite
def calendars(draw, composites=True):
    """A small adversarial calendar; about one in four is a (possibly nested) composite."""
    if composites and draw(st.integers(0, 3)) == 0:
        recipe = draw(composite_recipes)
    else:
        recipe = draw(plain_recipes())
    note(f"calendar recipe: {recipe!r}")
    return build(recipe)
