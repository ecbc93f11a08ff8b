#!/usr/bin/env bash
# Start-up of the host program: the time from exec until the splash is on
# screen, and the memory in use then. Runs the built program several times
# under a virtual X server with a fresh HOME each time.
#
#   bench/host_startup.sh [build/dev/bin/korvane-password-manager] [runs]
set -euo pipefail
program=${1:-build/dev/bin/korvane-password-manager}
runs=${2:-5}
program=$(realpath "$program")

run_once() {
  local home
  home=$(mktemp -d)
  HOME=$home XDG_RUNTIME_DIR=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
    KORVANE_TRACE_STARTUP=1 python3 - "$program" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
process = subprocess.Popen([sys.argv[1]], stderr=subprocess.PIPE, text=True)
for line in process.stderr:
    if line.startswith("startup: splash shown at "):
        parts = line.split()
        shown = float(parts[4])
        print(f"exec to splash {1000 * (shown - start):.1f} ms, rss {parts[6]} {parts[7]}")
        break
process.terminate()
process.wait()
PY
  rm -rf "$home"
}

if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a "$0" "$program" "$runs"
fi
for _ in $(seq "$runs"); do run_once; done
