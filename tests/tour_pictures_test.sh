#!/usr/bin/env bash
# The README's pictures in examples/pictures/ are the ones the stand-in host writes from the
# tour: each is replayed and compared pixel for pixel, and every picture the README shows is
# among them. The list and options pictures are taken from the screen, so this runs on a display
# of its own (tools/with-display --own), where no other suite's window can lie over them. The
# list window's close box in the tour's picture is a cross, as Marlett draws it; without that
# font Wine draws the letter "r" there.
# With --machine the tour runs on the machine TANDREL_MACHINE names (see cmake/wine-run.in), with
# the programs in PROGRAMS: it must run to its end and show the close box's cross, while its
# pictures, drawn at another scale or in other colours, are not compared with the README's.
# Usage: tools/with-display --own tests/tour_pictures_test.sh BUILD_FOLDER [--machine PROGRAMS]
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$(dirname "$0")/.." && pwd)"
programs="$build/bin"
out="$build/tour-pictures-test"
machine=
if [ "${2:-}" = --machine ]; then
    programs="$3"
    machine="${TANDREL_MACHINE:?the machine to run on}"
    out="$build/tour-pictures-test-$machine"
fi
rm -rf "$out"
mkdir -p "$out"

"$build/wine-run" "$programs/StandInHost.exe" --out "$out" "$source/examples/tour.session" >"$out/host.txt" 2>&1 ||
    { cat "$out/host.txt" >&2; echo "FAIL: the tour did not run" >&2; exit 1; }
# Wine ends before the display it was given does.
WINEPREFIX="${TANDREL_WINEPREFIX:-$build/wineprefix}" wineserver -w || true

# The close box's glyph, at any caption height and in any colour scheme: among the shapes of
# one colour (neighbours that differ little, as the edges of a smoothed glyph do) in the top right
# of the picture, one is a cross. A cross fills the corners of its square but not the middle of
# its top edge, and is as it stands mirrored left to right and top to bottom; a letter is not,
# nor is the ring of a button's edge or the drop-down's arrow.
close_box_is_a_cross() {
    pngtopnm "$1" | pnmtoplainpnm | tr -s ' \n' '\n\n' | awk '
        function near(a, b) {
            return (red[a] - red[b]) ^ 2 + (green[a] - green[b]) ^ 2 + (blue[a] - blue[b]) ^ 2 < 90 * 90
        }
        function is_cross(    key, at, n, x, y, left, right, top, bottom) {
            n = 0
            for (key in shape) {
                split(key, at, SUBSEP); x = at[1]; y = at[2]
                if (n == 0 || x < left) left = x; if (n == 0 || x > right) right = x
                if (n == 0 || y < top) top = y; if (n == 0 || y > bottom) bottom = y
                n++
            }
            if (n < 8 || right - left != bottom - top || right - left < 4) return 0
            for (key in shape) {
                split(key, at, SUBSEP)
                if (!((left + right - at[1], at[2]) in shape) || !((at[1], top + bottom - at[2]) in shape)) return 0
            }
            if (!((left, top) in shape) || !((right, bottom) in shape) || !((left, bottom) in shape)) return 0
            return !((int((left + right) / 2), top) in shape)
        }
        NR == 2 { width = $1 } NR == 3 { height = $1 } NR <= 4 { next }
        {
            value[(NR - 5) % 3] = $1
            if ((NR - 5) % 3 < 2) next
            pixel = int((NR - 5) / 3); x = pixel % width; y = int(pixel / width)
            if (x >= width * 3 / 4 && y < height / 4) {
                red[x, y] = value[0]; green[x, y] = value[1]; blue[x, y] = value[2]
            }
        }
        END {
            for (seed in red) {
                if (seed in seen) continue
                delete shape
                queue[0] = seed; head = 0; tail = 1; seen[seed] = 1
                while (head < tail) {
                    key = queue[head++]; shape[key] = 1
                    split(key, at, SUBSEP)
                    for (dx = -1; dx <= 1; dx++) for (dy = -1; dy <= 1; dy++) {
                        next_key = (at[1] + dx) SUBSEP (at[2] + dy)
                        if ((next_key in red) && !(next_key in seen) && near(seed, next_key)) {
                            seen[next_key] = 1; queue[tail++] = next_key
                        }
                    }
                }
                if (tail <= 2000 && is_cross()) exit 0
            }
            exit 1
        }'
}

stale=()
if [ -f "$out/tour-list-dreams.png" ] && ! close_box_is_a_cross "$out/tour-list-dreams.png"; then
    echo "FAIL: the list window's close box in $out/tour-list-dreams.png is not a cross: has the Wine prefix Marlett?" >&2
    exit 1
fi
if [ -n "$machine" ]; then
    [ -f "$out/tour-list-dreams.png" ] || { echo "FAIL: the tour wrote no picture of the list window" >&2; exit 1; }
    echo "tour on $machine: ran to its end, the close box a cross; its pictures are in $out"
    exit 0
fi
for picture in "$source"/examples/pictures/*.png; do
    name="$(basename "$picture")"
    if [ ! -f "$out/$name" ]; then
        stale+=("$name (the tour no longer writes it)")
    elif ! cmp -s <(pngtopnm "$picture") <(pngtopnm "$out/$name"); then
        stale+=("$name")
    fi
done
for shown in $(grep -o '](examples/pictures/[^)]*)' "$source/README.md" | sed 's/^](//; s/)$//'); do
    [ -f "$source/$shown" ] || stale+=("$shown (the README shows it, but it is not there)")
done

if [ ${#stale[@]} -gt 0 ]; then
    printf 'FAIL: not what the tour writes now: %s\n' "${stale[@]}" >&2
    echo "the tour's pictures are in $out; refresh examples/pictures/ with: tools/demo --pictures" >&2
    exit 1
fi
echo "tour pictures: $(ls "$source"/examples/pictures/*.png | wc -l) pictures in examples/pictures/ are the tour's"
