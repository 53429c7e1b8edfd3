#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it; arguments go to vexmoor (./run.sh --help).
# Build output goes to standard error, so a scripted run's standard output holds only its snapshots.
set -euo pipefail
cd "$(dirname "$0")"
source .ci/packages.sh

vexmoor_ensure_packages
vexmoor_configure build
ninja -C build -j"$(nproc)" vexmoor >&2
exec ./build/vexmoor "$@"
