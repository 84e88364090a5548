#!/usr/bin/env bash
# Runs a GUI test program on an X server of its own with a window manager, as users run the program: wx then holds a
# new window back until the manager reports its borders, and the manager places, stacks and focuses the windows
# by their hints. The suite's other run has no manager; this one must not share its display.
# Usage: RunUnderWindowManager.sh PROGRAM [ARGS...]
set -u
if [ -z "${KYRAX_WM_DISPLAY_READY:-}" ]; then
  command -v openbox >/dev/null || { echo "openbox is missing (scripts/setup)"; exit 1; }
  KYRAX_WM_DISPLAY_READY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
ready=$(mktemp -d)
openbox --sm-disable --startup "touch $ready/up" >"$ready/log" 2>&1 &
wm=$!
for _ in $(seq 200); do
  [ -e "$ready/up" ] && break
  sleep 0.05
done
if [ ! -e "$ready/up" ]; then
  echo "the window manager did not start:"; cat "$ready/log"
  kill "$wm" 2>/dev/null
  exit 1
fi
"$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -rf "$ready"
exit $rc
