#!/usr/bin/env bash
# What the standalone program costs with its window open and nothing touched: a fresh
# instance (its own empty HOME, so a game on and the user to move, no sound card) on a
# virtual display, the whole process's CPU time by the kernel's own accounting over a
# number of seconds, first in the compact view the window opens in, then in the full view
# (the "Full view" button clicked with xdotool). Reports percent of one core.
#   tools/measure-idle-window.sh                      the standalone of build/, built first
#   tools/measure-idle-window.sh <program> [...]      these standalone programs, one after another
# Environment: SECONDS_MEASURED (10), SETTLE_SECONDS (6).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
measured="${SECONDS_MEASURED:-10}"
settle="${SETTLE_SECONDS:-6}"

for tool in Xvfb xdotool; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is missing: apt-get install xvfb xdotool" >&2
        exit 1
    fi
done

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
    "$root/tools/install-deps.sh"
    source "$root/tools/configure.sh"
    build_tree "$root/build" Tavrel_Standalone -DCMAKE_BUILD_TYPE=Release
    programs=("$root/build/Tavrel_artefacts/Release/Standalone/Tavrel")
fi

work="$(mktemp -d)"
display=""
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2> /dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, searched from a random number so that runs side by side do not meet.
for attempt in $(seq 1 20); do
    number=$((200 + RANDOM % 30000))
    [ -e "/tmp/.X11-unix/X$number" ] && continue
    Xvfb ":$number" -screen 0 2560x1600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    xvfb=$!
    sleep 1
    if kill -0 "$xvfb" 2> /dev/null; then
        display=":$number"
        break
    fi
    xvfb=""
done
[ -n "$display" ] || { echo "no virtual display could be started" >&2; exit 1; }
export DISPLAY="$display"

ticks_per_second="$(getconf CLK_TCK)"

# User plus system time of a process so far, in clock ticks (fields 14 and 15 of its stat).
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# Percent of one core the process used over the measured seconds.
measure() {
    local pid="$1" before after
    before="$(cpu_ticks "$pid")"
    sleep "$measured"
    after="$(cpu_ticks "$pid")"
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$measured" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

window_size() {
    xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }'
}

for program in "${programs[@]}"; do
    home="$work/home-$RANDOM"
    mkdir -p "$home"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$program" > "$work/app.log" 2>&1 &
    app=$!
    window="$(xdotool search --sync --onlyvisible --pid "$app" 2> /dev/null | head -n 1)"
    # The pointer rests outside the window, as a user's hand would.
    xdotool mousemove 0 0
    sleep "$settle"
    compact="$(measure "$app")"

    # The window shows the compact view (980 x 588 at the default scale 0.86) at its bottom
    # right, under the title bar; its "Full view" button is at (860, 10, 110, 30).
    size="$(window_size "$window")"
    width="${size%x*}" height="${size#*x}"
    view_width=842 view_height=505
    border=$(((width - view_width) / 2))
    left=$border top=$((height - border - view_height))
    # Held for a tenth of a second, as a hand clicks: a button let go before it was ever
    # drawn pressed flashes instead, and keeps a timer of its own running while it cannot
    # be drawn again, which the view switch hides it from.
    xdotool mousemove --window "$window" $((left + 915 * view_width / 980)) $((top + 25 * view_width / 980)) \
        mousedown 1 sleep 0.1 mouseup 1
    sleep 1
    xdotool mousemove 0 0
    if [ "$(window_size "$window")" = "$size" ]; then
        echo "$program: the window did not switch to the full view" >&2
        exit 1
    fi
    sleep "$settle"
    full="$(measure "$app")"

    echo "$program: compact view $compact % of one core, full view $full % (over $measured s each)"
    kill "$app"
    wait "$app" 2> /dev/null || true
    app=""
done
