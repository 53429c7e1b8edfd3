#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then runs the benchmarks briefly so they keep
# working. The tests run side by side through CTest, one process each. Arguments:
#   ./test.sh                              everything, in parallel
#   ./test.sh -L coop  /  ./test.sh -R Lobby   CTest's own selection (labels unit, scene, e2e, coop)
#   ./test.sh --gtest_filter='Script*'     Google Test flags: the one test binary runs them itself
set -euo pipefail
cd "$(dirname "$0")"
source .ci/packages.sh

vexmoor_ensure_packages
vexmoor_configure build
ninja -C build -j"$(nproc)" vexmoor_tests vexmoor_bench
if [ "${1:-}" != "${1#--gtest_}" ]; then
    ./build/vexmoor_tests "$@"
else
    # Most tests wait on sockets, processes or timeouts, so twice as many as there are cores keep them busy.
    ctest --test-dir build --output-on-failure --no-tests=error -j"$(( $(nproc) * 2 ))" "$@"
    ./build/vexmoor_bench --benchmark_min_time=0.01
fi
