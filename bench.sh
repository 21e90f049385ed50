#!/usr/bin/env bash
# Runs the benchmarks whose name contains the filter.
#   ./bench.sh [filter]
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh >&2
cmake --preset release >/dev/null
cmake --build --preset release --target all benchmarks >&2

printf '%-18s %14s %14s %8s\n' name ours reference ratio
for program in build/release/bin/bench_*; do
    "$program" "${1:-}"
done
