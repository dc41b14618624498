"""Arrow columns (pyarrow, polars, any exporter of the PyCapsule interface) read in place."""

import ctypes
import subprocess
import sys
import textwrap

from datetime import timedelta

import numpy as np
import pyarrow as pa
import polars as pl
import pytest
from hypothesis import given, settings, strategies as st

from conftest import at, values_of
from strategies import SPAN_END, SPAN_START, calendars, durations, instants

UNITS = ["s", "ms", "us", "ns"]


def chunked(values):
    return pa.chunked_array([values[:7], values[7:7], values[7:]])


COLUMNS = {
    "array": lambda v: v,
    "slice": lambda v: v.slice(3, len(v) - 5),
    "chunked": chunked,
    "polars": lambda v: pl.Series("t", v),
}


@pytest.mark.parametrize("unit", UNITS)
@pytest.mark.parametrize("column", COLUMNS)
def test_bulk_lookups_read_arrow_columns_as_their_numpy_arrays(timeline, keys, unit, column):
    numpy_values = keys.astype(f"M8[{unit}]")
    values = COLUMNS[column](pa.array(numpy_values))
    expected = values.to_numpy()
    answer = timeline.GetCapacitiesAt(values)
    assert type(answer) is type(timeline.GetCapacityAt(values))  # the input's own kind
    assert values_of(answer) == values_of(timeline.GetCapacitiesAt(expected))
    many = timeline.AnalyzeMany(values[:20], True)
    reference = timeline.AnalyzeMany(expected[:20], True)
    assert [(a.Instant, a.CurrentWindow, a.Matches) for a in many] == [
        (a.Instant, a.CurrentWindow, a.Matches) for a in reference
    ]


def test_an_empty_column_gives_an_empty_answer(timeline):
    assert values_of(timeline.GetCapacitiesAt(pa.array([], pa.timestamp("us")))) == []
    assert values_of(timeline.GetCapacitiesAt(pa.chunked_array([], pa.timestamp("ns")))) == []


@pytest.mark.parametrize("column", COLUMNS)
def test_a_null_in_a_bulk_lookup_fails_as_nat_does(timeline, keys, column):
    values = pa.array(keys.astype("M8[us]").astype(object).tolist()[:9] + [None] + [at(0)] * 6)
    position = 9 - (3 if column == "slice" else 0)
    with pytest.raises(ValueError, match=f"^NaT at position {position} cannot be read"):
        timeline.GetCapacitiesAt(COLUMNS[column](values))


@pytest.mark.parametrize(
    "values, error, message",
    [
        (pa.array([at(0)], pa.timestamp("us", "UTC")), TypeError,
         "^argument 'instants': expected a datetime without tzinfo$"),
        (pl.Series([at(0)]).dt.replace_time_zone("Europe/Paris"), TypeError,
         "^argument 'instants': expected a datetime without tzinfo$"),
        (pa.array([1, 2]), TypeError,
         r"^argument 'instants': cannot read Arrow values of format 'l' as instants \(timestamps "
         r"of units s, ms, us and ns without a time zone are read\)$"),
        (pa.array([1], pa.duration("us")), TypeError, "format 'tDu' as instants"),
        (pa.array([at(0).date()]), TypeError, "format 'tdD' as instants"),
        (pa.array([at(0)]).dictionary_encode(), TypeError, "format 'i' as instants"),
        (pa.array([253402300800], pa.timestamp("s")), ValueError, r"^year 10000 is out of range \(at position 0\)$"),
    ],
)
def test_columns_that_are_not_read_fail_clearly(timeline, values, error, message):
    with pytest.raises(error, match=message):
        timeline.GetCapacitiesAt(values)


# Each column question: its name, whether the timeline asks it, and its parameters (a kind that
# may be a column, or a fixed scalar).
QUESTIONS = [
    ("CanWork", False, ["instant"]),
    ("HasCapacity", False, ["instant", 2]),
    ("GetCapacityAt", False, ["instant"]),
    ("GetNextOpenTime", False, ["instant", "instant"]),
    ("AddWorkDuration", False, ["instant", "duration", "instant"]),
    ("GetWorkingDuration", False, ["instant", "instant"]),
    ("GetWorkingTicks", False, ["instant", "instant"]),
    ("GetNearestTransitionTime", False, ["instant", "duration"]),
    ("GetCapacityAt", True, ["instant"]),
    ("CanWork", True, ["instant"]),
    ("GetWorkingDuration", True, ["instant", "instant"]),
]

CONTAINERS = ["array", "chunked", "slice", "polars"]


