"""datetime64 arrays and pandas columns in the bulk lookups, and NaT refused everywhere."""

from datetime import date, datetime, timedelta

import numpy as np
import pandas as pd
import pytest

import marvek
from conftest import at, run_without

UNITS = ["ns", "us", "ms", "s", "m", "h", "D"]


def as_datetimes(values):
    """The datetimes the values denote, floored to microseconds, as a plain list."""
    return values.astype("M8[us]").astype(object).tolist()


@pytest.mark.parametrize("unit", UNITS)
@pytest.mark.parametrize("order", ["<", ">"])
def test_arrays_give_the_answers_of_their_datetimes(timeline, keys, unit, order):
    values = keys.astype(f"{order}M8[{unit}]")
    expected = timeline.GetCapacitiesAt(as_datetimes(values))
    answer = timeline.GetCapacitiesAt(values)
    assert answer.dtype == np.int64 and answer.tolist() == expected  # an array for an array
    assert timeline.GetCapacitiesAt(values[::-3]).tolist() == expected[::-3]
    many = timeline.AnalyzeMany(values[:20], True)
    reference = timeline.AnalyzeMany(as_datetimes(values[:20]), True)
    assert [(a.Instant, a.CurrentWindow, a.Matches) for a in many] == [
        (a.Instant, a.CurrentWindow, a.Matches) for a in reference
    ]


def test_long_arrays_are_checked_whole_before_any_lookup(timeline, keys):
    values = np.tile(keys, 30)  # several thousand values
    assert timeline.GetCapacitiesAt(values).tolist() == timeline.GetCapacitiesAt(as_datetimes(values))
    values[5] = np.datetime64("2100-01-01", "ns")
    with pytest.raises(ValueError, match="Timestamp is outside the compiled timeline."):
        timeline.GetCapacitiesAt(values)
    values[-1] = np.datetime64("NaT", "ns")
    with pytest.raises(ValueError, match=f"NaT at position {len(values) - 1} "):
        timeline.GetCapacitiesAt(values)


@pytest.mark.parametrize(
    "column",
    [
        pytest.param(lambda v: pd.Series(v), id="series"),
        pytest.param(lambda v: pd.Series(v, index=v[::-1]).astype("M8[s]"), id="series-seconds"),
        pytest.param(lambda v: pd.DatetimeIndex(v), id="index"),
        pytest.param(lambda v: pd.DataFrame({"t": v})["t"].iloc[::2], id="frame-column"),
    ],
)
def test_pandas_columns_give_the_answers_of_their_datetimes(timeline, keys, column):
    values = column(keys)
    expected = timeline.GetCapacitiesAt(as_datetimes(values.to_numpy()))
    answer = timeline.GetCapacitiesAt(values)
    assert isinstance(answer, pd.Series) and answer.index.equals(values if isinstance(values, pd.Index) else values.index)
    assert answer.tolist() == expected


@pytest.mark.parametrize(
    "instants, error, message",
    [
        (lambda k: pd.Series(k).dt.tz_localize("UTC"), TypeError,
         "argument 'instants': expected a datetime without tzinfo"),
        (lambda k: k.reshape(2, -1)[:, :2], TypeError,
         "argument 'instants': 'ndarray' object cannot be cast as 'datetime'"),
        (lambda k: k.astype("M8[Y]"), TypeError,
         r"argument 'instants': cannot read datetime64 values of dtype '<M8\[Y\]'"),
        (lambda k: k.astype("M8[15m]"), TypeError, "dtype '<M8\\[15m\\]'"),
        (lambda k: np.array(["2024-03-04", "10000-01-01"], "M8[D]"), ValueError,
         "year 10000 is out of range"),
        (lambda k: np.array([-(2**62)], "M8[m]"), ValueError, r"year -\d+ is out of range"),
    ],
)
def test_arrays_outside_the_shortcut_fail_as_their_items_would(timeline, keys, instants, error,
                                                               message):
    with pytest.raises(error, match=message):
        timeline.GetCapacitiesAt(instants(keys))


