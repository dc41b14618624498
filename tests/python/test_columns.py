"""Column forms of the per-instant questions: every row answers as the scalar call on its values."""

import threading
from datetime import datetime, timedelta

import numpy as np
import pandas as pd
import pytest
from hypothesis import given, settings, strategies as st

import marvek
from conftest import at, run_without
from strategies import SPAN_END, SPAN_START, calendars, durations, instants

UNITS = ["ns", "us", "ms", "s", "m", "h", "D"]
LAYOUTS = ["plain", "swapped", "strided", "reversed", "series", "index"]

# Each question: its name, whether the timeline asks it, its parameters (a column-capable kind,
# "optional" when None may stand for it, or a fixed scalar), and the kind of its answer.
QUESTIONS = [
    ("CanWork", False, [("instant",)], "bool"),
    ("HasCapacity", False, [("instant",), ("fixed", 2)], "bool"),
    ("GetCapacityAt", False, [("instant",)], "int"),
    ("GetNextOpenTime", False, [("instant",), ("instant", "optional")], "instant"),
    ("AddWorkDuration", False, [("instant",), ("duration",), ("instant", "optional")], "instant"),
    ("GetWorkingDuration", False, [("instant",), ("instant",)], "duration"),
    ("GetWorkingTicks", False, [("instant",), ("instant",)], "int"),
    ("GetNextTransitionTime", False, [("instant",), ("duration", "optional")], "instant"),
    ("GetPreviousTransitionTime", False, [("instant",), ("duration", "optional")], "instant"),
    ("GetNearestTransitionTime", False, [("instant",), ("duration", "optional")], "instant"),
    ("GetCapacityAt", True, [("instant",)], "int"),
    ("CanWork", True, [("instant",)], "bool"),
    ("GetWorkingDuration", True, [("instant",), ("instant",)], "duration"),
]

ANSWER_KINDS = {"instant": "M", "duration": "m", "bool": "b", "int": "i"}


def microseconds(values):
    """The datetimes or timedeltas (None for NaT) a datetime64 or timedelta64 column denotes."""
    kind = values.dtype.kind
    return np.asarray(values).astype(f"{kind}8[us]").astype(object).tolist()


@st.composite
def columns(draw, kind, rows):
    """A column of `rows` values with NaT now and then, in any unit, byte order and layout,
    as numpy or pandas."""
    value = instants() if kind == "instant" else durations
    values = draw(st.lists(st.one_of(value, value, value, st.none()), min_size=rows, max_size=rows))
    unit = draw(st.sampled_from(UNITS))
    letter = "M" if kind == "instant" else "m"
    column = np.array(values, f"{letter}8[us]").astype(f"{letter}8[{unit}]")
    if unit == "ns":
        parts = draw(st.lists(st.integers(0, 999), min_size=rows, max_size=rows))
        column = column + np.array(parts, "m8[ns]")
    container = draw(st.sampled_from(LAYOUTS))
    if container == "swapped":
        return column.astype(column.dtype.newbyteorder(">"))
    if container == "strided":
        return np.repeat(column, 2)[::2]
    if container == "reversed":
        return column[::-1].copy()[::-1]
    if container == "series":
        return pd.Series(column, index=np.arange(rows) * 3, name="rows")
    if container == "index":
        return pd.Index(column)
    return column


@st.composite
def arguments(draw, parameters):
    """The arguments of one column call: at least one column, the rest one value each."""
    rows = draw(st.integers(0, 6))
    modes = []
    for parameter in parameters:
        if parameter[0] == "fixed":
            modes.append("fixed")
        else:
            choices = ["column", "scalar"] + (["none"] if "optional" in parameter else [])
            modes.append(draw(st.sampled_from(choices)))
    if "column" not in modes:
        modes[0] = "column"
    arguments = []
    for parameter, mode in zip(parameters, modes):
        if mode == "fixed":
            arguments.append(parameter[1])
        elif mode == "none":
            arguments.append(None)
        elif mode == "scalar":
            arguments.append(draw(instants() if parameter[0] == "instant" else durations))
        else:
            arguments.append(draw(columns(parameter[0], rows)))
    return arguments


def row_values(arguments):
    """Each argument as one value per row (None for NaT), or the same value on every row."""
    rows = next(len(a) for a in arguments if isinstance(a, (np.ndarray, pd.Series, pd.Index)))
    per_row = []
    for argument in arguments:
        if isinstance(argument, (np.ndarray, pd.Series, pd.Index)):
            per_row.append(microseconds(argument))
        else:
            per_row.append([argument] * rows)
    return rows, per_row


