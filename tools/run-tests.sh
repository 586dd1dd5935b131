#!/usr/bin/env bash
# Installs what is missing, builds Tavrel and runs every test.
#   tools/run-tests.sh             Release build in build/
#   tools/run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
source "$root/tools/configure.sh"

if [ "${1:-}" = "--sanitize" ]; then
    dir="$root/build-sanitize"
    build_tree "$dir" "" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g -D_GLIBCXX_ASSERTIONS" \
        -DTAVREL_SANITIZE=ON -DTAVREL_BENCHMARKS=OFF
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    dir="$root/build"
    build_tree "$dir" "" -DCMAKE_BUILD_TYPE=Release
fi

ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
