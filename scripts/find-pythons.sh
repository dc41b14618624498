#!/usr/bin/env bash
# Prints one interpreter per supported CPython version (3.12 and newer) found on PATH or in
# pyenv, one per line, oldest first.
set -u
candidates=(python3.12 python3.13 python3.14 python3)
if command -v pyenv >/dev/null 2>&1; then
  candidates+=("$(pyenv root)"/versions/3.1[2-9]*/bin/python3)
fi
declare -A seen=()
for candidate in "${candidates[@]}"; do
  version=$("$candidate" -c 'import sys, platform
if platform.python_implementation() == "CPython" and sys.version_info >= (3, 12):
    print("%d.%d" % sys.version_info[:2])' 2>/dev/null) || continue
  [ -n "$version" ] && [ -z "${seen[$version]:-}" ] || continue
  seen[$version]=$(command -v "$candidate")
done
for version in $(printf '%s\n' "${!seen[@]}" | sort -V); do echo "${seen[$version]}"; done
