#!/usr/bin/env bash
# Runs a test program on an X server of its own, so that no other test program running at the same time takes its
# focus or pointer. The server picks a free display itself (-displayfd), so that parallel runs, and another
# build's, never race for a number.
# Usage: RunOnOwnDisplay.sh PROGRAM [ARGS...]; KYRAX_TEST_SCREEN sets the screen (WIDTHxHEIGHTxDEPTH).
set -u
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup)"; exit 1; }
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${KYRAX_TEST_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
for _ in $(seq 400); do
  # The number is written, with its newline, once the server takes connections.
  [ "$(wc -l <"$dir/display")" -ge 1 ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display=$(tr -d '\n' <"$dir/display")
if [ -z "$display" ]; then
  echo "the X server did not start:"; cat "$dir/log"
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
# Home and runtime folders of its own too: its settings, recent files and single-instance socket are never another
# run's. KYRAX_TEST_HOME_NAME names the home folder (a name with letters outside ASCII, as a user's may be); the
# config, data and temporary folders then lie inside it.
home="$dir/${KYRAX_TEST_HOME_NAME:-home}"
inside="$dir"
[ -n "${KYRAX_TEST_HOME_NAME:-}" ] && inside="$home"
mkdir -p "$home" "$inside/config" "$inside/data" "$inside/cache" "$dir/runtime" "$inside/tmp"
chmod 700 "$dir/runtime"
tmp=${TMPDIR:-}
[ -n "${KYRAX_TEST_HOME_NAME:-}" ] && tmp="$inside/tmp"
HOME="$home" XDG_CONFIG_HOME="$inside/config" XDG_DATA_HOME="$inside/data" XDG_CACHE_HOME="$inside/cache" \
  XDG_RUNTIME_DIR="$dir/runtime" TMPDIR="${tmp:-/tmp}" DISPLAY=":$display" "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $rc
