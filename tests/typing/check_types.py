"""Type-checked, never run: the stub package must give these calls their precise types."""

from datetime import date, datetime, time, timedelta
from typing import Literal, assert_type

import numpy as np
import numpy.typing as npt
import pandas as pd

import marvek
from marvek import (
    DayOfWeek,
    MarvekCalendar,
    MarvekDefinition,
    MarvekEntry,
    MarvekInstantAnalysis,
    MarvekPointQuery,
    MarvekRangeQuery,
    MarvekStateWindow,
    MarvekTimeline,
    MarvekTimelineAnalysis,
    MarvekTimelineBatch,
    MarvekWindowMatch,
    TimeWindow,
    WorkingTimeTrace,
)

monday = datetime(2024, 3, 4, 8)
tuesday = datetime(2024, 3, 5)


def editing(cal: MarvekCalendar) -> None:
    assert_type(cal.AddOpenRule(DayOfWeek.Monday, time(8), time(17)), MarvekCalendar)
    assert_type(cal.add_break_rule(1, time(12), time(13)), MarvekCalendar)
    assert_type(cal.Close(date(2024, 12, 25)), MarvekCalendar)
    assert_type(cal.Close(monday, tuesday), MarvekCalendar)
    assert_type(cal.close(monday, tuesday), MarvekCalendar)
    assert_type(cal.Capacity(3), MarvekCalendar)
    assert_type(cal.Capacity(monday, tuesday, 2), MarvekCalendar)
    assert_type(cal.SetCapacityWindow("rush", monday, tuesday, 4), MarvekCalendar)
    assert_type(cal.GetEntry("rush"), MarvekEntry | None)
    assert_type(cal.RemoveEntry("rush"), bool)
    assert_type(DayOfWeek.SATURDAY, Literal[6])
    cal.Close(monday, tuesday, monday)  # type: ignore[call-overload]
    cal.Close(date=date(2024, 12, 25))  # type: ignore[call-overload]
    cal.Capacity(monday, 2)  # type: ignore[call-overload]


def composing(a: MarvekCalendar, b: MarvekCalendar) -> None:
    assert_type(MarvekCalendar.Intersect(a), MarvekCalendar)
    assert_type(MarvekCalendar.Intersect(a, b, a), MarvekCalendar)
    assert_type(a.and_(b), MarvekCalendar)
    assert_type(a.Components, list[MarvekCalendar])
    assert_type(a.default_capacity, int)


def questions(cal: MarvekCalendar) -> None:
    assert_type(cal.CanWork(monday), bool)
    assert_type(cal.CanWork(TimeWindow(monday, tuesday)), bool)
    assert_type(cal.GetNextOpenTime(monday), datetime | None)
    assert_type(cal.AddWorkDuration(monday, marvek.Hours(4)), datetime)
    assert_type(cal.TraceWorkDuration(monday, timedelta(hours=4)), WorkingTimeTrace)
    assert_type(cal.GetStateWindows(monday, tuesday), list[MarvekStateWindow])
    assert_type(cal.get_windows_at(monday), list[MarvekWindowMatch])
    assert_type(cal.FindFirstSlot(monday, timedelta(hours=2), minimumCapacity=2), TimeWindow | None)
    assert_type(cal.Analyze(monday), MarvekInstantAnalysis)
    assert_type(cal.Analyze(monday, timedelta(hours=2)), MarvekInstantAnalysis)
    assert_type(cal.Analyze(monday, searchRadius=timedelta(hours=2)), MarvekInstantAnalysis)
    assert_type(cal.Analyze(monday, tuesday), MarvekTimelineAnalysis)
    assert_type(cal.analyze(monday, end=tuesday), MarvekTimelineAnalysis)
    assert_type(cal.At(monday), MarvekPointQuery)
    assert_type(cal.Between(monday, tuesday), MarvekRangeQuery)
    assert_type(cal.At(monday).Analyze(), MarvekInstantAnalysis)
    assert_type(cal.Between(monday, tuesday).analyze(), MarvekTimelineAnalysis)
    assert_type(cal.ToDefinition(), MarvekDefinition)
    assert_type(MarvekDefinition.FromJson(cal.ToJson(indented=True)), MarvekDefinition)


