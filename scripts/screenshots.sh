#!/usr/bin/env bash
# Makes the README's pictures: the first frame of each build, in a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/ensure-packages.sh viewer display
for order in primary alternate; do
  preset=$([ "$order" = primary ] && echo release || echo alternate)
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target orvanta -j "$(nproc)" >/dev/null
  python3 tests/e2e/xsession.py view --first-frame-only --picture "docs/images/$order.png" \
    "build/$order/src/shell/orvanta" >/dev/null
done
