#!/usr/bin/env bash
# The README's pictures in examples/pictures/ are the ones the stand-in host writes from the
# tour: each is replayed and compared pixel for pixel, and every picture the README shows is
# among them. The list and options pictures are taken from the screen, so this runs on a display
# of its own (tools/with-display --own), where no other suite's window can lie over them. The
# list window's close box in the tour's picture is a cross, as Marlett draws it; without that
# font Wine draws the letter "r" there.
# Usage: tools/with-display --own tests/tour_pictures_test.sh BUILD_FOLDER
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$(dirname "$0")/.." && pwd)"
out="$build/tour-pictures-test"
rm -rf "$out"
mkdir -p "$out"

"$build/wine-run" "$build/bin/StandInHost.exe" --out "$out" "$source/examples/tour.session" >"$out/host.txt" 2>&1 ||
    { cat "$out/host.txt" >&2; echo "FAIL: the tour did not run" >&2; exit 1; }
# Wine ends before the display it was given does.
WINEPREFIX="${TANDREL_WINEPREFIX:-$build/wineprefix}" wineserver -w || true

# The close box's glyph: the black pixels in the right quarter of the caption band (the top 24
# rows). A cross fills the corners of its square but not the middle of its top edge, and is as
# it stands mirrored left to right and top to bottom; a letter is not.
close_box_is_a_cross() {
    pngtopnm "$1" | pnmtoplainpnm | tr -s ' \n' '\n\n' | awk '
        NR == 2 { width = $1 } NR <= 4 { next }
        {
            value[(NR - 5) % 3] = $1
            if ((NR - 5) % 3 < 2) next
            pixel = int((NR - 5) / 3); x = pixel % width; y = int(pixel / width)
            if (y < 24 && x >= width * 3 / 4 && value[0] + value[1] + value[2] < 150) {
                dark[x, y] = 1; count++
                if (count == 1 || x < left) left = x; if (count == 1 || x > right) right = x
                if (count == 1 || y < top) top = y; if (count == 1 || y > bottom) bottom = y
            }
        }
        END {
            if (count < 8 || right - left != bottom - top) exit 1
            for (key in dark) {
                split(key, at, SUBSEP)
                if (!((left + right - at[1], at[2]) in dark) || !((at[1], top + bottom - at[2]) in dark)) exit 1
            }
            if (!((left, top) in dark) || !((right, bottom) in dark) || !((left, bottom) in dark)) exit 1
            if ((int((left + right) / 2), top) in dark) exit 1
        }'
}

stale=()
if [ -f "$out/tour-list-dreams.png" ] && ! close_box_is_a_cross "$out/tour-list-dreams.png"; then
    echo "FAIL: the list window's close box in $out/tour-list-dreams.png is not a cross: has the Wine prefix Marlett?" >&2
    exit 1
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
