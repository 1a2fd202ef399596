#!/usr/bin/env bash
# Bricks in one colour and in two, in the app under Xvfb: the pattern state shows its
# "patterns.custom" bubble at the create item; Bricks fills an outline with its mortar
# clear (the white picture shows through), then, after the "Colours" button, another outline
# with its mortar in its own beige (#f2e8d8). Screenshots stay in the output folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
# A white picture: one opaque layer in normal mode, so the screen shows what is laid.
convert -size 640x480 xc:white "$out/white.png"
open_picture "$app" "$docs" "$out/white.png" Bricks.lmz

# How many pixels of a WxH+X+Y box of a screenshot are light and warm like Bricks' beige:
# the thin mortar, scaled onto the screen, rarely shows its exact colour, but white and
# the greys at its edges have as much blue as red, and beige has less.
beige_in() { convert "$1" -crop "$2" +repage -fx "(r - b > 0.06 && r > 0.45) ? 1 : 0" \
               -format "%[fx:int(mean*w*h+0.5)]" info:; }
outline() {  # a closed outline round the box x0 y0 x1 y1, drawn with the pointer
  local x0=$1 y0=$2 x1=$3 y1=$4 steps=() i
  for i in 1 2 3 4 5 6; do steps+=(mousemove $((x0 + (x1 - x0) * i / 6)) "$y0" sleep 0.05); done
  for i in 1 2 3 4 5 6; do steps+=(mousemove "$x1" $((y0 + (y1 - y0) * i / 6)) sleep 0.05); done
  for i in 1 2 3 4 5 6; do steps+=(mousemove $((x1 - (x1 - x0) * i / 6)) "$y1" sleep 0.05); done
  for i in 1 2 3 4 5; do steps+=(mousemove "$x0" $((y1 - (y1 - y0) * i / 6)) sleep 0.05); done
  xdotool mousemove "$x0" "$y0" mousedown 1 "${steps[@]}" mousemove "$x0" $((y0 + 4)) mouseup 1
}
loads() { grep -c "tool loaded: pattern" "$out/app.log"; }
wait_for_load() {  # waits until more pattern loads than $1 were logged
  local deadline=$((SECONDS + $(scaled 20)))
  until [ "$(loads)" -gt "$1" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  [ "$(loads)" -gt "$1" ]
}

dismiss_first_bubble 5
# The fill panel floats at the right of the 1024 x 768 canvas; Bricks is the third
# texture, the "Colours" button sits left of "Lock alpha".
settle_after panel xdotool key ctrl+f || fail "Ctrl+F showed no panel"
grep -q "help bubble shown: patterns.custom" "$out/app.log" || { sleep 2; grep -q "help bubble shown: patterns.custom" "$out/app.log"; } ||
  fail "the create item showed no bubble"
before=$(loads)
xdotool mousemove 748 257 sleep 0.2 click 1
wait_for_load "$before" || fail "Bricks was not loaded"
screen_still chosen
outline 110 200 330 420
sleep 2
screen_still one-colour
one=$(beige_in "$out/one-colour.png" 160x160+140+230)
[ "$one" -lt 20 ] || fail "one colour laid $one beige pixels"

settle_after panel-again xdotool key ctrl+f || fail "Ctrl+F showed no panel the second time"
before=$(loads)
tap_and_settle 826 127 colours
wait_for_load "$before" || fail "the Colours button loaded no tool"
before=$(loads)
xdotool mousemove 748 257 sleep 0.2 click 1
wait_for_load "$before" || fail "Bricks was not loaded again"
screen_still chosen-again
outline 560 200 780 420
sleep 2
screen_still two-colours
two=$(beige_in "$out/two-colours.png" 160x160+590+230)
[ "$two" -gt 400 ] || fail "two colours laid only $two beige pixels"
[ "$(beige_in "$out/two-colours.png" 160x160+140+230)" -lt 20 ] || fail "the one-colour fill changed"

leave_and_close
app_ended_within 15 || fail "the app did not end after its window closed"
echo "OK: Bricks in one colour ($one beige pixels) and in two ($two) (screenshots in $out)"
