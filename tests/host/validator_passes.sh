#!/usr/bin/env bash
# Runs the plug-in format's own validator on the built bundle, in a scratch home, and
# passes when the validator does. Skipped (77) when the validator is not at hand.
#   validator_passes.sh <validator> <built Tavrel.vst3>
set -euo pipefail
validator="$1"
bundle="$2"

if [ ! -x "$validator" ]; then
    echo "skipped: no validator at $validator"
    exit 77
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
log="$home/validator.log"
HOME="$home" "$validator" "$bundle" > "$log" 2>&1 && status=0 || status=$?
if [ "$status" -ne 0 ]; then
    grep -iE "error|fail" "$log" >&2 || cat "$log" >&2
fi
grep "Result:" "$log" || true
exit "$status"