@pytest.mark.parametrize("unit", UNITS)
def test_nat_in_an_array_names_its_position(timeline, keys, unit):
    values = keys.astype(f"M8[{unit}]")
    values[7] = np.datetime64("NaT", unit)
    values[9] = np.datetime64("2100-01-01")  # outside the timeline, but NaT comes first
    for call in (timeline.GetCapacitiesAt, timeline.AnalyzeMany, lambda v: timeline.AnalyzeMany(
            v, includeMatches=1)):
        with pytest.raises(ValueError, match=r"^NaT at position 7 cannot be read as an instant\.$"):
            call(values)
    with pytest.raises(ValueError, match="NaT at position 7"):
        timeline.GetCapacitiesAt(pd.Series(values))


NAT_CALLS = [
    lambda c, t: c.CanWork(pd.NaT),
    lambda c, t: c.GetCapacityAt(pd.NaT),
    lambda c, t: c.AddWorkDuration(pd.NaT, timedelta(hours=1)),
    lambda c, t: c.GetWorkingDuration(at(0), pd.NaT),
    lambda c, t: c.Analyze(at(0), pd.NaT),
    lambda c, t: c.Analyze(pd.NaT),
    lambda c, t: c.AddOpenWindow(at(0), pd.NaT),
    lambda c, t: c.SetClosedWindow("x", pd.NaT, at(0)),
    lambda c, t: c.Close(pd.NaT, at(0)),
    lambda c, t: c.At(pd.NaT),
    lambda c, t: t.Analyze(at(0), pd.NaT),
    lambda c, t: t.GetCapacitiesAt([at(0), pd.NaT]),
    lambda c, t: t.FindFirstSlot(at(0), timedelta(hours=1), 1, pd.NaT),
    lambda c, t: marvek.TimeWindow(pd.NaT, at(0)),
    lambda c, t: marvek.MarvekTimelineBatch([t]).Analyze(pd.NaT),
]


@pytest.mark.parametrize("call", NAT_CALLS)
def test_nat_is_refused_as_an_instant(office, timeline, call):
    before = office.ToJson()
    with pytest.raises(ValueError, match=r"^NaT cannot be read as an instant\.$"):
        call(office, timeline)
    assert office.ToJson() == before


@pytest.mark.parametrize(
    "call",
    [
        lambda c: c.AddHoliday(pd.NaT),
        lambda c: c.Close(pd.NaT),
        lambda c: c.OpenRules[0].ToWindow(pd.NaT),
    ],
)
def test_nat_is_refused_as_a_date(office, call):
    before = office.ToJson()
    with pytest.raises(ValueError, match=r"^NaT cannot be read as a date\.$"):
        call(office)
    assert office.ToJson() == before


def test_timestamps_still_read_as_datetimes(office, timeline):
    stamp = pd.Timestamp("2024-03-04 09:00:00.000001999")
    assert office.GetCapacityAt(stamp) == office.GetCapacityAt(at(0, 9, 0, 0, 1))
    assert timeline.GetCapacitiesAt([stamp, stamp]) == [2, 2]
    assert office.AddHoliday(pd.Timestamp("2024-03-05")).ClosedWindows[-1].Start == at(1)


def test_everything_but_arrays_works_without_numpy():
    printed = run_without(
        ("numpy", "pandas"),
        """
        import sys
        from datetime import datetime, time
        import marvek, pickle

        calendar = marvek.MarvekCalendar.Weekdays(time(8), time(17))
        timeline = calendar.Compile(datetime(2024, 3, 4), datetime(2024, 3, 5))
        assert timeline.GetCapacitiesAt((datetime(2024, 3, 4, 9), datetime(2024, 3, 4, 18))) == [1, 0]
        assert pickle.loads(pickle.dumps(timeline)).CanWork(datetime(2024, 3, 4, 9))
        try:
            timeline.GetCapacitiesAt(iter([]))
        except TypeError as error:
            assert "cannot be cast as 'Sequence'" in str(error)
        assert "numpy" not in sys.modules and "pandas" not in sys.modules
        print("ok")
        """,
    )
    assert printed == "ok"
