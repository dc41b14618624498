"""Plan a week of jobs on a two-shift plant that only runs when its crew is in.

The plant runs an early and a late shift on weekdays with a break in each, is closed on public
holidays, has a maintenance downtime booked by id (and later moved), and runs two lines at once
during a rush week. The crew calendar has its own days off. Jobs are placed on the intersection of
both calendars: each job needs some hours of working time (AddWorkDuration) or one uninterrupted
slot with enough capacity (FindFirstSlot). The plan is printed as a table, then checked against a
compiled timeline of the month. With `--picture PATH` the week is also drawn (needs matplotlib): the
capacity both calendars leave as a step chart, with the planned jobs over it.
"""

import argparse
from datetime import date, datetime, time, timedelta
from pathlib import Path

import marvek
from marvek import DayOfWeek, MarvekCalendar, MarvekWindowKind

KIND_NAMES = {getattr(MarvekWindowKind, name): name for name in (
    "Available", "Unavailable", "OpenRule", "OpenWindow", "BreakRule", "ClosedWindow",
    "CapacityOverride")}


def plant_calendar() -> MarvekCalendar:
    plant = (
        MarvekCalendar.Weekdays(time(6), time(14))  # early shift
        .AddWeekdayOpenRule(time(14), time(22))  # late shift
        .AddWeekdayBreakRule(time(10), time(10, 30))
        .AddWeekdayBreakRule(time(18), time(18, 30))
        .AddOpenRule(DayOfWeek.Saturday, time(6), time(12))  # overtime on Saturday morning
        .AddHoliday(date(2025, 3, 6))
        .AddCapacityOverride(datetime(2025, 3, 3), datetime(2025, 3, 8), 2)  # rush week: two lines
    )
    plant.SetClosedWindow("maintenance", datetime(2025, 3, 4, 6), datetime(2025, 3, 4, 14))
    # The maintenance crew asked to move the job to the afternoon: replace the entry by its id.
    plant.SetClosedWindow("maintenance", datetime(2025, 3, 4, 14), datetime(2025, 3, 4, 18))
    return plant


def crew_calendar() -> MarvekCalendar:
    crew = MarvekCalendar.Weekdays(time(5, 30), time(22, 30)).SetDefaultCapacity(2)  # two teams
    crew.AddOpenRule(DayOfWeek.Saturday, time(6), time(12))
    crew.AddClosedWindow(datetime(2025, 3, 7, 14), datetime(2025, 3, 8))  # team event
    return crew


JOBS = [
    # (name, working hours, needs one uninterrupted slot, lines needed)
    ("Frame welding", 6, False, 1),
    ("Paint booth run", 4, True, 1),
    ("Axle assembly", 12, False, 1),
    ("Twin-line batch", 3, True, 2),
    ("Final inspection", 5, False, 1),
    ("Packaging", 7.5, False, 1),
]


def plan(calendar: MarvekCalendar, start: datetime) -> list[tuple[str, datetime, datetime, timedelta]]:
    rows = []
    cursor = start
    for name, hours, uninterrupted, lines in JOBS:
        duration = timedelta(hours=hours)
        if uninterrupted:
            slot = calendar.FindFirstSlot(cursor, duration, minimumCapacity=lines)
            begin, end = slot.Start, slot.End
        else:
            begin = calendar.GetNextOpenTime(cursor)
            end = calendar.AddWorkDuration(begin, duration)
        rows.append((name, begin, end, duration))
        cursor = end
    return rows


