#!/usr/bin/env bash
# Builds every fuzz target of this folder with the address sanitizer and runs each for a short while, from the seeds
# in seeds/<target> when there are some. A finding stops the run and leaves its input as crash-* or timeout-* in the
# target's work folder under build/fuzz/work.
#   tests/fuzz/run.sh [seconds for each target, default 20] [name of one target, such as datastore_day_file]
# KAV_JOBS limits the build jobs.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-20}
only=${2:-}
build=build/fuzz
workdir=$build/work
cmake --preset asan -B "$build" -DKAV_FUZZ=ON >/dev/null

names=()
for source in tests/fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    [[ -z $only || $name == "$only" ]] && names+=("$name")
done
((${#names[@]})) || { echo "no fuzz target named $only"; exit 1; }
cmake --build "$build" ${KAV_JOBS:+-j "$KAV_JOBS"} --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 QT_QPA_PLATFORM=offscreen
# Each fuzzer takes one core, so the targets run side by side, as many at a time as there are cores (or KAV_JOBS).
fuzz() {
    local name=$1 work=$workdir/$1 seeds=()
    mkdir -p "$work/corpus"
    [[ -d tests/fuzz/seeds/$name ]] && seeds=("$PWD/tests/fuzz/seeds/$name")
    (cd "$work" && "$OLDPWD/$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
        -print_final_stats=1 corpus "${seeds[@]}" 2>fuzz.log)
}
jobs=${KAV_JOBS:-$(nproc)}
declare -A running=()
failed=()
finish() {
    local name=$1
    wait "${running[$name]}" || failed+=("$name")
    unset "running[$name]"
}
for name in "${names[@]}"; do
    while ((${#running[@]} >= jobs)); do
        wait -n || true
        for other in "${!running[@]}"; do
            kill -0 "${running[$other]}" 2>/dev/null || finish "$other"
        done
    done
    echo "Fuzzing $name for ${seconds}s"
    fuzz "$name" &
    running[$name]=$!
done
for name in "${!running[@]}"; do
    finish "$name"
done
for name in "${names[@]}"; do
    work=$workdir/$name
    if [[ " ${failed[*]} " == *" $name "* ]]; then
        tail -n 60 "$work/fuzz.log"
        echo "fuzz_$name found a fault; its input is in $work"
    else
        echo -n "$name: "
        grep -E '^stat::number_of_executed_units' "$work/fuzz.log" || echo
    fi
done
((${#failed[@]} == 0))