@st.composite
def twin_columns(draw, kind, rows, unit, container):
    """The same values as a numpy column and as an Arrow column (nulls for NaT)."""
    value = instants() if kind == "instant" else durations
    values = draw(st.lists(st.one_of(value, value, value, st.none()), min_size=rows, max_size=rows))
    letter = "M" if kind == "instant" else "m"
    column = np.array(values, f"{letter}8[us]").astype(f"{letter}8[{unit}]")
    if unit == "ns":
        column = column + np.array(draw(st.lists(st.integers(0, 999), min_size=rows,
                                                 max_size=rows)), "m8[ns]")
    arrow_type = pa.timestamp(unit) if kind == "instant" else pa.duration(unit)
    arrow = pa.array(column.view("i8"), arrow_type, mask=np.isnat(column))
    if container == "chunked":
        cut = draw(st.integers(0, rows))
        arrow = pa.chunked_array([arrow[:cut], arrow[cut:]], arrow_type)
    elif container == "slice":
        pad = pa.array([None, 0], arrow_type)
        arrow = pa.concat_arrays([pad, arrow, pad]).slice(2, rows)
    elif container == "polars":
        arrow = pl.Series("rows", arrow)
    return column, arrow


@pytest.mark.parametrize("name, on_timeline, parameters", QUESTIONS,
                         ids=[f"{'timeline' if q[1] else 'calendar'}-{q[0]}" for q in QUESTIONS])
@settings(max_examples=25, deadline=None)
@given(calendar=calendars(), data=st.data())
def test_arrow_columns_answer_as_the_numpy_columns(calendar, data, name, on_timeline, parameters):
    ask = getattr(calendar.Compile(SPAN_START, SPAN_END) if on_timeline else calendar, name)
    rows = data.draw(st.integers(0, 6))
    container = data.draw(st.sampled_from(CONTAINERS))
    numpy_args, arrow_args = [], []
    for position, parameter in enumerate(parameters):
        if parameter not in ("instant", "duration"):
            numpy_args.append(parameter)
            arrow_args.append(parameter)
        elif position == 0 or data.draw(st.booleans()):
            unit = data.draw(st.sampled_from(UNITS))
            column, arrow = data.draw(twin_columns(parameter, rows, unit, container))
            numpy_args.append(column)
            arrow_args.append(arrow)
        else:
            scalar = data.draw(instants() if parameter == "instant" else durations)
            numpy_args.append(scalar)
            arrow_args.append(scalar)
    try:
        expected = ask(*numpy_args)
    except Exception as error:  # noqa: BLE001 - the Arrow call must fail the same way
        with pytest.raises(type(error)) as raised:
            ask(*arrow_args)
        assert str(raised.value) == str(error)
        return
    got = ask(*arrow_args)
    assert isinstance(got, pl.Series if container == "polars" else pa.Array)
    got = got.to_numpy() if container == "polars" else got.to_numpy(zero_copy_only=False)
    assert got.dtype == expected.dtype
    np.testing.assert_array_equal(got, expected)


def test_answers_move_to_the_consumer_without_a_copy(office):
    starts = pa.array([at(0, 9), at(0, 18), None], pa.timestamp("us"))
    done = office.AddWorkDuration(starts, timedelta(hours=2))
    assert done.type == pa.timestamp("us") and done.null_count == 1
    assert done.to_pylist() == [at(0, 11), at(1, 10), None]
    named = office.AddWorkDuration(pl.Series("due", starts), timedelta(hours=2))
    assert named.name == "due" and named.to_list() == done.to_pylist()
    flags = office.CanWork(pa.chunked_array([starts[:1], starts[1:2]]))
    assert flags.type == pa.bool_() and flags.to_pylist() == [True, False]


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda c, s: c.CanWork(s), ValueError, "NaT at position 2 cannot be read as an instant."),
        (lambda c, s: c.GetWorkingDuration(s, s[:2]), ValueError,
         "Columns have different lengths: 3 and 2."),
        (lambda c, s: c.AddWorkDuration(s, s), TypeError,
         "argument 'duration': cannot read Arrow values of format 'tsu:' as durations (durations "
         "of units s, ms, us and ns are read)"),
        (lambda c, s: c.GetCapacityAt(s.cast(pa.timestamp("us", "Asia/Tokyo"))), TypeError,
         "argument 'instant': expected a datetime without tzinfo"),
        (lambda c, s: c.AddWorkDuration(s, pa.array([1, -1, 1], pa.duration("s"))),
         ValueError, "Duration cannot be negative. (at position 1)"),
    ],
)
def test_arrow_columns_fail_as_numpy_columns_do(office, call, error, message):
    starts = pa.array([at(0, 9), at(0, 18), None], pa.timestamp("us"))
    with pytest.raises(error) as raised:
        call(office, starts)
    assert str(raised.value) == message


class ArrowSchema(ctypes.Structure):
    _fields_ = [("format", ctypes.c_char_p), ("name", ctypes.c_char_p),
                ("metadata", ctypes.c_char_p), ("flags", ctypes.c_int64),
                ("n_children", ctypes.c_int64), ("children", ctypes.c_void_p),
                ("dictionary", ctypes.c_void_p), ("release", ctypes.c_void_p),
                ("private_data", ctypes.c_void_p)]


class ArrowArray(ctypes.Structure):
    _fields_ = [("length", ctypes.c_int64), ("null_count", ctypes.c_int64),
                ("offset", ctypes.c_int64), ("n_buffers", ctypes.c_int64),
                ("n_children", ctypes.c_int64), ("buffers", ctypes.c_void_p),
                ("children", ctypes.c_void_p), ("dictionary", ctypes.c_void_p),
                ("release", ctypes.c_void_p), ("private_data", ctypes.c_void_p)]