def timelines(cal: MarvekCalendar) -> None:
    timeline = cal.Compile(monday, tuesday)
    assert_type(timeline, MarvekTimeline)
    assert_type(timeline.Window.Duration, timedelta)
    assert_type(timeline.window.start, datetime)
    assert_type(timeline.GetCapacitiesAt([monday, tuesday]), list[int])
    assert_type(timeline.AnalyzeMany((monday,), includeMatches=True), list[MarvekInstantAnalysis])
    assert_type(timeline.Analyze(monday), MarvekInstantAnalysis)
    assert_type(timeline.Analyze(monday, True), MarvekInstantAnalysis)
    assert_type(timeline.Analyze(monday, tuesday), MarvekTimelineAnalysis)
    assert_type(timeline.Analyze(monday).Matches, list[MarvekWindowMatch])
    stamps = np.array(["2024-03-04T08:00", "2024-03-04T12:30"], dtype="datetime64[s]")
    assert_type(timeline.GetCapacitiesAt(stamps), list[int])
    assert_type(timeline.GetCapacitiesAt(pd.Series(stamps)), list[int])
    assert_type(timeline.AnalyzeMany(pd.DatetimeIndex(stamps)), list[MarvekInstantAnalysis])
    timeline.GetCapacitiesAt("2024-03-04")  # type: ignore[arg-type]
    batch = MarvekTimelineBatch(timeline for _ in range(2))
    assert_type(batch.Count, int)
    assert_type(batch.analyze(monday), list[MarvekInstantAnalysis])


def columns(cal: MarvekCalendar, stamps: npt.NDArray[np.datetime64],
            spans: npt.NDArray[np.timedelta64], series: "pd.Series[pd.Timestamp]") -> None:
    assert_type(cal.AddWorkDuration(stamps, timedelta(hours=8)), npt.NDArray[np.datetime64])
    assert_type(cal.AddWorkDuration(monday, spans), npt.NDArray[np.datetime64])
    assert_type(cal.AddWorkDuration(series, spans, tuesday), "pd.Series[pd.Timestamp]")
    assert_type(cal.GetWorkingDuration(stamps, tuesday), npt.NDArray[np.timedelta64])
    assert_type(cal.GetWorkingDuration(monday, series), "pd.Series[pd.Timedelta]")
    assert_type(cal.GetWorkingTicks(stamps, stamps), npt.NDArray[np.int64])
    assert_type(cal.CanWork(stamps), npt.NDArray[np.bool_])
    assert_type(cal.can_work(pd.DatetimeIndex(stamps)), "pd.Series[bool]")
    assert_type(cal.HasCapacity(series, 2), "pd.Series[bool]")
    assert_type(cal.GetCapacityAt(series), "pd.Series[int]")
    assert_type(cal.GetNextOpenTime(stamps, monday), npt.NDArray[np.datetime64])
    assert_type(cal.GetNearestTransitionTime(monday, spans), npt.NDArray[np.datetime64])
    assert_type(cal.GetNextTransitionTime(monday), datetime | None)
    timeline = cal.Compile(monday, tuesday)
    assert_type(timeline.GetCapacityAt(stamps), npt.NDArray[np.int64])
    assert_type(timeline.CanWork(series), "pd.Series[bool]")
    assert_type(timeline.GetWorkingDuration(stamps, tuesday), npt.NDArray[np.timedelta64])
    cal.AddWorkDuration(stamps, stamps)  # type: ignore[arg-type]


def results(window: TimeWindow, match: MarvekWindowMatch) -> None:
    assert_type(window.Intersect(window), TimeWindow | None)
    assert_type(window == window, bool)
    assert_type(match.Capacity, int | None)
    assert_type(match.kind, int)
    assert_type(marvek.__version__, Literal["0.1.2"])
