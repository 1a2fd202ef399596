#!/usr/bin/env bash
# The text overlay's two-finger gestures done with the mouse, in the app under Xvfb: a
# text chosen in the fill panel and typed, turned a quarter and made twice as large with
# a Ctrl-drag about its centre, then Shift-dragged aside (a two-finger move), which
# stamps one copy onto the layer where it was while the text moves on. Cancelling the
# text leaves the stamp; one undo takes the stamp away. Every step waits for what it
# expects on screen, up to a deadline. Screenshots stay in the output folder to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Text.lmz 640x480
dismiss_first_bubble

shot() { screenshot "$out/$1.png"; }
# changed A B X Y W H: how many pixels of the box differ (beyond a small fuzz).
changed() {
  compare -metric AE -fuzz 6% "$1[$5x$6+$3+$4]" "$2[$5x$6+$3+$4]" null: 2>&1 | awk '{ printf "%d\n", $1 }'
}
# until_changed BASE NAME X Y W H MIN: screenshot NAME until at least MIN pixels of the
# box differ from BASE, for up to 20 s.
until_changed() {
  local base=$1 name=$2 deadline=$((SECONDS + $(scaled 20)))
  while :; do
    shot "$name"
    [ "$(changed "$out/$base.png" "$out/$name.png" "$3" "$4" "$5" "$6")" -ge "$7" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}
# until_settled NAME: screenshot NAME until two in a row are the same but for a caret.
until_settled() {
  local deadline=$((SECONDS + $(scaled 10)))
  shot "$1"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.3
    cp "$out/$1.png" "$out/$1-previous.png"
    shot "$1"
    [ "$(changed "$out/$1-previous.png" "$out/$1.png" 0 0 1024 768)" -le 40 ] && break
  done
  rm -f "$out/$1-previous.png"
}
# modifier_drag KEY X Y X Y ...: a pointer drag through the points with KEY held.
modifier_drag() {
  local key=$1 steps=()
  shift
  local x0=$1 y0=$2
  shift 2
  while [ $# -ge 2 ]; do steps+=(mousemove "$1" "$2" sleep 0.05); shift 2; done
  xdotool mousemove "$x0" "$y0" sleep 0.2 keydown "$key" mousedown 1 "${steps[@]}" mouseup 1 keyup "$key"
}

# ---- the text: the overlay puts it 100 points above the centre of the 1024 x 768 canvas
until_settled base                              # the drawing alone, its bubble gone
xdotool key ctrl+f
until_changed before panel 750 300 200 200 5000 || fail "Ctrl+F showed no panel"
until_settled panel
xdotool mousemove 660 91 click 1                # the Text case
until_changed panel texts 520 100 460 200 2000 || fail "the Text case shows no texts"
until_settled texts
xdotool mousemove 748 127 click 1               # the first text: the overlay and its bar
until_changed before text-overlay 300 700 420 60 2000 || fail "no text bar"
until_settled text-overlay
xdotool type --delay 80 "Hi"
until_changed text-overlay text-typed 412 234 200 100 300 || fail "the typed text did not reach the overlay"
until_settled text-typed

# ---- Ctrl-drag from 30 points right of the centre to 60 points below it: a quarter
# turn, twice as large. Upright "Hi" is wider than high; turned, it is higher than wide.
modifier_drag ctrl 542 284 542 304 535 324 522 338 512 344
until_changed text-typed text-turned 312 134 400 300 1500 || fail "the Ctrl-drag did not turn the text"
until_settled text-turned
ink_box() {  # ink_box A B: the bounding box "W H X Y" of what differs between A and B near the text
  compare -fuzz 12% "$1[400x400+312+84]" "$2[400x400+312+84]" -compose src -highlight-color black \
    -lowlight-color white "$out/ink.png" 2>/dev/null
  convert "$out/ink.png" -negate -trim -format "%w %h %X %Y" info: 2>/dev/null
}
read -r w h _ < <(ink_box "$out/base.png" "$out/text-turned.png")
echo "turned text spans ${w}x${h}"
[ "$h" -gt "$w" ] || fail "the text is not turned a quarter (${w}x${h})"
[ "$h" -ge 150 ] || fail "the text did not grow (${h} high)"

# ---- Shift-drag from the centre 280 points right: a two-finger move, one stamp
modifier_drag shift 512 284 540 284 580 284 640 284 700 284 760 284 792 284
until_changed text-turned text-stamped 662 134 260 300 1500 || fail "the Shift-drag did not move the text"
until_settled text-stamped
xdotool mousemove 562 742 click 1               # Cancel: the text goes, the stamp stays
until_changed text-stamped text-cancelled 300 700 420 60 2000 || fail "the text bar did not go"
until_settled text-cancelled
stamp=$(changed "$out/base.png" "$out/text-cancelled.png" 432 154 160 260)
moved=$(changed "$out/base.png" "$out/text-cancelled.png" 712 154 160 260)
echo "stamp: $stamp pixels, where the text went: $moved pixels"
[ "$stamp" -ge 1500 ] || fail "no stamp where the text was ($stamp pixels)"
[ "$moved" -le 200 ] || fail "the cancelled text is still drawn where it went ($moved pixels)"

# ---- one undo takes the one stamp away
xdotool key ctrl+z
until_changed text-cancelled undone 432 154 160 260 1500 || fail "the undo did not take the stamp away"
until_settled undone
left=$(changed "$out/base.png" "$out/undone.png" 432 154 160 260)
[ "$left" -le 200 ] || fail "the stamp is still there after one undo ($left pixels)"

leave_and_close
app_ended_within 15 || fail "the app did not end after its window closed"
echo "OK: text turned and scaled with Ctrl, stamped once with Shift, cancelled, stamp undone (screenshots in $out)"
