#!/usr/bin/env bash
# Builds marvek and runs the Python tests on every supported CPython that scripts/find-pythons.sh
# finds, each in its own environment under build/pythons/. Usage:
#   scripts/test-pythons.sh "<build tool requirements>" "<test requirements>"
set -euo pipefail
cd "$(dirname "$0")/.."
# The requirement lists are written as shell words, quotes included, as in the Makefile.
eval "build_tools=($1)"
eval "test_packages=($2)"
pythons=$(scripts/find-pythons.sh)
[ -n "$pythons" ] || { echo "no supported CPython found" >&2; exit 1; }
tested=()
for python in $pythons; do
  version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  venv=build/pythons/$version/venv
  echo "== CPython $version ($python)"
  [ -x "$venv/bin/python" ] || "$python" -m venv "$venv"
  "$venv/bin/python" -m pip install -q --upgrade pip "${build_tools[@]}" "${test_packages[@]}"
  "$venv/bin/python" -m pip install -q --no-build-isolation .
  "$venv/bin/python" -m pytest -q -p no:cacheprovider tests/python
  tested+=("$version")
done
echo "Python tests passed on CPython ${tested[*]}"
