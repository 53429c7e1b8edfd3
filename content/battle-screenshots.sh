#!/usr/bin/env bash
# Renders the battle and its screens headless: the battle, the pause menu, the revive offer, the defeat
# and victory cards, a co-op battle (two clients and a room server on loopback) and the battle in a
# portrait window. ./content/battle-screenshots.sh [OUT_DIR] (default build/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
app="${VEXMOOR_APP:-build/vexmoor}"
rooms="${VEXMOOR_ROOMS:-build/vexmoor-rooms}"
mkdir -p "$out"
data="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$data"' EXIT

player='{"cmd": "seed", "value": 4},
 {"cmd": "profile", "key": "first_time", "value": false},
 {"cmd": "profile", "key": "non_first_time", "value": true},
 {"cmd": "profile", "key": "player_name", "value": "Moorhawk417"},
 {"cmd": "profile", "key": "player_coins", "value": 1250}'
battle="$player,
 {\"cmd\": \"state\", \"type\": \"campaign\", \"level\": 1, \"lives\": 3, \"score\": 0},
 {\"cmd\": \"scene\", \"name\": \"TankScene\"},
 {\"cmd\": \"seconds\", \"n\": 4}"
# Drives into the ring round the base and shoots through it: the stage is lost and the revive is offered.
lose='{"cmd": "keys", "down": ["Right"], "frames": 20},
 {"cmd": "keys", "down": ["Space"], "frames": 2}, {"cmd": "seconds", "n": 0.6},
 {"cmd": "keys", "down": ["Space"], "frames": 2}, {"cmd": "seconds", "n": 0.6},
 {"cmd": "keys", "down": ["Space"], "frames": 2}, {"cmd": "seconds", "n": 0.6},
 {"cmd": "keys", "down": ["Space"], "frames": 2}, {"cmd": "seconds", "n": 0.6},
 {"cmd": "until", "expr": "text ~ '"'"'NO THANKS'"'"'", "seconds": 20}'

shoot() {  # name, script commands before the screenshot, extra flags
    mkdir -p "$data/run-$1"
    cat >"$data/$1.json" <<JSON
[$2, {"cmd": "screenshot", "path": "$out/$1.png"}]
JSON
    if "$app" --headless ${3:-} --data-dir "$data/run-$1" --script "$data/$1.json" >/dev/null 2>"$data/log-$1.txt"; then
        echo "  $out/$1.png"
    else
        echo "  $1 failed; its log:" >&2
        tail -5 "$data/log-$1.txt" >&2
    fi
}

shoot battle "$battle, {\"cmd\": \"keys\", \"down\": [\"Up\"], \"frames\": 40}, {\"cmd\": \"keys\", \"down\": [\"Space\"], \"frames\": 2}, {\"cmd\": \"frames\", \"n\": 12}"
shoot pause "$battle, {\"cmd\": \"tap\", \"object\": \"PauseButton\"}, {\"cmd\": \"frames\", \"n\": 2}"
shoot revive "$battle, $lose, {\"cmd\": \"seconds\", \"n\": 1}"
shoot defeat "$battle, $lose, {\"cmd\": \"tap\", \"object\": \"CancelButton\"}, {\"cmd\": \"seconds\", \"n\": 8}"
shoot portrait "$battle, {\"cmd\": \"keys\", \"down\": [\"Up\"], \"frames\": 40}" "--size 500x700"

# The victory card: the map of the day cleared. Its stage here is steel but for the top row, the left
# column and the bottom row to the player's spawn, and holds a single Grunt: the player drives to the foot of
# the column, fires up it until the Grunt falls, then drives up and along the top into the open gate.
mkdir -p "$data/run-victory"
python3 - "$data/run-victory/DailyLevel.json" "$data/victory-fire.json" <<'PY'
import json, sys
def index(x, y): return (11 - y) * 26 + (x + 14)
cells = [2] * 676
for x in range(-14, 12):
    for y in range(-14, 12):
        if y >= 10 or x in (-14, -13) or (y <= -13 and x <= -5) or (x in (-2, -1) and y in (-14, -13)):
            cells[index(x, y)] = 0
doc = json.load(open("resources/DailyLevel.json"))
for level in doc["TankLevels"]:
    level.update(LevelData=",".join(map(str, cells)), GruntTanks={"campaign": 1}, RunnerTanks={"campaign": 0},
                 SlyTanks={"campaign": 0}, BrawlerTanks={"campaign": 0}, SpawnOrder="0")
json.dump(doc, open(sys.argv[1], "w"))
fire = [{"cmd": "keys", "down": ["Left"], "frames": 150}, {"cmd": "keys", "down": ["Up"], "frames": 1}]
fire += [{"cmd": "keys", "down": ["Space"], "frames": 2}, {"cmd": "seconds", "n": 0.4}] * 60
fire += [{"cmd": "keys", "down": ["Up"], "frames": 480}, {"cmd": "keys", "down": ["Right"], "frames": 400}]
json.dump(fire, open(sys.argv[2], "w"))
PY
fire="$(sed 's/^\[//; s/\]$//' "$data/victory-fire.json")"
shoot victory "$player,
 {\"cmd\": \"state\", \"type\": \"daily\", \"level\": 1, \"lives\": 3, \"score\": 0},
 {\"cmd\": \"scene\", \"name\": \"TankScene\"}, {\"cmd\": \"seconds\", \"n\": 4}, $fire,
 {\"cmd\": \"until\", \"expr\": \"text ~ 'VICTORY'\", \"seconds\": 5}, {\"cmd\": \"seconds\", \"n\": 8}"

# Co-op: a room server on a free loopback port and two players who meet in the lobby.
"$rooms" --listen 127.0.0.1:0 >"$data/rooms.txt" 2>"$data/rooms-log.txt" &
server=$!
for _ in $(seq 50); do grep -q '^listening' "$data/rooms.txt" && break; sleep 0.1; done
address="$(sed -n 's/^listening //p' "$data/rooms.txt")"
coop() {  # name, commands once in the battle
    echo "[$player, {\"cmd\": \"rooms\", \"address\": \"$address\"},
 {\"cmd\": \"profile\", \"key\": \"player_name\", \"value\": \"$1\"},
 {\"cmd\": \"scene\", \"name\": \"GameLobby\"},
 {\"cmd\": \"until\", \"expr\": \"text ~ 'Co-op Multiplayer'\", \"seconds\": 30}, $2]"
}
# The host goes first and opens a room; the guest, started once it waits there, joins it.
shoot coop "$(coop Host '{"cmd": "until", "expr": "text ~ '"'PLAY'"'", "seconds": 40},
 {"cmd": "tap", "object": "m_PlayButton"},
 {"cmd": "until", "expr": "scene == '"'TankScene'"'", "seconds": 40},
 {"cmd": "seconds", "n": 4}, {"cmd": "keys", "down": ["Up"], "frames": 40}, {"cmd": "seconds", "n": 1}' |
    sed '1s/^\[//; $s/\]$//')" --realtime &
host=$!
sleep 8
mkdir -p "$data/run-coop-guest"
coop Guest '{"cmd": "until", "expr": "scene == '"'TankScene'"'", "seconds": 40},
 {"cmd": "seconds", "n": 4}, {"cmd": "keys", "down": ["Up"], "frames": 60}, {"cmd": "seconds", "n": 6}' \
    >"$data/coop-guest.json"
"$app" --headless --realtime --data-dir "$data/run-coop-guest" --script "$data/coop-guest.json" \
    >/dev/null 2>"$data/log-coop-guest.txt" || true
wait "$host" || true
echo "screenshots in $out"
