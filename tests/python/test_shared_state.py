"""Handles, timelines, batches and composites share their calendar's state until an edit would
change what they see: every answer stays exactly as if each held its own deep copy."""

import pickle
from datetime import datetime, time, timedelta

import marvek
from conftest import at

T = at(0, 10)  # Monday 10:00


def workweek():
    return marvek.MarvekCalendar.Weekdays(time(8), time(17))


class EditsOnRead:
    """An int-like argument whose conversion closes the whole Monday of `calendar`."""

    def __init__(self, calendar, value=1):
        self.calendar, self.value = calendar, value

    def __index__(self):
        self.calendar.AddHoliday(T.date())
        return self.value


def test_an_edit_made_during_a_handle_call_leaves_the_handle_unchanged():
    calendar = workweek()
    point = calendar.At(T)
    assert point.HasCapacity(EditsOnRead(calendar)) is True
    assert calendar.CanWork(T) is False
    assert point.CanWork() is True

    calendar = workweek()
    between = calendar.Between(at(0), at(1))
    slot = between.FindFirstSlot(timedelta(hours=2), EditsOnRead(calendar))
    assert slot == marvek.TimeWindow(at(0, 8), at(0, 10))
    assert between.GetWorkingDuration() == timedelta(hours=9)
    assert calendar.GetWorkingDuration(at(0), at(1)) == timedelta(0)


def test_an_edit_made_during_a_timeline_call_leaves_the_timeline_unchanged():
    calendar = workweek()
    timeline = calendar.Compile(at(0), at(1))
    batch = marvek.MarvekTimelineBatch([timeline])
    windows = timeline.GetCapacityWindows(at(0), at(1), EditsOnRead(calendar))
    assert windows == [marvek.TimeWindow(at(0, 8), at(0, 17))]
    assert timeline.Analyze(T, includeMatches=True).Matches[1].Kind == marvek.MarvekWindowKind.OpenRule
    assert len(timeline.Analyze(T, includeMatches=True).Matches) == 2
    assert batch.Analyze(T, True)[0].Matches == timeline.Analyze(T, True).Matches
    assert calendar.GetCapacityAt(T) == 0


def test_composites_and_components_stay_independent_of_their_sources():
    a, b = workweek(), workweek().AddBreakRule(1, time(12), time(13))
    chained = a.And(b)
    a.AddHoliday(T.date())
    assert chained.GetCapacityAt(T) == 1
    first = chained.Components[0]
    first.AddHoliday(T.date())
    assert first.GetCapacityAt(T) == 0
    assert chained.Components[0].GetCapacityAt(T) == 1
    assert chained.GetCapacityAt(T) == 1


def test_deep_and_chains_build_compile_and_free():
    calendars = [workweek().AddCapacityOverride(at(0, 9), at(0, 10), 2 + k % 5) for k in range(50)]
    chained = calendars[0]
    for k in range(1, 10_000):
        chained = chained.And(calendars[k % 50])
    flat = marvek.MarvekCalendar.Intersect(*calendars)
    assert chained.GetStateWindows(at(0), at(1)) == flat.GetStateWindows(at(0), at(1))
    assert chained.Compile(at(0), at(7)).GetWorkingDuration(at(0), at(7)) == timedelta(hours=45)
    assert chained.AddWorkDuration(T, timedelta(hours=8)) == at(1, 9)
    assert chained.GetCapacityAt(T) == 1 and chained.GetCapacityAt(at(0, 9)) == 2
    assert len(chained.GetWindowsAt(T)) == 1 + 10_000
    assert len(chained.Components) == 2 and chained.Components[0].IsComposite
    restored = pickle.loads(pickle.dumps(chained))
    assert restored.GetStateWindows(at(0), at(1)) == flat.GetStateWindows(at(0), at(1))
    del chained
    del flat