def draw_plan(calendar: MarvekCalendar, rows, path: Path) -> None:
    """Draw the week's capacity as a step chart and each job's working pieces above it."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.dates as mdates
    import matplotlib.pyplot as plt

    week_start = rows[0][1].replace(hour=0, minute=0)
    week_end = week_start + timedelta(days=6)
    states = calendar.GetStateWindows(week_start, week_end)
    edges = [state.Window.Start for state in states] + [week_end]
    capacities = [state.Capacity for state in states] + [states[-1].Capacity]

    figure, (jobs_axis, capacity_axis) = plt.subplots(
        2, 1, sharex=True, figsize=(11, 4.6), height_ratios=(3, 2), layout="constrained")
    for lane, (name, begin, end, _) in enumerate(rows):
        pieces = calendar.GetOpenWindows(begin, end)  # the working time the job actually uses
        jobs_axis.broken_barh([(piece.Start, piece.Duration) for piece in pieces], (lane - 0.35, 0.7),
                              color=f"C{lane}")
        jobs_axis.plot([begin, end], [lane, lane], color=f"C{lane}", linewidth=0.8)
        jobs_axis.annotate(name, (end, lane), xytext=(4, 0), textcoords="offset points",
                           va="center", fontsize=8)
    jobs_axis.set_yticks([])
    jobs_axis.invert_yaxis()
    jobs_axis.set_title("Planned jobs (bars: working time used; line: start to end)", fontsize=10, loc="left")

    capacity_axis.fill_between(edges, capacities, step="post", alpha=0.35, color="C0")
    capacity_axis.step(edges, capacities, where="post", color="C0")
    capacity_axis.set_ylabel("lines")
    capacity_axis.set_yticks(range(0, max(capacities) + 1))
    capacity_axis.set_title("Capacity of plant AND crew", fontsize=10, loc="left")
    capacity_axis.set_xlim(week_start, week_end)
    capacity_axis.xaxis.set_major_locator(mdates.DayLocator())
    capacity_axis.xaxis.set_major_formatter(mdates.DateFormatter("%a %d %b"))
    capacity_axis.xaxis.set_minor_locator(mdates.HourLocator(byhour=[6, 12, 18]))
    for axis in (jobs_axis, capacity_axis):
        axis.grid(axis="x", which="both", alpha=0.3)
    path.parent.mkdir(parents=True, exist_ok=True)
    figure.savefig(path, dpi=110)
    plt.close(figure)


def main(picture: Path | None = None) -> None:
    plant, crew = plant_calendar(), crew_calendar()
    workable = plant.And(crew)
    start = datetime(2025, 3, 3, 6)

    rows = plan(workable, start)
    print(f"marvek {marvek.__version__}: plan for the week of {start:%Y-%m-%d}\n")
    print(f"{'job':<18} {'start':<17} {'end':<17} {'work':>7} {'elapsed':>9}")
    for name, begin, end, duration in rows:
        elapsed = end - begin
        print(f"{name:<18} {begin:%a %d %H:%M}     {end:%a %d %H:%M}     "
              f"{duration.total_seconds() / 3600:>6.1f}h {elapsed.total_seconds() / 3600:>8.1f}h")

    trace = workable.TraceWorkDuration(start, timedelta(hours=12))
    print("\nHow 12 working hours from Monday 06:00 are placed:")
    for step in trace.Steps:
        print(f"  {step.Window.Start:%a %H:%M} - {step.Window.End:%a %H:%M}  ({step.Duration})")

    month = workable.Compile(datetime(2025, 3, 1), datetime(2025, 4, 1))
    print(f"\nMarch: {month.GetWorkingDuration(datetime(2025, 3, 1), datetime(2025, 4, 1))} of working"
          f" time in {len(month.GetOpenWindows(datetime(2025, 3, 1), datetime(2025, 4, 1)))} open windows")
    checks = [begin for _, begin, _, _ in rows]
    print(f"Lines available at each job start: {month.GetCapacitiesAt(checks)}")

    analysis = workable.Analyze(datetime(2025, 3, 4, 15))
    print(f"Tuesday 15:00: capacity {analysis.Capacity}, closed until {analysis.NextTransition:%H:%M};"
          f" in force: {', '.join(KIND_NAMES[match.Kind] for match in analysis.Matches)}")

    saved = plant.ToJson()
    assert MarvekCalendar.FromJson(saved).ToJson() == saved
    print(f"\nPlant calendar as JSON: {len(saved)} characters, round trip exact")

    if picture is not None:
        draw_plan(workable, rows, picture)
        print(f"\nThe plan is drawn in {picture}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--picture", type=Path, help="also draw the plan into this PNG file")
    main(parser.parse_args().picture)
