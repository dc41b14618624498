"""Instants around one Monday, shared by the tests of the calendar's questions."""

from datetime import datetime, time, timedelta

import marvek

MON = datetime(2024, 3, 4)  # a Monday


def at(hour, minute=0, days=0, microseconds=0):
    return MON + timedelta(days=days, hours=hour, minutes=minute, microseconds=microseconds)


def window(start, end):
    return marvek.TimeWindow(start, end)


def monday_calendar(with_break=True, capacity=1):
    """Open Monday 08:00-17:00, optionally with a break 12:00-13:00."""
    calendar = marvek.MarvekCalendar()
    calendar.AddOpenRule(marvek.DayOfWeek.Monday, time(8), time(17))
    if with_break:
        calendar.AddBreakRule(marvek.DayOfWeek.Monday, time(12), time(13))
    return calendar.SetDefaultCapacity(capacity)
