#!/usr/bin/env bash
# Builds and runs the wireframe benchmarks: the program's own work against a null GL sink, then
# whole frames in a real GL context (in a virtual X server) against the precomputed floor.
# Extra arguments go to both benchmark programs (for example --benchmark_filter=stepIndex:0).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# shellcheck source=scripts/steps.sh
. scripts/steps.sh
scripts/ensure-packages.sh viewer display tests
log=$(steps_log_dir)/bench.log
: >"$log"
run_step "bench.sh: configuring the bench build (log: build/logs/bench.log)" "$log" \
  cmake --preset bench
run_step "bench.sh: building the benchmarks" "$log" cmake --build --preset bench -j "$(nproc)"

echo "== own work: tabled drawHypersphere / nine trigonometric calls per vertex (null GL sink)"
build/bench/bench/own_work_bench --benchmark_color=false "$@"
echo
echo "== whole frame: drawHypersphere / the same GL calls from precomputed samples (Mesa)"
python3 scripts/lib/xview.py run -- build/bench/bench/frame_bench --benchmark_color=false "$@"
