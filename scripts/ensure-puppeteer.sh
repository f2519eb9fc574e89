#!/usr/bin/env bash
# Installs the browser tests' Node packages (puppeteer-core, at the version that
# tests/web/package-lock.json pins) into build/node, unless they are there already.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dest=${1:-$root/build/node}
if cmp -s "$root/tests/web/package-lock.json" "$dest/package-lock.json" &&
  [ -f "$dest/node_modules/puppeteer-core/package.json" ]; then
  exit 0
fi
command -v npm >/dev/null || {
  echo "ensure-puppeteer: npm is missing (scripts/ensure-packages.sh installs it)" >&2
  exit 1
}
mkdir -p "$dest"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$dest/"
echo "ensure-puppeteer: installing puppeteer-core into $dest" >&2
# In the folder itself: npm's --prefix misreads a path with a blank in it.
(cd "$dest" && npm ci --no-audit --no-fund --loglevel=error) >&2
