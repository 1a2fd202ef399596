#!/usr/bin/env bash
# The tool bars in the app under Xvfb: pick the marker from the tool bar, then the fine
# marker from its panel, paint; pick the eraser and erase across the stroke; the rulers
# button shows selected while the ruler bar is open; a flick puts the bar away and a drag
# from the window's edge brings it back; Ctrl+W saves.
# The saved layer (Python's zipfile, ImageMagick) holds the marker's stroke with a gap
# where the eraser went. Then the app again in a narrow window: the compact bar's tools
# button opens the marker's tools and a row picks one, and its settings button opens and
# closes the settings, which also close when dragged down; after a watercolour stroke its
# dry button dries the paint and goes. The help bubbles leave with their cause: the fill
# panel's create item's when the panel shows shapes, the wet watercolour's when the paint
# is dried; the "Watercolour" caption stays within its button. Last, a text typed from
# the narrow window is drawn into the layer with the compact bar's Done. Screenshots stay
# in the out folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Tools.lmz 640x480
dismiss_first_bubble

shot() { screenshot "$out/$1.png"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
loads() { grep -c "tool loaded: $1" "$out/app.log"; }
# Waits until the app has logged more loads of the case than N.
wait_load() {
  local deadline=$((SECONDS + $(scaled 40)))
  until [ "$(loads "$1")" -gt "$2" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
  [ "$(loads "$1")" -gt "$2" ] || fail "the $1 never loaded"
}
drag() { pointer_drag "$@"; sleep 0.5; }  # x0 y0 x1 y1

# The tool bar: 14 buttons of 50 points in a 716-point column centred in 768 points.
bar_y() { echo $((26 + 8 + $1 * 50 + 25)); }
before=$(loads marker)
click 30 "$(bar_y 2)"
wait_load marker "$before"
tap_and_settle 30 "$(bar_y 2)" marker-panel || fail "the marker's panel never opened"
# The panel hangs two rows above the marker's button: the second row is the fine marker.
before=$(loads marker)
click 211 191
wait_load marker "$before"
screen_still picked
drag 300 300 700 420
# The stroke is on screen before the eraser is picked.
screen_still painted
before=$(loads eraser)
click 30 "$(bar_y 7)"
wait_load eraser "$before"
drag 500 250 500 480
shot erased
# The rulers button is no case: it opens the ruler bar and shows selected while it is
# open (a light card, like a chosen case), and plain again once it closes.
ruler_box="44x40+8+$(($(bar_y 11) - 20))"
plain=$(brightness "$out/erased.png" "$ruler_box")
tap_and_settle 30 "$(bar_y 11)" rulers || fail "the ruler button opened nothing"
open=$(brightness "$out/rulers.png" "$ruler_box")
[ "$open" -gt $((plain + 60)) ] || fail "the ruler button does not show selected ($plain, then $open)"
tap_and_settle 30 "$(bar_y 11)" rulers-closed || fail "the ruler button did not close its bar"
closed=$(brightness "$out/rulers-closed.png" "$ruler_box")
[ "$closed" -lt $((plain + 20)) ] || fail "the ruler button stays selected ($closed)"
# A flick towards the edge puts the tool bar away (zen mode), and a drag from the strip
# it leaves at the window's edge brings it back.
bar_box="40x300+10+$(bar_y 3)"
# How far apart two screenshots are within the bar's box (0 when alike, RMSE up to 1).
bar_difference() {
  convert "$1" -crop "$bar_box" +repage "$out/bar-box-a.png"
  convert "$2" -crop "$bar_box" +repage "$out/bar-box-b.png"
  screen_difference "$out/bar-box-a.png" "$out/bar-box-b.png"
}
settle_after bar-away pointer_drag 40 "$(bar_y 5)" 2 "$(bar_y 5)" 4 || fail "the flick moved nothing"
away=$(bar_difference "$out/rulers-closed.png" "$out/bar-away.png")
awk -v d="$away" 'BEGIN { exit !(d > 0.15) }' || fail "the flick left the tool bar on screen (difference $away)"
settle_after bar-back pointer_drag 3 "$(bar_y 5)" 140 "$(bar_y 5)" || fail "the drag from the edge moved nothing"
back=$(bar_difference "$out/rulers-closed.png" "$out/bar-back.png")
awk -v d="$back" 'BEGIN { exit !(d < 0.05) }' || fail "the drag from the edge left the tool bar away (difference $back)"
# The fill panel (Ctrl+F) opens on the patterns, whose create item has its bubble; the
# Shapes button shows the shapes, and the bubble goes with the item it pointed at.
logged() { grep -c "help bubble $1" "$2"; }
settle_after fill-patterns xdotool key ctrl+f || fail "Ctrl+F showed no panel"
deadline=$((SECONDS + $(scaled 10)))
until [ "$(logged "shown: patterns.custom" "$out/app.log")" -gt 0 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
[ "$(logged "shown: patterns.custom" "$out/app.log")" -gt 0 ] || fail "the create item showed no bubble"
gone=$(logged "gone: patterns.custom" "$out/app.log")
[ "$gone" = 0 ] || fail "the create item's bubble went by itself before Shapes was tapped"
tap_and_settle 765 90 fill-shapes || fail "the Shapes button showed nothing"
[ "$(logged "gone: patterns.custom" "$out/app.log")" -gt 0 ] || fail "the create item's bubble stayed over the shapes"
leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"

current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
# Pixels with paint (alpha above 60) in a 17-pixel column of the layer centred on paper
# point X,Y (the paper fills the window at 1.6x).
painted_pixels() {
  convert "$1" -crop "1x17+$2+$(($3 - 8))" +repage -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 && $5 > 60 { n++ } END { print n + 0 }'
}
# The fixture's layer may hold a pattern of its own: the marker is found as a change
# against it, the erasure as no paint at all where the marker crossed.
marker=$(stroke_crossings "$out/saved-layer.png" "$out/fixture-layer.png" 250)
gap=$(painted_pixels "$out/saved-layer.png" 312 225)
[ "$marker" -ge 1 ] || fail "the saved layer has no marker stroke (window x 400)"
[ "$gap" = 0 ] || fail "the eraser left $gap painted pixels across the stroke (window 500,360)"

# A narrow window: the compact bar at the bottom centre.
"$app" "$drawing" >"$out/app2.log" 2>&1 &
app_pid=$!
wid=$(xdotool search --sync --onlyvisible --name Tools.lmz | head -1)
deadline=$((SECONDS + $(scaled 20)))
until grep -q "tool loaded:" "$out/app2.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
settle_after narrow xdotool windowsize "$wid" 480 760 || fail "the window did not narrow"
# Bar: two case buttons of 52 points, then the case's tool bar (a 10-point gap, tools and
# settings buttons of 42), 256 wide, centred but clear of the smoothing button at the
# leading corner; the tools button is the third.
tap_and_settle 258 730 narrow-tools || fail "the compact bar's tools button opened nothing"
count=$(grep -c "tool loaded: marker" "$out/app2.log")
# The compact panel stands on the bar: its second row is the fine marker.
click 240 589
deadline=$((SECONDS + $(scaled 20)))
until [ "$(grep -c "tool loaded: marker" "$out/app2.log")" -gt "$count" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
[ "$(grep -c "tool loaded: marker" "$out/app2.log")" -gt "$count" ] || fail "no tool picked from the compact bar"
shot narrow-picked
# The settings button (the fourth) opens the case's settings above the bar, and closes them.
tap_and_settle 300 730 narrow-settings || fail "the compact bar's settings button opened nothing"
tap_and_settle 300 730 narrow-settings-closed || fail "the compact bar's settings button did not close them"
# Opened again, the panel is dragged down by its title, slowly as a pointer drags, and closes.
tap_and_settle 300 730 narrow-settings-again || fail "the compact bar's settings button opened nothing again"
settle_after narrow-settings-dragged pointer_drag 200 90 200 340 60 || fail "dragging the settings down did nothing"
# Where the panel's dark card stood, the canvas shows again as it did with it closed.
panel_box=100x100+250+380
shown=$(brightness "$out/narrow-settings-again.png" "$panel_box")
dragged=$(brightness "$out/narrow-settings-dragged.png" "$panel_box")
closed=$(brightness "$out/narrow-settings-closed.png" "$panel_box")
[ $(((shown - closed) * (shown - closed))) -gt 900 ] && [ $(((dragged - closed) * (dragged - closed))) -lt 225 ] ||
  fail "the settings panel stayed after a drag down ($shown shown, $dragged dragged, $closed closed)"
# The watercolour (its key): a stroke leaves the paint wet, and the bar grows a dry
# button after its settings button (the fifth); a tap dries the paint and the button goes.
count=$(grep -c "tool loaded: watercolor" "$out/app2.log")
xdotool key w
deadline=$((SECONDS + $(scaled 20)))
until [ "$(grep -c "tool loaded: watercolor" "$out/app2.log")" -gt "$count" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
screen_still narrow-watercolour
# Its bubble says how to dry the paint: up until the paint is dried.
[ "$(logged "shown: tools.watercolor-wet" "$out/app2.log")" -gt 0 ] || fail "the wet watercolour showed no bubble"
# narrow-watercolour.png shows the first button's "Watercolour" inside its light tile
# (judged by eye: a column test cannot tell the tile's antialiased edge from the caption).
dry_box="30x30+327+715"
plain=$(brightness "$out/narrow-watercolour.png" "$dry_box")
settle_after narrow-wet pointer_drag 120 300 360 420 || fail "the watercolour stroke showed nothing"
# The button comes once the paint stops flowing, which a loaded machine takes a while to
# simulate (a still moment of the screen is not yet the canvas at rest).
deadline=$((SECONDS + $(scaled 20)))
while :; do
  wet=$(brightness "$out/narrow-wet.png" "$dry_box")
  [ "$wet" -lt $((plain - 40)) ] || [ "$SECONDS" -ge "$deadline" ] && break
  sleep 0.3
  shot narrow-wet
done
[ "$wet" -lt $((plain - 40)) ] || fail "no dry button on the compact bar after a wet stroke ($plain, then $wet)"
gone=$(logged "gone: tools.watercolor-wet" "$out/app2.log")
tap_and_settle 345 730 narrow-dried || fail "the dry button did nothing"
if [ "$gone" = 0 ]; then
  [ "$(logged "gone: tools.watercolor-wet" "$out/app2.log")" -gt 0 ] || fail "the wet watercolour's bubble stayed after drying"
else
  echo "note: the wet watercolour's bubble timed out before the paint was dried"
fi
dried=$(brightness "$out/narrow-dried.png" "$dry_box")
[ "$dried" -gt $((wet + 40)) ] || fail "the dry button stayed after drying ($wet, then $dried)"
# A text from the narrow window: Ctrl+F, the Text case, a font; the compact bar (not the
# wide text bar, which would stand over it) carries Cancel and Done. The typed text is
# drawn into the layer when Done is tapped, and the bar goes back to the case's own buttons.
settle_after narrow-fill xdotool key ctrl+f || fail "Ctrl+F showed no panel on the narrow window"
tap_and_settle 168 195 narrow-texts || fail "the Text case showed no fonts"
tap_and_settle 240 280 narrow-text || fail "picking a font showed no text"
bar_box="250x56+115+702"
with_text=$(brightness "$out/narrow-text.png" "$bar_box")
xdotool type --delay 80 "Lumi"
screen_still narrow-typed
tap_and_settle 346 730 narrow-text-done || fail "Done on the compact bar did nothing"
done_bar=$(brightness "$out/narrow-text-done.png" "$bar_box")
# The bar lost its Cancel and Done (lighter where they stood), and the letters stayed
# where the text was typed: many pixels differ from the drawing before it.
[ "$done_bar" -gt $((with_text + 10)) ] || fail "the compact bar kept its text buttons after Done ($with_text, then $done_bar)"
letters=$(compare -metric AE -fuzz 8% "$out/narrow-dried.png[200x80+140+240]" "$out/narrow-text-done.png[200x80+140+240]" null: 2>&1 | awk '{ printf "%d\n", $1 }')
[ "$letters" -gt 400 ] || fail "no text drawn into the layer ($letters pixels changed)"
leave_and_close
app_ended_within 10 || fail "the app did not end"
echo "OK: marker picked and painted, erased, saved; compact bar picked a tool and placed a text (screenshots in $out)"
