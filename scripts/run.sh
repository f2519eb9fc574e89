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

scripts/ensure-packages.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target orvanta -j "$(nproc)" >/dev/null
binary="build/$order/src/shell/orvanta"

if [ -n "${DISPLAY:-}" ]; then
  exec "$binary" "$@"
fi
echo "run.sh: no DISPLAY set; starting the viewer in a virtual X server" >&2
exec python3 tests/e2e/xsession.py view --picture "build/first-frame-$order.png" "$binary" "$@"
