"""The JSON text of calendars and definitions: exact writing, reading, and reading failures."""

import json
import re
from datetime import date, datetime, time

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

from marvek import MarvekCalendar, MarvekDefinition
from conftest import calendar_state

EMPTY_COMPACT = (
    '{"defaultCapacity":1,"openRules":[],"breakRules":[],"openWindows":[],'
    '"closedWindows":[],"capacityWindows":[],"entries":[]}'
)
A, B = "2024-03-04T08:00:00", "2024-03-04T12:00:00"
TIME_TEXT_FAILURES = (
    "input is out of range",
    "no possible date and time matching input",
    "input is not enough for unique date and time",
    "input contains invalid characters",
    "premature end of input",
    "trailing input",
    "bad or unsupported format string",
)


def fraction(microseconds):
    if microseconds == 0:
        return ""
    if microseconds % 1000 == 0:
        return f".{microseconds // 1000:03d}"
    return f".{microseconds:06d}"


def time_text(t):
    return f"{t.hour:02d}:{t.minute:02d}:{t.second:02d}{fraction(t.microsecond)}"


def instant_text(t):
    return f"{t.year:04d}-{t.month:02d}-{t.day:02d}T{time_text(t)}"


def expected_data(calendar):
    """The members ToJson writes, built from the calendar's properties."""
    rule = lambda r: {"day": r.Day, "start": time_text(r.Start), "end": time_text(r.End)}
    window = lambda w: {"start": instant_text(w.Start), "end": instant_text(w.End)}
    return {
        "defaultCapacity": calendar.DefaultCapacity,
        "openRules": [rule(r) for r in calendar.OpenRules],
        "breakRules": [rule(r) for r in calendar.BreakRules],
        "openWindows": [window(w) for w in calendar.OpenWindows],
        "closedWindows": [window(w) for w in calendar.ClosedWindows],
        "capacityWindows": [
            {**window(o.Window), "capacity": o.Capacity} for o in calendar.CapacityOverrides
        ],
        "entries": [
            {"id": e.Id, "kind": e.Kind, **window(e.Window), "capacity": e.Capacity}
            for e in calendar.Entries
        ],
    }


def compact(data):
    return json.dumps(data, separators=(",", ":"), ensure_ascii=False)


def indented(data):
    return json.dumps(data, indent=2, ensure_ascii=False)


# Calendars built the way a host builds them, over the whole range of values the text must
# carry (any year, microseconds, large capacities, ids needing escapes): wider than the grid of
# strategies.py, which suits the engine.
capacities = st.integers(0, 2**31 - 1) | st.sampled_from([0, 1, 2])
instants = st.datetimes(min_value=datetime(1, 1, 2), max_value=datetime(9999, 12, 30))
times = st.times() | st.sampled_from([time(0), time(9), time(17), time(23, 59, 59, 999999)])
windows = st.tuples(instants, instants).map(sorted) | instants.map(lambda t: [t, t])
# A few fixed ids so that entries get replaced and removed, and arbitrary ones. Python's white
# space includes Unicode's, so an id that is not all Python white space is never blank.
ids = st.sampled_from(["a", "b", " a", 'q"\\\n\x01\x7fé']) | st.text(min_size=1, max_size=6).filter(
    lambda s: not s.isspace()
)


def edits():
    rule = st.tuples(st.integers(0, 6), times, times).filter(lambda r: r[1] != r[2])
    return st.one_of(
        capacities.map(lambda c: ("SetDefaultCapacity", c)),
        rule.map(lambda r: ("AddOpenRule", *r)),
        rule.map(lambda r: ("AddBreakRule", *r)),
        rule.map(lambda r: ("OpenWeekdays", r[1], r[2])),
        windows.map(lambda w: ("AddOpenWindow", *w)),
        windows.map(lambda w: ("AddClosedWindow", *w)),
        st.dates(max_value=date(9999, 12, 30)).map(lambda d: ("AddHoliday", d)),
        st.tuples(windows, capacities).map(lambda x: ("AddCapacityOverride", *x[0], x[1])),
        st.tuples(ids, windows).map(lambda x: ("SetOpenWindow", x[0], *x[1])),
        st.tuples(ids, windows).map(lambda x: ("SetClosedWindow", x[0], *x[1])),
        st.tuples(ids, windows, capacities).map(lambda x: ("SetCapacityWindow", x[0], *x[1], x[2])),
        ids.map(lambda i: ("RemoveEntry", i)),
    )


@st.composite
def calendars(draw):
    calendar = MarvekCalendar()
    for name, *args in draw(st.lists(edits(), max_size=12)):
        getattr(calendar, name)(*args)
    return calendar


