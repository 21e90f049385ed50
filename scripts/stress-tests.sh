#!/usr/bin/env bash
# Builds the dev tree and runs its tests with CPU-bound processes beside them, as on a loaded machine, then stops
# those processes. The tests run with one job for each core, as the gate runs them.
#   scripts/stress-tests.sh [busy processes, default 8] [ctest arguments, such as -R '^e2e_tests']
set -euo pipefail
cd "$(dirname "$0")/.."

busy=8
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    busy=$1
    shift
fi
scripts/setup.sh
cmake --preset dev >/dev/null
# Every test program is built: ctest lists the tests of each before it runs any.
cmake --build --preset dev

pids=()
stop() {
    if ((${#pids[@]})); then
        kill "${pids[@]}" 2>/dev/null || true
        pids=()
    fi
}
trap stop EXIT
for ((i = 0; i < busy; ++i)); do
    sh -c 'while :; do :; done' &
    pids+=($!)
done
echo "Running the tests beside $busy busy processes"
ctest --preset dev --parallel "$(nproc)" "$@"
