#!/usr/bin/env bash
# Makes the README's pictures: the first frame of each build, in a virtual X server, for amd64
# (docs/images/ORDER.png) and for arm64 under qemu (docs/images/ORDER-arm64.png), whose libGLU
# rounds the modelview matrix differently; and the web page in Chromium, in a desktop's window
# (docs/images/web-page.png) and as a phone shows it (docs/images/phone.png).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# shellcheck source=scripts/steps.sh
. scripts/steps.sh
scripts/ensure-packages.sh viewer display arm64 web
log=$(steps_log_dir)/screenshots.log
: >"$log"
for order in primary alternate; do
  for architecture in amd64 arm64; do
    if [ "$architecture" = amd64 ]; then
      preset=$([ "$order" = primary ] && echo release || echo alternate)
      launcher= picture=docs/images/$order.png
    else
      preset=arm64$([ "$order" = primary ] || echo -alternate)
      launcher=$root/scripts/qemu-run.sh
      picture=docs/images/$order-arm64.png
    fi
    run_step "screenshots.sh: building $preset (log: build/logs/screenshots.log)" "$log" \
      cmake --preset "$preset"
    run_step "" "$log" cmake --build --preset "$preset" --target orvanta -j "$(nproc)"
    ORVANTA_LAUNCHER=$launcher python3 scripts/lib/xview.py view --first-frame-only \
      --picture "$picture" "build/$preset/src/shell/orvanta" >/dev/null
  done
done

run_step "screenshots.sh: building web" "$log" cmake --preset web
run_step "" "$log" cmake --build --preset web --target orvanta -j "$(nproc)"
run_step "" "$log" scripts/ensure-puppeteer.sh build/web/node
for picture in page phone; do
  ORVANTA_NODE_MODULES=$root/build/web/node/node_modules PYTHONPATH=tests/support:scripts/lib \
    python3 tests/support/browser.py $picture-picture build/web/page docs/images/$(
      [ $picture = page ] && echo web-page || echo phone).png
done
