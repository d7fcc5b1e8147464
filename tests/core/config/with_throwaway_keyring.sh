#!/bin/sh
# Runs a command with its own D-Bus session and an unlocked, empty GNOME
# keyring (Secret Service) in a temporary home, so that tests reach a real
# credential store without touching anyone's own keyring.
# Usage: with_throwaway_keyring.sh <command> [arguments...]
set -u

home=$(mktemp -d) || exit 1
mkdir -m 700 "$home/run"
# Set before the bus starts: anything the bus activates inherits this home.
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
       XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
export KIOSK_TEST_KEYRING=throwaway

# gnome-keyring creates its "login" collection, where secrets are stored by
# default, only when unlocked with a non-empty password.
dbus-run-session -- sh -c \
    'printf %s throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' \
    keyring "$@"
status=$?
rm -rf "$home"
exit $status
