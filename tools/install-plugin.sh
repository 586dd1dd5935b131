#!/usr/bin/env bash
# Installs what is missing, builds the Tavrel VST3 plug-in (Release) and puts Tavrel.vst3
# where Linux hosts look for VST3 plug-ins.
#   tools/install-plugin.sh [folder]                      into ~/.vst3, or into [folder]
#   tools/install-plugin.sh --bundle <Tavrel.vst3> [folder]   an already built bundle, no build
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bundle=""
if [ "${1:-}" = "--bundle" ]; then
    if [ $# -lt 2 ]; then
        echo "usage: tools/install-plugin.sh [--bundle <Tavrel.vst3>] [folder]" >&2
        exit 2
    fi
    bundle="$2"
    shift 2
fi
if [ $# -gt 1 ]; then
    echo "usage: tools/install-plugin.sh [--bundle <Tavrel.vst3>] [folder]" >&2
    exit 2
fi
destination="${1:-$HOME/.vst3}"

if [ -z "$bundle" ]; then
    "$root/tools/install-deps.sh"
    source "$root/tools/configure.sh"
    build_tree "$root/build" Tavrel_VST3 -DCMAKE_BUILD_TYPE=Release
    bundle="$root/build/Tavrel_artefacts/Release/VST3/Tavrel.vst3"
fi

if [ ! -f "$bundle/Contents/x86_64-linux/Tavrel.so" ]; then
    echo "no built plug-in at $bundle (build/ must be a Release build tree)" >&2
    exit 1
fi

# The new bundle is copied beside the old one and then takes its place: a host that has
# the old one loaded keeps reading its files, which a copy over them would change under it.
mkdir -p "$destination"
target="$destination/Tavrel.vst3"
incoming="$(mktemp -d "$destination/.Tavrel.vst3.XXXXXX")"
trap 'rm -rf "$incoming"' EXIT
cp -R "$bundle/." "$incoming"
chmod 755 "$incoming"
rm -rf "$target"
mv "$incoming" "$target"
trap - EXIT

echo "Installed $target: hosts find it on their next scan of $destination for plug-ins."