def expected_answers(ask, arguments, optional, answer):
    """The scalar answer of every row (None for NaT), or the first row's failure as
    (type, message). Where the answer is a bool or an int, a NaT has none and is refused before
    any row is asked."""
    rows, per_row = row_values(arguments)
    answers = []
    for row in range(rows):
        values = [column[row] for column in per_row]
        missing = any(v is None and not may_be_none for v, may_be_none in zip(values, optional))
        if missing and answer in ("bool", "int"):
            return ValueError, f"NaT at position {row} cannot be read as an instant."
    for row in range(rows):
        values = [column[row] for column in per_row]
        missing = any(v is None and not may_be_none for v, may_be_none in zip(values, optional))
        if missing:
            answers.append(None)
            continue
        try:
            answers.append(ask(*values))
        except Exception as error:  # noqa: BLE001 - the column call must fail the same way
            return type(error), f"{error} (at position {row})"
    return answers


def first_column(arguments):
    return next(a for a in arguments if isinstance(a, (np.ndarray, pd.Series, pd.Index)))


@pytest.mark.parametrize(
    "name, on_timeline, parameters, answer", QUESTIONS,
    ids=[f"{'timeline' if q[1] else 'calendar'}-{q[0]}" for q in QUESTIONS],
)
@settings(max_examples=40, deadline=None)
@given(calendar=calendars(), data=st.data())
def test_columns_answer_row_by_row_as_the_scalar_calls(calendar, data, name, on_timeline,
                                                       parameters, answer):
    owner = calendar.Compile(SPAN_START, SPAN_END) if on_timeline else calendar
    ask = getattr(owner, name)
    args = data.draw(arguments(parameters))
    # A scalar None stands for the default; inside a column NaT does not.
    optional = [a is None for a in args]
    expected = expected_answers(ask, args, optional, answer)
    if isinstance(expected, tuple):
        error, message = expected
        with pytest.raises(error) as raised:
            ask(*args)
        assert str(raised.value) == message
        return
    got = ask(*args)
    source = first_column(args)
    pandas = [a for a in args if isinstance(a, (pd.Series, pd.Index))]
    if pandas:
        assert isinstance(got, pd.Series)
        assert got.index.equals(pandas[0].index if isinstance(pandas[0], pd.Series) else pandas[0])
        got = got.to_numpy()
    assert isinstance(got, np.ndarray) and got.dtype.kind == ANSWER_KINDS[answer]
    if answer in ("instant", "duration"):
        unit = "ns" if np.datetime_data(source.dtype)[0] == "ns" else "us"
        assert np.datetime_data(got.dtype)[0] == unit
        assert microseconds(got) == expected
    else:
        assert got.tolist() == expected


@pytest.fixture
def starts():
    return np.array([at(0, 9), at(0, 18), at(4, 16)], "M8[us]")


@pytest.mark.parametrize(
    "call",
    [
        lambda c, s: c.GetWorkingDuration(s, s[:2]),
        lambda c, s: c.AddWorkDuration(s, np.array([1, 2], "m8[h]")),
        lambda c, s: c.GetNextOpenTime(s[:2], s),
        lambda c, s: c.GetNearestTransitionTime(pd.Series(s), np.array([1, 2], "m8[h]")),
        lambda c, s: c.Compile(at(0), at(7)).GetWorkingDuration(s[:2], pd.Series(s)),
    ],
)
def test_columns_of_different_lengths_fail(office, starts, call):
    with pytest.raises(ValueError, match=r"^Columns have different lengths: [23] and [23]\.$"):
        call(office, starts)


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda c, s: c.AddWorkDuration(s, np.array([1, -1, 1], "m8[h]")), ValueError,
         "Duration cannot be negative. (at position 1)"),
        (lambda c, s: c.GetWorkingDuration(s, at(0, 12)), ValueError,
         "End must be greater than or equal to start. (at position 1)"),
        (lambda c, s: c.AddWorkDuration(np.array(["2024-03-04", "9999-12-31"], "M8[D]"),
                                        timedelta(days=1)), ValueError,
         "year 10000 is out of range (at position 1)"),
        (lambda c, s: c.GetCapacityAt(np.array(["2024-03-04", "10000-01-01"], "M8[D]")),
         ValueError, "year 10000 is out of range (at position 1)"),
        (lambda c, s: c.CanWork(pd.Series([s[0], None])), ValueError,
         "NaT at position 1 cannot be read as an instant."),
        (lambda c, s: c.Compile(at(0), at(1)).GetCapacityAt(s), ValueError,
         "Timestamp is outside the compiled timeline. (at position 2)"),
        # Durations beyond 64-bit microseconds answer as the largest a row can carry.
        (lambda c, s: c.AddWorkDuration(s, timedelta(days=999_999_999)), RuntimeError,
         "The requested working duration was not found inside the search range. (at position 0)"),
        (lambda c, s: c.GetNextTransitionTime(s, np.array([10**9] * 3, "m8[D]")), ValueError,
         "Search window is outside the supported range of instants. (at position 0)"),
        (lambda c, s: c.GetCapacityAt(s.astype("M8[Y]")), TypeError,
         "argument 'instant': cannot read datetime64 values of dtype '<M8[Y]' as instants "
         "(units D, h, m, s, ms, us and ns are read)"),
    ],
)
def test_a_failing_row_fails_the_call_with_its_position(office, starts, call, error, message):
    before = office.ToJson()
    with pytest.raises(error) as raised:
        call(office, starts)
    assert str(raised.value) == message
    assert office.ToJson() == before


