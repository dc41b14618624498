"""Working-time calendars: shifts, breaks, holidays, capacities and fast time questions.

A :class:`MarvekCalendar` says when work can happen and how much of it can happen at once.
It is built from weekly open and break rules, dated open and closed windows, capacity
overrides and identified entries, and then answers time questions: can work happen at an
instant or throughout a window, what is the capacity, when does work next become possible,
which instant is reached after a given amount of working time, which windows lie in a range.

Conventions shared by the whole module:

* Instants are naive :class:`datetime.datetime` values (no ``tzinfo``); an aware datetime is
  refused with ``TypeError``. Durations are :class:`datetime.timedelta`, times of day
  :class:`datetime.time`, dates :class:`datetime.date`, capacities ``int``.
* Windows are half-open: ``[start, end)`` contains ``start`` and not ``end``.
* Capacity 0 means nothing can be worked; 1 or more is working time with that many units.
  Capacity never weights working time: an hour at capacity 5 is one hour of work.
* Every method and property has a PascalCase name and a snake_case alias that is the same
  object (``AddOpenRule`` and ``add_open_rule``); constants have an UPPER_CASE alias.
* Searches are bounded: questions around an instant look one search radius (7 days by
  default) either way, forward searches stop after 1830 days unless ``searchUntil`` says
  otherwise, and a compiled timeline answers only inside its window.
* Ticks are durations counted in units of 100 nanoseconds (whole microseconds times 10).
* Arguments of the wrong type raise ``TypeError`` naming the argument, for example
  "argument 'start': expected a datetime without tzinfo". ``pandas.NaT`` is refused with
  ValueError "NaT cannot be read as an instant." (or "... as a date.").
* The questions about one instant (capacity, can work, next open time, adding working time,
  working durations and ticks, transitions) also take columns: a one-dimensional numpy
  ``datetime64``/``timedelta64`` array or a pandas ``Series``/``Index`` of tz-naive values, with
  the other arguments one value for every row. Each row is answered as the scalar call on its
  values; NaT answers NaT (and fails with its position where the answer is a bool or an int);
  a failing row fails the call with " (at position N)" added to the scalar message. numpy in,
  numpy out (ns when the first column is in ns, else us); pandas in, a Series on its index.
* Every object that holds a value can be pickled and copied with :mod:`copy`; a copy is
  independent of its original.
"""

from collections.abc import Iterable, Sequence
from datetime import date, datetime, time, timedelta
from typing import Any, ClassVar, Final, Protocol, TypeAlias, final, overload, type_check_only

import numpy as np
import numpy.typing as npt
import pandas as pd

__version__: Final = "0.1.2"
"""The package version, ``"0.1.2"``."""

__all__ = [
    "__version__",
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
    "Hours",
    "Minutes",
    "Seconds",
    "hours",
    "minutes",
    "seconds",
]

@type_check_only
class _DatetimeArrayLike(Protocol):
    """A one-dimensional array of instants: a numpy ``datetime64`` array, or a pandas
    ``Series`` or ``DatetimeIndex`` of tz-naive timestamps."""

    def __array__(self) -> Any: ...
    def __len__(self) -> int: ...

_Instants: TypeAlias = Sequence[datetime] | _DatetimeArrayLike

# Columns of the per-instant questions. numpy arrays answer numpy arrays; a pandas column answers
# a Series on its index. numpy and pandas are only needed by programs that pass them.
_Times: TypeAlias = npt.NDArray[np.datetime64]
_Spans: TypeAlias = npt.NDArray[np.timedelta64]
_Flags: TypeAlias = npt.NDArray[np.bool_]
_Counts: TypeAlias = npt.NDArray[np.int64]
_TimeColumn: TypeAlias = pd.Series[pd.Timestamp] | pd.DatetimeIndex
_SpanColumn: TypeAlias = pd.Series[pd.Timedelta] | pd.TimedeltaIndex

def Hours(value: int) -> timedelta:
    """A duration of ``value`` whole hours; negative values give negative durations.

    :raises OverflowError: "Duration is outside Python timedelta range." when
        ``|value|`` exceeds 2 562 047 788.
    """

def Minutes(value: int) -> timedelta:
    """A duration of ``value`` whole minutes; negative values give negative durations.

    :raises OverflowError: "Duration is outside Python timedelta range." when
        ``|value|`` exceeds 153 722 867 280.
    """

def Seconds(value: int) -> timedelta:
    """A duration of ``value`` whole seconds; negative values give negative durations.

    :raises OverflowError: "Duration is outside Python timedelta range." when
        ``|value|`` exceeds 9 223 372 036 854.
    """

def hours(value: int) -> timedelta:
    """The same as :func:`Hours` (a separate function object with the same behaviour)."""

def minutes(value: int) -> timedelta:
    """The same as :func:`Minutes` (a separate function object with the same behaviour)."""

def seconds(value: int) -> timedelta:
    """The same as :func:`Seconds` (a separate function object with the same behaviour)."""

@final
class DayOfWeek:
    """Day-of-week numbers: Sunday is 0, Monday 1, ... Saturday 6.

    The members are plain ``int`` values; any ``int`` from 0 to 6 can be used wherever a day
    is expected. Note that :meth:`datetime.date.weekday` counts differently (Monday is 0);
    ``(d.weekday() + 1) % 7`` converts it. Each member has an UPPER_CASE alias.
    """

    Sunday: Final = 0
    Monday: Final = 1
    Tuesday: Final = 2
    Wednesday: Final = 3
    Thursday: Final = 4
    Friday: Final = 5
    Saturday: Final = 6
    SUNDAY: Final = 0
    MONDAY: Final = 1
    TUESDAY: Final = 2
    WEDNESDAY: Final = 3
    THURSDAY: Final = 4
    FRIDAY: Final = 5
    SATURDAY: Final = 6

@final
class MarvekEntryKind:
    """The kind of an identified entry (:attr:`MarvekEntry.Kind`), as plain ``int`` values.

    ``Open`` (0) opens its window, ``Closed`` (1) closes it, ``Capacity`` (2) sets the
    capacity of the open time inside it. Each member has an UPPER_CASE alias.
    """

    Open: Final = 0
    Closed: Final = 1
    Capacity: Final = 2
    OPEN: Final = 0
    CLOSED: Final = 1
    CAPACITY: Final = 2

@final
class MarvekWindowKind:
    """The kind of a :class:`MarvekWindowMatch`, as plain ``int`` values.

    * ``Available`` (0): state match, the instant has capacity 1 or more; the window is the
      stretch of constant capacity around it.
    * ``Unavailable`` (1): state match, the instant has capacity 0.
    * ``OpenRule`` (2): an occurrence of a weekly open rule contains the instant.
    * ``OpenWindow`` (3): a dated open window or an open entry contains the instant.
    * ``BreakRule`` (4): an occurrence of a weekly break rule contains the instant.
    * ``ClosedWindow`` (5): a closed window (holidays included) or a closed entry contains it.
    * ``CapacityOverride`` (6): a capacity override or a capacity entry contains it.

    Each member has an UPPER_CASE alias.
    """

    Available: Final = 0
    Unavailable: Final = 1
    OpenRule: Final = 2
    OpenWindow: Final = 3
    BreakRule: Final = 4
    ClosedWindow: Final = 5
    CapacityOverride: Final = 6
    AVAILABLE: Final = 0
    UNAVAILABLE: Final = 1
    OPEN_RULE: Final = 2
    OPEN_WINDOW: Final = 3
    BREAK_RULE: Final = 4
    CLOSED_WINDOW: Final = 5
    CAPACITY_OVERRIDE: Final = 6

