#!/usr/bin/env bash
# Runs a Windows program under Wine: scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# The Wine prefix is ORVANTA_WINEPREFIX, or wine-prefix in the build folder above the program;
# it is made once with wineboot, with Wine's downloads of Mono and Gecko turned off, so Wine
# never reaches for the network. Says which step failed if Wine is missing or wineboot fails.
# A start that finds the prefix's wineserver on its way out is tried again.
set -euo pipefail

program=${1:?"usage: wine-run.sh PROGRAM.exe [ARGUMENTS...]"}
if ! command -v wine >/dev/null 2>&1; then
  echo "wine-run: Wine is not installed (no 'wine' on PATH; Debian packages wine and wine64)" >&2
  exit 127
fi

if [ -z "${ORVANTA_WINEPREFIX:-}" ]; then
  # The nearest folder above the program that holds a CMakeCache.txt is its build folder.
  dir=$(cd "$(dirname "$program")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do
    dir=$(dirname "$dir")
  done
  [ "$dir" = / ] && dir=$(cd "$(dirname "$program")" && pwd)
  ORVANTA_WINEPREFIX=$dir/wine-prefix
fi
export WINEPREFIX=$ORVANTA_WINEPREFIX
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [ ! -f "$WINEPREFIX/.orvanta-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.orvanta-ready" ]; then
      rm -rf "$WINEPREFIX"
      if ! out=$(DISPLAY='' wineboot --init 2>&1); then
        echo "wine-run: wineboot failed to make the Wine prefix $WINEPREFIX:" >&2
        echo "$out" | tail -n 20 >&2
        exit 125
      fi
      wineserver --wait || true
      touch "$WINEPREFIX/.orvanta-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# Two Wine programs started at once on one prefix can find its wineserver on its way out: the
# second then stops at once, before the program has run, with "a wine server seems to be
# running, but I cannot connect to it" or, when the server goes while it connects, "wine client
# error:0: recvmsg: Connection reset by peer". Such a start is tried again, twice at the most.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
  wine "$@" 2> >(tee "$errors" >&2) &
  pid=$!
  # A stop asked of this script is the program's: Wine gets the signal, and its end is not a
  # start to try again.
  stopped=
  trap 'stopped=1; kill -TERM "$pid" 2>/dev/null' TERM INT HUP
  status=0
  while :; do
    wait "$pid" && status=0 || status=$?
    kill -0 "$pid" 2>/dev/null || break
  done
  trap - TERM INT HUP
  [ -z "$stopped" ] || exit "$status"
  # (tee may still be writing the last of Wine's messages)
  [ "$status" -eq 0 ] || sleep 0.2
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 3 ] ||
    ! grep -q -e "cannot connect to it" -e "^wine client error:.*Connection reset by peer" "$errors"; then
    exit "$status"
  fi
  sleep 1
done
