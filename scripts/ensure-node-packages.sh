#!/usr/bin/env bash
# scripts/ensure-node-packages.sh NAME LOCKS PACKAGE DEST: installs the Node packages that
# LOCKS/package-lock.json pins (LOCKS relative to the checkout) into DEST with npm ci, unless
# that lock file is there already with PACKAGE installed. NAME begins what it says.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
name=$1 locks=$root/$2 package=$3 dest=$4
if cmp -s "$locks/package-lock.json" "$dest/package-lock.json" &&
  [ -f "$dest/node_modules/$package/package.json" ]; then
  exit 0
fi
command -v npm >/dev/null || {
  echo "$name: npm is missing (scripts/ensure-packages.sh installs it)" >&2
  exit 1
}
mkdir -p "$dest"
cp "$locks/package.json" "$locks/package-lock.json" "$dest/"
echo "$name: installing $package into $dest" >&2
# In the folder itself: npm's --prefix misreads a path with a blank in it.
(cd "$dest" && npm ci --no-audit --no-fund --loglevel=error) >&2
