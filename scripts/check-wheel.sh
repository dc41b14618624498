#!/usr/bin/env bash
# Installs the repaired wheel into a fresh virtual environment and checks it as a user would:
# it imports, type checkers find its stubs (which name pandas types), and the Python tests, run
# from the unpacked sdist (which must carry everything they need), pass against it. Usage:
#   scripts/check-wheel.sh <python> "<test requirements>"
set -euo pipefail
cd "$(dirname "$0")/.."
python=$1
# The requirement list is written as shell words, quotes included, as in the Makefile.
eval "test_packages=($2)"
wheels=(wheelhouse/marvek-*.whl)
[ ${#wheels[@]} -eq 1 ] || { echo "expected one wheel in wheelhouse/" >&2; exit 1; }
venv=build/wheel-check/venv
rm -rf "$venv"
"$python" -m venv "$venv"
"$venv/bin/python" -m pip install -q "${wheels[0]}" mypy pandas-stubs "${test_packages[@]}"
(cd "$venv" && bin/python -c '
import sys, marvek
assert marvek.__file__.startswith(sys.prefix), marvek.__file__
print("imported marvek", marvek.__version__, "from", marvek.__file__)')
(cd "$venv" && bin/python -m mypy.stubtest marvek)
sdists=(dist/marvek-*.tar.gz)
unpacked=build/wheel-check/sdist
rm -rf "$unpacked"
mkdir -p "$unpacked"
tar xzf "${sdists[0]}" -C "$unpacked" --strip-components=1
python_in_venv=$PWD/$venv/bin/python
(cd "$unpacked" && "$python_in_venv" -m pytest -q -p no:cacheprovider tests/python)
