#!/usr/bin/env bash
# Builds everything and runs every test; no display is needed.
#   ./test.sh [dev|asan|tsan] [ctest arguments, such as -R chart]
set -euo pipefail
cd "$(dirname "$0")"

preset=dev
case "${1:-}" in dev | asan | tsan) preset=$1 && shift ;; esac

scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" --parallel "$(nproc)" "$@"
