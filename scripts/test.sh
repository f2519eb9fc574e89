#!/usr/bin/env bash
# Installs what is missing, builds the release build of each coordinate order, the sanitizer
# build (AddressSanitizer and UndefinedBehaviorSanitizer), the Windows build of each order
# (MinGW-w64, tested under Wine) and the web build of each order (Emscripten, tested under Node
# and in headless Chromium against the release builds), and runs the whole test suite of each
# with ctest. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)

scripts/ensure-packages.sh
presets="release alternate sanitize windows windows-alternate web web-alternate"

status=0
for preset in $presets; do
  echo "== $preset: configure and build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
for preset in $presets; do
  echo "== $preset: ctest" >&2
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
