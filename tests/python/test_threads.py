"""Threads racing questions, copies and edits on shared calendars: every answer and every copy is
one a single thread would see before or after some edit, never a mixture or a crash. Under the
thread sanitizer (make tsan) the same runs check the derived indexes for data races."""

import copy
import pickle
import sys
import threading
from datetime import timedelta

import numpy as np
import pytest

import marvek
from conftest import at, calendar_state

THREADS = 4
ROUNDS = 150
INSTANTS = [at(day, hour) for day in range(7) for hour in (3, 8, 10, 12, 16, 22)]


@pytest.fixture(autouse=True)
def frequent_switches():
    """Hands the interpreter lock over as often as possible, so threads interleave finely."""
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-6)
    yield
    sys.setswitchinterval(interval)


def race(*workers):
    """Runs each worker in its own thread, all released at once; re-raises the first failure."""
    start = threading.Barrier(len(workers))
    failures = []

    def run(worker):
        start.wait()
        try:
            worker()
        except BaseException as failure:  # noqa: BLE001 - carried to the main thread
            failures.append(failure)

    threads = [threading.Thread(target=run, args=(w,)) for w in workers]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failures:
        raise failures[0]


def answers(calendar):
    """Answers to single calls; each call sees the calendar whole, though another thread may
    edit it between two calls."""
    return [
        *(calendar.GetCapacityAt(t) for t in INSTANTS),
        *(calendar.CanWork(t) for t in INSTANTS),
        calendar.GetWorkingDuration(at(0), at(7)),
    ]


def toggled(calendar):
    """The calendar without and with a Tuesday shutdown, edited in place."""
    calendar.RemoveEntry("shutdown")
    before = (calendar_state(calendar), answers(calendar))
    calendar.SetClosedWindow("shutdown", at(1), at(2))
    after = (calendar_state(calendar), answers(calendar))
    return before, after


def test_readers_see_each_edit_whole(office):
    (_, before), (_, after) = toggled(office)
    assert before != after

    def read():
        for _ in range(ROUNDS):
            for seen, *possible in zip(answers(office), before, after):
                assert seen in possible

    def edit():
        for _ in range(ROUNDS):
            office.RemoveEntry("shutdown")
            office.SetClosedWindow("shutdown", at(1), at(2))

    race(edit, *[read] * THREADS)


@pytest.mark.parametrize(
    "duplicate",
    [copy.copy, copy.deepcopy, lambda c: pickle.loads(pickle.dumps(c))],
    ids=["copy", "deepcopy", "pickle"],
)
def test_copies_taken_during_edits_are_whole_states(office, duplicate):
    states = toggled(office)

    def take_copies():
        for _ in range(ROUNDS):
            twin = duplicate(office)
            assert (calendar_state(twin), answers(twin)) in states

    def edit():
        for _ in range(ROUNDS):
            office.RemoveEntry("shutdown")
            office.SetClosedWindow("shutdown", at(1), at(2))

    race(edit, *[take_copies] * THREADS)


def test_fresh_indexes_built_by_racing_readers_answer_alike(office, night_shift):
    """Each round starts from calendars whose indexes were just dropped, so the readers race to
    build them: the components shared by composites, handles and timelines included."""
    for _ in range(20):
        office.SetDefaultCapacity(2)
        night_shift.SetDefaultCapacity(1)
        nested = office.And(night_shift).And(marvek.MarvekCalendar.Intersect(night_shift, office))
        handle = nested.At(at(1, 10))
        seen = []

        def read():
            timeline = nested.Compile(at(0), at(7))
            seen.append((
                answers(nested),
                (handle.GetCapacity(), handle.GetNextTransitionTime()),
                [timeline.GetCapacityAt(t) for t in INSTANTS],
            ))

        race(*[read] * THREADS)
        alone = copy.deepcopy(nested)
        expected = (
            answers(alone),
            (alone.At(at(1, 10)).GetCapacity(), alone.At(at(1, 10)).GetNextTransitionTime()),
            [alone.GetCapacityAt(t) for t in INSTANTS],
        )
        assert seen == [expected] * THREADS


def column_answers(calendar, starts):
    """Column questions, each answered without the interpreter lock on the state at its start."""
    return [
        calendar.GetCapacityAt(starts).tolist(),
        calendar.AddWorkDuration(starts, timedelta(hours=8)).tolist(),
        calendar.GetWorkingDuration(starts, starts + np.timedelta64(3, "D")).tolist(),
        calendar.GetNextOpenTime(starts).tolist(),
    ]


def test_column_questions_race_edits_and_each_other(office):
    """Column kernels run in parallel with each other and with editors; each answers one whole
    state, and the working-time index that fresh states rebuild is shared without races."""
    starts = np.array(INSTANTS * 50, "M8[us]")
    both = office.And(copy.deepcopy(office))
    states = {}
    for closed in (False, True):
        office.RemoveEntry("shutdown")
        if closed:
            office.SetClosedWindow("shutdown", at(1), at(2))
        states[closed] = column_answers(office, starts)
    composite = column_answers(both, starts)

    def ask():
        for _ in range(ROUNDS // 10):
            # Each question answers one state; an edit may fall between two of them.
            for seen, *possible in zip(column_answers(office, starts), *states.values()):
                assert seen in possible
            assert column_answers(both, starts) == composite

    def edit():
        for _ in range(ROUNDS // 10):
            office.RemoveEntry("shutdown")
            office.SetClosedWindow("shutdown", at(1), at(2))

    race(edit, *[ask] * THREADS)
