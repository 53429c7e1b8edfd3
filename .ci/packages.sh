# Sourced by run.sh and test.sh: installs the Debian packages the build needs, only when one is missing.

VEXMOOR_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libbox2d-dev nlohmann-json3-dev libfmt-dev libssl-dev zlib1g-dev libgtest-dev libbenchmark-dev
    libenet-dev libcurl4-openssl-dev libcpp-httplib-dev libhiredis-dev redis-server
    clang-format clang libclang-rt-14-dev
)

vexmoor_ensure_packages() {
    local missing=() package
    for package in "${VEXMOOR_PACKAGES[@]}"; do
        dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$package")
    done
    [ "${#missing[@]}" -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "missing packages (${missing[*]}) and no sudo to install them" >&2; return 1; }
        sudo=(sudo)
    fi
    echo "installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2
}

# Configures a build folder once; ninja reconfigures by itself when CMakeLists.txt or the source list
# changes. Developers' and CI's builds treat warnings as errors; a plain `cmake` build does not.
vexmoor_configure() {
    local dir="$1"
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DVEXMOOR_WERROR=ON "$@" >&2
    elif ! grep -q '^VEXMOOR_WERROR:' "$dir/CMakeCache.txt"; then
        cmake "$dir" -DVEXMOOR_WERROR=ON "$@" >&2  # a folder configured before the option existed
    elif [ "$#" -gt 0 ]; then
        cmake "$dir" "$@" >/dev/null  # a folder made with other settings gets these
    fi
}