@settings(max_examples=150, deadline=None)
@given(calendars())
def test_written_text_equals_json_dumps_and_reads_back(calendar):
    data = expected_data(calendar)
    text, pretty = calendar.ToJson(), calendar.ToJson(indented=True)
    assert text == compact(data)
    assert pretty == indented(data)
    assert json.loads(text) == data
    for written in (text, pretty):
        rebuilt = MarvekCalendar.FromJson(written)
        assert calendar_state(rebuilt) == calendar_state(calendar)
        assert rebuilt.ToJson() == text
        definition = MarvekDefinition.FromJson(written)
        assert definition.ToJson() == text and definition.ToJson(True) == pretty
    definition = calendar.ToDefinition()
    assert definition.ToJson() == text
    assert calendar_state(MarvekCalendar.FromDefinition(definition)) == calendar_state(calendar)


def test_empty_calendar_text():
    assert MarvekCalendar().ToJson() == EMPTY_COMPACT
    assert MarvekCalendar().to_json(indented=False) == EMPTY_COMPACT
    lines = MarvekCalendar().ToJson(indented=True).split("\n")
    assert lines == [
        "{",
        '  "defaultCapacity": 1,',
        '  "openRules": [],',
        '  "breakRules": [],',
        '  "openWindows": [],',
        '  "closedWindows": [],',
        '  "capacityWindows": [],',
        '  "entries": []',
        "}",
    ]


def test_value_forms(office):
    calendar = MarvekCalendar().AddOpenRule(1, time(9), time(17, 30))
    calendar.AddBreakRule(2, time(9, 0, 0, 250000), time(9, 0, 0, 1))
    calendar.AddOpenWindow(datetime(24, 3, 1, 22), datetime(2024, 3, 2, 6, 0, 0, 120))
    data = json.loads(calendar.ToJson())
    assert data["openRules"] == [{"day": 1, "start": "09:00:00", "end": "17:30:00"}]
    assert data["breakRules"] == [{"day": 2, "start": "09:00:00.250", "end": "09:00:00.000001"}]
    assert data["openWindows"] == [
        {"start": "0024-03-01T22:00:00", "end": "2024-03-02T06:00:00.000120"}
    ]


def test_entry_ids_are_escaped_as_json_dumps_does():
    name = 'say "hi"\\ now\n\t\x00\x1f\x7f\b\f\r é ☃ 𝄞'
    calendar = MarvekCalendar().SetOpenWindow(name, datetime(2024, 1, 1), datetime(2024, 1, 2))
    text = calendar.ToJson()
    assert '"id":"say \\"hi\\"\\\\ now\\n\\t\\u0000\\u001f\x7f\\b\\f\\r é ☃ 𝄞"' in text
    assert MarvekCalendar.FromJson(text).GetEntry(name).Id == name


def test_nanoseconds_survive_definitions():
    text = EMPTY_COMPACT.replace(
        '"openWindows":[]',
        '"openWindows":[{"start":"2024-01-01T00:00:00.000000001","end":"2024-01-01T00:00:01.5"}]',
    ).replace('"openRules":[]', '"openRules":[{"day":1,"start":"9:5","end":"09:00:00.123456789"}]')
    written = MarvekDefinition.FromJson(text).ToJson()
    assert '"start":"2024-01-01T00:00:00.000000001","end":"2024-01-01T00:00:01.500"' in written
    assert '"start":"09:05:00","end":"09:00:00.123456789"' in written
    assert MarvekCalendar.FromJson(written).ToJson() == written


@pytest.mark.parametrize(
    "written, read",
    [
        ("2024-3-1T9:00:00", "2024-03-01T09:00:00"),
        (" 2024 - 03 - 01 T 09 : 00 : 00 ", "2024-03-01T09:00:00"),
        ("\u30002024-03-01T09:00:00.1234567891\u2003", "2024-03-01T09:00:00.123456789"),
        ("2024-03-01T09:00:00.5", "2024-03-01T09:00:00.500"),
    ],
)
def test_lenient_instant_reading(written, read):
    text = EMPTY_COMPACT.replace(
        '"closedWindows":[]', f'"closedWindows":[{{"start":"{written}","end":"{read}"}}]'
    )
    window = json.loads(MarvekDefinition.FromJson(text).ToJson())["closedWindows"][0]
    assert window == {"start": read, "end": read}


@pytest.mark.parametrize(
    "written, read",
    [
        ("09:00", "09:00:00"),
        ("9:5", "09:05:00"),
        (" 9 : 5 : 7 ", "09:05:07"),
        ("23:59:59.9", "23:59:59.900"),
    ],
)
def test_lenient_time_reading(written, read):
    text = EMPTY_COMPACT.replace(
        '"openRules":[]', f'"openRules":[{{"day":3,"start":"{written}","end":"{read}"}}]'
    )
    rule = json.loads(MarvekDefinition.FromJson(text).ToJson())["openRules"][0]
    assert rule == {"day": 3, "start": read, "end": read}


