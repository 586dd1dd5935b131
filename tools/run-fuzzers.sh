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

# Presets run to a few kilobytes, plug-in states and server replies to tens, the FEN and SAN texts to a line
# or a few.
for target in fuzz_fen fuzz_san fuzz_preset fuzz_state fuzz_reply; do
    corpus="$dir/corpus/$target"
    mkdir -p "$corpus"
    cp -n "$root"/tests/fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
    # Every truncation of the whole presets among the seeds (those named whole-*): a file
    # cut short anywhere must be refused, never read as far as it goes.
    for whole in "$root"/tests/fuzz/seeds/"$target"/whole-*; do
        [ -f "$whole" ] || continue
        size=$(stat -c %s "$whole")
        for ((length = 0; length < size; length++)); do
            head -c "$length" "$whole" > "$corpus/$(basename "$whole")-cut-$length"
        done
    done
    max_len=512
    extra=()
    if [ "$target" = fuzz_preset ]; then
        max_len=8192
        extra=(-dict="$root/tests/fuzz/fuzz_preset.dict")
    elif [ "$target" = fuzz_state ]; then
        max_len=65536
        extra=(-dict="$root/tests/fuzz/fuzz_state.dict")
    elif [ "$target" = fuzz_reply ]; then
        max_len=65536
        extra=(-dict="$root/tests/fuzz/fuzz_reply.dict")
    fi
    echo "== $target for ${seconds}s"
    "$dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 "${extra[@]}" "$corpus"
done
