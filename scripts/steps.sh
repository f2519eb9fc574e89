# Sourced by the scripts: long steps with their output in build/logs/, and a line at least every
# 10 seconds while they run, so that a first run on a small machine is never silent for long.

steps_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The folder of the logs, made if need be.
steps_log_dir() {
  mkdir -p "$steps_root/build/logs"
  echo "$steps_root/build/logs"
}

# run_step LABEL LOG COMMAND...: prints LABEL (unless empty), runs COMMAND with its output added
# to LOG and, every 10 seconds while it runs, prints the time so far and the log's latest line
# (a build's progress line, apt's, ctest's), after steps_tag and a comma when that is set (where
# two steps run at once). On failure it prints the log's last lines and where the whole log is,
# and returns COMMAND's status.
run_step() {
  local label=$1 log=$2
  shift 2
  [ -z "$label" ] || echo "$label" >&2
  local started=$SECONDS
  "$@" >>"$log" 2>&1 </dev/null &
  local pid=$!
  local next=$((SECONDS + 10))
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    if [ "$SECONDS" -ge "$next" ] && kill -0 "$pid" 2>/dev/null; then
      local latest
      latest=$(tail -n 1 "$log" | tr -d '\r' | cut -c 1-110)
      echo "   ${steps_tag:+$steps_tag, }$((SECONDS - started)) s: ${latest:-(no output yet)}" >&2
      next=$((SECONDS + 10))
    fi
  done
  local status=0
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "failed after $((SECONDS - started)) s (exit status $status): $*" >&2
    echo "the last lines of $log, which has all of it:" >&2
    tail -n 40 "$log" | sed 's/^/   /' >&2
  fi
  return "$status"
}
