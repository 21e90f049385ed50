#!/usr/bin/env bash
# Runs the end-to-end day against the terminal and the quote server built with a sanitizer, and lists what it found.
#   scripts/sanitize-day.sh asan|tsan [gtest filter]
# The tests themselves are the everyday build: they only start the sanitized programs, whose reports arrive on the
# tests' error output. The whole log is kept in build/<preset>/day.log.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:?asan or tsan}
filter=${2:-*}
cmake --preset dev >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build --preset dev --target e2e_tests
cmake --build --preset "$preset" --target kav kav-sample kav-quotesim Compile Communicate

symbolizer=$(command -v llvm-symbolizer || true)
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=0:external_symbolizer_path=$symbolizer"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0:external_symbolizer_path=$symbolizer"
# Qt is not built with the thread sanitizer: what happens inside it alone is left out, our own code is not.
export TSAN_OPTIONS="halt_on_error=0:report_signal_unsafe=0:external_symbolizer_path=$symbolizer:suppressions=$PWD/scripts/tsan-qt.supp"
log=build/$preset/day.log
KAV_E2E_PROGRAMS=build/$preset/bin build/dev/bin/e2e_tests --gtest_filter="$filter" 2>&1 | tee "$log" |
    grep -E '^\[ *(OK|FAILED|RUN) *\]' || true

reports=$(grep -cE 'ERROR: AddressSanitizer|runtime error:|WARNING: ThreadSanitizer' "$log" || true)
echo "$reports sanitizer reports; see $log"
[[ $reports == 0 ]]
