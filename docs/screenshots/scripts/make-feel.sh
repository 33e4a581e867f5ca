#!/bin/sh
# Renders the play-feel pictures of docs/screenshots/feel/ from the scripts in feel/scripts/, each
# seen from the player's follow camera.
# Usage: docs/screenshots/scripts/make-feel.sh [path/to/dinoisle]   (from the repository root)
set -e
program=${1:-build/release/dinoisle}
here=$(dirname "$0")/../feel
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

for name in downhill wading bite yell-herd pause death; do
    rm -rf "$data/save"
    "$program" --script "$here/scripts/$name.txt" --screenshot "$here/$name.png" --quality High \
        --size 960x540 --data-dir "$data/save" > /dev/null
done
