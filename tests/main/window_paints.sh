#!/usr/bin/env bash
# Opens a drawing in the app under Xvfb, drags the pointer across it, undoes with
# Ctrl+Z, redoes with Ctrl+Shift+Z, draws a second stroke and closes the window; the
# screenshots and the saved file are read with ImageMagick and Python's zipfile. The
# undo and redo toasts are presented screens laid out over the canvas: the saved file
# holding both strokes shows the app lived through them.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Window.lmz 640x480
# A first launch greets with the onboarding bubble; a press just as it goes (tapped or
# timed out) can be taken by it and paint nothing, so it goes before the strokes here.
dismiss_first_bubble 10

probe_x=450 probe_y=340
before=$(red_at "$out/before.png" "$probe_x" "$probe_y")
xdotool mousemove 300 300 mousedown 1
for x in 330 360 390 420 450 480 510 540 570 600; do
  xdotool mousemove "$x" $((300 + (x - 300) * 80 / 300)); sleep 0.03
done
xdotool mouseup 1
# The fixture's layers over the current one tint the black stroke, so the stroke shows
# as a clearly darker line rather than as black.
darker=$((before - 15))
painted=$(shot_until stroke "$probe_x" "$probe_y" -lt "$darker")
[ "$painted" -lt "$darker" ] || fail "no stroke under the drag (red $painted, before $before)"

xdotool key ctrl+z
undone=$(shot_until undone "$probe_x" "$probe_y" -eq "$before")
[ "$undone" = "$before" ] || fail "Ctrl+Z left the stroke (red $undone, before $before)"

xdotool key ctrl+shift+z
[ "$(shot_until redone "$probe_x" "$probe_y" -lt "$darker")" -lt "$darker" ] ||
  fail "Ctrl+Shift+Z did not bring the stroke back"
kill -0 "$app_pid" 2>/dev/null || fail "the app ended after the redo"

# A second stroke after the redo, level across the window lower down.
second_y=500
second_before=$(red_at "$out/before.png" "$probe_x" "$second_y")
xdotool mousemove 300 "$second_y" mousedown 1
for x in 330 360 390 420 450 480 510 540 570 600; do
  xdotool mousemove "$x" "$second_y"; sleep 0.03
done
xdotool mouseup 1
[ "$(shot_until second "$probe_x" "$second_y" -lt $((second_before - 15)))" -lt $((second_before - 15)) ] ||
  fail "no second stroke under the drag after the redo"

# Closing the window saves the drawing, then the app ends.
leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"

# The saved current layer against the fixture's: both strokes cross the column under
# the probe, and nothing changed in the paper's top rows, where the bubble's tap fell
# (the strokes run lower down whether the paper opens fitted or magnified; a save may
# move a translucent pixel by one step, never more).
current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
column=281  # window x 450, under both strokes
crossings=$(stroke_crossings "$out/saved-layer.png" "$out/fixture-layer.png" "$column")
[ "$crossings" = 2 ] || fail "the saved layer holds $crossings strokes across column $column, not the redone one and the one after"
/usr/bin/python3 - "$out/fixture-layer.png" "$out/saved-layer.png" <<'PY' ||
import sys
from PIL import Image
a, b = (Image.open(p).convert("RGBA") for p in sys.argv[1:3])
top = (0, 0, a.width, a.height * 3 // 10)
pa, pb = a.crop(top).getdata(), b.crop(top).getdata()
sys.exit(max(abs(p - q) for u, v in zip(pa, pb) for p, q in zip(u, v)) > 2)
PY
  fail "something painted the paper's top rows: the tap that closed the help bubble"
echo "OK: painted, undone, redone and saved; the bubble's tap painted nothing (screenshots in $out)"
