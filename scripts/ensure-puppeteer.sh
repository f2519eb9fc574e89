#!/usr/bin/env bash
# Installs the browser tests' Node packages (puppeteer-core and Lighthouse, at the versions that
# tests/web/package-lock.json pins) into build/node, unless they are there already.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec "$here/ensure-node-packages.sh" ensure-puppeteer tests/web puppeteer-core \
  "${1:-$here/../build/node}"
