#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then runs the benchmarks briefly so they keep
# working. The tests run side by side through CTest, one process each. Arguments:
#   ./test.sh                              everything, in parallel
#   ./test.sh -L coop  /  ./test.sh -R Lobby   CTest's own selection (labels unit, scene, e2e, coop)
#   ./test.sh --gtest_filter='Script*'     Google Test flags: the one test binary runs them itself
# VEXMOOR_BUILD_DIR and VEXMOOR_BUILD_TYPE pick another build folder and type (CI builds Release);
# VEXMOOR_JOBS caps the compile jobs on a shared machine.
set -euo pipefail
cd "$(dirname "$0")"
source .ci/packages.sh

vexmoor_ensure_packages
build="${VEXMOOR_BUILD_DIR:-build}"
vexmoor_configure "$build" ${VEXMOOR_BUILD_TYPE:+-DCMAKE_BUILD_TYPE="$VEXMOOR_BUILD_TYPE"}
ninja -C "$build" -j"${VEXMOOR_JOBS:-$(nproc)}" vexmoor_tests vexmoor_bench
if [ "${1:-}" != "${1#--gtest_}" ]; then
    "./$build/vexmoor_tests" "$@"
else
    # Most tests wait on sockets, processes or timeouts, so twice as many as there are cores keep them busy.
    ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(( $(nproc) * 2 ))" "$@"
    "./$build/vexmoor_bench" --benchmark_min_time=0.01
fi
