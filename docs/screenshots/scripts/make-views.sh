#!/bin/sh
# Renders the view pictures: day, dusk, night, the island from above, a fight and each creature
# kind, with the program itself (offscreen when there is no display).
# Usage: docs/screenshots/scripts/make-views.sh [path/to/dinoisle]   (from the repository root)
set -e
program=${1:-build/release/dinoisle}
out=$(dirname "$(dirname "$0")")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

# picture   extra options...
shoot() {
    picture=$1
    shift
    rm -rf "$data/save"
    "$program" --frames 60 --screenshot "$out/$picture" --quality High --data-dir "$data/save" "$@" > /dev/null
}
shoot day.png --day-time 120
shoot dusk.png --day-time 500
shoot night.png --day-time 600
shoot island-day-above.png --view above --day-time 120
shoot island-night-above.png --view above --day-time 600
shoot fight.png --view fight --day-time 120
# Every kind of the roster, by its model name.
kinds=$(grep -o 'X([a-z_]*, [0-9]*)' src/game/data/CreatureRoster.h | sed 's/X(\([a-z_]*\),.*/\1/')
for kind in $kinds; do
    shoot "kinds/$kind.png" --view "$kind" --size 640x360 --day-time 120
done