@final
class TimeWindow:
    """The half-open interval ``[start, end)`` between two instants.

    It contains an instant ``t`` when ``start <= t < end``; ``start == end`` is an empty
    window that contains nothing. Windows are immutable, compare equal when both ends are
    equal and are unhashable; ordering them raises ValueError "TimeWindow only supports
    equality comparison."
    """

    def __new__(cls, start: datetime, end: datetime) -> TimeWindow:
        """Make the window ``[start, end)``.

        :raises ValueError: "End must be greater than or equal to start." when ``end`` is
            before ``start``; equal instants give an empty window.
        """

    @property
    def Start(self) -> datetime:
        """The first instant of the window (inclusive)."""

    @property
    def End(self) -> datetime:
        """The instant the window ends at (exclusive)."""

    @property
    def Duration(self) -> timedelta:
        """The length of the window, ``End - Start``."""

    @property
    def IsEmpty(self) -> bool:
        """Whether the window is empty (``End <= Start``)."""

    def Contains(self, instant: datetime) -> bool:
        """Whether ``Start <= instant < End``; the end instant is never contained."""

    def Overlaps(self, other: TimeWindow) -> bool:
        """Whether the two windows share time (``self.Start < other.End`` and
        ``other.Start < self.End``); windows that only touch do not overlap."""

    def Intersect(self, other: TimeWindow) -> TimeWindow | None:
        """The common part of the two windows, or ``None`` when it would be empty (disjoint
        or touching windows); the result is never an empty window."""

    def __eq__(self, value: object, /) -> bool:
        """Equal when both starts and both ends are equal instants."""

    def __ne__(self, value: object, /) -> bool:
        """The negation of ``==``."""

    __hash__: ClassVar[None]  # type: ignore[assignment]
    start = Start
    """Alias of :attr:`Start`."""
    end = End
    """Alias of :attr:`End`."""
    duration = Duration
    """Alias of :attr:`Duration`."""
    is_empty = IsEmpty
    """Alias of :attr:`IsEmpty`."""
    contains = Contains
    """Alias of :meth:`Contains`."""
    overlaps = Overlaps
    """Alias of :meth:`Overlaps`."""
    intersect = Intersect
    """Alias of :meth:`Intersect`."""

@final
class MarvekWeeklyRule:
    """A weekly period: a day of the week (:class:`DayOfWeek`) with a start and an end time.

    When ``end`` is not after ``start`` the rule runs past midnight into the next day, so
    ``time(0)`` as the end means midnight: Friday 22:00-06:00 covers Friday 22:00 to Saturday
    06:00. Rules are immutable and compare by identity.
    """

    def __new__(cls, day: int, start: time, end: time) -> MarvekWeeklyRule:
        """Make the rule for ``day`` (0 = Sunday ... 6 = Saturday) from ``start`` to ``end``.

        The time zone of ``start`` and ``end`` is ignored.

        :raises ValueError: "Day must be in DayOfWeek range 0..6." for a day from 7 to 255.
        :raises ValueError: "Start and end cannot be the same time." when the times are equal.
        :raises OverflowError: for a negative day or one above 255.
        """

    @property
    def Day(self) -> int:
        """The day of the week the rule starts on, 0 (Sunday) to 6 (Saturday)."""

    @property
    def Start(self) -> time:
        """The time of day the rule starts at (inclusive)."""

    @property
    def End(self) -> time:
        """The time of day the rule ends at (exclusive); on the next day when it is not
        after :attr:`Start`."""

    def Contains(self, instant: datetime) -> bool:
        """Whether the instant falls inside an occurrence of the rule.

        For an overnight rule this is its own day from :attr:`Start` on, or the following day
        before :attr:`End` (Saturday's night runs into Sunday).
        """

    def ToWindow(self, date: date) -> TimeWindow:
        """The rule placed on ``date``, whatever that date's day of the week: from ``date`` at
        :attr:`Start` to ``date`` (or the next day for an overnight rule) at :attr:`End`.

        A ``datetime`` counts for its date only.
        """
    day = Day
    """Alias of :attr:`Day`."""
    start = Start
    """Alias of :attr:`Start`."""
    end = End
    """Alias of :attr:`End`."""
    contains = Contains
    """Alias of :meth:`Contains`."""
    to_window = ToWindow
    """Alias of :meth:`ToWindow`."""

@final
class MarvekCapacityWindow:
    """A stored capacity override: a window and the capacity it sets
    (:attr:`MarvekCalendar.CapacityOverrides`). Compares by identity."""

    @property
    def Window(self) -> TimeWindow:
        """The window the override covers."""

    @property
    def Capacity(self) -> int:
        """The capacity the override sets inside open time (0 or more)."""
    window = Window
    """Alias of :attr:`Window`."""
    capacity = Capacity
    """Alias of :attr:`Capacity`."""

@final
class MarvekEntry:
    """A snapshot of one identified entry of a calendar (:meth:`MarvekCalendar.GetEntry`).

    It keeps its values when the entry is later replaced or removed. Compares by identity.
    """

    @property
    def Id(self) -> str:
        """The entry's id, exactly as it was given."""

    @property
    def Kind(self) -> int:
        """The entry's kind, a :class:`MarvekEntryKind` value (0 open, 1 closed, 2 capacity)."""

    @property
    def Window(self) -> TimeWindow:
        """The dated window the entry covers."""

    @property
    def Capacity(self) -> int:
        """The capacity of a capacity entry; 0 for open and closed entries."""
    id = Id
    """Alias of :attr:`Id`."""
    kind = Kind
    """Alias of :attr:`Kind`."""
    window = Window
    """Alias of :attr:`Window`."""
    capacity = Capacity
    """Alias of :attr:`Capacity`."""

@final
class MarvekStateWindow:
    """One stretch of constant capacity in a compiled range: its window and capacity.

    Neighbouring state windows always differ in capacity; closed time appears with capacity
    0. Compares equal by window and capacity; unhashable.
    """

    @property
    def Window(self) -> TimeWindow:
        """The stretch of time."""

    @property
    def Capacity(self) -> int:
        """The capacity throughout the stretch; 0 means nothing can be worked."""

    @property
    def CanWork(self) -> bool:
        """Whether work can happen in the stretch (capacity greater than 0)."""

    def __eq__(self, value: object, /) -> bool:
        """Equal when the windows and the capacities are equal."""

    def __ne__(self, value: object, /) -> bool:
        """The negation of ``==``."""

    __hash__: ClassVar[None]  # type: ignore[assignment]
    window = Window
    """Alias of :attr:`Window`."""
    capacity = Capacity
    """Alias of :attr:`Capacity`."""
    can_work = CanWork
    """Alias of :attr:`CanWork`."""

@final
class MarvekWindowMatch:
    """One thing in force at an instant: the state around it, or a rule occurrence, window,
    entry or override that contains it. Compares equal by kind, window and capacity;
    unhashable."""

    @property
    def Kind(self) -> int:
        """What matched, a :class:`MarvekWindowKind` value."""

    @property
    def Window(self) -> TimeWindow:
        """The window of what matched: the stretch of constant capacity for a state match
        (cut at the search window), otherwise the whole rule occurrence or stored window."""

    @property
    def Capacity(self) -> int | None:
        """The capacity that goes with the match, or ``None`` when it carries none.

        The capacity at the instant for a state match, the override's or entry's capacity
        for ``CapacityOverride``, 0 for a closed window, ``None`` for rules and for open and
        closed entries.
        """

    def __eq__(self, value: object, /) -> bool:
        """Equal when kinds, windows and capacities (``None`` included) are equal."""

    def __ne__(self, value: object, /) -> bool:
        """The negation of ``==``."""

    __hash__: ClassVar[None]  # type: ignore[assignment]
    kind = Kind
    """Alias of :attr:`Kind`."""
    window = Window
    """Alias of :attr:`Window`."""
    capacity = Capacity
    """Alias of :attr:`Capacity`."""

@final
class MarvekInstantAnalysis:
    """Everything known about one instant, gathered in one call: capacity, the current
    stretch, the transitions on either side and (where asked for) every window match."""

    @property
    def Instant(self) -> datetime:
        """The analysed instant."""

    @property
    def Capacity(self) -> int:
        """The capacity at the instant."""

    @property
    def CurrentWindow(self) -> TimeWindow | None:
        """The stretch of constant capacity containing the instant, cut at the search window
        (calendar) or at the compiled window (timeline)."""

    @property
    def PreviousTransition(self) -> datetime | None:
        """The last capacity change strictly before the instant within reach, or ``None``."""

    @property
    def NextTransition(self) -> datetime | None:
        """The first capacity change strictly after the instant within reach, or ``None``."""

    @property
    def Matches(self) -> list[MarvekWindowMatch]:
        """The window matches at the instant, state match first; empty when they were not
        collected (a timeline analysis without ``includeMatches``). A new list on each read."""

    @property
    def CanWork(self) -> bool:
        """Whether work can happen at the instant (capacity greater than 0)."""
    instant = Instant
    """Alias of :attr:`Instant`."""
    capacity = Capacity
    """Alias of :attr:`Capacity`."""
    current_window = CurrentWindow
    """Alias of :attr:`CurrentWindow`."""
    previous_transition = PreviousTransition
    """Alias of :attr:`PreviousTransition`."""
    next_transition = NextTransition
    """Alias of :attr:`NextTransition`."""
    matches = Matches
    """Alias of :attr:`Matches`."""
    can_work = CanWork
    """Alias of :attr:`CanWork`."""

