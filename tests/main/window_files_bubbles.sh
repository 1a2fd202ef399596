#!/usr/bin/env bash
# The files screen's help bubbles in the real window under Xvfb, at 1024 x 768, at
# 1920 x 1080 and in a narrow 700 x 900 window: each launch opens a drawing, lets the
# canvas's bubble go and steps back to the files with Ctrl+W, where the new-drawing tile
# offers one bubble a launch ("Make a new drawing here.", then "Choose the paper before
# you start."). Each bubble, where the app logs it, lies wholly inside the window, the
# canvas's too once the window has its size. The screenshots are kept in OUT for a
# person to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
source "$(dirname "$0")/library_window_support.sh"
WINDOW_SCREEN=1920x1080x24 window_setup "$3"

make_studio_folders
convert -size 320x240 "gradient:hsl(200,60%,85%)-hsl(260,60%,75%)" "$out/pictures/p.png"
# Twelve drawings: the files screen is a grid of tiles, not a tile alone.
"$docs" import "$out/pictures/p.png" >/dev/null || fail "cannot make a drawing"
copy_numbered "$out/pictures/p.lmz" "$sketches" 12 || fail "cannot copy the drawings"

# tap_bubble LOG PATTERN: waits for the app to log a bubble matching PATTERN on screen
# and taps it away; prints its identifier and frame in the window.
tap_bubble() {
  local log=$1 pattern=$2 deadline=$((SECONDS + $(scaled 20))) line
  until grep -qs "help bubble shown: $pattern" "$log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  line=$(grep "help bubble shown: $pattern" "$log" | tail -1)
  [ -n "$line" ] || return 1
  set -- $(echo "$line" | awk '{ print $(NF - 4), $(NF - 3), $(NF - 2), $(NF - 1), $NF }')
  echo "$@"
}

# launch_and_open SIZE NAME: opens a drawing of Sketches in a window of SIZE, lets the
# canvas's bubble go, steps back to the folder's files with Ctrl+W and waits for the
# files screen's bubble there; checks that it lies inside the window, then taps it away.
launch_and_open() {
  local width=${1%x*} height=${1#*x} name=$2 window id x y w h
  local log="$out/app-$name.log"
  "$app" "$sketches/Drawing 1.lmz" >"$log" 2>&1 &
  app_pid=$!
  window=$(xdotool search --sync --onlyvisible --name "Drawing 1.lmz" | head -1)
  [ -n "$window" ] || fail "no window"
  xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
  if read -r id x y w h < <(tap_bubble "$log" "canvas\\."); then
    xdotool mousemove $((x + 20)) $((y + h / 2)) sleep 0.2 click 1
    sleep 0.6
  fi
  xdotool key ctrl+w
  read -r id x y w h < <(tap_bubble "$log" "files\\.") || { shot "$name"; fail "no files bubble at $1 (see $out/$name.png)"; }
  sleep 0.6
  shot "$name"
  echo "$1: $id at $x $y, $w x $h"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ] ||
    fail "the bubble $id at $x $y ($w x $h) leaves the $1 window (see $out/$name.png)"
  xdotool mousemove $((x + 20)) $((y + h / 2)) sleep 0.2 click 1
  sleep 0.5
  # Every bubble of the launch, the canvas's too, went from a place inside the window.
  while read -r id x y w h; do
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ] ||
      fail "the bubble $id was last at $x $y ($w x $h), outside the $1 window"
  done < <(grep "help bubble gone:" "$log" | awk '{ print $(NF - 4), $(NF - 3), $(NF - 2), $(NF - 1), $NF }')
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
}

cp -a "$LUMIGRA_HOME" "$out/home-template"
for size in 1024x768 1920x1080 700x900; do
  # A home of its own for each size, so its first launch shows the first bubble again.
  rm -rf "$out/home-$size" && cp -a "$out/home-template" "$out/home-$size"
  export LUMIGRA_HOME="$out/home-$size" XDG_RUNTIME_DIR="$out/home-$size" TMPDIR="$out/home-$size/tmp"
  sketches="$LUMIGRA_HOME/data/Drawings/Studio|Sketches"
  launch_and_open "$size" "$size-new-drawing"
  launch_and_open "$size" "$size-paper"
done
echo "OK: the files screen's bubbles lie inside the window (screenshots in $out)"
