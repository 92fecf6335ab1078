#!/bin/sh
# Draws all game content and renders every picture, sprite frame and tile into PNG contact sheets
# under build/contact-sheets/, with a mock maze per locale, for looking at the art as a whole.
#   scripts/contact-sheets.sh [build dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build"
fi
cmake --build "$build" --target picturegen tilegen content_pictures content_tiles
"$build/tools/picturegen/picturegen" sheets "$build/media-out" "$build/contact-sheets"
echo "Contact sheets in $build/contact-sheets:"
ls "$build/contact-sheets"