def test_other_layouts_read_alike():
    reordered = (
        '{"entries":[{"capacity":3,"end":"%s","start":"%s","kind":2,"id":"k","note":[1,{"a":null}]}],'
        '"capacityWindows":[],"closedWindows":[],"openWindows":[],"breakRules":[],'
        '"openRules":[{"end":"17:00:00","start":"09:00:00","day":1}],"defaultCapacity":4,'
        '"comment":{"nested":[true,false,1.5e3,"\\u00e9"]}}' % (B, A)
    )
    arrays = '[4,[[1,"09:00:00","17:00:00"]],[],[],[],[],[["k",2,"%s","%s",3]]]' % (A, B)
    spaced = "\n\t " + arrays.replace(",", " ,\r\n ") + " \n"
    expected = MarvekCalendar().SetDefaultCapacity(4).AddOpenRule(1, time(9), time(17))
    expected.SetCapacityWindow("k", datetime(2024, 3, 4, 8), datetime(2024, 3, 4, 12), 3)
    for text in (reordered, arrays, spaced):
        assert calendar_state(MarvekCalendar.FromJson(text)) == calendar_state(expected)


def replace_member(key, value):
    data = json.loads(EMPTY_COMPACT)
    data[key] = value
    return json.dumps(data)


# (text, description); every message is "<description> at line L column C".
READ_FAILURES = [
    ('{"defaultCapacity":1}', "missing field `openRules`"),
    (EMPTY_COMPACT.replace(',"entries":[]', ""), "missing field `entries`"),
    (EMPTY_COMPACT.replace('"breakRules"', '"openRules"'), "duplicate field `openRules`"),
    (
        EMPTY_COMPACT.replace("defaultCapacity", "DefaultCapacity"),
        "missing field `defaultCapacity`",
    ),
    ("[1,[],[],[],[],[]]", "invalid length 6, expected struct Definition with 7 elements"),
    ("[1,[],[],[],[],[],[],[]]", "trailing characters"),
    (
        replace_member("openRules", [[1, "09:00:00"]]),
        "invalid length 2, expected struct RuleDefinition with 3 elements",
    ),
    (
        replace_member("openWindows", [[A]]),
        "invalid length 1, expected struct WindowDefinition with 2 elements",
    ),
    (
        replace_member("capacityWindows", [[A, B]]),
        "invalid length 2, expected struct CapacityDefinition with 3 elements",
    ),
    (
        replace_member("entries", [["a", 0, A, B]]),
        "invalid length 4, expected struct EntryDefinition with 5 elements",
    ),
    (
        replace_member("entries", [{"id": "a", "kind": 0, "start": A, "end": B}]),
        "missing field `capacity`",
    ),
    ("5", "invalid type: integer `5`, expected struct Definition"),
    ('"x"', 'invalid type: string "x", expected struct Definition'),
    ("null", "invalid type: null, expected struct Definition"),
    (replace_member("defaultCapacity", True), "invalid type: boolean `true`, expected i32"),
    (replace_member("defaultCapacity", 1.5), "invalid type: floating point `1.5`, expected i32"),
    (replace_member("defaultCapacity", 2**31), "invalid value: integer `2147483648`, expected i32"),
    (
        replace_member("defaultCapacity", -(2**31) - 1),
        "invalid value: integer `-2147483649`, expected i32",
    ),
    (
        replace_member("openRules", [{"day": 300, "start": "09:00", "end": "10:00"}]),
        "invalid value: integer `300`, expected u8",
    ),
    (
        replace_member("entries", [{"id": "a", "kind": -1, "start": A, "end": B, "capacity": 0}]),
        "invalid value: integer `-1`, expected u8",
    ),
    (replace_member("openRules", {}), "invalid type: map, expected a sequence"),
    (
        replace_member("openRules", ["x"]),
        'invalid type: string "x", expected struct RuleDefinition',
    ),
    (
        replace_member("closedWindows", [None]),
        "invalid type: null, expected struct WindowDefinition",
    ),
    (
        replace_member("entries", [{"id": 5, "kind": 0, "start": A, "end": B, "capacity": 0}]),
        "invalid type: integer `5`, expected a string",
    ),
    (
        replace_member("openRules", [{"day": 1, "start": 9, "end": "10:00"}]),
        "invalid type: integer `9`, expected a formatted time string",
    ),
    (
        replace_member("openWindows", [{"start": [], "end": B}]),
        "invalid type: sequence, expected a formatted date and time string",
    ),
    ("{", "EOF while parsing an object"),
    ("[1,[]", "EOF while parsing a list"),
    ('{"defaultCapacity":', "EOF while parsing a value"),
    ('{"x":"abc', "EOF while parsing a string"),
    ('{"defaultCapacity" 1}', "expected `:`"),
    ('{"x":[1 2]}', "expected `,` or `]`"),
    ('{"x":1 "y":2}', "expected `,` or `}`"),
    ('{"x":tru}', "expected ident"),
    ('{"x":}', "expected value"),
    ("\n\n  x", "expected value"),
    ('{"x":"\\q"}', "invalid escape"),
    ('{"defaultCapacity":01}', "invalid number"),
    ('{"x":-}', "invalid number"),
    ('{"x":"a\x01"}', "control character (\\u0000-\\u001F) found while parsing a string"),
    ("{1:2}", "key must be a string"),
    ('{"defaultCapacity":1,}', "trailing comma"),
    ("[1,[],[],[],[],[],[],]", "trailing comma"),
    (EMPTY_COMPACT + " x", "trailing characters"),
    ('{"x":' + "[" * 200 + "]" * 200 + "}", "recursion limit exceeded"),
]


