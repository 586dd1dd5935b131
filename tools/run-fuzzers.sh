#!/usr/bin/env bash
# Builds the text-reader fuzz targets with clang and runs each for a bounded time.
#   tools/run-fuzzers.sh [seconds per target, default 30]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
source "$root/tools/configure.sh"

seconds="${1:-30}"
dir="$root/build-fuzz"
CC=clang CXX=clang++ build_tree "$dir" "" -DTAVREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

for target in fuzz_fen fuzz_san; do
    corpus="$dir/corpus/$target"
    mkdir -p "$corpus"
    cp -n "$root"/tests/fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
    echo "== $target for ${seconds}s"
    "$dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 "$corpus"
done
