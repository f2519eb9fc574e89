#!/usr/bin/env bash
# scripts/test.sh [PRESET...]
# Installs what is missing, builds the release build of each coordinate order, the sanitizer
# build (AddressSanitizer and UndefinedBehaviorSanitizer), the Windows build of each order
# (MinGW-w64, tested under Wine), the Linux arm64 build of each order (cross-built, tested under
# qemu-user) and the web build of each order (Emscripten, tested under Node and in Chromium,
# Firefox and WebKit against the release builds), and runs the whole test suite of each with ctest. Each
# step's output goes to build/logs/; what is printed is each step as it starts, its progress
# every 10 seconds and each suite's summary. Exits non-zero on any failure. Named presets build
# and test only those, in the order given, with only the packages they need, and a web preset's
# Linux build of the same order before it where it is not named before.
#
# The configurations are built one after another, and each is tested as soon as it is built,
# while the next ones build: the builds only on what the tests leave of the cores (a test waiting
# on Wine, qemu or a browser), as the kernel's idle class, so that no test waits on a build;
# at nice 10 where the kernel has no idle class. The other configurations' suites run one at a
# time; the web ones side by side with whatever runs then, as their browsers leave the cores idle
# while they wait on frames and timers.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=scripts/steps.sh
. scripts/steps.sh
jobs=$(nproc)
every="release alternate sanitize windows windows-alternate arm64 arm64-alternate web web-alternate"
presets=${*:-$every}
if [ "$presets" = "$every" ]; then
  purposes=all
else
  # What every configuration's tests need, and what only some cross builds need.
  purposes="viewer display tests packaging lint"
  for preset in $presets; do
    case " $every " in
      *" $preset "*) ;;
      *)
        echo "test.sh: no configuration '$preset'; the configurations are: $every" >&2
        exit 2
        ;;
    esac
    case "$preset" in
      windows*) purposes+=" windows" ;;
      arm64*) purposes+=" arm64" ;;
      web*) purposes+=" web" ;;
    esac
  done
  purposes=$(tr ' ' '\n' <<<"$purposes" | awk '!seen[$0]++' | tr '\n' ' ')
  # The browser tests hold the page's report to the Linux build's of the same order: that build
  # comes first where it is not named before the web one.
  named=
  for preset in $presets; do
    case "$preset" in
      web) native=release ;;
      web-alternate) native=alternate ;;
      *) native= ;;
    esac
    if [ -n "$native" ] && [[ " $named " != *" $native "* ]]; then
      echo "test.sh: $preset's browser tests compare with the $native build: building it too" >&2
      named+=" $native"
    fi
    [[ " $named " == *" $preset "* ]] || named+=" $preset"
  done
  presets=${named# }
fi

# shellcheck disable=SC2086 # the purposes are words
scripts/ensure-packages.sh $purposes
logs=$(steps_log_dir)
echo "test.sh: building and testing $(wc -w <<<"$presets") configurations ($presets); logs in build/logs/" >&2

# Each build's outcome, "built" or "failed", in a file named after its preset.
built=$(mktemp -d)
trap 'rm -rf "$built"' EXIT
(
  chrt --idle -p 0 "$BASHPID" 2>/dev/null || renice -n 10 -p "$BASHPID" >/dev/null 2>&1 || true
  for preset in $presets; do
    log=$logs/$preset-build.log
    : >"$log"
    steps_tag="$preset build"
    if run_step "== $preset: configure" "$log" cmake --preset "$preset" &&
       run_step "== $preset: build" "$log" cmake --build --preset "$preset" -j "$jobs"; then
      echo built >"$built/$preset"
    else
      echo failed >"$built/$preset"
      exit 1
    fi
  done
) &
builds=$!

# test_suite PRESET: its ctest, then ctest's closing lines (the count, and on failure which
# tests failed); its outcome, "passed" or "failed", in $built/PRESET.tested.
test_suite() {
  local preset=$1 log=$logs/$1-test.log outcome=passed
  : >"$log"
  steps_tag="$preset ctest"
  run_step "== $preset: ctest" "$log" ctest --preset "$preset" -j "$jobs" || outcome=failed
  sed -n -e "/tests passed, /{s/^/$preset: /;p}" -e '/^The following tests FAILED:/,$p' "$log" >&2
  echo "$outcome" >"$built/$preset.tested"
}

status=0
for preset in $presets; do
  while [ ! -s "$built/$preset" ] && kill -0 "$builds" 2>/dev/null; do
    sleep 0.2
  done
  if [ "$(cat "$built/$preset" 2>/dev/null)" != built ]; then
    status=1
    break
  fi
  case "$preset" in
    # Both web suites on 2 cores: some 870 s one after the other, 710 s side by side.
    web*) test_suite "$preset" & ;;
    *) test_suite "$preset" ;;
  esac
done
# Every outcome is in its file, read here. The children's own status may be lost by now: a suite
# starts more processes than there are process ids, and bash forgets a finished child's status
# when it starts another that is given the same id.
wait 2>/dev/null || true
for preset in $presets; do
  if [ -e "$built/$preset.tested" ] && [ "$(cat "$built/$preset.tested")" != passed ]; then
    status=1
  fi
done
exit $status
