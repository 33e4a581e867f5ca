#!/bin/sh
# Renders the property panel's pictures in docs/screenshots/ui/: the dinosaur page, the
# introduction page, the settings page in English, and the notice a press without a point left
# brings up (TipsPanel.png).
# Usage: docs/screenshots/scripts/make-page-pictures.sh [path/to/dinoisle]   (from the repository root)
set -e
program=${1:-build/release/dinoisle}
here=$(dirname "$0")
out=$(dirname "$here")/ui
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
mkdir -p "$out"

picture() {  # name, then the script's lines after the panel is shown
    name=$1
    shift
    # The loading takes about a second (the window's status overlay starts hidden).
    printf 'wait 3s\npanel show PropertyPanel\n' > "$data/$name.txt"
    for line in "$@"; do printf '%s\n' "$line" >> "$data/$name.txt"; done
    printf 'wait 10f\n' >> "$data/$name.txt"
    rm -rf "$data/save"
    "$program" --script "$data/$name.txt" --screenshot "$out/$name.png" --size 960x540 --data-dir "$data/save" > /dev/null
}

picture PropertyPanel
picture PropertyPanel-introduction "tap PropertyPanel/Tabs/Tab4"
picture PropertyPanel-settings-EN "tap PropertyPanel/Tabs/Tab5" "tap PropertyPanel/Pages/SettingPage/Box/LanguageDropDown" \
    "wait 1f" 'tap "DropdownList/Items/Item 1"'
picture TipsPanel "tap PropertyPanel/Pages/DinosaurPage/PropertyBox/PropertyContainer/PropertyItem1/AddBtn"
