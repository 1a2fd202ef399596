#!/usr/bin/env bash
# The fill tools in the app under Xvfb: Ctrl+F opens the fill panel, a pattern is picked
# and fills a drawn outline; closing saves, and the saved layer is read back with
# Python's zipfile. Screenshots stay in the output folder to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Fill.lmz 640x480

shot() { screenshot "$out/$1.png"; }
# The mean of a 9 x 9 box of the screenshot, as "r g b" in 0-255.
box_mean() { convert "$1" -crop "9x9+$(($2 - 4))+$(($3 - 4))" +repage -resize 1x1! -depth 8 -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:; }
differs() { [ "$(box_mean "$1" "$3" "$4")" != "$(box_mean "$2" "$3" "$4")" ]; }

# The panel: floating at the right of the 1024 x 768 canvas, 511 points wide.
xdotool key ctrl+f; sleep 1.5; shot panel
differs "$out/before.png" "$out/panel.png" 750 400 || fail "Ctrl+F showed no panel"
# The first pattern of the first category.
xdotool mousemove 566 257 click 1; sleep 1.5
grep -q "tool loaded: pattern" "$out/app.log" || { sleep 3; grep -q "tool loaded: pattern" "$out/app.log"; } ||
  fail "the pattern was not loaded"
shot chosen
# An outline drawn with the pointer is filled when it closes.
xdotool mousemove 200 200 mousedown 1
for p in "260 200" "330 200" "400 200" "400 270" "400 340" "400 400" "330 400" "260 400" "200 400" "200 330" "200 260" "200 205"; do
  xdotool mousemove $p; sleep 0.05
done
xdotool mouseup 1; sleep 2; shot filled
differs "$out/before.png" "$out/filled.png" 300 300 || fail "the outline was not filled"

leave_and_close
app_ended_within 15 || fail "the app did not end after its window closed"
current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
# Paper points: the 640 x 480 paper fills the 1024 x 768 window at 1.6x.
# The fixture's layer holds a picture of its own: the saved one differs from it inside
# the outline.
current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
layer_box() { convert "$1" -crop "9x9+$(($2 - 4))+$(($3 - 4))" +repage -resize 1x1! -depth 8 txt:- | tail -1 | cut -d' ' -f2; }
[ "$(layer_box "$out/saved-layer.png" 187 187)" != "$(layer_box "$out/fixture-layer.png" 187 187)" ] ||
  fail "the saved layer has no fill inside the outline"
python3 - "$drawing" <<'PY' || fail "the saved drawing's layers do not read back"
import plistlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    props = plistlib.loads(z.read("/Properties.plist"))
    for name in z.namelist():
        if name.startswith("/Layer~"):
            assert z.read(name)[:8] == b"\x89PNG\r\n\x1a\n", name
PY
echo "OK: filled and saved (screenshots in $out)"
