#!/usr/bin/env bash
# Runs the Python tests against the sanitizer build of the module in <build dir>. The interpreter
# itself is not instrumented, so the sanitizer runtimes are preloaded: AddressSanitizer and
# UndefinedBehaviorSanitizer, or ThreadSanitizer when SANITIZER=thread. Leak checking is off
# because the interpreter keeps memory until exit, and pytest shows output as it comes (-s) so
# that a halting report is never swallowed by capture. Usage:
#   [SANITIZER=thread] scripts/run-sanitized-python.sh <python> <build dir> [pytest arguments...]
set -euo pipefail
python=$1
build_dir=$(cd "$2" && pwd)
shift 2
if [ "${SANITIZER:-address}" = thread ]; then
  export LD_PRELOAD="$(g++ -print-file-name=libtsan.so)"
  export TSAN_OPTIONS=halt_on_error=1:abort_on_error=1
else
  export LD_PRELOAD="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libubsan.so)"
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
export PYTHONPATH="$build_dir${PYTHONPATH:+:$PYTHONPATH}"
"$python" -c "
import marvek, sys
assert marvek.__file__.startswith('$build_dir/'), marvek.__file__
print('sanitized module:', marvek.__file__)"
exec "$python" -m pytest -s -q -p no:cacheprovider "$@"
