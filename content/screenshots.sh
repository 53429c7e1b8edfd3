#!/usr/bin/env bash
# Renders the title screen and the opening of each chapter's first stage headless, for a look at the
# shipped art in the real scenes: ./content/screenshots.sh [OUT_DIR] (default build/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
app="${VEXMOOR_APP:-build/vexmoor}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

"$app" --headless --data-dir "$data" --screenshot "$out/title.png" --frames 30 >/dev/null
for chapter in $(seq 1 15); do
    level=$((chapter * 3 - 2))
    cat >"$data/shot.json" <<JSON
[{"cmd": "seed", "value": 1},
 {"cmd": "profile", "key": "chapter_number", "value": $chapter},
 {"cmd": "state", "type": "campaign", "level": $level, "lives": 3, "score": 0},
 {"cmd": "scene", "name": "TankScene"},
 {"cmd": "seconds", "n": 3},
 {"cmd": "screenshot", "path": "$out/chapter$chapter.png"}]
JSON
    "$app" --headless --data-dir "$data" --script "$data/shot.json" >/dev/null
done
echo "screenshots in $out"
