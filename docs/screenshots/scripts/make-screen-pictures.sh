#!/bin/sh
# Renders the pictures of docs/screenshots/screens/: every screen in Chinese and in English at
# 1280 x 720 (the loading screen, the start screen, the HUD, and each panel of the panel
# configuration shown over the HUD), and the HUD at 1920 x 1080, 2340 x 1080 and 1024 x 768.
# Each run begins at the loading screen as a player's does (--from-loading) and presses the start
# button with Enter. Pictures are named <screen>-<LANGUAGE>[-<W>x<H>].png.
# Usage: docs/screenshots/scripts/make-screen-pictures.sh [path/to/dinoisle]   (from the repository root)
set -e
program=${1:-build/release/dinoisle}
here=$(dirname "$0")
out=$(dirname "$here")/screens
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
mkdir -p "$out"

# The panels of resources/Config/UIPanelData.json besides the start screen, the HUD and the info
# bar (which shows over those); the tutorial panel is shown outside the stack, so it comes last.
panels=$(sed -n 's/.*"panelType": *"\([A-Za-z]*\)".*/\1/p' resources/Config/UIPanelData.json |
         grep -v -x -e MainUIPanel -e GameUIPanel -e InfoPanel -e GuidePanel)

run() {  # script size
    rm -rf "$data/save"
    "$program" --from-loading --script "$1" --size "$2" --data-dir "$data/save" > /dev/null
}

for language in CN EN; do
    script="$data/screens-$language.txt"
    {
        printf 'language %s\nwait 5f\nscreenshot "%s"\n' "$language" "$out/LoadingPanel-$language.png"
        printf 'wait 2s\nassert ui.current MainUIPanel\nscreenshot "%s"\n' "$out/MainUIPanel-$language.png"
        printf 'key enter\nwait 10f\nassert ui.current GameUIPanel\nscreenshot "%s"\n' \
            "$out/GameUIPanel-$language.png"
        for panel in $panels; do
            if [ "$panel" = TipsPanel ]; then
                # The notice as a player meets it: a property point asked for with none to spend.
                printf 'panel show PropertyPanel\nwait 5f\ntap %s\nwait 10f\nassert ui.current TipsPanel\n' \
                    PropertyPanel/Pages/DinosaurPage/PropertyBox/PropertyContainer/PropertyItem1/AddBtn
                printf 'screenshot "%s"\npanel hide\nwait 2f\npanel hide\nwait 2f\n' "$out/$panel-$language.png"
                continue
            fi
            printf 'panel show %s\nwait 10f\nscreenshot "%s"\npanel hide\nwait 2f\n' \
                "$panel" "$out/$panel-$language.png"
        done
        printf 'panel show GuidePanel\nwait 10f\nscreenshot "%s"\n' "$out/GuidePanel-$language.png"
    } > "$script"
    run "$script" 1280x720

    for size in 1920x1080 2340x1080 1024x768; do
        script="$data/hud-$language-$size.txt"
        printf 'language %s\nwait 2s\nkey enter\nwait 10f\nassert ui.current GameUIPanel\nscreenshot "%s"\n' \
            "$language" "$out/GameUIPanel-$language-$size.png" > "$script"
        run "$script" "$size"
    done
done
