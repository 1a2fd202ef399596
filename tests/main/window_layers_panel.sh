#!/usr/bin/env bash
# Opens a drawing in the app under Xvfb, opens the layers panel from the dock, adds a
# layer, paints on it, drags its row below the first layer's, sets its blend mode to
# multiply and its opacity to 50 from its row's buttons, closes the panel (which saves)
# and the window; Python's zipfile and plistlib read the saved order, mode and opacity.
# The screenshots are kept in the output folder for a person to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Layers.lmz 640x480
dismiss_first_bubble

layers_before=$(python3 - "$drawing" <<'PY'
import plistlib, sys, zipfile
print(len(plistlib.loads(zipfile.ZipFile(sys.argv[1]).read("/Properties.plist"))["Layers"]))
PY
)

shot() { import -window root "$out/$1.png"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.6}"; }

# Positions below are those of the 1024 x 768 window on the 640 x 480 fixture (five
# layers, the top one current), as the screenshots kept in the output folder show them.
# The dock's layers button, the last one at the top right of the 1024-point window.
click 989 251 1
shot panel-open

# The new-layer row, at the top of the panel (the top layer is current).
click 839 38
# Paint across the left of the canvas, on the new layer.
xdotool mousemove 120 420 mousedown 1
for x in 150 190 230 270 310 350 390 430; do xdotool mousemove "$x" 430; sleep 0.03; done
xdotool mouseup 1
sleep 1
shot painted

# Press the new layer's row and drag it over the far (lower) half of the row below: the
# layer moves below that one.
xdotool mousemove 800 180 mousedown 1
sleep 0.4
for y in 220 260 300 340 380 420 460 500 520; do xdotool mousemove 800 "$y"; sleep 0.05; done
xdotool mouseup 1
sleep 1
shot moved

# Again, below the red layer's row.
xdotool mousemove 800 420 mousedown 1
sleep 0.4
for y in 460 500 540 580 620 660 700 730 745; do xdotool mousemove 800 "$y"; sleep 0.05; done
xdotool mouseup 1
sleep 1
shot moved-twice

# Its blend-mode button: the blend-mode panel.
click 874 748 1
shot blend-panel
click 511 332
shot multiply
click 627 206 1
# Its options button: the layer options, whose first row is the opacity slider.
click 912 748 1
shot options-panel
# The opacity slider's thumb, from 100 to the middle of its track.
xdotool mousemove 622 308 mousedown 1
for x in 610 600 590 584 579; do xdotool mousemove "$x" 308; sleep 0.05; done
xdotool mouseup 1
sleep 0.6
shot opacity
click 627 232 1
# The layers button again closes the panel, which saves the drawing; Ctrl+W ends.
click 1002 147 1
shot closed
leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"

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
