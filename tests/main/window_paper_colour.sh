#!/usr/bin/env bash
# The paper's colour through the colour editor in the app under Xvfb: the layers panel's
# paper row opens the paper panel, whose colour row opens the editor; a colour made with
# its sliders shows on the canvas's paper at once, Cancel puts the paper back exactly as
# it was and the panel comes back; Modify keeps the colour, and the saved drawing holds
# it (Python's zipfile and plistlib). The screenshots are kept in the output folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Paper.lmz 640x480
dismiss_first_bubble
screen_still start
# How far a region (WxH+X+Y) of two screenshots differs: 0 the same, 1 all different.
region_difference() {
  convert "$1" -crop "$3" +repage "$out/a.png"
  convert "$2" -crop "$3" +repage "$out/b.png"
  compare -metric RMSE "$out/a.png" "$out/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
differs() { awk -v d="$(region_difference "$@")" 'BEGIN { exit !(d > 0.02) }'; }

settle_after layers xdotool mousemove 989 251 sleep 0.2 click 1 || fail "the dock's layers button opened nothing"
settle_after scrolled xdotool mousemove 839 500 click --repeat 15 --delay 50 5 || fail "the layers panel did not scroll"
# The drawing's top layer covers the paper: its row's eye hides it.
settle_after hidden xdotool mousemove 836 96 sleep 0.2 click 1 || fail "the top layer's eye changed nothing"
# The paper's row, at the bottom: its options button opens the paper panel.
settle_after paper-panel xdotool mousemove 912 650 sleep 0.2 click 1 || fail "the paper row's options opened nothing"
# A region of the canvas clear of the panels and the drawing's circle: the paper.
paper=60x60+180+620
# green_in SHOT: whether the paper region is mostly green.
green_in() { convert "$1" -crop "$paper" +repage -resize 1x1! -depth 8 -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info: |
             awk '{ exit !($2 > $1 + 40 && $2 > $3 + 40) }'; }
# edit_colour NAME: the colour row opens the editor; on its RGB page the sliders make a green.
edit_colour() {
  settle_after "$1-editor" xdotool mousemove 512 235 sleep 0.2 click 1 || fail "the colour row opened nothing"
  settle_after "$1-rgb" xdotool mousemove 480 606 sleep 0.3 click 1 || fail "the editor's RGB page did not show"
  # Red and blue dragged down to nothing: the paper's light colour becomes a green.
  pointer_drag 626 213 350 213
  sleep 0.3
  pointer_drag 598 317 350 317
  screen_still "$1-typed"
}

# While the colour is being chosen the canvas shows it on the paper; Cancel puts the
# paper back exactly as it was, and the paper panel comes back.
edit_colour first
green_in "$out/first-typed.png" || fail "the typed colour did not show on the paper (see $out/first-typed.png)"
settle_after cancelled xdotool mousemove 352 606 sleep 0.3 click 1 || fail "Cancel changed nothing"
[ "$(region_difference "$out/paper-panel.png" "$out/cancelled.png" "$paper")" = 0 ] ||
  fail "Cancel did not put the paper back exactly (see $out/cancelled.png)"
differs "$out/paper-panel.png" "$out/cancelled.png" 350x480+337+88 && fail "the paper panel did not come back after Cancel"

# Modify keeps the colour.
edit_colour second
settle_after modified xdotool mousemove 671 606 sleep 0.3 click 1 || fail "Modify changed nothing"
green_in "$out/modified.png" || fail "the paper did not keep the chosen colour (see $out/modified.png)"
settle_after panel-closed xdotool mousemove 661 141 sleep 0.2 click 1 || fail "the paper panel did not close"
leave_and_close
app_ended_within 20 || fail "the app did not end after its window closed"
python3 - "$drawing" <<'PY' || fail "the saved drawing does not hold the chosen paper colour"
import plistlib, sys, zipfile
color = plistlib.loads(zipfile.ZipFile(sys.argv[1]).read("/Properties.plist"))["Paper"]["Color"]
print("saved paper colour:", color)
r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
assert g > 200 and r < 40 and b < 40, color
PY
echo "OK: the paper colour previewed through the editor, restored on Cancel and kept on Modify (screenshots in $out)"
