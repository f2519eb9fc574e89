#!/usr/bin/env bash
# Installs the format check's clang-format (@wasm-fmt/clang-format, at the version that
# scripts/lint/package-lock.json pins) into build/lint, unless it is there already.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dest=${1:-$root/build/lint}
if cmp -s "$root/scripts/lint/package-lock.json" "$dest/package-lock.json" &&
  [ -f "$dest/node_modules/@wasm-fmt/clang-format/package.json" ]; then
  exit 0
fi
command -v npm >/dev/null || {
  echo "ensure-clang-format: npm is missing (scripts/ensure-packages.sh installs it)" >&2
  exit 1
}
mkdir -p "$dest"
cp "$root/scripts/lint/package.json" "$root/scripts/lint/package-lock.json" "$dest/"
echo "ensure-clang-format: installing @wasm-fmt/clang-format into $dest" >&2
# In the folder itself: npm's --prefix misreads a path with a blank in it.
(cd "$dest" && npm ci --no-audit --no-fund --loglevel=error) >&2
