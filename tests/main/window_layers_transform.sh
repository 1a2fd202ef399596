#!/usr/bin/env bash
# Opens a drawing in the app under Xvfb, adds a layer from the layers panel and paints a
# band on it, closes the panel (which saves), then picks Transform in the layer's options:
# the layer floats as a picture over the canvas, the mouse drags it to the right and
# Return puts it down. Closing the window saves; the saved layer's painted box has moved
# right by about the drag and kept its size. The screenshots are kept in the output
# folder for a person to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
source "$(dirname "$0")/layers_window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Transform.lmz 640x480
dismiss_first_bubble

layers_before=$(saved_layer_count "$drawing")

# painted_box PNG: the box ("WxH+X+Y") of the pixels a layer covers.
painted_box() { convert "$1" -alpha extract -threshold 50% -format "%@" info:; }
# saved_box NAME: waits until the drawing on disk holds the new layer, current and
# painted, and prints its painted box (a save in progress is read again).
saved_box() {
  local deadline=$((SECONDS + $(scaled 30))) box
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ "$(python3 - "$drawing" <<'PY' 2>/dev/null
import plistlib, sys, zipfile
print(len(plistlib.loads(zipfile.ZipFile(sys.argv[1]).read("/Properties.plist"))["Layers"]))
PY
)" = "$((layers_before + 1))" ] && current_layer_png "$drawing" "$out/$1.png" 2>/dev/null; then
      box=$(painted_box "$out/$1.png")
      case $box in 0x0*|'') ;; *) echo "$box"; return 0 ;; esac
    fi
    sleep 0.3
  done
  fail "the drawing was never saved with its painted new layer ($1)"
}

# The window and positions of the layers panel test, with a new layer painted.
add_painted_layer Transform.lmz
# The layers button closes the panel, which saves: where the band lies in the layer.
click 989 251
await panel-closed 734 790 -gt 100
before_box=$(saved_box layer-before)

# Open the panel again; the new layer's options button (its row under the new-layer row).
click 989 251
await panel-again 734 790 -lt 100
click 912 326
await options-panel 505 373 -gt 230
# Transform, the fourth row (under opacity, hide and delete): the panels go, the band
# floats over the canvas with the sticker bar under it.
click 512 524
await floating 734 790 -gt 100
# Drag the floating band 200 points to the right, and put it down with Return.
xdotool mousemove 270 490 mousedown 1
for x in 290 320 360 400 440 470; do xdotool mousemove "$x" 490; sleep 0.05; done
xdotool mouseup 1
await dragged 500 490 -lt 20
xdotool key Return
await put-down
leave_and_close
app_ended_within 20 || fail "the app did not end after its window closed"

current_layer_png "$drawing" "$out/layer-after.png" || fail "no current layer in the saved drawing"
after_box=$(painted_box "$out/layer-after.png")
echo "painted box before: $before_box, after: $after_box"
python3 - "$before_box" "$after_box" <<'PY' || fail "the saved layer did not move as dragged"
import re, sys
def box(text):
    w, h, x, y = map(int, re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", text).groups())
    return w, h, x, y
(w0, h0, x0, y0), (w1, h1, x1, y1) = box(sys.argv[1]), box(sys.argv[2])
# Moved right by a good part of the drag (the canvas is scaled to the window), not down,
# and neither cut nor stretched.
assert x1 - x0 > 60, (x0, x1)
assert abs(y1 - y0) <= 6, (y0, y1)
assert abs(w1 - w0) <= 6 and abs(h1 - h0) <= 6, ((w0, h0), (w1, h1))
PY
echo "OK: the layer turned into a floating picture, was dragged, put down and saved moved (screenshots in $out)"