new_capsule = ctypes.pythonapi.PyCapsule_New
new_capsule.restype = ctypes.py_object
new_capsule.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
release_callback = ctypes.CFUNCTYPE(None, ctypes.c_void_p)


class Damaged:
    """A pyarrow array exported into structs that are damaged before they are handed over; its
    release first undoes the damage, since pyarrow's own release trusts the struct."""

    def __init__(self, values, damage):
        self.schema, self.array = ArrowSchema(), ArrowArray()
        values._export_to_c(ctypes.addressof(self.array), ctypes.addressof(self.schema))
        self.intact = ArrowArray.from_buffer_copy(self.array)
        self.undo_and_release = release_callback(self.release)
        self.array.release = ctypes.cast(self.undo_and_release, ctypes.c_void_p).value
        damage(self.array)

    def release(self, address):
        ctypes.memmove(address, ctypes.addressof(self.intact), ctypes.sizeof(ArrowArray))
        release_callback(self.intact.release)(address)

    def __arrow_c_array__(self, requested_schema=None):
        return (new_capsule(ctypes.addressof(self.schema), b"arrow_schema", None),
                new_capsule(ctypes.addressof(self.array), b"arrow_array", None))

    def __del__(self):
        for struct in (self.schema, self.array):
            if struct.release:
                release_callback(struct.release)(ctypes.addressof(struct))


def set_field(name, value):
    return lambda array: setattr(array, name, value)


@pytest.mark.parametrize(
    "damage, message",
    [
        (set_field("n_buffers", 3), "3 buffers where format 'tsu:' has 2"),
        (set_field("length", -1), "negative length -1"),
        (set_field("offset", 2**62), f"offset {2**62} and length 3 reach past any buffer"),
        (set_field("null_count", 4), "null count 4 for length 3"),
        (set_field("buffers", None), "no buffer list"),
        (set_field("n_children", 1), "children where format 'tsu:' has none"),
    ],
)
def test_a_malformed_array_fails_clearly(timeline, damage, message):
    values = Damaged(pa.array([at(0), at(1), at(2)]), damage)
    with pytest.raises(ValueError, match=f"^malformed Arrow array: {message}$"):
        timeline.GetCapacitiesAt(values)


def test_a_released_array_and_a_wrong_capsule_fail_clearly(timeline):
    released = Damaged(pa.array([at(0)]), set_field("release", None))
    with pytest.raises(ValueError, match="^malformed Arrow array: it was already released$"):
        timeline.GetCapacitiesAt(released)
    released.release(ctypes.addressof(released.array))

    class WrongCapsules:
        def __arrow_c_array__(self, requested_schema=None):
            schema, array = pa.array([at(0)]).__arrow_c_array__()
            return array, schema

    with pytest.raises(ValueError, match="expected a PyCapsule named 'arrow_schema'"):
        timeline.GetCapacitiesAt(WrongCapsules())


def test_streams_of_any_producer_are_read_chunk_by_chunk(timeline, keys):
    values = chunked(pa.array(keys))

    class Stream:
        def __arrow_c_stream__(self, requested_schema=None):
            return values.__arrow_c_stream__()

    assert pa.array(timeline.GetCapacitiesAt(Stream())).to_pylist() == values_of(timeline.GetCapacitiesAt(keys))


def test_other_producers_get_a_column_any_arrow_consumer_takes_over(office):
    starts = pa.chunked_array([[at(0, 9), None]], pa.timestamp("us"))

    class Stream:
        def __arrow_c_stream__(self, requested_schema=None):
            return starts.__arrow_c_stream__()

    done = office.AddWorkDuration(Stream(), timedelta(hours=2))
    assert not isinstance(done, (pa.Array, pl.Series))
    assert pa.array(done).to_pylist() == [at(0, 11), None]
    with pytest.raises(ValueError, match="^the Arrow column was already handed over$"):
        pa.array(done)


def test_arrow_columns_need_neither_numpy_nor_pyarrow():
    script = textwrap.dedent(
        """
        import sys
        from datetime import datetime, time, timedelta

        hidden = ("numpy", "pandas", "pyarrow")
        sys.modules.update(dict.fromkeys(hidden))  # as if not installed
        import marvek, polars

        calendar = marvek.MarvekCalendar.Weekdays(time(8), time(17))
        timeline = calendar.Compile(datetime(2024, 3, 4), datetime(2024, 3, 5))
        instants = polars.Series([datetime(2024, 3, 4, 9), datetime(2024, 3, 4, 18)])
        assert list(timeline.GetCapacitiesAt(instants)) == [1, 0]
        later = calendar.AddWorkDuration(instants, timedelta(hours=1))
        assert isinstance(later, polars.Series)
        assert later.to_list() == [datetime(2024, 3, 4, 10), datetime(2024, 3, 5, 9)]
        assert all(sys.modules[name] is None for name in hidden)
        print("ok")
        """
    )
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                            timeout=60)
    assert result.stdout.strip() == "ok", result.stderr
