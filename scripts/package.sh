#!/usr/bin/env bash
# Builds the Debian packages of both builds into build/packages/: orvanta (primary) and
# orvanta-alternate. Each conflicts with and replaces the other.
# scripts/package.sh --windows builds the Windows ZIP archives of both builds instead, and
# scripts/package.sh --web the web ZIP archives (the page, to open from a folder or any server).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/ensure-packages.sh
builds="release:primary alternate:alternate"
case "${1:-}" in
  --windows) builds="windows:windows windows-alternate:windows-alternate" ;;
  --web) builds="web:web web-alternate:web-alternate" ;;
  "") ;;
  *)
    echo "usage: scripts/package.sh [--windows | --web]" >&2
    exit 2
    ;;
esac
for build in $builds; do
  preset=${build%%:*}
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target orvanta orvanta_docs orvanta_icons -j "$(nproc)" >/dev/null
  (cd "build/${build#*:}" && cpack --config CPackConfig.cmake 2>&1 | grep -E '^CPack: - package:')
done
