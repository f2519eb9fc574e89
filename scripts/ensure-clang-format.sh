#!/usr/bin/env bash
# Installs the format check's clang-format (@wasm-fmt/clang-format, at the version that
# scripts/lint/package-lock.json pins) into build/lint, unless it is there already.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec "$here/ensure-node-packages.sh" ensure-clang-format scripts/lint @wasm-fmt/clang-format \
  "${1:-$here/../build/lint}"
