#!/usr/bin/env bash
# Renders the main menu in both layouts with its settings, level selection and map-of-the-day screens,
# headless: ./content/menu-screenshots.sh [OUT_DIR] (default build/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
app="${VEXMOOR_APP:-build/vexmoor}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

returning='{"cmd": "seed", "value": 4},
 {"cmd": "date", "value": "2026-12-22T20:52:51"},
 {"cmd": "profile", "key": "first_time", "value": false},
 {"cmd": "profile", "key": "non_first_time", "value": true},
 {"cmd": "profile", "key": "player_name", "value": "Moorhawk417"},
 {"cmd": "profile", "key": "player_avatar", "value": "Avatar_2"},
 {"cmd": "profile", "key": "player_xp", "value": 420},
 {"cmd": "profile", "key": "player_coins", "value": 1250},
 {"cmd": "profile", "key": "level_number", "value": 7},
 {"cmd": "profile", "key": "LevelStars_1", "value": 3},
 {"cmd": "profile", "key": "LevelStars_2", "value": 2},
 {"cmd": "profile", "key": "LevelStars_3", "value": 1},
 {"cmd": "profile", "key": "LevelStars_5", "value": 3},
 {"cmd": "frames", "n": 3}'

shoot() {  # name, commands after the menu is up
    cat >"$data/shot.json" <<JSON
[$returning, $2, {"cmd": "screenshot", "path": "$out/$1.png"}]
JSON
    "$app" --headless --data-dir "$data/run-$1" --script "$data/shot.json" >/dev/null 2>"$data/log-$1.txt"
}

open='{"cmd": "seconds", "n": 1}'
shoot menu '{"cmd": "frames", "n": 1}'
shoot settings "{\"cmd\": \"tap\", \"object\": \"SettingsButton\"}, $open"
shoot levels "{\"cmd\": \"tap\", \"object\": \"LevelsButton\"}, $open"
shoot daily "{\"cmd\": \"tap\", \"object\": \"DailyButton\"}, $open"

# The classic layout, chosen by the settings file's "menu_variant".
classic() {
    mkdir -p "$data/run-$1"
    echo '{"menu_variant": "classic"}' >"$data/run-$1/GameSettings.json"
    shoot "$1" "$2"
}
classic classic-menu '{"cmd": "frames", "n": 1}'
classic classic-settings '{"cmd": "tap", "object": "m_SettingsButton"}, {"cmd": "frames", "n": 6}'
classic classic-levels '{"cmd": "tap", "object": "m_PlayButton"}, {"cmd": "frames", "n": 6}'
classic classic-daily '{"cmd": "tap", "object": "m_DailyLevelButton"}, {"cmd": "frames", "n": 6}'
echo "screenshots in $out"
