#!/usr/bin/env bash
# A person at the interactive mode on a desktop: the stand-in host opens the example world on an
# X display of this test's own with a window manager (twm), in a Wine prefix whose windows it
# manages, and every key and click goes through the X server: F2 opens the list, a click on a row
# sets the target and draws the compass, a click on Fly starts the flight, F3 opens the options
# dialog, and the window manager closes the game window, which shuts the module down.
# Usage: tools/with-display --own tests/interactive_desktop_test.sh BUILD_FOLDER
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$(dirname "$0")/.." && pwd)"
work="$build/interactive-desktop-test"
rm -rf "$work"
mkdir -p "$work/out"
export LC_ALL=C
export TANDREL_WINEPREFIX="$build/wineprefix-desktop" TANDREL_MANAGED_WINDOWS=1

# The dialog units of the list window's template: its height, the list's top and the Fly button's middle.
LIST_TEMPLATE_HEIGHT=227
LIST_TOP=27
FLY_MIDDLE=213
COMPASS_GREEN="0 203 0"
# Half the height of twm's title bar in the "fixed" font, above the window it decorates.
TITLE_MIDDLE=9
# Making the prefix on a first run takes Wine a while, longer on a busy machine.
START_PATIENCE=180
PATIENCE=20

host=
twm=
cleanup() {
    [ -n "$host" ] && kill "$host" 2>/dev/null || true
    WINEPREFIX="$TANDREL_WINEPREFIX" wineserver -k 2>/dev/null || true
    [ -n "$twm" ] && kill "$twm" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng >"$work/screen.png" 2>/dev/null || true
    echo "the screen at that moment: $work/screen.png" >&2
    # A full disk leaves Wine's prefix half made and the host's output unwritten.
    echo "free space there: $(df -h --output=avail "$work" | tail -n 1)" >&2
    echo "the host printed:" >&2
    cat "$work/host-stdout.txt" "$work/host-stderr.txt" >&2 2>/dev/null || true
    exit 1
}

# Runs a check every tenth of a second until it holds or the seconds are up.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

window_named() {
    xdotool search --name "$1" 2>/dev/null | head -n 1
}

has_window() {
    [ -n "$(window_named "$1")" ]
}

managed() {
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'
}

transient_for() {
    xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -qi "window id # $(printf '0x%x' "$2")\$"
}

# The window's picture as the X server shows it, kept as PNG beside a PPM for counting colours.
shoot() {
    xwd -silent -id "$1" | xwdtopnm 2>/dev/null >"$work/$2.ppm"
    pnmtopng "$work/$2.ppm" >"$work/$2.png" 2>/dev/null
}

pixels_of() {
    ppmhist -noheader "$work/$1.ppm" |
        awk -v colour="$2" '{ if ($1 " " $2 " " $3 == colour) count += $5 } END { print count + 0 }'
}

compass_drawn() {
    shoot "$1" game-view
    [ "$(pixels_of game-view "$COMPASS_GREEN")" -gt 300 ]
}

script_replayed() {
    grep -q 'the game window is open' "$work/host-stdout.txt" 2>/dev/null
}

host_ended() {
    ! kill -0 "$host" 2>/dev/null
}

replayed_or_ended() {
    script_replayed || host_ended
}

# twm places each window where the program asks, decorates dialogs too, and closes a window at
# a right click on its title bar, as a person closes one with a window manager's close box.
cat >"$work/twmrc" <<'EOF'
UsePPosition "on"
RandomPlacement
DecorateTransients
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
Button3 = : title : f.delete
EOF
twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
twm=$!

cd "$work"
"$build/wine-run" "$build/bin/StandInHost.exe" --out out --interactive "$source/examples/world.session" \
    >host-stdout.txt 2>host-stderr.txt &
host=$!

wait_until "$START_PATIENCE" replayed_or_ended || fail "the host did not open the game window on the example world"
script_replayed || fail "the host ended before it opened the game window on the example world"
wait_until "$PATIENCE" has_window '^Game \(Tandrel stand-in host\)$' || fail "no game window on the display"
game="$(window_named '^Game \(Tandrel stand-in host\)$')"
wait_until "$PATIENCE" managed "$game" || fail "the window manager does not manage the game window"
shoot "$game" before-target
[ "$(pixels_of before-target "$COMPASS_GREEN")" -eq 0 ] || fail "a compass before any target"

xdotool mousemove --window "$game" 320 240 click 1
xdotool key F2
wait_until "$PATIENCE" has_window '^Tandrel$' || fail "F2 opened no list window"
list="$(window_named '^Tandrel$')"
wait_until "$PATIENCE" managed "$list" || fail "the window manager does not manage the list window"
transient_for "$list" "$game" || fail "the list window does not belong to the game window"

eval "$(xdotool getwindowgeometry --shell "$list")"
xdotool mousemove --window "$list" $((WIDTH / 3)) $((HEIGHT * (LIST_TOP + 40) / LIST_TEMPLATE_HEIGHT)) click 1
wait_until "$PATIENCE" compass_drawn "$game" || fail "a click on a row drew no compass (see $work/game-view.png)"

xdotool mousemove --window "$list" $((WIDTH / 2)) $((HEIGHT * FLY_MIDDLE / LIST_TEMPLATE_HEIGHT)) click 1
xdotool key F3
wait_until "$PATIENCE" has_window '^Tandrel Options$' || fail "F3 opened no options dialog"
options="$(window_named '^Tandrel Options$')"
wait_until "$PATIENCE" managed "$options" || fail "the window manager does not manage the options dialog"
transient_for "$options" "$game" || fail "the options dialog does not belong to the game window"

# The options dialog opens over the game view; the game window's title bar stays free.
read -r left top width < <(xwininfo -id "$game" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width/ { w = $2 } END { print x, y, w }')
xdotool mousemove $((left + width / 2)) $((top - TITLE_MIDDLE)) click 3
wait_until "$PATIENCE" host_ended || fail "closing the game window did not end the host"
status=0
wait "$host" || status=$?
host=
[ "$status" -eq 0 ] || fail "the host exited with $status"
grep -q 'texts sent to the client' host-stdout.txt || fail "the host did not unload the module"
[ "$(stat -c %s out/config.cfg 2>/dev/null || echo 0)" -eq 72 ] || fail "Shutdown saved no settings file"
# Fly's first step sends the camera toward the target at once.
grep -q '\\n@' out/transcript.txt || fail "Fly sent no camera line to the client"
if has_window '^Tandrel'; then
    fail "a window of the host is still on the display"
fi

echo "interactive desktop: F2, a row, Fly, F3 and the window manager's close worked (pictures in $work)"
