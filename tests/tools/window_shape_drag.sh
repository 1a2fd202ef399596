#!/usr/bin/env bash
# A shape dragged out of the fill panel in the app under Xvfb: Ctrl+F opens the fill
# panel, its Shapes button shows the shapes, and the first one (the disc) is held and
# dragged onto the canvas. The panel makes way, the disc floats where it was dropped in
# the current colour at its drop size (300 points), Return puts it down on a layer of its
# own, and the saved layer (Python's zipfile, ImageMagick) holds it there. Screenshots stay in the out folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Shape.lmz 640x480
dismiss_first_bubble

shot() { screenshot "$out/$1.png"; }
box_mean() { convert "$1" -crop "9x9+$(($2 - 4))+$(($3 - 4))" +repage -resize 1x1! -depth 8 -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:; }

settle_after panel xdotool key ctrl+f || fail "Ctrl+F showed no panel"
# The floating panel at the right: its Shapes button beside Patterns and Text.
tap_and_settle 765 90 shapes || fail "the Shapes button showed nothing"
# The disc, held until the drag lifts it, then carried onto the canvas left of the panel.
before=$(box_mean "$out/shapes.png" 250 350)
steps=()
for i in $(seq 1 20); do steps+=(mousemove $((584 + (250 - 584) * i / 20)) $((155 + (350 - 155) * i / 20)) sleep 0.05); done
settle_after dropped xdotool mousemove 584 155 mousedown 1 sleep 1.2 "${steps[@]}" sleep 0.3 mouseup 1 ||
  fail "the drop changed nothing on screen"
grep -q "tool loaded: pattern" "$out/app.log" && fail "the drag chose a pattern"
# The panel made way, and the disc floats dark (the pen's black) where it was dropped,
# 300 points across: inside at 120 points from its centre, the canvas as before outside.
after=$(box_mean "$out/dropped.png" 250 350)
[ "$after" != "$before" ] || fail "nothing floats where the disc was dropped ($before)"
for p in "250 350" "130 350" "370 350" "250 230" "250 470"; do
  set -- $p
  read -r r g b <<<"$(box_mean "$out/dropped.png" "$1" "$2")"
  [ $((r + g + b)) -lt 60 ] || fail "the disc is not dark at $1,$2 ($r $g $b)"
done
[ "$(box_mean "$out/dropped.png" 250 530)" = "$(box_mean "$out/shapes.png" 250 530)" ] ||
  fail "the disc reaches beyond its 300 points"
[ "$(box_mean "$out/dropped.png" 750 400)" != "$(box_mean "$out/shapes.png" 750 400)" ] ||
  fail "the panel stayed over the canvas"
# Return puts the floating disc down into the layer.
settle_after put-down xdotool key Return
leave_and_close
app_ended_within 15 || fail "the app did not end after its window closed"
current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
# Paper points: the 640 x 480 paper fills the 1024 x 768 window at 1.6x, so the disc's
# centre is at paper 156,219 and its 300 points are 187 paper points. A dropped shape
# gets a layer of its own, the current one when saved: the disc in black, clear around it.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | tail -1 | cut -d' ' -f2; }
for p in "156 219" "231 219" "156 150"; do
  set -- $p
  [ "$(pixel "$out/saved-layer.png" "$1" "$2")" = "(0,0,0,255)" ] || fail "no disc in the saved layer at $1,$2"
done
for p in "156 330" "260 219" "20 20"; do
  set -- $p
  [ "$(pixel "$out/saved-layer.png" "$1" "$2" | cut -d, -f4)" = "0)" ] || fail "the saved layer is painted beyond the disc at $1,$2"
done
echo "OK: a disc dragged out of the fill panel floats where it dropped at 300 points and is saved (screenshots in $out)"
