#!/usr/bin/env bash
# Builds the Debian packages of both builds into build/packages/: orvanta (primary) and
# orvanta-alternate. Each conflicts with and replaces the other.
# scripts/package.sh --windows builds the Windows ZIP archives of both builds instead,
# scripts/package.sh --web the web ZIP archives (the page, to open from a folder or any server)
# and scripts/package.sh --arm64 the Debian packages for Linux arm64 (Raspberry Pi OS, Debian 12
# arm64), cross-built.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# shellcheck source=scripts/steps.sh
. scripts/steps.sh
builds="release:primary alternate:alternate"
purposes="viewer packaging"
case "${1:-}" in
  --windows)
    builds="windows:windows windows-alternate:windows-alternate"
    purposes="viewer windows"
    ;;
  --web)
    builds="web:web web-alternate:web-alternate"
    purposes="viewer web"
    ;;
  --arm64)
    builds="arm64:arm64 arm64-alternate:arm64-alternate"
    purposes="viewer packaging arm64"
    ;;
  "") ;;
  *)
    echo "usage: scripts/package.sh [--windows | --web | --arm64]" >&2
    exit 2
    ;;
esac
# shellcheck disable=SC2086 # one word a purpose
scripts/ensure-packages.sh $purposes
logs=$(steps_log_dir)
for build in $builds; do
  preset=${build%%:*}
  log=$logs/package-$preset.log
  : >"$log"
  run_step "package.sh: configuring $preset (log: build/logs/package-$preset.log)" "$log" \
    cmake --preset "$preset"
  run_step "package.sh: building $preset" "$log" \
    cmake --build --preset "$preset" --target orvanta orvanta_docs orvanta_icons -j "$(nproc)"
  run_step "package.sh: packing $preset" "$log" \
    env -C "build/${build#*:}" cpack --config CPackConfig.cmake
  grep -E '^CPack: - package:' "$log" | tail -n 1
done
