"""MarvekTimelineBatch: copies of several timelines asked about one instant together."""

from datetime import time

import pytest

import marvek
from moments import MON, at

OUTSIDE = "^Timestamp is outside the compiled timeline.$"


@pytest.fixture
def calendar():
    """Open weekdays 08:00-17:00, capacity 3."""
    calendar = marvek.MarvekCalendar.Weekdays(time(8), time(17))
    calendar.SetDefaultCapacity(3)
    return calendar


@pytest.fixture
def monday(calendar):
    return calendar.Compile(at(0), at(0, days=1))


@pytest.fixture
def week(calendar):
    """The same calendar with a capacity of 1 in the afternoons, over the whole week."""
    calendar.Capacity(at(13), at(17), 1)
    return calendar.Compile(at(0), at(0, days=7))


BUILDERS = [marvek.MarvekTimelineBatch, marvek.MarvekTimelineBatch.Create]


@pytest.mark.parametrize("build", BUILDERS)
def test_empty_batch(build):
    batch = build([])
    assert batch.Count == 0
    assert batch.GetCapacitiesAt(MON) == []
    assert batch.Analyze(MON) == []


@pytest.mark.parametrize("build", BUILDERS)
@pytest.mark.parametrize("wrap", [list, tuple, iter, lambda items: (item for item in items)])
def test_any_iterable_in_order(build, wrap, monday, week):
    batch = build(wrap([monday, week, monday]))
    assert batch.Count == 3
    assert batch.GetCapacitiesAt(at(14)) == [3, 1, 3]
    assert batch.GetCapacitiesAt(at(7)) == [0, 0, 0]


def test_create_on_an_instance(monday):
    batch = marvek.MarvekTimelineBatch([monday])
    assert batch.Create([monday, monday]).Count == 2


def test_analyze_matches_each_timeline(monday, week):
    batch = marvek.MarvekTimelineBatch([monday, week])
    for analysis, timeline in zip(batch.Analyze(at(14), includeMatches=True), [monday, week]):
        alone = timeline.Analyze(at(14), includeMatches=True)
        assert analysis.Capacity == alone.Capacity
        assert analysis.CurrentWindow == alone.CurrentWindow
        assert (analysis.PreviousTransition, analysis.NextTransition) == (
            alone.PreviousTransition,
            alone.NextTransition,
        )
        assert analysis.Matches == alone.Matches
    assert [a.Matches for a in batch.Analyze(at(14))] == [[], []]


@pytest.mark.parametrize("holding_first", [True, False])
def test_instant_outside_one_timeline_fails(monday, week, holding_first):
    batch = marvek.MarvekTimelineBatch([week, monday] if holding_first else [monday, week])
    for question in (batch.GetCapacitiesAt, batch.Analyze):
        with pytest.raises(ValueError, match=OUTSIDE):
            question(at(9, days=1))


@pytest.mark.parametrize("build", BUILDERS)
def test_items_must_be_timelines(build, monday, calendar):
    with pytest.raises(TypeError, match="'MarvekCalendar' object cannot be cast as 'MarvekTimeline'"):
        build([monday, calendar])


@pytest.mark.parametrize("build", BUILDERS)
def test_timelines_must_be_iterable(build):
    with pytest.raises(TypeError, match="not iterable"):
        build(5)


def test_failing_iteration_passes_its_error(monday):
    def timelines():
        yield monday
        raise KeyError("stop")

    with pytest.raises(KeyError):
        marvek.MarvekTimelineBatch(timelines())


def test_argument_failures(monday):
    batch = marvek.MarvekTimelineBatch([monday])
    with pytest.raises(TypeError, match="^argument 'instant': "):
        batch.GetCapacitiesAt(MON.date())
    with pytest.raises(TypeError, match="^argument 'includeMatches': "):
        batch.Analyze(MON, 0)
    with pytest.raises(TypeError, match=r"^MarvekTimelineBatch.__new__\(\) missing 1 required"):
        marvek.MarvekTimelineBatch()


def test_batch_keeps_its_copies(calendar, monday):
    batch = marvek.MarvekTimelineBatch([monday])
    calendar.AddHoliday(MON.date())
    del monday
    assert batch.GetCapacitiesAt(at(9)) == [3]