@final
class MarvekTimelineAnalysis:
    """A compiled range: its window and the stretches of constant capacity that fill it."""

    @property
    def Window(self) -> TimeWindow:
        """The analysed range."""

    @property
    def Segments(self) -> list[MarvekStateWindow]:
        """The stretches of constant capacity covering the range without gaps, in time order;
        empty for an empty range. A new list on each read."""

    @property
    def WorkingDuration(self) -> timedelta:
        """The total length of the stretches with capacity greater than 0 (not weighted by
        capacity)."""

    @property
    def WorkingTicks(self) -> int:
        """:attr:`WorkingDuration` in ticks of 100 ns.

        :raises OverflowError: "Duration tick overflow." when it does not fit 64 bits.
        """
    window = Window
    """Alias of :attr:`Window`."""
    segments = Segments
    """Alias of :attr:`Segments`."""
    working_duration = WorkingDuration
    """Alias of :attr:`WorkingDuration`."""
    working_ticks = WorkingTicks
    """Alias of :attr:`WorkingTicks`."""

@final
class WorkingTimeTraceStep:
    """One piece of working time consumed by a trace: part of one working window."""

    @property
    def Window(self) -> TimeWindow:
        """The consumed part of the working window."""

    @property
    def Duration(self) -> timedelta:
        """The length of the consumed part, always greater than zero."""
    window = Window
    """Alias of :attr:`Window`."""
    duration = Duration
    """Alias of :attr:`Duration`."""

@final
class WorkingTimeTrace:
    """How a working duration was placed (:meth:`MarvekCalendar.TraceWorkDuration`).

    The steps cover whole working windows in time order, the last one ending at
    :attr:`Result`; a working period that crosses a 7-day search chunk boundary appears as
    two adjacent steps.
    """

    @property
    def Start(self) -> datetime:
        """The instant the search started from."""

    @property
    def RequestedDuration(self) -> timedelta:
        """The working duration that was asked for."""

    @property
    def Result(self) -> datetime:
        """The instant reached, the same that ``AddWorkDuration`` returns."""

    @property
    def Steps(self) -> list[WorkingTimeTraceStep]:
        """The consumed pieces of working time, in time order (empty for a zero duration)."""

    @property
    def RequestedTicks(self) -> int:
        """:attr:`RequestedDuration` in ticks of 100 ns."""

    @property
    def ConsumedTicks(self) -> int:
        """The sum of the steps' durations in ticks of 100 ns; equals :attr:`RequestedTicks`."""
    start = Start
    """Alias of :attr:`Start`."""
    requested_duration = RequestedDuration
    """Alias of :attr:`RequestedDuration`."""
    result = Result
    """Alias of :attr:`Result`."""
    steps = Steps
    """Alias of :attr:`Steps`."""
    requested_ticks = RequestedTicks
    """Alias of :attr:`RequestedTicks`."""
    consumed_ticks = ConsumedTicks
    """Alias of :attr:`ConsumedTicks`."""

