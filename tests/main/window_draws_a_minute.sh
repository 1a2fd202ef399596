#!/usr/bin/env bash
# A minute of drawing in the app under Xvfb: twenty pointer strokes three seconds apart,
# every fourth one undone with Ctrl+Z and redone with Ctrl+Shift+Z, while the autosave
# and its retries come and go. The window must go on drawing to the end, Ctrl+W must
# save and end the app, and the saved drawing must hold every stroke.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Minute.lmz 640x480
# A first launch greets with the onboarding bubble; a press just as it goes (tapped or
# timed out) can be taken by it and paint nothing, so it goes before the strokes here.
dismiss_first_bubble 10

# Stroke i runs across the window at y = 150 + 24 i; the paper fills the 1024 x 768
# window at 1.6x, so the column probed at window x 500 is paper x 312.
strokes=20 probe_x=500
row() { echo $((150 + 24 * $1)); }
before=$(red_at "$out/before.png" "$probe_x" "$(row 0)")
start=$SECONDS
for i in $(seq 0 $((strokes - 1))); do
  # One stroke every three seconds (a slow machine may fall behind, never ahead).
  while [ $((SECONDS - start)) -lt $((3 * i)) ]; do sleep 0.1; done
  y=$(row "$i")
  moves=()
  for x in $(seq 230 30 800); do moves+=(mousemove "$x" "$y" sleep 0.02); done
  xdotool mousemove 200 "$y" mousedown 1 "${moves[@]}" mouseup 1
  if [ $(((i + 1) % 4)) = 0 ]; then
    xdotool sleep 0.5 key ctrl+z sleep 0.5 key ctrl+shift+z
  fi
done
sleep 2

# The window still draws: the last stroke is on screen.
last=$(shot_until minute "$probe_x" "$(row $((strokes - 1)))" -lt $((before - 15)))
[ "$last" -lt $((before - 15)) ] || fail "the window stopped drawing during the minute (red $last, before $before)"

# Ctrl+W saves the drawing and the app ends by itself.
leave_and_close
app_ended_within 30 || fail "the app did not end within 30 s of Ctrl+W"

current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture drawing"
# Every stroke crosses the middle column of the paper once (the view may show the paper
# at any scale, so strokes are counted rather than probed at computed points).
crossings=$(stroke_crossings "$out/saved-layer.png" "$out/fixture-layer.png" 320)
[ "$crossings" = "$strokes" ] || fail "the saved drawing holds $crossings of the $strokes strokes"
echo "OK: a minute of strokes, undo and redo, saved on Ctrl+W (screenshots in $out)"
