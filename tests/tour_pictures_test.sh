#!/usr/bin/env bash
# The README's pictures in examples/pictures/ are the ones the stand-in host writes from the
# tour: each is replayed and compared pixel for pixel, and every picture the README shows is
# among them. The list and options pictures are taken from the screen, so this runs alone on
# its display (RUN_SERIAL), where no other suite's window can lie over them.
# Usage: tests/tour_pictures_test.sh BUILD_FOLDER
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$(dirname "$0")/.." && pwd)"
out="$build/tour-pictures-test"
rm -rf "$out"
mkdir -p "$out"

"$build/wine-run" "$build/bin/StandInHost.exe" --out "$out" "$source/examples/tour.session" >"$out/host.txt" 2>&1 ||
    { cat "$out/host.txt" >&2; echo "FAIL: the tour did not run" >&2; exit 1; }

stale=()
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
