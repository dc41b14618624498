"""One table of benchmark figures: every row is a ratio against a yardstick timed in the same run."""

import json
from dataclasses import asdict, dataclass
from pathlib import Path


@dataclass
class Row:
    name: str
    ratio: float
    yardstick: str
    target: float | None = None
    detail: str = ""

    @property
    def verdict(self) -> str:
        if self.target is None:
            return ""
        return "ok" if self.ratio <= self.target else "ABOVE TARGET"


class Table:
    def __init__(self) -> None:
        self.rows: list[Row] = []
        self.section = ""

    def begin(self, section: str) -> None:
        self.section = section
        print(f"\n# {section}", flush=True)

    def add(self, name: str, ratio: float, yardstick: str, target: float | None = None,
            detail: str = "") -> Row:
        row = Row(name, ratio, yardstick, target, detail)
        self.rows.append(row)
        target_text = "" if target is None else f"<= {target:g}x"
        print(f"{name:<56} {ratio:>8.2f}x {yardstick:<34} {target_text:<10} {row.verdict:<12} {detail}",
              flush=True)
        return row

    def write_json(self, path: Path) -> None:
        path.parent.mkdir(parents=True, exist_ok=True)
        rows = [asdict(row) | {"verdict": row.verdict} for row in self.rows]
        path.write_text(json.dumps(rows, indent=2) + "\n")