@final
class MarvekCalendar:
    """A working-time calendar: when work can happen and how much of it at once.

    Open time is the union of the weekly open rules, the dated open windows and the open
    entries; closed time (break rules, closed windows such as holidays and downtime, closed
    entries) always beats open time. Open time has :attr:`DefaultCapacity` unless capacity
    overrides or capacity entries cover it: the latest plain override that covers an instant
    wins, and capacity entries win over every plain override. Time that nothing opens has
    capacity 0.

    Editing methods change the calendar in place and return it, so calls chain
    (``cal.AddOpenRule(1, a, b).AddHoliday(d)``); :func:`copy.deepcopy` (or
    ``MarvekCalendar.Intersect(cal)``) makes an independent copy. Every question compiles what
    it needs from the current state, so an edit is seen by the next question. Composite
    calendars (:meth:`Intersect`, :meth:`And`) are query-only.
    """

    def __new__(cls) -> MarvekCalendar:
        """An empty calendar: no open time, default capacity 1."""

    @staticmethod
    def Create() -> MarvekCalendar:
        """An empty calendar, the same as ``MarvekCalendar()``."""

    @staticmethod
    def Weekdays(start: time, end: time) -> MarvekCalendar:
        """A new calendar open Monday to Friday from ``start`` to ``end``.

        :raises ValueError: "Start and end cannot be the same time." when the times are equal.
        """

    @staticmethod
    def Window(start: datetime, end: datetime) -> MarvekCalendar:
        """A new calendar open exactly in the window ``[start, end)``.

        :raises ValueError: "End must be greater than or equal to start."
        """

    @staticmethod
    def Intersect(calendar: MarvekCalendar, /, *calendars: MarvekCalendar) -> MarvekCalendar:
        """The calendar of the times when all the given calendars can work.

        With two or more calendars the result is a query-only composite holding snapshots of
        them: it is open only where every component is open, with the smallest of their
        capacities; later edits of the sources do not reach it. With one calendar the result
        is an independent, editable deep copy of it.

        :raises ValueError: "At least one calendar is required." when called without arguments.
        """

    @staticmethod
    def FromDefinition(definition: MarvekDefinition) -> MarvekCalendar:
        """A new calendar rebuilt from a definition, validating every item as the editing
        methods do.

        :raises ValueError: the editing methods' messages for the first invalid item.
        """

    @staticmethod
    def FromJson(json: str) -> MarvekCalendar:
        """A new calendar read from JSON text written by :meth:`ToJson`, validated as
        :meth:`FromDefinition` does.

        :raises ValueError: "JSON cannot be empty." for blank text; a description followed by
            " at line L column C" for malformed text; the editing methods' messages for
            invalid values.
        """

    @property
    def DefaultCapacity(self) -> int:
        """The capacity of open time that no capacity override or capacity entry covers
        (1 for a new calendar)."""

    @property
    def IsComposite(self) -> bool:
        """Whether the calendar is a composite made by :meth:`Intersect` or :meth:`And`."""

    @property
    def Components(self) -> list[MarvekCalendar]:
        """Independent copies of a composite's component calendars, in order; empty for a
        plain calendar."""

    @property
    def OpenRules(self) -> list[MarvekWeeklyRule]:
        """The weekly open rules, in the order they were added."""

    @property
    def BreakRules(self) -> list[MarvekWeeklyRule]:
        """The weekly break rules, in the order they were added."""

    @property
    def OpenWindows(self) -> list[TimeWindow]:
        """The dated open windows, in the order they were added."""

    @property
    def ClosedWindows(self) -> list[TimeWindow]:
        """The dated closed windows (holidays and downtime included), in the order added."""

    @property
    def CapacityOverrides(self) -> list[MarvekCapacityWindow]:
        """The capacity overrides, in the order they were added."""

    @property
    def Entries(self) -> list[MarvekEntry]:
        """Snapshots of the identified entries, in list order."""

    def And(self, other: MarvekCalendar) -> MarvekCalendar:
        """A new query-only composite of snapshots of this calendar and ``other``, open only
        where both are open, with the smaller capacity. ``a.And(b).And(c)`` nests."""

    def At(self, start: datetime) -> MarvekPointQuery:
        """A handle bound to the instant ``start`` over a snapshot of this calendar, for
        asking many questions about one instant."""

    def Between(self, start: datetime, end: datetime) -> MarvekRangeQuery:
        """A handle bound to the range ``[start, end)`` over a snapshot of this calendar.

        The order of ``start`` and ``end`` is checked by the handle's methods, not here.
        """

    def Compile(self, start: datetime, end: datetime) -> MarvekTimeline:
        """Compile the calendar once over ``[start, end)`` into a timeline that answers point
        and range questions inside that window by lookup. Later edits do not reach it.

        :raises ValueError: "End must be greater than or equal to start."
        """

    def ToDefinition(self) -> MarvekDefinition:
        """A definition record holding a copy of the calendar's contents.

        :raises RuntimeError: for a composite calendar (serialize its sources instead).
        """

    def ToJson(self, indented: bool = False) -> str:
        """The calendar as JSON text: compact, or pretty-printed with two-space indentation
        when ``indented`` is ``True``.

        :raises RuntimeError: for a composite calendar (serialize its sources instead).
        """

    @overload
    def Analyze(
        self, instant: datetime, end: datetime, searchRadius: timedelta | None = None
    ) -> MarvekTimelineAnalysis:
        """Analyse the range ``[instant, end)`` when ``end`` is a datetime.

        Returns its stretches of constant capacity and their working duration;
        ``searchRadius`` is not used.

        :raises ValueError: "End must be greater than or equal to start."
        """

    @overload
    def Analyze(
        self, instant: datetime, end: timedelta | None = None, searchRadius: timedelta | None = None
    ) -> MarvekInstantAnalysis:
        """Analyse one instant: capacity, current stretch, transitions and window matches,
        looking ``searchRadius`` (default 7 days) either way. A timedelta given as ``end`` is
        taken as the search radius.

        :raises ValueError: "Search radius must be positive."
        """

    def SetDefaultCapacity(self, capacity: int) -> MarvekCalendar:
        """Set the capacity of open time that no override covers; returns the calendar.

        :raises ValueError: "Capacity cannot be negative."
        :raises RuntimeError: for a composite calendar.
        """

    @overload
    def Capacity(self, capacity: int, /) -> MarvekCalendar:
        """With one argument: :meth:`SetDefaultCapacity`."""

    @overload
    def Capacity(self, start: datetime, end: datetime, capacity: int, /) -> MarvekCalendar:
        """With three arguments: :meth:`AddCapacityOverride`.

        :raises ValueError: "Capacity expects 1 or 3 arguments." for any other count.
        """

    def AddOpenRule(self, day: int, start: time, end: time) -> MarvekCalendar:
        """Open the calendar every week on ``day`` (0 = Sunday ... 6 = Saturday) from
        ``start`` to ``end``; an end not after the start runs past midnight. Returns the
        calendar.

        :raises ValueError: "Day must be in DayOfWeek range 0..6." or "Start and end cannot be
            the same time."
        :raises RuntimeError: for a composite calendar.
        """

    def AddWeekdayOpenRule(self, start: time, end: time) -> MarvekCalendar:
        """Add the open rule from ``start`` to ``end`` for each day Monday to Friday.

        :raises ValueError: "Start and end cannot be the same time."
        :raises RuntimeError: for a composite calendar.
        """

    def OpenWeekdays(self, start: time, end: time) -> MarvekCalendar:
        """The same as :meth:`AddWeekdayOpenRule`."""

    def AddBreakRule(self, day: int, start: time, end: time) -> MarvekCalendar:
        """Close the calendar every week on ``day`` from ``start`` to ``end``, cutting the time
        out of any open time. A break belongs to the calendar day it starts on, not to the
        shift: a Friday-night shift's 02:00 break is a Saturday rule.

        :raises ValueError: "Day must be in DayOfWeek range 0..6." or "Start and end cannot be
            the same time."
        :raises RuntimeError: for a composite calendar.
        """

    def AddWeekdayBreakRule(self, start: time, end: time) -> MarvekCalendar:
        """Add the break rule from ``start`` to ``end`` for each day Monday to Friday.

        :raises ValueError: "Start and end cannot be the same time."
        :raises RuntimeError: for a composite calendar.
        """

    def BreakWeekdays(self, start: time, end: time) -> MarvekCalendar:
        """The same as :meth:`AddWeekdayBreakRule`."""

    def AddOpenWindow(self, start: datetime, end: datetime) -> MarvekCalendar:
        """Open the calendar in the dated window ``[start, end)``; returns the calendar.

        :raises ValueError: "End must be greater than or equal to start."
        :raises RuntimeError: for a composite calendar.
        """

    def Open(self, start: datetime, end: datetime) -> MarvekCalendar:
        """The same as :meth:`AddOpenWindow`."""

    def AddHoliday(self, date: date) -> MarvekCalendar:
        """Close the whole calendar day ``date``, from its midnight to the next midnight
        (overnight shifts are cut there). A ``datetime`` counts for its date only.

        :raises RuntimeError: for a composite calendar.
        """

    @overload
    def Close(self, date: date, /) -> MarvekCalendar:
        """With one argument: :meth:`AddHoliday`."""

    @overload
    def Close(self, start: datetime, end: datetime, /) -> MarvekCalendar:
        """With two arguments: :meth:`AddClosedWindow`.

        :raises ValueError: "Close expects 1 or 2 arguments." for any other count.
        """

    def AddDowntime(self, start: datetime, end: datetime) -> MarvekCalendar:
        """The same as :meth:`AddClosedWindow`."""

    def Down(self, start: datetime, end: datetime) -> MarvekCalendar:
        """The same as :meth:`AddClosedWindow`."""

    def AddClosedWindow(self, start: datetime, end: datetime) -> MarvekCalendar:
        """Close the calendar in the dated window ``[start, end)``, whatever opens it;
        returns the calendar.

        :raises ValueError: "End must be greater than or equal to start."
        :raises RuntimeError: for a composite calendar.
        """

    def AddCapacityOverride(self, start: datetime, end: datetime, capacity: int) -> MarvekCalendar:
        """Set the capacity of the open time inside ``[start, end)``. It never opens time; a
        later override that covers the same instant wins, and 0 makes the time unavailable.

        :raises ValueError: "Capacity cannot be negative." (checked first) or "End must be
            greater than or equal to start."
        :raises RuntimeError: for a composite calendar.
        """

    def SetOpenWindow(self, id: str, start: datetime, end: datetime) -> MarvekCalendar:
        """Open ``[start, end)`` under ``id``, replacing (in place) any entry with that id.

        :raises ValueError: "Entry id cannot be empty." or "End must be greater than or equal
            to start."
        :raises RuntimeError: for a composite calendar.
        """

    def SetClosedWindow(self, id: str, start: datetime, end: datetime) -> MarvekCalendar:
        """Close ``[start, end)`` under ``id``, replacing (in place) any entry with that id.

        :raises ValueError: "Entry id cannot be empty." or "End must be greater than or equal
            to start."
        :raises RuntimeError: for a composite calendar.
        """

    def SetCapacityWindow(
        self, id: str, start: datetime, end: datetime, capacity: int
    ) -> MarvekCalendar:
        """Set the capacity of the open time inside ``[start, end)`` under ``id``, replacing
        any entry with that id. Capacity entries win over every plain capacity override.

        :raises ValueError: "Entry id cannot be empty.", "Capacity cannot be negative." or
            "End must be greater than or equal to start."
        :raises RuntimeError: for a composite calendar.
        """

    def GetEntry(self, id: str) -> MarvekEntry | None:
        """A snapshot of the entry with exactly this id, or ``None``.

        :raises ValueError: "Entry id cannot be empty."
        """

    def RemoveEntry(self, id: str) -> bool:
        """Remove the entry with exactly this id; ``True`` when one was removed.

        :raises ValueError: "Entry id cannot be empty."
        :raises RuntimeError: for a composite calendar.
        """

    def ClearOpenRules(self) -> MarvekCalendar:
        """Remove every weekly open rule; returns the calendar.

        :raises RuntimeError: for a composite calendar.
        """

    def ClearOpenWindows(self) -> MarvekCalendar:
        """Remove every dated open window; returns the calendar.

        :raises RuntimeError: for a composite calendar.
        """

    def ClearBreakRules(self) -> MarvekCalendar:
        """Remove every weekly break rule; returns the calendar.

        :raises RuntimeError: for a composite calendar.
        """

    def ClearClosedWindows(self) -> MarvekCalendar:
        """Remove every closed window, holidays included; returns the calendar.

        :raises RuntimeError: for a composite calendar.
        """

    def ClearCapacityOverrides(self) -> MarvekCalendar:
        """Remove every capacity override; returns the calendar.

        :raises RuntimeError: for a composite calendar.
        """

    def ClearEntries(self) -> MarvekCalendar:
        """Remove every identified entry; returns the calendar.

        :raises RuntimeError: for a composite calendar.
        """

    def Clear(self) -> MarvekCalendar:
        """Reset to the state of a new calendar: every list emptied, default capacity 1.

        :raises RuntimeError: for a composite calendar.
        """

    @overload
    def CanWork(self, target: _TimeColumn) -> pd.Series[bool]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def CanWork(self, target: _Times) -> _Flags:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def CanWork(self, target: datetime | TimeWindow) -> bool:
        """Whether work can happen at an instant, or throughout a window without a gap.

        An empty window gives ``True``.
        """

    @overload
    def HasCapacity(self, target: _TimeColumn, minimumCapacity: int) -> pd.Series[bool]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def HasCapacity(self, target: _Times, minimumCapacity: int) -> _Flags:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def HasCapacity(self, target: datetime | TimeWindow, minimumCapacity: int) -> bool:
        """Whether the capacity is at least ``minimumCapacity`` at an instant, or throughout a
        window. An empty window gives ``True``.

        :raises ValueError: "Required capacity must be positive." when below 1.
        """

    @overload
    def GetCapacityAt(self, instant: _TimeColumn) -> pd.Series[int]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetCapacityAt(self, instant: _Times) -> _Counts:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetCapacityAt(self, instant: datetime) -> int:
        """The capacity at the instant (0 when closed), evaluated without compiling."""

    @overload
    def GetNextOpenTime(
        self, start: _TimeColumn, searchUntil: _Times | _TimeColumn | datetime | None = None
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNextOpenTime(
        self, start: datetime | _Times, searchUntil: _TimeColumn
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNextOpenTime(
        self, start: _Times, searchUntil: _Times | datetime | None = None
    ) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNextOpenTime(self, start: datetime, searchUntil: _Times) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNextOpenTime(
        self, start: datetime, searchUntil: datetime | None = None
    ) -> datetime | None:
        """The first instant at or after ``start`` at which work can happen: ``start`` itself
        when it is working time. ``None`` when no working time begins before ``searchUntil``
        (default ``start`` + 1830 days)."""

    @overload
    def AddWorkDuration(
        self,
        start: _TimeColumn,
        duration: timedelta | _Spans | _SpanColumn,
        searchUntil: _Times | _TimeColumn | datetime | None = None,
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def AddWorkDuration(
        self,
        start: datetime | _Times,
        duration: _SpanColumn,
        searchUntil: _Times | _TimeColumn | datetime | None = None,
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def AddWorkDuration(
        self, start: datetime | _Times, duration: timedelta | _Spans, searchUntil: _TimeColumn
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def AddWorkDuration(
        self,
        start: _Times,
        duration: timedelta | _Spans,
        searchUntil: _Times | datetime | None = None,
    ) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def AddWorkDuration(
        self, start: datetime, duration: _Spans, searchUntil: _Times | datetime | None = None
    ) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def AddWorkDuration(self, start: datetime, duration: timedelta, searchUntil: _Times) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def AddWorkDuration(
        self, start: datetime, duration: timedelta, searchUntil: datetime | None = None
    ) -> datetime:
        """The instant reached after ``duration`` of working time from ``start``.

        When the work runs out exactly at the end of an open period, the result is that end.
        A zero duration returns ``start``. The search stops at ``searchUntil`` (default
        ``start`` + 1830 days).

        :raises ValueError: "Duration cannot be negative."
        :raises RuntimeError: "The requested working duration was not found inside the search
            range."
        """

    def TraceWorkDuration(
        self, start: datetime, duration: timedelta, searchUntil: datetime | None = None
    ) -> WorkingTimeTrace:
        """:meth:`AddWorkDuration` with a record of the working windows it consumed.

        :raises ValueError: "Duration cannot be negative."
        :raises RuntimeError: "The requested working duration was not found inside the search
            range."
        """

    @overload
    def GetWorkingDuration(
        self, start: _TimeColumn, end: datetime | _Times | _TimeColumn
    ) -> pd.Series[pd.Timedelta]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingDuration(
        self, start: datetime | _Times, end: _TimeColumn
    ) -> pd.Series[pd.Timedelta]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingDuration(self, start: _Times, end: datetime | _Times) -> _Spans:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingDuration(self, start: datetime, end: _Times) -> _Spans:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingDuration(self, start: datetime, end: datetime) -> timedelta:
        """The total working time in ``[start, end)`` (not weighted by capacity).

        :raises ValueError: "End must be greater than or equal to start."
        """

    @overload
    def GetWorkingTicks(
        self, start: _TimeColumn, end: datetime | _Times | _TimeColumn
    ) -> pd.Series[int]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingTicks(self, start: datetime | _Times, end: _TimeColumn) -> pd.Series[int]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingTicks(self, start: _Times, end: datetime | _Times) -> _Counts:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingTicks(self, start: datetime, end: _Times) -> _Counts:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingTicks(self, start: datetime, end: datetime) -> int:
        """:meth:`GetWorkingDuration` in ticks of 100 ns.

        :raises ValueError: "End must be greater than or equal to start."
        :raises OverflowError: "Duration tick overflow."
        """

    def GetOpenWindows(self, start: datetime, end: datetime) -> list[TimeWindow]:
        """The maximal runs of working time in ``[start, end)``, cut at the range; touching
        periods of different capacities come back as one window.

        :raises ValueError: "End must be greater than or equal to start."
        """

    def GetCapacityWindows(
        self, start: datetime, end: datetime, minimumCapacity: int = 1
    ) -> list[TimeWindow]:
        """The maximal runs in ``[start, end)`` whose capacity is at least ``minimumCapacity``.

        :raises ValueError: "Required capacity must be positive." (checked first) or "End must
            be greater than or equal to start."
        """

    def GetUnavailableWindows(self, start: datetime, end: datetime) -> list[TimeWindow]:
        """The gaps of ``[start, end)`` that no working time covers.

        :raises ValueError: "End must be greater than or equal to start."
        """

    def GetStateWindows(self, start: datetime, end: datetime) -> list[MarvekStateWindow]:
        """The stretches of constant capacity covering ``[start, end)`` without gaps, closed
        stretches included with capacity 0.

        :raises ValueError: "End must be greater than or equal to start."
        """

    def GetWindowsAt(
        self, instant: datetime, searchRadius: timedelta | None = None
    ) -> list[MarvekWindowMatch]:
        """Everything in force at the instant: first the state match (``Available`` or
        ``Unavailable`` with the stretch around it, cut at ``searchRadius`` either way), then
        every rule occurrence, window, entry and override that contains it, whatever wins.

        :raises ValueError: "Search radius must be positive."
        """

    def GetCurrentOpenWindow(
        self, instant: datetime, searchRadius: timedelta | None = None
    ) -> TimeWindow | None:
        """The stretch of constant capacity containing the instant, cut at ``searchRadius``
        (default 7 days) either way; ``None`` when the instant is closed.

        :raises ValueError: "Search radius must be positive."
        """

    def GetCurrentUnavailableWindow(
        self, instant: datetime, searchRadius: timedelta | None = None
    ) -> TimeWindow | None:
        """The closed stretch containing the instant, cut at ``searchRadius`` (default 7 days)
        either way; ``None`` when work can happen at the instant.

        :raises ValueError: "Search radius must be positive."
        """

    @overload
    def GetNextTransitionTime(
        self, instant: _TimeColumn, searchRadius: _Spans | _SpanColumn | timedelta | None = None
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNextTransitionTime(
        self, instant: datetime | _Times, searchRadius: _SpanColumn
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNextTransitionTime(
        self, instant: _Times, searchRadius: _Spans | timedelta | None = None
    ) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNextTransitionTime(self, instant: datetime, searchRadius: _Spans) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNextTransitionTime(
        self, instant: datetime, searchRadius: timedelta | None = None
    ) -> datetime | None:
        """The first capacity change strictly after the instant and before
        ``instant + searchRadius`` (default 7 days), or ``None``.

        :raises ValueError: "Search radius must be positive."
        """

    @overload
    def GetPreviousTransitionTime(
        self, instant: _TimeColumn, searchRadius: _Spans | _SpanColumn | timedelta | None = None
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetPreviousTransitionTime(
        self, instant: datetime | _Times, searchRadius: _SpanColumn
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetPreviousTransitionTime(
        self, instant: _Times, searchRadius: _Spans | timedelta | None = None
    ) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetPreviousTransitionTime(self, instant: datetime, searchRadius: _Spans) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetPreviousTransitionTime(
        self, instant: datetime, searchRadius: timedelta | None = None
    ) -> datetime | None:
        """The last capacity change strictly before the instant and after
        ``instant - searchRadius`` (default 7 days), or ``None``.

        :raises ValueError: "Search radius must be positive."
        """

    @overload
    def GetNearestTransitionTime(
        self, instant: _TimeColumn, searchRadius: _Spans | _SpanColumn | timedelta | None = None
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNearestTransitionTime(
        self, instant: datetime | _Times, searchRadius: _SpanColumn
    ) -> pd.Series[pd.Timestamp]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNearestTransitionTime(
        self, instant: _Times, searchRadius: _Spans | timedelta | None = None
    ) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNearestTransitionTime(self, instant: datetime, searchRadius: _Spans) -> _Times:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetNearestTransitionTime(
        self, instant: datetime, searchRadius: timedelta | None = None
    ) -> datetime | None:
        """The capacity change nearest the instant within ``searchRadius``: the instant itself
        when it is one; a tie goes to the previous one; ``None`` when there is none.

        :raises ValueError: "Search radius must be positive."
        """

    def FindFirstSlot(
        self,
        start: datetime,
        duration: timedelta,
        minimumCapacity: int = 1,
        searchUntil: datetime | None = None,
    ) -> TimeWindow | None:
        """The first window ``[s, s + duration)`` at or after ``start`` whose capacity stays at
        least ``minimumCapacity`` throughout, or ``None`` when none ends by ``searchUntil``
        (default ``start`` + 1830 days). The slot begins at ``start`` or where such a run begins.

        :raises ValueError: "Duration cannot be negative." or "Required capacity must be
            positive."
        """
    create = Create
    """Alias of :meth:`Create`."""
    weekdays = Weekdays
    """Alias of :meth:`Weekdays`."""
    window = Window
    """Alias of :meth:`Window`."""
    intersect = Intersect
    """Alias of :meth:`Intersect`."""
    from_definition = FromDefinition
    """Alias of :meth:`FromDefinition`."""
    from_json = FromJson
    """Alias of :meth:`FromJson`."""
    default_capacity = DefaultCapacity
    """Alias of :attr:`DefaultCapacity`."""
    is_composite = IsComposite
    """Alias of :attr:`IsComposite`."""
    components = Components
    """Alias of :attr:`Components`."""
    open_rules = OpenRules
    """Alias of :attr:`OpenRules`."""
    break_rules = BreakRules
    """Alias of :attr:`BreakRules`."""
    open_windows = OpenWindows
    """Alias of :attr:`OpenWindows`."""
    closed_windows = ClosedWindows
    """Alias of :attr:`ClosedWindows`."""
    capacity_overrides = CapacityOverrides
    """Alias of :attr:`CapacityOverrides`."""
    entries = Entries
    """Alias of :attr:`Entries`."""
    and_ = And
    """Alias of :meth:`And` (``and`` is a Python keyword)."""
    at = At
    """Alias of :meth:`At`."""
    between = Between
    """Alias of :meth:`Between`."""
    compile = Compile
    """Alias of :meth:`Compile`."""
    to_definition = ToDefinition
    """Alias of :meth:`ToDefinition`."""
    to_json = ToJson
    """Alias of :meth:`ToJson`."""
    analyze = Analyze
    """Alias of :meth:`Analyze`."""
    set_default_capacity = SetDefaultCapacity
    """Alias of :meth:`SetDefaultCapacity`."""
    capacity = Capacity
    """Alias of :meth:`Capacity`."""
    add_open_rule = AddOpenRule
    """Alias of :meth:`AddOpenRule`."""
    add_weekday_open_rule = AddWeekdayOpenRule
    """Alias of :meth:`AddWeekdayOpenRule`."""
    open_weekdays = OpenWeekdays
    """Alias of :meth:`OpenWeekdays`."""
    add_break_rule = AddBreakRule
    """Alias of :meth:`AddBreakRule`."""
    add_weekday_break_rule = AddWeekdayBreakRule
    """Alias of :meth:`AddWeekdayBreakRule`."""
    break_weekdays = BreakWeekdays
    """Alias of :meth:`BreakWeekdays`."""
    add_open_window = AddOpenWindow
    """Alias of :meth:`AddOpenWindow`."""
    open = Open
    """Alias of :meth:`Open`."""
    add_holiday = AddHoliday
    """Alias of :meth:`AddHoliday`."""
    close = Close
    """Alias of :meth:`Close`."""
    add_downtime = AddDowntime
    """Alias of :meth:`AddDowntime`."""
    down = Down
    """Alias of :meth:`Down`."""
    add_closed_window = AddClosedWindow
    """Alias of :meth:`AddClosedWindow`."""
    add_capacity_override = AddCapacityOverride
    """Alias of :meth:`AddCapacityOverride`."""
    set_open_window = SetOpenWindow
    """Alias of :meth:`SetOpenWindow`."""
    set_closed_window = SetClosedWindow
    """Alias of :meth:`SetClosedWindow`."""
    set_capacity_window = SetCapacityWindow
    """Alias of :meth:`SetCapacityWindow`."""
    get_entry = GetEntry
    """Alias of :meth:`GetEntry`."""
    remove_entry = RemoveEntry
    """Alias of :meth:`RemoveEntry`."""
    clear_open_rules = ClearOpenRules
    """Alias of :meth:`ClearOpenRules`."""
    clear_open_windows = ClearOpenWindows
    """Alias of :meth:`ClearOpenWindows`."""
    clear_break_rules = ClearBreakRules
    """Alias of :meth:`ClearBreakRules`."""
    clear_closed_windows = ClearClosedWindows
    """Alias of :meth:`ClearClosedWindows`."""
    clear_capacity_overrides = ClearCapacityOverrides
    """Alias of :meth:`ClearCapacityOverrides`."""
    clear_entries = ClearEntries
    """Alias of :meth:`ClearEntries`."""
    clear = Clear
    """Alias of :meth:`Clear`."""
    can_work = CanWork
    """Alias of :meth:`CanWork`."""
    has_capacity = HasCapacity
    """Alias of :meth:`HasCapacity`."""
    get_capacity_at = GetCapacityAt
    """Alias of :meth:`GetCapacityAt`."""
    get_next_open_time = GetNextOpenTime
    """Alias of :meth:`GetNextOpenTime`."""
    add_work_duration = AddWorkDuration
    """Alias of :meth:`AddWorkDuration`."""
    trace_work_duration = TraceWorkDuration
    """Alias of :meth:`TraceWorkDuration`."""
    get_working_duration = GetWorkingDuration
    """Alias of :meth:`GetWorkingDuration`."""
    get_working_ticks = GetWorkingTicks
    """Alias of :meth:`GetWorkingTicks`."""
    get_open_windows = GetOpenWindows
    """Alias of :meth:`GetOpenWindows`."""
    get_capacity_windows = GetCapacityWindows
    """Alias of :meth:`GetCapacityWindows`."""
    get_unavailable_windows = GetUnavailableWindows
    """Alias of :meth:`GetUnavailableWindows`."""
    get_state_windows = GetStateWindows
    """Alias of :meth:`GetStateWindows`."""
    get_windows_at = GetWindowsAt
    """Alias of :meth:`GetWindowsAt`."""
    get_current_open_window = GetCurrentOpenWindow
    """Alias of :meth:`GetCurrentOpenWindow`."""
    get_current_unavailable_window = GetCurrentUnavailableWindow
    """Alias of :meth:`GetCurrentUnavailableWindow`."""
    get_next_transition_time = GetNextTransitionTime
    """Alias of :meth:`GetNextTransitionTime`."""
    get_previous_transition_time = GetPreviousTransitionTime
    """Alias of :meth:`GetPreviousTransitionTime`."""
    get_nearest_transition_time = GetNearestTransitionTime
    """Alias of :meth:`GetNearestTransitionTime`."""
    find_first_slot = FindFirstSlot
    """Alias of :meth:`FindFirstSlot`."""

@final
class MarvekDefinition:
    """The plain-data form of a (non-composite) calendar, as read from or written to JSON.

    A definition read by :meth:`FromJson` is not validated; building a calendar from it is.
    """

    def ToCalendar(self) -> MarvekCalendar:
        """A new calendar built from the definition; the same as
        :meth:`MarvekCalendar.FromDefinition`.

        :raises ValueError: the editing methods' messages for the first invalid item.
        """

    def ToJson(self, indented: bool = False) -> str:
        """The definition as JSON text: compact, or pretty-printed with two-space indentation
        when ``indented`` is ``True``."""

    @staticmethod
    def FromJson(json: str) -> MarvekDefinition:
        """Read a definition from JSON text without validating its values.

        :raises ValueError: "JSON cannot be empty." for blank text; a description followed by
            " at line L column C" for malformed text.
        """
    to_calendar = ToCalendar
    """Alias of :meth:`ToCalendar`."""
    to_json = ToJson
    """Alias of :meth:`ToJson`."""
    from_json = FromJson
    """Alias of :meth:`FromJson`."""

@final
class MarvekPointQuery:
    """Questions about one instant (:meth:`MarvekCalendar.At`), answered from a snapshot of
    the calendar taken when the handle was made. Each method answers as the calendar method
    of the same name with the bound instant filled in."""

    def CanWork(self) -> bool:
        """Whether work can happen at the bound instant."""

    def HasCapacity(self, minimumCapacity: int) -> bool:
        """Whether the capacity at the bound instant is at least ``minimumCapacity``.

        :raises ValueError: "Required capacity must be positive."
        """

    def GetCapacity(self) -> int:
        """The capacity at the bound instant."""

    def Analyze(self, searchRadius: timedelta | None = None) -> MarvekInstantAnalysis:
        """Analyse the bound instant (see :meth:`MarvekCalendar.Analyze`).

        :raises ValueError: "Search radius must be positive."
        """

    def GetWindows(self, searchRadius: timedelta | None = None) -> list[MarvekWindowMatch]:
        """Everything in force at the bound instant (see :meth:`MarvekCalendar.GetWindowsAt`).

        :raises ValueError: "Search radius must be positive."
        """

    def GetCurrentOpenWindow(self, searchRadius: timedelta | None = None) -> TimeWindow | None:
        """The open stretch of constant capacity around the bound instant, or ``None``.

        :raises ValueError: "Search radius must be positive."
        """

    def GetCurrentUnavailableWindow(
        self, searchRadius: timedelta | None = None
    ) -> TimeWindow | None:
        """The closed stretch around the bound instant, or ``None``.

        :raises ValueError: "Search radius must be positive."
        """

    def GetNextTransitionTime(self, searchRadius: timedelta | None = None) -> datetime | None:
        """The first capacity change after the bound instant within reach, or ``None``.

        :raises ValueError: "Search radius must be positive."
        """

    def GetPreviousTransitionTime(self, searchRadius: timedelta | None = None) -> datetime | None:
        """The last capacity change before the bound instant within reach, or ``None``.

        :raises ValueError: "Search radius must be positive."
        """

    def GetNearestTransitionTime(self, searchRadius: timedelta | None = None) -> datetime | None:
        """The capacity change nearest the bound instant within reach, or ``None``.

        :raises ValueError: "Search radius must be positive."
        """

    def GetNextOpenTime(self, searchUntil: datetime | None = None) -> datetime | None:
        """The first instant at or after the bound instant at which work can happen, or
        ``None`` (see :meth:`MarvekCalendar.GetNextOpenTime`)."""

    def AddWorkDuration(self, duration: timedelta, searchUntil: datetime | None = None) -> datetime:
        """The instant reached after ``duration`` of working time from the bound instant.

        :raises ValueError: "Duration cannot be negative."
        :raises RuntimeError: "The requested working duration was not found inside the search
            range."
        """

    def TraceWorkDuration(
        self, duration: timedelta, searchUntil: datetime | None = None
    ) -> WorkingTimeTrace:
        """:meth:`AddWorkDuration` with a record of the working windows it consumed.

        :raises ValueError: "Duration cannot be negative."
        :raises RuntimeError: "The requested working duration was not found inside the search
            range."
        """
    can_work = CanWork
    """Alias of :meth:`CanWork`."""
    has_capacity = HasCapacity
    """Alias of :meth:`HasCapacity`."""
    get_capacity = GetCapacity
    """Alias of :meth:`GetCapacity`."""
    analyze = Analyze
    """Alias of :meth:`Analyze`."""
    get_windows = GetWindows
    """Alias of :meth:`GetWindows`."""
    get_current_open_window = GetCurrentOpenWindow
    """Alias of :meth:`GetCurrentOpenWindow`."""
    get_current_unavailable_window = GetCurrentUnavailableWindow
    """Alias of :meth:`GetCurrentUnavailableWindow`."""
    get_next_transition_time = GetNextTransitionTime
    """Alias of :meth:`GetNextTransitionTime`."""
    get_previous_transition_time = GetPreviousTransitionTime
    """Alias of :meth:`GetPreviousTransitionTime`."""
    get_nearest_transition_time = GetNearestTransitionTime
    """Alias of :meth:`GetNearestTransitionTime`."""
    get_next_open_time = GetNextOpenTime
    """Alias of :meth:`GetNextOpenTime`."""
    add_work_duration = AddWorkDuration
    """Alias of :meth:`AddWorkDuration`."""
    trace_work_duration = TraceWorkDuration
    """Alias of :meth:`TraceWorkDuration`."""

@final
class MarvekRangeQuery:
    """Questions about one range (:meth:`MarvekCalendar.Between`), answered from a snapshot of
    the calendar taken when the handle was made. Each method answers as the calendar method
    of the same name with the bound range ``[start, end)`` filled in. The order of the bound
    instants is checked by the methods that need it: with ``end`` before ``start`` they raise
    ValueError "End must be greater than or equal to start.", while :meth:`FindFirstSlot`
    returns ``None``."""

    def GetOpenWindows(self) -> list[TimeWindow]:
        """The maximal runs of working time in the bound range."""

    def GetUnavailableWindows(self) -> list[TimeWindow]:
        """The gaps of the bound range that no working time covers."""

    def GetStateWindows(self) -> list[MarvekStateWindow]:
        """The stretches of constant capacity covering the bound range."""

    def Analyze(self) -> MarvekTimelineAnalysis:
        """Analyse the bound range: its stretches and their working duration."""

    def GetWorkingDuration(self) -> timedelta:
        """The total working time in the bound range."""

    def GetWorkingTicks(self) -> int:
        """The working time in the bound range in ticks of 100 ns.

        :raises OverflowError: "Duration tick overflow."
        """

    def GetCapacityWindows(self, minimumCapacity: int = 1) -> list[TimeWindow]:
        """The maximal runs in the bound range with capacity at least ``minimumCapacity``.

        :raises ValueError: "Required capacity must be positive."
        """

    def CanWork(self) -> bool:
        """Whether work can happen throughout the bound range; ``True`` for an empty range."""

    def HasCapacity(self, minimumCapacity: int) -> bool:
        """Whether the capacity stays at least ``minimumCapacity`` throughout the bound range;
        ``True`` for an empty range.

        :raises ValueError: "Required capacity must be positive." (checked first).
        """

    def FindFirstSlot(self, duration: timedelta, minimumCapacity: int = 1) -> TimeWindow | None:
        """The first slot of ``duration`` inside the bound range with capacity at least
        ``minimumCapacity``, or ``None``.

        :raises ValueError: "Duration cannot be negative." or "Required capacity must be
            positive."
        """
    get_open_windows = GetOpenWindows
    """Alias of :meth:`GetOpenWindows`."""
    get_unavailable_windows = GetUnavailableWindows
    """Alias of :meth:`GetUnavailableWindows`."""
    get_state_windows = GetStateWindows
    """Alias of :meth:`GetStateWindows`."""
    analyze = Analyze
    """Alias of :meth:`Analyze`."""
    get_working_duration = GetWorkingDuration
    """Alias of :meth:`GetWorkingDuration`."""
    get_working_ticks = GetWorkingTicks
    """Alias of :meth:`GetWorkingTicks`."""
    get_capacity_windows = GetCapacityWindows
    """Alias of :meth:`GetCapacityWindows`."""
    can_work = CanWork
    """Alias of :meth:`CanWork`."""
    has_capacity = HasCapacity
    """Alias of :meth:`HasCapacity`."""
    find_first_slot = FindFirstSlot
    """Alias of :meth:`FindFirstSlot`."""

@final
class MarvekTimeline:
    """A calendar compiled once over a window (:meth:`MarvekCalendar.Compile`).

    Point questions are a binary search and range questions a slice of the stored stretches;
    nothing is compiled again. It answers only inside its window: instants must satisfy
    ``Window.Start <= t < Window.End`` and ranges must lie within the window. The window's
    edges are never reported as transitions.
    """

    @property
    def Window(self) -> TimeWindow:
        """The compiled range."""

    @overload
    def GetCapacityAt(self, instant: _TimeColumn) -> pd.Series[int]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetCapacityAt(self, instant: _Times) -> _Counts:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetCapacityAt(self, instant: datetime) -> int:
        """The capacity at the instant; an instant on a capacity change gets the capacity that
        begins there.

        :raises ValueError: "Timestamp is outside the compiled timeline."
        """

    def GetCapacitiesAt(self, instants: _Instants) -> list[int]:
        """The capacity at each instant, in order, as a list.

        ``instants`` is a sequence of naive datetimes, a one-dimensional numpy ``datetime64``
        array (units from days to nanoseconds, read at microsecond resolution, floored) or a
        pandas ``Series``/``DatetimeIndex`` of tz-naive timestamps; arrays are read straight
        from memory. Every element is read before any lookup.

        :raises ValueError: "NaT at position N cannot be read as an instant." for a missing
            value; "Timestamp is outside the compiled timeline." for the first instant outside
            the window.
        """

    @overload
    def CanWork(self, instant: _TimeColumn) -> pd.Series[bool]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def CanWork(self, instant: _Times) -> _Flags:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def CanWork(self, instant: datetime) -> bool:
        """Whether work can happen at the instant.

        :raises ValueError: "Timestamp is outside the compiled timeline."
        """

    @overload
    def Analyze(
        self, instant: datetime, second: datetime, includeMatches: bool = False
    ) -> MarvekTimelineAnalysis:
        """Analyse the range ``[instant, second)`` when ``second`` is a datetime, as
        :meth:`AnalyzeRange` does.

        :raises ValueError: "End must be greater than or equal to start." or "Range is outside
            the compiled timeline."
        """

    @overload
    def Analyze(
        self, instant: datetime, second: bool | None = None, includeMatches: bool = False
    ) -> MarvekInstantAnalysis:
        """Analyse one instant: capacity, current stretch and transitions inside the window,
        and the window matches when ``includeMatches`` (or a bool ``second``) is ``True``.

        :raises ValueError: "Timestamp is outside the compiled timeline."
        """

    def AnalyzeMany(
        self, instants: _Instants, includeMatches: bool = False
    ) -> list[MarvekInstantAnalysis]:
        """Analyse each instant, in order; ``instants`` as for :meth:`GetCapacitiesAt`.

        :raises ValueError: for a NaT element, or "Timestamp is outside the compiled
            timeline." for the first instant outside the window.
        """

    def AnalyzeRange(self, start: datetime, end: datetime) -> MarvekTimelineAnalysis:
        """Analyse the range ``[start, end)``: its stretches and their working duration.

        :raises ValueError: "End must be greater than or equal to start." or "Range is outside
            the compiled timeline."
        """

    def GetStateWindows(self, start: datetime, end: datetime) -> list[MarvekStateWindow]:
        """The stretches of constant capacity covering ``[start, end)``.

        :raises ValueError: "End must be greater than or equal to start." or "Range is outside
            the compiled timeline."
        """

    def GetOpenWindows(self, start: datetime, end: datetime) -> list[TimeWindow]:
        """The maximal runs of working time in ``[start, end)``.

        :raises ValueError: "End must be greater than or equal to start." or "Range is outside
            the compiled timeline."
        """

    def GetUnavailableWindows(self, start: datetime, end: datetime) -> list[TimeWindow]:
        """The maximal closed runs (capacity 0) in ``[start, end)``.

        :raises ValueError: "End must be greater than or equal to start." or "Range is outside
            the compiled timeline."
        """

    def GetCapacityWindows(
        self, start: datetime, end: datetime, minimumCapacity: int = 1
    ) -> list[TimeWindow]:
        """The maximal runs in ``[start, end)`` with capacity at least ``minimumCapacity``.

        :raises ValueError: "Required capacity must be positive." (checked first), "End must be
            greater than or equal to start." or "Range is outside the compiled timeline."
        """

    @overload
    def GetWorkingDuration(
        self, start: _TimeColumn, end: datetime | _Times | _TimeColumn
    ) -> pd.Series[pd.Timedelta]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingDuration(
        self, start: datetime | _Times, end: _TimeColumn
    ) -> pd.Series[pd.Timedelta]:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingDuration(self, start: _Times, end: datetime | _Times) -> _Spans:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingDuration(self, start: datetime, end: _Times) -> _Spans:
        """Column form: each row answered as the scalar call on its values."""

    @overload
    def GetWorkingDuration(self, start: datetime, end: datetime) -> timedelta:
        """The total working time in ``[start, end)``.

        :raises ValueError: "End must be greater than or equal to start." or "Range is outside
            the compiled timeline."
        """

    def FindFirstSlot(
        self,
        start: datetime,
        duration: timedelta,
        minimumCapacity: int = 1,
        searchUntil: datetime | None = None,
    ) -> TimeWindow | None:
        """The first window ``[s, s + duration)`` in ``[start, searchUntil)`` (default: to the
        window end) whose capacity stays at least ``minimumCapacity``, or ``None``.

        A ``minimumCapacity`` of 0 or less lets every stretch qualify.

        :raises ValueError: "Duration cannot be negative.", "End must be greater than or equal
            to start." or "Range is outside the compiled timeline."
        """
    window = Window
    """Alias of :attr:`Window`."""
    get_capacity_at = GetCapacityAt
    """Alias of :meth:`GetCapacityAt`."""
    get_capacities_at = GetCapacitiesAt
    """Alias of :meth:`GetCapacitiesAt`."""
    can_work = CanWork
    """Alias of :meth:`CanWork`."""
    analyze = Analyze
    """Alias of :meth:`Analyze`."""
    analyze_many = AnalyzeMany
    """Alias of :meth:`AnalyzeMany`."""
    analyze_range = AnalyzeRange
    """Alias of :meth:`AnalyzeRange`."""
    get_state_windows = GetStateWindows
    """Alias of :meth:`GetStateWindows`."""
    get_open_windows = GetOpenWindows
    """Alias of :meth:`GetOpenWindows`."""
    get_unavailable_windows = GetUnavailableWindows
    """Alias of :meth:`GetUnavailableWindows`."""
    get_capacity_windows = GetCapacityWindows
    """Alias of :meth:`GetCapacityWindows`."""
    get_working_duration = GetWorkingDuration
    """Alias of :meth:`GetWorkingDuration`."""
    find_first_slot = FindFirstSlot
    """Alias of :meth:`FindFirstSlot`."""

@final
class MarvekTimelineBatch:
    """Several timelines asked about one instant at once, in a fixed order.

    The batch holds copies of the timelines. Every answer is that of the single timeline,
    gathered in batch order.
    """

    def __new__(cls, timelines: Iterable[MarvekTimeline]) -> MarvekTimelineBatch:
        """A batch of copies of the given timelines (any iterable, possibly empty)."""

    @staticmethod
    def Create(timelines: Iterable[MarvekTimeline]) -> MarvekTimelineBatch:
        """The same as ``MarvekTimelineBatch(timelines)``."""

    @property
    def Count(self) -> int:
        """The number of timelines in the batch."""

    def GetCapacitiesAt(self, instant: datetime) -> list[int]:
        """The capacity at the instant in each timeline, in batch order.

        :raises ValueError: "Timestamp is outside the compiled timeline." when any timeline's
            window does not hold the instant.
        """

    def Analyze(
        self, instant: datetime, includeMatches: bool = False
    ) -> list[MarvekInstantAnalysis]:
        """The instant analysis in each timeline, in batch order (see
        :meth:`MarvekTimeline.Analyze`).

        :raises ValueError: "Timestamp is outside the compiled timeline." when any timeline's
            window does not hold the instant.
        """
    create = Create
    """Alias of :meth:`Create`."""
    count = Count
    """Alias of :attr:`Count`."""
    get_capacities_at = GetCapacitiesAt
    """Alias of :meth:`GetCapacitiesAt`."""
    analyze = Analyze
    """Alias of :meth:`Analyze`."""
