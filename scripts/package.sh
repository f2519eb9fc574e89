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
presets="release alternate"
purposes="viewer packaging"
case "${1:-}" in
  --windows)
    presets="windows windows-alternate"
    purposes="viewer windows"
    ;;
  --web)
    presets="web web-alternate"
    purposes="viewer web"
    ;;
  --arm64)
    presets="arm64 arm64-alternate"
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
for preset in $presets; do
  log=$logs/package-$preset.log
  : >"$log"
  run_step "package.sh: configuring $preset (log: build/logs/package-$preset.log)" "$log" \
    cmake --preset "$preset"
  run_step "package.sh: building $preset" "$log" \
    cmake --build --preset "$preset" --target orvanta_package_files -j "$(nproc)"
  run_step "package.sh: packing $preset" "$log" \
    cpack --preset "$preset"
  grep -E '^CPack: - package:' "$log" | tail -n 1
done
