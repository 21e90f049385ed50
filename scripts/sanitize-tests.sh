#!/usr/bin/env bash
# Builds the asan preset (address and undefined-behaviour sanitizers) and runs the unit tests with it; the end-to-end
# day under the sanitizers is scripts/sanitize-day.sh. A report fails its test.
#   scripts/sanitize-tests.sh [ctest arguments, such as -R foundation_tests]
set -euo pipefail
cd "$(dirname "$0")/.."

# The sanitizers take a symbolizer only by the name llvm-symbolizer, so a versioned link is followed to its binary.
symbolizer=$(command -v llvm-symbolizer-19 || command -v llvm-symbolizer || true)
[[ -n $symbolizer ]] && symbolizer=$(readlink -f "$symbolizer")
# No leak check: threads of Qt's own (such as the sample cache of a sound effect) keep objects to the end of the
# process, which LeakSanitizer then reports at random.
export ASAN_OPTIONS="detect_leaks=0:check_initialization_order=1${symbolizer:+:external_symbolizer_path=$symbolizer}"
export UBSAN_OPTIONS="print_stacktrace=1${symbolizer:+:external_symbolizer_path=$symbolizer}"
cmake --preset asan >/dev/null
cmake --build --preset asan ${KAV_JOBS:+-j "$KAV_JOBS"}
# The web engine's own library frees objects with a size of its own reckoning, which the address sanitizer calls a
# mismatch of new and delete; its tests run apart, with that one check off.
web_engine='^infoview_tests\.WebEngine\.|^infoservice_tests\.StrategyTip\.'
ctest --preset asan --parallel "${KAV_JOBS:-$(nproc)}" -E "^e2e_tests\.|$web_engine" "$@"
if (($# == 0)); then
    ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0" \
        ctest --preset asan --parallel "${KAV_JOBS:-$(nproc)}" -R "$web_engine"
fi
