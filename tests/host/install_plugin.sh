#!/usr/bin/env bash
# Installs a built bundle with tools/install-plugin.sh as a producer would, in a scratch
# home: into ~/.vst3, over an older install, into a folder given by name, and refuses a
# missing bundle without touching the destination.
#   install_plugin.sh <tools/install-plugin.sh> <built Tavrel.vst3>
set -euo pipefail
install="$1"
bundle="$2"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home"

fail() {
    echo "$*" >&2
    exit 1
}

# The folder holds exactly the built bundle and nothing left over from the copy.
expect_installed() {
    local folder="$1"
    diff -r "$bundle" "$folder/Tavrel.vst3" > /dev/null || fail "$folder/Tavrel.vst3 differs from the built bundle"
    [ -x "$folder/Tavrel.vst3/Contents/x86_64-linux/Tavrel.so" ] || fail "the installed library is not executable"
    [ "$(ls -A "$folder")" = "Tavrel.vst3" ] || fail "$folder holds more than the bundle: $(ls -A "$folder")"
}

"$install" --bundle "$bundle" > /dev/null
expect_installed "$HOME/.vst3"

# An older install is replaced whole: a file the new bundle lacks is gone.
touch "$HOME/.vst3/Tavrel.vst3/Contents/x86_64-linux/left-over.so"
"$install" --bundle "$bundle" > /dev/null
expect_installed "$HOME/.vst3"

"$install" --bundle "$bundle" "$HOME/My plug-ins" > /dev/null
expect_installed "$HOME/My plug-ins"

if "$install" --bundle "$HOME/nowhere/Tavrel.vst3" "$HOME/empty" 2> /dev/null; then
    fail "a missing bundle was reported as installed"
fi
[ ! -e "$HOME/empty" ] || fail "a missing bundle made the destination"

echo "the bundle installs into ~/.vst3, over an older install and into a folder given by name"
