#!/usr/bin/env bash
# Runs a test program on a virtual display of its own (xvfb-run), for the editor's tests
# that open windows. The free display is searched from a random number, so that tests
# started together do not race for the same one.
#   on_test_display.sh <program> [arguments...]
set -euo pipefail

if ! command -v xvfb-run > /dev/null; then
    echo "xvfb-run is missing: run tools/install-deps.sh" >&2
    exit 1
fi
exec xvfb-run --auto-servernum --server-num=$((100 + RANDOM % 30000)) "$@"