def test_answers_keep_the_series_index_and_name(office, starts):
    series = pd.Series(starts, index=["a", "b", "c"], name="due")
    done = office.AddWorkDuration(series, timedelta(hours=2))
    assert done.index.tolist() == ["a", "b", "c"] and done.name == "due"
    assert done.tolist() == [at(0, 11), at(1, 10), at(7, 9)]
    # The first pandas column gives the index, even after a numpy one.
    spans = office.GetWorkingDuration(starts - np.timedelta64(1, "D"), series)
    assert spans.index.tolist() == ["a", "b", "c"] and spans.dtype == "m8[us]"
    index = pd.DatetimeIndex(starts, name="t")
    flags = office.CanWork(index)
    assert isinstance(flags, pd.Series) and flags.index is index and flags.tolist() == [
        True, False, True]


def test_nanosecond_answers_beyond_their_range_come_in_microseconds():
    later = marvek.MarvekCalendar.Window(datetime(2262, 4, 12), datetime(2262, 4, 14))
    opens = later.GetNextOpenTime(np.array(["2262-04-09T00:00"], "M8[ns]"))
    assert opens.dtype == "M8[us]" and opens.tolist() == [datetime(2262, 4, 12)]


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda c, s: c.AddWorkDuration(list(s), timedelta(hours=1)),
         "argument 'start': 'list' object cannot be cast as 'datetime'"),
        (lambda c, s: c.GetCapacityAt(tuple(s)),
         "argument 'instant': 'tuple' object cannot be cast as 'datetime'"),
        (lambda c, s: c.GetCapacityAt(s - s),
         "argument 'instant': 'ndarray' object cannot be cast as 'datetime'"),
        (lambda c, s: c.GetCapacityAt(s.reshape(1, 3)),
         "argument 'instant': 'ndarray' object cannot be cast as 'datetime'"),
        (lambda c, s: c.HasCapacity(s, np.array([1, 2, 3])),
         "only integer scalar arrays can be converted to a scalar index"),
        (lambda c, s: c.GetCapacityAt(pd.Series(s).dt.tz_localize("UTC")),
         "argument 'instant': 'Series' object cannot be cast as 'datetime'"),
        (lambda c, s: c.CanWork(s[0]),
         "'datetime64' object cannot be cast as 'datetime'"),
    ],
)
def test_everything_but_columns_keeps_the_scalar_messages(office, starts, call, message):
    with pytest.raises(TypeError) as raised:
        call(office, starts)
    assert message in str(raised.value)


def test_an_editor_never_waits_for_a_column_question(office):
    """Questions answer from the state at their start while another thread edits."""
    instants = np.repeat(np.array([at(0, 9), at(1, 10)], "M8[us]"), 50_000)
    failures, answers = [], []
    stop = threading.Event()

    def edit():
        try:
            while not stop.is_set():
                office.SetDefaultCapacity(3)
                office.SetDefaultCapacity(2)
        except Exception as error:  # noqa: BLE001 - reported below
            failures.append(error)

    editor = threading.Thread(target=edit)
    editor.start()
    try:
        for _ in range(20):
            answers.append(office.GetCapacityAt(instants))
    finally:
        stop.set()
        editor.join()
    assert failures == []
    for capacities in answers:
        assert set(capacities.tolist()) in ({2}, {3})  # one state throughout, never a mix
    assert office.DefaultCapacity == 2


def test_scalars_work_without_numpy():
    printed = run_without(
        ("numpy", "pandas"),
        """
        import sys
        from datetime import datetime, time, timedelta
        import marvek

        calendar = marvek.MarvekCalendar.Weekdays(time(8), time(17))
        monday = datetime(2024, 3, 4, 9)
        assert calendar.AddWorkDuration(monday, timedelta(hours=9)) == datetime(2024, 3, 5, 9)
        assert calendar.GetCapacityAt(monday) == 1 and calendar.CanWork(monday)
        assert calendar.GetNextTransitionTime(monday) == datetime(2024, 3, 4, 17)
        timeline = calendar.Compile(datetime(2024, 3, 4), datetime(2024, 3, 5))
        assert timeline.GetWorkingDuration(monday, datetime(2024, 3, 5)) == timedelta(hours=8)
        try:
            calendar.GetWorkingTicks([monday], monday)
        except TypeError as error:
            assert "'list' object cannot be cast as 'datetime'" in str(error)
        assert "numpy" not in sys.modules and "pandas" not in sys.modules
        print("ok")
        """,
    )
    assert printed == "ok"
