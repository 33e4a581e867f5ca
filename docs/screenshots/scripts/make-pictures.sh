#!/bin/sh
# Renders the effect pictures and the companions picture from the scripts beside this file.
# Usage: docs/screenshots/scripts/make-pictures.sh [path/to/dinoisle]   (from the repository root)
set -e
program=${1:-build/release/dinoisle}
here=$(dirname "$0")
out=$(dirname "$here")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

# picture   script        camera
shoot() {
    rm -rf "$data/save"
    "$program" --script "$here/$2.txt" --screenshot "$out/$1" --view "$3" --quality High \
        --size "${4:-960x540}" --data-dir "$data/save" > /dev/null
}
shoot effects/bite.png          bite          creatures
shoot effects/roar.png          roar          fight
shoot effects/dizzy.png         dizzy         creatures
shoot effects/skill1.png        skill1        bawanglong
shoot effects/skill2.png        skill2        bawanglong
shoot effects/drink.png         drink         bawanglong
shoot effects/water.png         water         bawanglong
shoot effects/run.png           run           bawanglong
shoot effects/level-up.png      level-up      bawanglong
shoot companions.png            companions    creatures 1280x720
