"""Fails unless a repaired wheel installs on every Linux with glibc GLIBC or newer: every platform
tag of its file name is a manylinux tag at or below GLIBC, and `auditwheel show`, which reads the
symbol versions the module really needs, names the same glibc as the file name. A newer symbol reached through
some library code then stops the build instead of silently raising the floor.

    python scripts/check-wheel-tag.py wheelhouse/marvek-*.whl 2.17
"""

import re
import subprocess
import sys
from pathlib import Path

# Platform tags from before PEP 600, by the glibc version they stand for.
LEGACY = {"manylinux1": (2, 5), "manylinux2010": (2, 12), "manylinux2014": (2, 17)}
MANYLINUX = re.compile(r"manylinux_(\d+)_(\d+)_")


def glibc_of(tag):
    """The glibc version a platform tag promises, or None for a tag that promises none."""
    if match := MANYLINUX.match(tag):
        return int(match[1]), int(match[2])
    return LEGACY.get(tag.split("_")[0])


def shown(version):
    return ".".join(map(str, version))


def main(wheel, ceiling_text):
    ceiling = tuple(int(part) for part in ceiling_text.split("."))
    platforms = Path(wheel).name.removesuffix(".whl").split("-")[-1].split(".")
    problems = []
    versions = []
    for tag in platforms:
        version = glibc_of(tag)
        if version is None:
            problems.append(f"platform tag {tag} is not a manylinux tag")
        elif version > ceiling:
            problems.append(f"platform tag {tag} needs glibc {shown(version)} > {ceiling_text}")
        else:
            versions.append(version)

    report = subprocess.run([sys.executable, "-m", "auditwheel", "show", wheel],
                            capture_output=True, text=True, check=True).stdout
    found = MANYLINUX.search(" ".join(report.split()).split("platform tag:", 1)[-1])
    if found is None:
        problems.append("auditwheel show names no manylinux tag")
    else:
        needed = (int(found[1]), int(found[2]))
        if needed > ceiling:
            problems.append(f"auditwheel show: the module needs glibc {shown(needed)} > {ceiling_text}")
        if versions and needed != min(versions):
            problems.append(f"auditwheel show names glibc {shown(needed)}, the file name "
                            f"{shown(min(versions))}")

    if problems:
        print(report, file=sys.stderr)
        sys.exit("\n".join([f"{Path(wheel).name}:", *problems]))
    print(f"{Path(wheel).name}: manylinux, glibc {shown(min(versions))} or newer")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
