#!/usr/bin/env bash
# What the standalone program costs with its window open and nothing touched, on every
# page and tab of both views: a fresh instance (its own empty HOME, so a game on and the
# user to move, no sound card) on a virtual display, in each theme asked for, visits the
# compact view's two panels, then the full view's Play page with each sound panel and with
# the panels hidden, then its other four pages, clicking them with xdotool as a hand does
# and resting the pointer outside the window. Each stop is measured by the whole process's
# CPU time by the kernel's own accounting. Reports percent of one core, a table a theme with
# a column a program; with several runs, the median of each stop.
#   tools/measure-idle-window.sh                      the standalone of build/, built first
#   tools/measure-idle-window.sh <program> [...]      these standalone programs; each run
#                                                     visits them in turn, so that two builds
#                                                     meet the same load (an A/B pair)
# Environment: SECONDS_MEASURED (6), SETTLE_SECONDS (3), RUNS (1), THEMES (a list of theme
# names separated by commas; "Tavrel Night,Blood Moon,Tournament" by default: the first
# theme, the one seen at its worst, and one with a flat board; "all" for every theme),
# STOPS (a list of stop names separated by commas, all by default), SHOTS (a folder: a
# picture of the window at each stop of the first run, to see that the clicks landed),
# PROFILE (a folder: a perf profile of the process's measured seconds at each stop of the
# first run, with call stacks, for `perf report -i`).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
measured="${SECONDS_MEASURED:-6}"
settle="${SETTLE_SECONDS:-3}"
runs="${RUNS:-1}"
all_themes="Tavrel Night,Tournament,Walnut,Vaporwave,Midnight Ice,Blood Moon,Gold Rush,Toxic,Sunset,Mono"
themes_asked="${THEMES:-Tavrel Night,Blood Moon,Tournament}"
[ "$themes_asked" = "all" ] && themes_asked="$all_themes"
IFS=',' read -r -a themes <<< "$themes_asked"

# The stops in the order visited. Each is reached from the one before it.
all_stops=(compact:sound compact:melody play:synth play:fx play:modulation play:macros play:melody play:collapsed
           edit sequence randomize settings)
if [ -n "${STOPS:-}" ]; then
    IFS=',' read -r -a wanted <<< "$STOPS"
else
    wanted=("${all_stops[@]}")
fi
is_wanted() {
    local stop
    for stop in "${wanted[@]}"; do [ "$stop" = "$1" ] && return 0; done
    return 1
}

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is missing: tools/install-deps.sh" >&2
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

# Percent of one core the process used over the measured seconds, after the settling ones.
measure() {
    local pid="$1" before after
    sleep "$settle"
    before="$(cpu_ticks "$pid")"
    if [ -n "${2:-}" ]; then
        perf record -q --call-graph dwarf,16384 -F 499 -o "${2:-}" -p "$pid" -- sleep "$measured" > /dev/null 2>&1
    else
        sleep "$measured"
    fi
    after="$(cpu_ticks "$pid")"
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$measured" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

window_size() {
    xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }'
}

# The views' canvases at the default scale 0.86, and where the window puts the view: centred
# across, at the bottom, under the title bar (measured once, in the compact view).
scale_num=86 scale_den=100
compact_width=980 compact_height=588
window="" left=0 top=0

# Places the view's origin from the window's size and the view's base width.
place_view() {
    local size width height view_width view_height
    size="$(window_size "$window")"
    width="${size%x*}" height="${size#*x}"
    view_width=$(($1 * scale_num / scale_den))
    left=$(((width - view_width) / 2))
    if [ "$1" = "$compact_width" ]; then
        view_height=$((compact_height * scale_num / scale_den))
        top=$((height - left - view_height))
    fi
}

# A click at (x, y) of the view's base coordinates, held for a tenth of a second as a hand
# clicks: a button let go before it was ever drawn pressed flashes instead, and keeps a
# timer of its own running. Then the pointer leaves the window.
click() {
    xdotool mousemove --window "$window" $((left + $1 * scale_num / scale_den)) $((top + $2 * scale_num / scale_den)) \
        mousedown 1 sleep 0.1 mouseup 1
    sleep 0.5
    xdotool mousemove 0 0
}

