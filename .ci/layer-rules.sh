#!/usr/bin/env bash
# The layer rules of docs/architecture.md, checked on every #include of the tree. The compiler refuses
# most of these already (each layer builds against an include root holding only what it may use); this
# catches the rest — the third-party headers that sit on the system's path — and says which rule broke.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=0
# rule NAME, files (a find expression under the listed folders), forbidden include pattern (ERE)
forbid() {
    local name="$1" pattern="$2"
    shift 2
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" "$@" 2>/dev/null)
    if [ -n "$hits" ]; then
        echo "layer rule broken: $name" >&2
        echo "$hits" | sed 's/^/  /' >&2
        failed=1
    fi
}

# Every source file outside the given paths (folders or files), for the rules "only X may include Y".
others() {
    git ls-files '*.h' '*.cpp' | grep -vE "^($(IFS='|'; echo "$*"))"
}

forbid "engine/ never includes game, net or rooms" '"(game|net|rooms)/' engine
forbid "net/ never includes engine, game or rooms" '"(engine|game|rooms)/' net
forbid "rooms/ never includes engine or game" '"(engine|game)/' rooms
mapfile -t not_physics < <(others engine/physics/)
forbid "only engine/physics/ includes Box2D" '<box2d/' "${not_physics[@]}"
mapfile -t not_sdl < <(others engine/platform/sdl/)
forbid "only engine/platform/sdl/ includes SDL" '[<"]SDL' "${not_sdl[@]}"
mapfile -t not_backend < <(others engine/platform/sdl/ app/ tests/ bench/)
forbid "only programs with a window (the app, tests, benchmarks) use the SDL backend" '"engine/platform/sdl/' \
    "${not_backend[@]}"
mapfile -t not_net < <(others net/ tests/support/)
forbid "only net/ and the tests' support include ENet" '<enet/' "${not_net[@]}"
mapfile -t not_http < <(others engine/platform/HttpPost.cpp)
forbid "only engine/platform/HttpPost.cpp includes libcurl" '<curl/' "${not_http[@]}"

[ "$failed" -eq 0 ] && echo "layer rules hold"
exit "$failed"
