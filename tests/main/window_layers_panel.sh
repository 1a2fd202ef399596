#!/usr/bin/env bash
# Opens a drawing in the app under Xvfb, opens the layers panel from the dock, adds a
# layer, paints on it, drags its row below the first layer's, sets its blend mode to
# multiply and its opacity to 50 from its row's buttons, closes the panel (which saves)
# and the window; Python's zipfile and plistlib read the saved order, mode and opacity.
# Every step waits for the screen to show its outcome, never for a fixed time. The
# screenshots are kept in the output folder for a person to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
source "$(dirname "$0")/layers_window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Layers.lmz 640x480
dismiss_first_bubble

layers_before=$(saved_layer_count "$drawing")

# drag NAME X Y1 Y2...: presses at X,Y1, waits for the row to lift (it fades), moves
# through the other heights and lets go; waits for the rows to settle.
drag() {
  local name=$1 x=$2 y=$3
  shift 3
  xdotool mousemove "$x" "$y" mousedown 1
  await "$name-lifted"
  for y in "$@"; do xdotool mousemove "$x" "$y"; sleep 0.05; done
  xdotool mouseup 1
  await "$name"
}

# A window taller than the app's first one: the layers panel then shows the rows the
# drags go over without scrolling. Positions below are those of that window on the
# fixture (five layers, the top one current), as the screenshots kept show them.
add_painted_layer Layers.lmz

# Press the new layer's row and drag it over the far (lower) half of the row below: the
# layer moves below that one. Then again, below the red layer's row.
drag moved 800 212 252 292 332 372 412 452 492 532 552
drag moved-twice 800 452 492 532 572 612 652 692 732 762 792

# Its blend-mode button (its row is now the third): the blend-mode panel, whose rows are white.
click 874 786
await blend-panel 440 347 -gt 230
click 511 398
await multiply
click 627 271
await blend-panel-closed 440 347 -lt 200
# Its options button: the layer options, whose first row is the opacity slider.
click 912 786
await options-panel 505 373 -gt 230
# The opacity slider's thumb, from 100 to the middle of its track.
xdotool mousemove 622 374 mousedown 1
for x in 610 600 590 584 579; do xdotool mousemove "$x" 374; sleep 0.05; done
xdotool mouseup 1
await opacity
click 626 297
await options-panel-closed 392 373 -lt 200
# The layers button again closes the panel, which saves the drawing; Ctrl+W ends.
click 989 251
await closed 734 790 -gt 100
leave_and_close
app_ended_within 20 || fail "the app did not end after its window closed"

python3 - "$drawing" "$layers_before" <<'PY' || fail "the saved drawing is not as the panel left it"
import plistlib, sys, zipfile
props = plistlib.loads(zipfile.ZipFile(sys.argv[1]).read("/Properties.plist"))
layers = props["Layers"]
before = int(sys.argv[2])
print("layers:", [(l["CompositingMode"], l["Opacity"]) for l in layers], "current:", props["LayerIndex"])
assert len(layers) == before + 1, len(layers)
current = layers[props["LayerIndex"]]
# The new layer went from the top down two places, multiplied at half opacity.
assert props["LayerIndex"] == before - 2, props["LayerIndex"]
assert current["CompositingMode"] == 1, current
assert abs(current["Opacity"] - 50) <= 2, current
assert "File" in current, "the new layer has no pixels"
PY
echo "OK: layer added, painted, moved, multiplied at half opacity and saved (screenshots in $out)"
