#!/bin/sh
# Renders the panel pictures of docs/screenshots/ui/: the HUD that a window run brings up once the
# loading ends, the start screen below it, and every other panel shown over the HUD.
# Usage: docs/screenshots/scripts/make-ui-pictures.sh [path/to/dinoisle]   (from the repository root)
set -e
program=${1:-build/release/dinoisle}
here=$(dirname "$0")
out=$(dirname "$here")/ui
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
mkdir -p "$out"

for panel in MainUIPanel GameUIPanel PropertyPanel TipsPanel GameEndPanel RebornPanel \
             MissionAccomplishPanel PlayerUpgradeAwardPanel RebornGiftPanel RecoverGiftPanel \
             PropertyGiftPanel CoinGiftPanel GuidePanel; do
    script="$data/$panel.txt"
    # The loading takes about a second (the window's status overlay starts hidden).
    printf 'wait 3s\n' > "$script"
    case "$panel" in
        MainUIPanel) printf 'panel hide\n' >> "$script" ;;
        GameUIPanel) ;;
        *) printf 'panel show %s\n' "$panel" >> "$script" ;;
    esac
    printf 'wait 10f\n' >> "$script"
    rm -rf "$data/save"
    "$program" --script "$script" --screenshot "$out/$panel.png" --size 960x540 --data-dir "$data/save" > /dev/null
done
