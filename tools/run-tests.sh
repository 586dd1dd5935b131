#!/usr/bin/env bash
# Installs what is missing, builds Tavrel and runs every test.
#   tools/run-tests.sh             Release build in build/
#   tools/run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
#   tools/run-tests.sh --thread    ThreadSanitizer build of the tests that start threads in build-thread/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
source "$root/tools/configure.sh"
runner=()
filter=()
# Many tests spend much of their time waiting on a display, the stand-in server or a clock:
# twice as many tests as cores keeps the cores busy. The ThreadSanitizer stage keeps one a
# core, since its threaded tests race each other on purpose and want their cores.
test_jobs=$((jobs * 2))

if [ "${1:-}" = "--sanitize" ]; then
    dir="$root/build-sanitize"
    build_tree "$dir" "" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -D_GLIBCXX_ASSERTIONS" \
        -DTAVREL_SANITIZE=ON -DTAVREL_BENCHMARKS=OFF
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "${1:-}" = "--thread" ]; then
    dir="$root/build-thread"
    build_tree "$dir" "" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -D_GLIBCXX_ASSERTIONS" \
        -DTAVREL_TSAN=ON
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan-suppressions.txt"
    # Only the tests that run threads against each other: tests/CMakeLists.txt names their
    # suites (tavrel_threaded_suites), which labels them "threads". The other tests are the
    # release and AddressSanitizer builds' to run.
    filter=(--label-regex '^threads$')
    test_jobs=$jobs
    # This compiler's ThreadSanitizer lays out its shadow memory for at most 28 bits of
    # address randomization; with more (newer kernels) it stops at start with "unexpected
    # memory mapping". ctest and the programs it starts then run with randomization off.
    if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
        runner=(setarch "$(uname -m)" -R)
    fi
else
    dir="$root/build"
    build_tree "$dir" "" -DCMAKE_BUILD_TYPE=Release
fi

"${runner[@]}" ctest --test-dir "$dir" --output-on-failure --parallel "$test_jobs" "${filter[@]}"
