#!/usr/bin/env bash
# The program on a virtual X server with a fresh home: once started, its main
# window carries the application's name as WM_NAME.
#
#   xvfb-run -a tests/host/window_title.sh <program>
set -euo pipefail
program=$1
title="Korvane Password Manager"

home=$(mktemp -d)
pid=
cleanup() {
  local status=$?
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$home"
  exit "$status"
}
trap cleanup EXIT
mkdir -m 0700 "$home/run"
env -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" \
  XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" "$program" >"$home/out.log" 2>&1 &
pid=$!

for _ in $(seq 150); do
  if name=$(xprop -name "$title" WM_NAME 2>/dev/null) && [[ $name == "WM_NAME(STRING) = \"$title\"" ]]; then
    echo "$name"
    exit 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before its window showed:"
    cat "$home/out.log"
    exit 1
  fi
  sleep 0.1
done
echo "no window named '$title' within 15 s:"
cat "$home/out.log"
exit 1
