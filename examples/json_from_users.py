"""Reading calendar definitions that users send as JSON, and telling them what is wrong.

`MarvekCalendar.FromJson` reads the text and then replays every rule, window and entry through the
same checks as the editing methods. Every failure is a ValueError with a message meant for people:
reading problems end with "at line L column C" (1-based; the column counts UTF-8 bytes), and
problems with the values read (a day of 7, a reversed window) name the rule that was broken.
A web service can hand the message back as it is.

    python examples/json_from_users.py
"""

import json
import re

from marvek import MarvekCalendar

MAX_TEXT = 1 << 20  # a service's own limit on what it is willing to read

GOOD = """{
  "defaultCapacity": 2,
  "openRules": [{"day": 1, "start": "08:00", "end": "17:00"}],
  "breakRules": [{"day": 1, "start": "12:00", "end": "12:30"}],
  "openWindows": [],
  "closedWindows": [{"start": "2025-12-24T00:00:00", "end": "2025-12-27T00:00:00"}],
  "capacityWindows": [],
  "entries": [{"id": "audit", "kind": 1, "start": "2025-06-02T08:00:00", "end": "2025-06-02T12:00:00",
               "capacity": 0}]
}"""

SUBMISSIONS = {
    "a good definition": GOOD,
    "nothing at all": "   ",
    "a key left out": GOOD.replace('"openWindows": [],', ""),
    "a key given twice": GOOD.replace('"openWindows": [],', '"openWindows": [], "openWindows": [],'),
    "a number as text": GOOD.replace('"defaultCapacity": 2', '"defaultCapacity": "2"'),
    "a time that is no time": GOOD.replace('"12:30"', '"12:75"'),
    "a space instead of the T": GOOD.replace("2025-12-24T00:00:00", "2025-12-24 00:00:00"),
    "a missing comma": GOOD.replace('"day": 1, "start": "08:00"', '"day": 1 "start": "08:00"'),
    "day 7 (days run 0..6)": GOOD.replace('"day": 1, "start": "08:00"', '"day": 7, "start": "08:00"'),
    "a reversed window": GOOD.replace("2025-12-27T00:00:00", "2025-12-23T00:00:00"),
    "an entry without id": GOOD.replace('"id": "audit"', '"id": " "'),
}

POSITION = re.compile(r" at line (\d+) column (\d+)$")


def read_calendar(text: str) -> MarvekCalendar:
    """The calendar a user sent, or ValueError with a message to show them."""
    if len(text) > MAX_TEXT:
        raise ValueError(f"A calendar definition may hold at most {MAX_TEXT} characters.")
    return MarvekCalendar.FromJson(text)


def explain(text: str, message: str) -> str:
    """The message, plus the offending line of the text when the message names a position."""
    found = POSITION.search(message)
    if not found:
        return message
    line, column = int(found[1]), int(found[2])
    source = text.splitlines()[line - 1].encode()
    pointer = " " * len(source[: column - 1].decode(errors="ignore")) + "^"
    return f"{message}\n      {source.decode()}\n      {pointer}"


def main() -> None:
    for label, text in SUBMISSIONS.items():
        try:
            calendar = read_calendar(text)
        except ValueError as error:
            print(f"{label}: refused\n    {explain(text, str(error))}")
        else:
            print(f"{label}: {len(calendar.OpenRules)} open rule, capacity {calendar.DefaultCapacity}")

    # Keys the format does not know are skipped, so text that tools annotate still reads.
    extended = json.loads(GOOD) | {"comment": "written by a tool"}
    assert read_calendar(json.dumps(extended)).ToJson() == read_calendar(GOOD).ToJson()


if __name__ == "__main__":
    main()
