#!/usr/bin/env bash
# Installs what is missing, builds the Tavrel standalone program and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
source "$root/tools/configure.sh"

build_tree "$root/build" Tavrel_Standalone -DCMAKE_BUILD_TYPE=Release
exec "$root/build/Tavrel_artefacts/Release/Standalone/Tavrel" "$@"
