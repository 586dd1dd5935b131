#!/usr/bin/env bash
# Configures (once) and builds one build tree. Usage: tools/configure.sh <build-dir> [cmake args...]
# Sourced by the other scripts through `build_tree`.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/tavrel-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# juce_core stamps its compilation date and time (__DATE__, __TIME__), which would make
# ccache miss it on every run. The full view's build line reads them too, and from a
# cached object shows when that file's text was first compiled, which is near enough.
export CCACHE_SLOPPINESS=time_macros
# A miss takes its list of headers from the compiler's own dependency file rather than
# from a second pass of the preprocessor, which would parse the framework's headers twice.
export CCACHE_DEPEND=true
jobs="${TAVREL_JOBS:-$(nproc)}"

# build_tree <dir> <target or ''> [cmake args...]
build_tree() {
    local dir="$1" target="$2"
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$dir" -G Ninja "$@"
    fi
    if [ -n "$target" ]; then
        cmake --build "$dir" --parallel "$jobs" --target "$target"
    else
        cmake --build "$dir" --parallel "$jobs"
    fi
}
