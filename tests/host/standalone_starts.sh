#!/usr/bin/env bash
# Starts the standalone program on a virtual display and checks that it is still
# running after 5 seconds; then stops it.
#   standalone_starts.sh <path to the standalone program>
set -euo pipefail
program="$1"

if ! command -v xvfb-run > /dev/null; then
    echo "xvfb-run is missing: run tools/install-deps.sh" >&2
    exit 1
fi

# The check runs inside the virtual display's session, so xvfb-run tears the display
# down once it is done. The program's settings go to a scratch home.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" xvfb-run -a bash -c '
    "$1" &
    pid=$!
    sleep 5
    if ! kill -0 "$pid" 2> /dev/null; then
        wait "$pid" && status=0 || status=$?
        echo "the standalone program stopped within 5 seconds (exit status $status)" >&2
        exit 1
    fi
    kill -TERM "$pid"
    for _ in $(seq 50); do
        kill -0 "$pid" 2> /dev/null || exit 0
        sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
' standalone "$program"
echo "the standalone program ran for 5 seconds"
