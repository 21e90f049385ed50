#!/usr/bin/env bash
# Builds the terminal and starts it on a sample market, with a quote server beside it.
#   ./run.sh [--offline] [arguments of kav]
# With $KAV_HOME set, that program folder is used as it is, and no sample or server is made.
set -euo pipefail
cd "$(dirname "$0")"

online=true
if [[ ${1:-} == --offline ]]; then
    online=false
    shift
fi

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
bin=$PWD/build/release/bin

if [[ -z ${KAV_HOME:-} ]]; then
    # The terminal writes what it receives into its folder, so the server has a copy of its own.
    sample=${XDG_DATA_HOME:-$HOME/.local/share}/Kavlo-sample
    if [[ ! -d $sample ]]; then
        echo "Making the sample market in $sample"
        rm -rf "$sample.new"
        "$bin/kav-sample" "$sample.new/server"
        cp -r "$sample.new/server" "$sample.new/terminal"
        mv "$sample.new" "$sample"
    fi
    export KAV_HOME=$sample/terminal
    if $online; then
        exec {server_output}< <(exec "$bin/kav-quotesim" --home "$sample/server")
        server=$!
        trap 'kill "$server" 2>/dev/null || true' EXIT
        read -r -u "$server_output" || echo "The quote server did not start; going on without it." >&2
    fi
fi
"$bin/kav" "$@"
