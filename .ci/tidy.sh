#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources that a change touches, with the compile commands of
# the dev build (which must have been built, for the generated headers).
#   .ci/tidy.sh           the change: the commits since origin/main, or the last commit when there are none
#   .ci/tidy.sh REV       what differs from REV, such as origin/main or HEAD~3
#   .ci/tidy.sh --all     every source
# Uncommitted edits count as part of the change. A header is checked through the source of the same name, or when
# it has none, through a source that includes it.
set -euo pipefail
cd "$(dirname "$0")/.."

tidy=clang-tidy-19
build=build/dev
[[ -f $build/compile_commands.json ]] || { echo "$build/compile_commands.json is missing: build the dev preset"; exit 1; }

if [[ ${1:-} == --all ]]; then
    changed=$(git ls-files '*.cpp' '*.h')
else
    base=${1:-}
    if [[ -z $base ]]; then
        base=HEAD~1
        if git rev-parse -q --verify origin/main >/dev/null; then
            fork=$(git merge-base HEAD origin/main)
            [[ $fork != $(git rev-parse HEAD) ]] && base=$fork
        fi
        git rev-parse -q --verify "$base" >/dev/null || base=$(git hash-object -t tree /dev/null)
    fi
    echo "Files changed since $(git rev-parse --short "$base" 2>/dev/null || echo "$base")"
    changed=$( (git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
        git ls-files --others --exclude-standard -- '*.cpp' '*.h') | sort -u)
fi

# The sources that the compile commands know, by their path from the top of the tree.
known=$(python3 -c '
import json, os, sys
root = os.getcwd()
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if not path.startswith(("build/", "..")):
        print(path)' "$build/compile_commands.json" | sort -u)

sources=()
while read -r file; do
    [[ -n $file && -f $file ]] || continue
    if [[ $file == *.cpp ]]; then
        grep -qxF "$file" <<<"$known" && sources+=("$file")
        continue
    fi
    twin=${file%.h}.cpp
    if grep -qxF "$twin" <<<"$known"; then
        sources+=("$twin")
    elif includer=$(git grep -lF "\"${file#terminal/}\"" -- '*.cpp' | grep -xF -f <(echo "$known") | head -n 1); then
        sources+=("$includer")
    fi
done <<<"$changed"

if ((${#sources[@]} == 0)); then
    echo "No sources to check"
    exit 0
fi
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)
echo "Checking ${#sources[@]} sources with $tidy"
printf '%s\0' "${sources[@]}" | xargs -0 -n 4 -P "${KAV_JOBS:-$(nproc)}" "$tidy" -p "$build" --quiet 2>/dev/null || {
    echo "clang-tidy found faults (above); see .clang-tidy and CONTRIBUTING.md"
    exit 1
}
