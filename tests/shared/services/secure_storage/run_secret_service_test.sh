#!/bin/sh
# Runs the Secret Service tests against a private D-Bus session with a GNOME
# Keyring unlocked by a throw-away password. The keyring keeps its files in a
# temporary home, which the tests inspect for clear secrets and which is
# removed afterwards.
#   run_secret_service_test.sh <test program> [gtest arguments...]
set -eu
program=$1
shift

keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT INT TERM

export HOME="$keyring_home"
export XDG_DATA_HOME="$keyring_home/.local/share"
export XDG_CONFIG_HOME="$keyring_home/.config"
export XDG_CACHE_HOME="$keyring_home/.cache"
mkdir -p "$keyring_home/runtime"
chmod 0700 "$keyring_home/runtime"
export XDG_RUNTIME_DIR="$keyring_home/runtime"
export KORVANE_SECRET_SERVICE_TEST=1
export KORVANE_SECRET_SERVICE_HOME="$keyring_home"

exec dbus-run-session -- sh -c '
  printf %s test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"
' run-secret-service-test "$program" "$@"