# A tab of a strip of equal tabs at (x, y, width, height): the centre of tab `index` of `count`.
click_tab() {
    click $(($1 + $3 * (2 * $6 + 1) / (2 * $5))) $(($2 + $4 / 2))
}

# Goes from the stop before to this one.
reach() {
    case "$1" in
        compact:sound) ;;
        compact:melody) click_tab 464 362 150 22 2 1 ;;
        play:synth)
            click 915 25   # "Full view"
            local size
            size="$(window_size "$window")"
            [ "$size" != "$compact_size" ] || { echo "the window did not switch to the full view" >&2; exit 1; }
            place_view 1320
            ;;
        play:fx) click_tab 20 668 700 30 5 1 ;;
        play:modulation) click_tab 20 668 700 30 5 2 ;;
        play:macros) click_tab 20 668 700 30 5 3 ;;
        play:melody) click_tab 20 668 700 30 5 4 ;;
        play:collapsed) click 1284 683 ;;   # the panels' toggle
        edit) click_tab 432 16 388 34 5 1 ;;
        sequence) click_tab 432 16 388 34 5 2 ;;
        randomize) click_tab 432 16 388 34 5 3 ;;
        settings) click_tab 432 16 388 34 5 4 ;;
    esac
}

results="$work/results"
: > "$results"
for run in $(seq 1 "$runs"); do
    for theme in "${themes[@]}"; do
        for index in "${!programs[@]}"; do
            program="${programs[$index]}"
            home="$work/home-$RANDOM"
            mkdir -p "$home/Music/Tavrel"
            printf '%s' "$theme" > "$home/Music/Tavrel/theme.txt"
            # No server: online requests fail at once and send nothing anywhere.
            env -u TAVREL_ONLINE_SERVER HOME="$home" XDG_CONFIG_HOME="$home/.config" "$program" > "$work/app.log" 2>&1 &
            app=$!
            window="$(xdotool search --sync --onlyvisible --pid "$app" 2> /dev/null | head -n 1)"
            xdotool mousemove 0 0
            compact_size="$(window_size "$window")"
            place_view "$compact_width"
            for stop in "${all_stops[@]}"; do
                reach "$stop"
                if is_wanted "$stop"; then
                    if [ -n "${SHOTS:-}" ] && [ "$run" = 1 ]; then
                        mkdir -p "$SHOTS"
                        import -window "$window" "$SHOTS/$index-${theme// /_}-${stop/:/-}.png"
                    fi
                    profile=""
                    if [ -n "${PROFILE:-}" ] && [ "$run" = 1 ]; then
                        mkdir -p "$PROFILE"
                        profile="$PROFILE/$index-${theme// /_}-${stop/:/-}.perf"
                    fi
                    printf '%s\t%s\t%s\t%s\n' "$theme" "$index" "$stop" "$(measure "$app" "$profile")" >> "$results"
                fi
            done
            kill "$app"
            wait "$app" 2> /dev/null || true
            app=""
        done
    done
    echo "run $run of $runs done" >&2
done

# A table a theme: a row a stop, a column a program, the median of the runs.
for theme in "${themes[@]}"; do
    echo "$theme: % of one core at rest, median of $runs run(s) of $measured s"
    {
        printf 'stop'
        for index in "${!programs[@]}"; do printf '\t%s' "${programs[$index]}"; done
        printf '\n'
        for stop in "${all_stops[@]}"; do
            is_wanted "$stop" || continue
            printf '%s' "$stop"
            for index in "${!programs[@]}"; do
                median="$(awk -F '\t' -v t="$theme" -v i="$index" -v s="$stop" '$1 == t && $2 == i && $3 == s { print $4 }' "$results" \
                    | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
                printf '\t%s' "$median"
            done
            printf '\n'
        done
    } | column -t -s $'\t'
    echo
done
