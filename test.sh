#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then runs the benchmarks briefly so they keep
# working. Arguments go to the test binary (./test.sh --gtest_filter='Script*').
set -euo pipefail
cd "$(dirname "$0")"
source .ci/packages.sh

vexmoor_ensure_packages
vexmoor_configure build
ninja -C build -j"$(nproc)" vexmoor_tests vexmoor_bench
./build/vexmoor_tests "$@"
./build/vexmoor_bench --benchmark_min_time=0.01
