#!/bin/sh
# Takes the pictures of the program in a real terminal that the README and docs/ show: xterm on
# a virtual X display (Xvfb), 80 x 25, run on a copy of examples/. Writes docs/title-screen.png
# and docs/print-menu.png with TERM=xterm-256color, and docs/title-screen-8-colours.png with
# TERM=xterm, whose eight colours show the PC's brown as the terminal's dark yellow.
#
#   sh scripts/screenshots.sh [BUILD_DIR]
#
# Needs xterm, xvfb, xdotool, imagemagick (import), fonts-dejavu-core and fonts-noto-cjk, and a
# built program (make build). XTERM_OPTIONS adds options to xterm (-cjk_width, say).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/xinjian
[ -x "$program" ] || { echo "no program at $program; run make build first" >&2; exit 1; }
for tool in xterm Xvfb xdotool import; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/xj-shots-XXXXXX)
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root"/examples/* "$work"/

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

cat >"$work/run.sh" <<EOF
cd '$work' && LANG=C.UTF-8 '$program'
EOF
# Starts the program in a new xterm with TERM $1; sets $window.
start() {
  # shellcheck disable=SC2086
  LANG=C.UTF-8 xterm -geometry 80x25 -tn "$1" -bg black -fg grey \
    -fa 'DejaVu Sans Mono' -fd 'Noto Sans Mono CJK SC' -fs 13 \
    -xrm 'XTerm*allowSendEvents: true' $XTERM_OPTIONS -e sh "$work/run.sh" 2>/dev/null &
  xterm_pid=$!
  window=""
  for _ in $(seq 50); do
    window=$(xdotool search --pid "$xterm_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "xterm did not open a window" >&2; exit 1; }
  sleep 1.5
}
# Ends the xterm of the last start.
stop() {
  kill "$xterm_pid" 2>/dev/null
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=""
}

keys() { xdotool key --window "$window" --delay 40 "$@" 2>/dev/null; sleep 1; }
shot() { import -window "$window" "$root/docs/$1"; echo "docs/$1"; }

start xterm-256color
shot title-screen.png
# LETTER.TXT with ADDRESS.DAT, one copy, saved and printed: the print menu, without a
# parameter file.
keys L E T T E R period T X T Return Y A D D R E S S period D A T Return 1 Return B Return
shot print-menu.png
stop

start xterm
shot title-screen-8-colours.png
stop
