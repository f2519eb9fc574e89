#!/usr/bin/env bash
# Builds the release viewer and starts it: scripts/run.sh [--alternate] [GLUT ARGUMENTS...]
# With no DISPLAY it starts a virtual X server, passes the report through and saves a picture of
# the first frame under build/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

preset=release
order=primary
if [ "${1:-}" = "--alternate" ]; then
  preset=alternate
  order=alternate
  shift
fi

# shellcheck source=scripts/steps.sh
. scripts/steps.sh
# Only what building and running the viewer needs, and the virtual X server if there is no
# display; scripts/test.sh installs the rest.
scripts/ensure-packages.sh viewer $([ -n "${DISPLAY:-}" ] || echo display)
log=$(steps_log_dir)/run-$preset.log
: >"$log"
run_step "run.sh: configuring the $preset build (log: build/logs/run-$preset.log)" "$log" \
  cmake --preset "$preset"
run_step "run.sh: building the viewer" "$log" \
  cmake --build --preset "$preset" --target orvanta -j "$(nproc)"
binary="build/$preset/src/shell/orvanta"

if [ -n "${DISPLAY:-}" ]; then
  exec "$binary" "$@"
fi
echo "run.sh: no DISPLAY set; starting the viewer in a virtual X server" >&2
exec python3 scripts/lib/xview.py view --picture "build/first-frame-$order.png" "$binary" "$@"
