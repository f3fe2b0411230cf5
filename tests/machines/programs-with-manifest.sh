#!/usr/bin/env bash
# Lays the built programs anew into a folder of their own, each with the manifest beside it, as a
# player's host may ship one: there the system gives them the controls the manifest asks for.
# The files are links to the built ones, so this takes no time and no room.
# Usage: tests/machines/programs-with-manifest.sh BIN_FOLDER FOLDER MANIFEST
set -euo pipefail
bin="$1" folder="$2" manifest="$3"
rm -rf "$folder"
mkdir -p "$folder"
# The package suite's unpacked copy, and its folder while it is being unpacked, are left out: the
# normal run's own step rewrites them meanwhile.
for entry in "$bin"/*; do
    case "$(basename "$entry")" in
    package | package.*) ;;
    *) cp -al "$entry" "$folder/" ;;
    esac
done
for program in "$folder"/*.exe; do
    cp "$manifest" "$program.manifest"
done
