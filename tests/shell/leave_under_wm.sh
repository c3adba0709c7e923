#!/usr/bin/env bash
# Leaving the program under a real window manager, as a clerk does: the program is started on an
# empty book in a virtual display at 1024 × 768 with openbox, help is opened with F1 (and, in the
# second run, closed again with Ctrl+F4), and Alt+F4 goes to the frame through the window
# manager. The process must end with status 0 and the settings file must hold the frame's place.
# Usage: leave_under_wm.sh TARVI; run under xvfb-run (CTest does).
set -uo pipefail
tarvi=$1
work=$(mktemp -d)
trap 'kill "${wm:-}" 2>/dev/null; rm -rf "$work"' EXIT

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Until openbox has taken the display, xdotool cannot activate a window: on a busy machine the
# frame could appear first.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Waits up to ten seconds for a window titled $1; prints its id.
window_titled() {
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

run() {
  local name=$1 closeHelp=$2
  local book="$work/$name"
  mkdir -p "$book"
  (cd "$book" && exec "$tarvi") >"$book/out.log" 2>&1 &
  local pid=$!
  local frame
  if ! frame=$(window_titled 'Печать адресов конвертов'); then
    echo "FAIL $name: the frame never appeared"; kill "$pid"; return 1
  fi
  sleep 1
  xdotool windowactivate --sync "$frame" key F1
  # Help opens as a window inside the frame: the frame's picture changes; give it time.
  sleep 2
  if [[ $closeHelp == yes ]]; then
    xdotool windowactivate --sync "$frame" key ctrl+F4
    sleep 1
  fi
  xdotool windowactivate --sync "$frame" key alt+F4
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $name: still running ten seconds after Alt+F4"
    kill "$pid"; wait "$pid" 2>/dev/null
    return 1
  fi
  wait "$pid"
  local status=$?
  if [[ $status -ne 0 ]]; then
    echo "FAIL $name: ended with status $status"; cat "$book/out.log"; return 1
  fi
  if ! grep -q '^\[Main\]' "$book/vardelo.INI" || ! grep -q '^Width=' "$book/vardelo.INI"; then
    echo "FAIL $name: vardelo.INI holds no place of the frame"; cat "$book/vardelo.INI"; return 1
  fi
  echo "PASS $name"
}

failed=0
run help-left-open no || failed=1
run help-closed yes || failed=1
exit $failed
