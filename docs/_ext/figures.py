"""Pictures drawn from real runs of marvek each time the documentation builds.

When the builder starts, every function below asks the installed module its questions and draws
the answers with matplotlib into `_generated/` beside the pages, which include them from there;
the how-to scripts run too, and the pages show what they printed.
The performance figure runs the library comparison of bench/python/cases_yardsticks.py on a
small workload and writes, beside the plot, its table, how each library's time grows with the
work added, the cross-check of the answers, and the machine and versions it ran on.
"""

import importlib.util
import subprocess
import sys
from datetime import date, datetime, time, timedelta
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.dates as mdates  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
from sphinx.application import Sphinx  # noqa: E402

from marvek import DayOfWeek, MarvekCalendar  # noqa: E402
from measured import machine_description  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]


def load(path: Path):
    spec = importlib.util.spec_from_file_location(path.stem, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def day_axis(axis, start: datetime, end: datetime) -> None:
    axis.set_xlim(start, end)
    axis.xaxis.set_major_locator(mdates.DayLocator())
    axis.xaxis.set_major_formatter(mdates.DateFormatter("%a %d"))
    axis.xaxis.set_minor_locator(mdates.HourLocator(byhour=[6, 12, 18]))
    axis.grid(axis="x", which="both", alpha=0.3)


def capacity_steps(axis, calendar: MarvekCalendar, start: datetime, end: datetime, color: str, label: str):
    states = calendar.GetStateWindows(start, end)
    edges = [state.Window.Start for state in states] + [end]
    capacities = [state.Capacity for state in states] + [states[-1].Capacity]
    axis.fill_between(edges, capacities, step="post", alpha=0.35, color=color)
    axis.step(edges, capacities, where="post", color=color)
    axis.set_ylim(0, 3.4)
    axis.set_yticks([0, 1, 2, 3])
    axis.set_ylabel(label, rotation=0, ha="right", va="center")


def draw_plan(folder: Path) -> None:
    plant_schedule = load(ROOT / "examples" / "plant_schedule.py")
    workable = plant_schedule.plant_calendar().And(plant_schedule.crew_calendar())
    rows = plant_schedule.plan(workable, datetime(2025, 3, 3, 6))
    plant_schedule.draw_plan(workable, rows, folder / "plan.png")


def draw_trace(folder: Path) -> None:
    office = (MarvekCalendar.Weekdays(time(8), time(17))
              .AddWeekdayBreakRule(time(12), time(13))
              .AddHoliday(date(2025, 4, 18)))  # Good Friday
    start, work = datetime(2025, 4, 16, 14, 30), timedelta(hours=14)
    trace = office.TraceWorkDuration(start, work)
    first, last = datetime(2025, 4, 16), datetime(2025, 4, 23)

    figure, axis = plt.subplots(figsize=(10, 3.2), layout="constrained")
    for window in office.GetOpenWindows(first, last):
        axis.axvspan(window.Start, window.End, color="C2", alpha=0.15, linewidth=0)
    axis.axvspan(datetime(2025, 4, 18), datetime(2025, 4, 19), color="C3", alpha=0.12, linewidth=0)
    axis.text(datetime(2025, 4, 18, 12), 15.2, "holiday", ha="center", color="C3", fontsize=9)
    done = timedelta(0)
    xs, ys = [start], [0.0]
    for step in trace.Steps:
        xs += [step.Window.Start, step.Window.End]
        ys += [done / timedelta(hours=1), (done + step.Duration) / timedelta(hours=1)]
        done += step.Duration
        axis.annotate(f"{step.Duration / timedelta(hours=1):g} h", (step.Window.End, ys[-1]),
                      xytext=(3, -12), textcoords="offset points", fontsize=8)
    axis.plot(xs, ys, color="C0", marker=".", linewidth=1.6)
    axis.axhline(work / timedelta(hours=1), color="grey", linestyle=":", linewidth=1)
    axis.annotate(f"Result {trace.Result:%a %H:%M}", (trace.Result, ys[-1]), xytext=(6, 4),
                  textcoords="offset points", fontsize=9, color="C0")
    axis.set_ylabel("hours worked")
    axis.set_ylim(0, 16.5)
    axis.set_title(f"TraceWorkDuration({start:%a %H:%M}, 14 h): working hours counted across breaks,"
                   " nights, a holiday and a weekend (green: open)", fontsize=9, loc="left")
    day_axis(axis, first, last)
    figure.savefig(folder / "trace.png", dpi=110)
    plt.close(figure)


def draw_intersection(folder: Path) -> None:
    plant = (MarvekCalendar.Weekdays(time(6), time(22))
             .AddWeekdayBreakRule(time(12), time(12, 30))
             .SetDefaultCapacity(3)
             .AddDowntime(datetime(2025, 3, 5, 6), datetime(2025, 3, 5, 14)))
    crew = (MarvekCalendar.Weekdays(time(7), time(19))
            .SetDefaultCapacity(2)
            .AddCapacityOverride(datetime(2025, 3, 6, 7), datetime(2025, 3, 6, 19), 1)
            .AddOpenRule(DayOfWeek.Saturday, time(8), time(12)))
    both = plant.And(crew)
    start, end = datetime(2025, 3, 3), datetime(2025, 3, 9)
    figure, axes = plt.subplots(3, 1, sharex=True, figsize=(10, 4.4), layout="constrained")
    for axis, calendar, color, label in zip(axes, (plant, crew, both), ("C0", "C1", "C2"),
                                           ("plant", "crew", "plant.And(crew)")):
        capacity_steps(axis, calendar, start, end, color, label)
    axes[0].set_title("Capacity of two calendars and of their intersection: open where both are,"
                      " with the smaller capacity", fontsize=9, loc="left")
    day_axis(axes[-1], start, end)
    figure.savefig(folder / "intersection.png", dpi=110)
    plt.close(figure)


def draw_benchmark(folder: Path) -> None:
    sys.path.insert(0, str(ROOT / "bench" / "python"))
    yardsticks = load(ROOT / "bench" / "python" / "cases_yardsticks.py")
    result = yardsticks.library_comparison(calls=120, rounds=3)
    # The page says which library rolls an answer on a period's end on: the run must show it.
    differing = {name: counts for name, counts in result["agreement"].items() if counts[0] != counts[1]}
    if differing or result["on_period_end"][0] == 0:
        raise RuntimeError(f"the libraries' conventions are not what the page says: {differing},"
                           f" {result['on_period_end']} answers on a period's end")
    seconds = result["seconds"]
    hours = list(yardsticks.HOURS)

    figure, axis = plt.subplots(figsize=(8, 3.6), layout="constrained")
    width = 0.8 / len(seconds)
    for index, (name, times) in enumerate(seconds.items()):
        positions = [k + (index - (len(seconds) - 1) / 2) * width for k in range(len(hours))]
        values = [times[h] * 1e6 for h in hours]
        bars = axis.bar(positions, values, width, label=name, color=f"C{index}")
        axis.bar_label(bars, labels=[f"{v:.3g}" for v in values], fontsize=7, padding=1)
    axis.set_yscale("log")
    axis.set_xticks(range(len(hours)), [f"{h} h" for h in hours])
    axis.set_xlabel("working time added (AddWorkDuration and its equivalents)")
    axis.set_ylabel("microseconds per call (log)")
    axis.set_title(f"Same {result['calls']} random starts, office calendar with lunch break and holidays",
                   fontsize=9, loc="left")
    axis.legend(fontsize=8, frameon=False)
    figure.savefig(folder / "benchmark.png", dpi=110)
    plt.close(figure)

    lines = ["| working time added | " + " | ".join(seconds) + " |",
             "|---|" + "---:|" * len(seconds)]
    for h in hours:
        lines.append(f"| {h} h | " + " | ".join(f"{seconds[name][h] * 1e6:,.1f} µs" for name in seconds) + " |")
    first, last = hours[0], hours[-1]
    growth = ", ".join(f"×{times[last] / times[first]:.1f} for {name}" for name, times in seconds.items())
    on_end, asked = result["on_period_end"]
    checks = "; ".join(f"{name} answers as marvek does on {agreed} of {total}"
                       for name, (agreed, total) in result["agreement"].items())
    (folder / "benchmark.md").write_text(
        "\n".join(lines) + f"\n\nFrom {first} h to {last} h of work added, the time per call grows {growth}."
        f" Answers cross-checked ({on_end} of {asked} land on the end of an open period, where pandas"
        f" rolls on to the next opening and the others do not): {checks}."
        f" Measured while this site was built, on: {machine_description()}.\n")


def run_examples(folder: Path) -> None:
    """What the how-to scripts print, from a run on the installed module."""
    for script, arguments in (("plant_schedule.py", []), ("sla_clock.py", ["--rows", "2000"]),
                              ("json_from_users.py", []),
                              ("dask_scale_out.py", ["--rows", "20000", "--partitions", "4"])):
        done = subprocess.run([sys.executable, str(ROOT / "examples" / script), *arguments],
                              capture_output=True, text=True, check=True, timeout=300)
        (folder / script).with_suffix(".out").write_text(done.stdout)


def draw_all(app: Sphinx) -> None:
    folder = Path(app.srcdir) / "_generated"
    folder.mkdir(exist_ok=True)
    for draw in (draw_plan, draw_trace, draw_intersection, draw_benchmark, run_examples):
        draw(folder)


def setup(app: Sphinx) -> dict:
    app.connect("builder-inited", draw_all)
    return {"parallel_read_safe": True, "version": "1"}
