#!/usr/bin/env bash
# Prints the Python to build with: CPython 3.12 from PATH or pyenv, else the newest >= 3.12.
set -u
works() { "$1" -c 'import sys; sys.exit(0 if sys.version_info[:2] == (3, 12) else 1)' 2>/dev/null; }
candidates=(python3.12)
if command -v pyenv >/dev/null 2>&1; then
  candidates+=("$(pyenv root)"/versions/3.12*/bin/python3.12)
fi
for candidate in "${candidates[@]}"; do
  if works "$candidate"; then echo "$candidate"; exit 0; fi
done
best=""
for candidate in python3.13 python3.14 python3 \
  $(command -v pyenv >/dev/null 2>&1 && ls -d "$(pyenv root)"/versions/3.1[2-9]*/bin/python3 2>/dev/null); do
  version=$("$candidate" -c 'import sys; print("%d%03d" % sys.version_info[:2]) if sys.version_info >= (3, 12) else None' 2>/dev/null) || continue
  [ -n "$version" ] && [ "$version" != None ] || continue
  if [ -z "$best" ] || [ "$version" -gt "${best%% *}" ]; then best="$version $candidate"; fi
done
[ -n "$best" ] || { echo "no CPython >= 3.12 found" >&2; exit 1; }
echo "CPython 3.12 not found; using ${best#* }" >&2
echo "${best#* }"
