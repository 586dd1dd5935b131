#!/usr/bin/env bash
# Installs what is missing, builds the stand-in online-play server and starts it.
#   tools/run-stand-in-server.sh [port] [--host ADDRESS]
# The port defaults to 8080 and the address to 127.0.0.1 (this machine only); --host 0.0.0.0
# lets other machines of the local network play. Ctrl+C stops it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
source "$root/tools/configure.sh"

build_tree "$root/build" tavrel-stand-in-server -DCMAKE_BUILD_TYPE=Release
exec "$root/build/server/tavrel-stand-in-server" "$@"