def read_failure(text):
    with pytest.raises(ValueError) as raised:
        MarvekDefinition.FromJson(text)
    with pytest.raises(ValueError) as again:
        MarvekCalendar.FromJson(text)
    assert str(again.value) == str(raised.value)
    return str(raised.value)


@pytest.mark.parametrize("text, description", READ_FAILURES)
def test_read_failures(text, description):
    message = read_failure(text)
    match = re.fullmatch(r"(.*) at line (\d+) column (\d+)", message, re.S)
    assert match is not None, message
    assert match.group(1) == description
    assert int(match.group(2)) == text.count("\n", 0, len(text.rstrip())) + 1
    assert int(match.group(3)) >= 1


@pytest.mark.parametrize(
    "text",
    [
        replace_member("openRules", [{"day": 1, "start": "09:00:00x", "end": "10:00"}]),
        replace_member("openRules", [{"day": 1, "start": "24:00", "end": "10:00"}]),
        replace_member("openRules", [{"day": 1, "start": "9", "end": "10:00"}]),
        replace_member("openWindows", [{"start": "2024-03-04 08:00:00", "end": B}]),
        replace_member("openWindows", [{"start": "2024-03-04t08:00:00", "end": B}]),
        replace_member("openWindows", [{"start": "2024-13-01T08:00:00", "end": B}]),
        replace_member("openWindows", [{"start": "2023-02-29T08:00:00", "end": B}]),
        replace_member("openWindows", [{"start": "2024-03-04T08:00", "end": B}]),
        replace_member("openWindows", [{"start": "2024-03-04T08:00:00.", "end": B}]),
        replace_member("openWindows", [{"start": "", "end": B}]),
    ],
)
def test_unreadable_time_texts(text):
    message = read_failure(text)
    description = re.fullmatch(r"(.*) at line 1 column \d+", message).group(1)
    assert description in TIME_TEXT_FAILURES


@pytest.mark.parametrize("text", ["", "   ", "\n\t", "\u3000\u2003 "])
def test_blank_text(text):
    assert read_failure(text) == "JSON cannot be empty."


@pytest.mark.parametrize(
    "call, message",
    [
        (
            lambda: MarvekCalendar.FromJson(b"{}"),
            "argument 'json': 'bytes' object cannot be cast as 'str'",
        ),
        (
            lambda: MarvekDefinition.FromJson(None),
            "argument 'json': 'NoneType' object cannot be cast as 'str'",
        ),
        (
            lambda: MarvekCalendar().ToJson(indented=1),
            "argument 'indented': 'int' object cannot be cast as 'bool'",
        ),
        (
            lambda: MarvekCalendar().ToDefinition().ToJson("yes"),
            "argument 'indented': 'str' object cannot be cast as 'bool'",
        ),
    ],
)
def test_argument_conversion(call, message):
    with pytest.raises(TypeError) as raised:
        call()
    assert str(raised.value) == message


def test_definitions_write_what_they_hold():
    members = (
        '{"defaultCapacity":-1,"openRules":[{"day":7,"start":"09:00:00","end":"09:00:00"}],'
        '"breakRules":[],"openWindows":[{"start":"%s","end":"%s"}],"closedWindows":[],'
        '"capacityWindows":[{"start":"%s","end":"%s","capacity":-4}],'
        '"entries":[{"id":"","kind":3,"start":"%s","end":"%s","capacity":-1}]}' % (B, A, A, B, A, B)
    )
    definition = MarvekDefinition.FromJson(members)
    assert definition.ToJson() == members
    assert definition.ToJson(indented=True) == indented(json.loads(members))
